#include "client/HeadlessAnnouncementBus.hpp"

#include "realtime/commands/RecordJson.hpp"

namespace ClientGame {

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using namespace Network::Game::Room::Commands::Serializer;
using Json = HeadlessAnnouncementBus::Json;

namespace {
Json Action(const GameAction* action) { return ToJson(action); }

// Every announcement here completes at once: a plain call handing back a finished task (no
// coroutine frame per announcement), its failure the task's failure as before.
template <typename Announce> Task<> AtOnce(Announce&& announce) {
    try {
        announce();
    } catch (...) {
        return Task<>::FromException(std::current_exception());
    }
    return CompletedStep();
}
} // namespace

Task<> HeadlessAnnouncementBus::AnnounceStartGame(const GameData& gameData, int32_t turnHolderIndex,
                                                  Announcement::StartMode startMode, float seconds,
                                                  CtsPtr) {
    return AtOnce([&] {
        GameStarted().Raise(gameData, turnHolderIndex, startMode, seconds);
        Observe("AnnounceStartGame", [&] {
            Json args = Json::object();
            args["gameData"] = ToJson(gameData);
            args["turnHolderIndex"] = turnHolderIndex;
            args["startMode"] = static_cast<int32_t>(startMode);
            return args;
        });
    });
}

Task<> HeadlessAnnouncementBus::AnnounceMainAction(MainActionResultPtr mainActionResult,
                                                   float seconds, CtsPtr) {
    return AtOnce([&] {
        static const Announcement::Effects none;
        MainActionHappened().Raise(
            mainActionResult ? mainActionResult->MainAction : nullptr,
            mainActionResult ? mainActionResult->MainActionInitialEffects : none, seconds);
        Observe("AnnounceMainAction", "mainActionResult",
                [&] { return ToJson(mainActionResult.get()); });
    });
}

void HeadlessAnnouncementBus::AnnounceMainActionChallengeStats(
    const Announcement::Stats& challengeStats) {
    MainActionChallengeStatsUpdated().Raise(challengeStats);
    Observe("AnnounceMainActionChallengeStats", "challengeStats",
            [&] { return ToJson(challengeStats); });
}

Task<> HeadlessAnnouncementBus::AnnounceMainActionChallenged(ChallengePtr challenge, float seconds,
                                                             CtsPtr) {
    return AtOnce([&] {
        MainActionChallenged().Raise(challenge, seconds);
        Observe("AnnounceMainActionChallenged", "challenge",
                [&] { return Action(challenge.get()); });
    });
}

Task<>
HeadlessAnnouncementBus::AnnounceMainActionChallengeResult(ChallengeResultPtr challengeResult,
                                                           float seconds, CtsPtr) {
    return AtOnce([&] {
        MainActionChallengeResult().Raise(challengeResult, seconds);
        Observe("AnnounceMainActionChallengeResult", "challengeResult",
                [&] { return ToJson(challengeResult.get()); });
    });
}

Task<>
HeadlessAnnouncementBus::AnnounceCounterAction(CounterActions::CounterActionPtr counterAction,
                                               float seconds, CtsPtr) {
    return AtOnce([&] {
        CounterActionHappened().Raise(counterAction, seconds);
        Observe("AnnounceCounterAction", "counterAction",
                [&] { return Action(counterAction.get()); });
    });
}

void HeadlessAnnouncementBus::AnnounceNewMainActionTargets(
    const std::vector<int32_t>& newTargetIndexes) {
    Observe("AnnounceNewMainActionTargets", "newTargetIndexes",
            [&] { return Json(newTargetIndexes); });
}

void HeadlessAnnouncementBus::AnnounceCounterActionChallengeStats(
    const Announcement::Stats& challengeStats) {
    CounterActionChallengeStatsUpdated().Raise(challengeStats);
    Observe("AnnounceCounterActionChallengeStats", "challengeStats",
            [&] { return ToJson(challengeStats); });
}

Task<> HeadlessAnnouncementBus::AnnounceCounterActionChallenged(ChallengePtr challenge,
                                                                float seconds, CtsPtr) {
    return AtOnce([&] {
        CounterActionChallenged().Raise(challenge, seconds);
        Observe("AnnounceCounterActionChallenged", "challenge",
                [&] { return Action(challenge.get()); });
    });
}

Task<>
HeadlessAnnouncementBus::AnnounceCounterActionChallengeResult(ChallengeResultPtr challengeResult,
                                                              float seconds, CtsPtr) {
    return AtOnce([&] {
        CounterActionChallengeResult().Raise(challengeResult, seconds);
        Observe("AnnounceCounterActionChallengeResult", "challengeResult",
                [&] { return ToJson(challengeResult.get()); });
    });
}

Task<> HeadlessAnnouncementBus::AnnounceTurnResult(TurnResultPtr turnResult, float seconds,
                                                   CtsPtr) {
    return AtOnce([&] {
        Resulted().Raise(turnResult, seconds);
        Observe("AnnounceTurnResult", "turnResult", [&] { return ToJson(turnResult.get()); });
    });
}

Task<> HeadlessAnnouncementBus::AnnounceTurnChanged(int32_t playerIndex, float seconds, CtsPtr) {
    return AtOnce([&] {
        TurnHolderChanged().Raise(playerIndex, seconds);
        Observe("AnnounceTurnChanged", "playerIndex", [&] { return Json(playerIndex); });
    });
}

Task<> HeadlessAnnouncementBus::AnnounceEndGame(const PlayerData& winnerPlayer, float seconds,
                                                CtsPtr) {
    return AtOnce([&] {
        GameEnded().Raise(winnerPlayer, seconds);
        Observe("AnnounceEndGame", "winnerPlayer", [&] { return ToJson(winnerPlayer); });
    });
}

Task<> HeadlessAnnouncementBus::AnnouncementSync(CtsPtr) {
    return AtOnce([&] {
        Synced().Raise();
        Observe("AnnouncementSync", [] { return Json::object(); });
    });
}

} // namespace ClientGame
