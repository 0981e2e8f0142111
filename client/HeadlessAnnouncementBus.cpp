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
} // namespace

Task<> HeadlessAnnouncementBus::AnnounceStartGame(const GameData& gameData, int32_t turnHolderIndex,
                                                  Announcement::StartMode startMode, float seconds,
                                                  CtsPtr) {
    GameStarted().Raise(gameData, turnHolderIndex, startMode, seconds);
    Observe("AnnounceStartGame", [&] {
        Json args = Json::object();
        args["gameData"] = ToJson(gameData);
        args["turnHolderIndex"] = turnHolderIndex;
        args["startMode"] = static_cast<int32_t>(startMode);
        return args;
    });
    co_return;
}

Task<> HeadlessAnnouncementBus::AnnounceMainAction(MainActionResultPtr mainActionResult,
                                                   float seconds, CtsPtr) {
    static const Announcement::Effects none;
    MainActionHappened().Raise(mainActionResult ? mainActionResult->MainAction : nullptr,
                               mainActionResult ? mainActionResult->MainActionInitialEffects : none,
                               seconds);
    Observe("AnnounceMainAction", "mainActionResult",
            [&] { return ToJson(mainActionResult.get()); });
    co_return;
}

void HeadlessAnnouncementBus::AnnounceMainActionChallengeStats(
    const Announcement::Stats& challengeStats) {
    MainActionChallengeStatsUpdated().Raise(challengeStats);
    Observe("AnnounceMainActionChallengeStats", "challengeStats",
            [&] { return ToJson(challengeStats); });
}

Task<> HeadlessAnnouncementBus::AnnounceMainActionChallenged(ChallengePtr challenge, float seconds,
                                                             CtsPtr) {
    MainActionChallenged().Raise(challenge, seconds);
    Observe("AnnounceMainActionChallenged", "challenge", [&] { return Action(challenge.get()); });
    co_return;
}

Task<>
HeadlessAnnouncementBus::AnnounceMainActionChallengeResult(ChallengeResultPtr challengeResult,
                                                           float seconds, CtsPtr) {
    MainActionChallengeResult().Raise(challengeResult, seconds);
    Observe("AnnounceMainActionChallengeResult", "challengeResult",
            [&] { return ToJson(challengeResult.get()); });
    co_return;
}

Task<>
HeadlessAnnouncementBus::AnnounceCounterAction(CounterActions::CounterActionPtr counterAction,
                                               float seconds, CtsPtr) {
    CounterActionHappened().Raise(counterAction, seconds);
    Observe("AnnounceCounterAction", "counterAction", [&] { return Action(counterAction.get()); });
    co_return;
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
    CounterActionChallenged().Raise(challenge, seconds);
    Observe("AnnounceCounterActionChallenged", "challenge",
            [&] { return Action(challenge.get()); });
    co_return;
}

Task<>
HeadlessAnnouncementBus::AnnounceCounterActionChallengeResult(ChallengeResultPtr challengeResult,
                                                              float seconds, CtsPtr) {
    CounterActionChallengeResult().Raise(challengeResult, seconds);
    Observe("AnnounceCounterActionChallengeResult", "challengeResult",
            [&] { return ToJson(challengeResult.get()); });
    co_return;
}

Task<> HeadlessAnnouncementBus::AnnounceTurnResult(TurnResultPtr turnResult, float seconds,
                                                   CtsPtr) {
    Resulted().Raise(turnResult, seconds);
    Observe("AnnounceTurnResult", "turnResult", [&] { return ToJson(turnResult.get()); });
    co_return;
}

Task<> HeadlessAnnouncementBus::AnnounceTurnChanged(int32_t playerIndex, float seconds, CtsPtr) {
    TurnHolderChanged().Raise(playerIndex, seconds);
    Observe("AnnounceTurnChanged", "playerIndex", [&] { return Json(playerIndex); });
    co_return;
}

Task<> HeadlessAnnouncementBus::AnnounceEndGame(const PlayerData& winnerPlayer, float seconds,
                                                CtsPtr) {
    GameEnded().Raise(winnerPlayer, seconds);
    Observe("AnnounceEndGame", "winnerPlayer", [&] { return ToJson(winnerPlayer); });
    co_return;
}

Task<> HeadlessAnnouncementBus::AnnouncementSync(CtsPtr) {
    Synced().Raise();
    Observe("AnnouncementSync", [] { return Json::object(); });
    co_return;
}

} // namespace ClientGame
