#include "table/devtable/GuiGameAnnouncement.hpp"

#include "platform/async/Awaitables.hpp"

namespace Scenes::GuiEnvironment {

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;

namespace {
// Raises the event now, so that a throwing listener fails the operation before any time
// passes, then waits the seconds.
template <typename Raise> Task<> RaiseThenWait(Raise&& raise, float seconds, CtsPtr ct) {
    try {
        raise();
    } catch (...) {
        return Task<>::FromException(std::current_exception());
    }
    return GuiGameAnnouncement::Delay(seconds, std::move(ct));
}
} // namespace

Task<> GuiGameAnnouncement::Delay(float seconds, CtsPtr ct) {
    const auto token = TokenOf(ct);
    if (token.IsCancellationRequested()) throw Platform::Async::OperationCanceledException();
    if (!(seconds > 0)) {
        auto step = Platform::Async::Yield();
        co_await step;
        if (token.IsCancellationRequested()) throw Platform::Async::OperationCanceledException();
        co_return;
    }
    auto wait = Platform::Async::DelayGameTime(seconds, token);
    co_await wait;
}

Task<> GuiGameAnnouncement::AnnounceStartGame(const GameData& gameData, int32_t turnHolderIndex,
                                              Announcement::StartMode startMode, float seconds,
                                              CtsPtr ct) {
    return RaiseThenWait(
        [&] { GameStarted().Raise(gameData, turnHolderIndex, startMode, seconds); }, seconds,
        std::move(ct));
}

Task<> GuiGameAnnouncement::AnnounceMainAction(MainActionResultPtr mainActionResult, float seconds,
                                               CtsPtr ct) {
    static const Announcement::Effects none;
    return RaiseThenWait(
        [&] {
            MainActionHappened().Raise(
                mainActionResult ? mainActionResult->MainAction : nullptr,
                mainActionResult ? mainActionResult->MainActionInitialEffects : none, seconds);
        },
        seconds, std::move(ct));
}

void GuiGameAnnouncement::AnnounceMainActionChallengeStats(
    const Announcement::Stats& challengeStats) {
    MainActionChallengeStatsUpdated().Raise(challengeStats);
}

Task<> GuiGameAnnouncement::AnnounceMainActionChallenged(ChallengePtr challenge, float seconds,
                                                         CtsPtr ct) {
    return RaiseThenWait([&] { MainActionChallenged().Raise(challenge, seconds); }, seconds,
                         std::move(ct));
}

Task<> GuiGameAnnouncement::AnnounceMainActionChallengeResult(ChallengeResultPtr challengeResult,
                                                              float seconds, CtsPtr ct) {
    return RaiseThenWait([&] { MainActionChallengeResult().Raise(challengeResult, seconds); },
                         seconds, std::move(ct));
}

Task<> GuiGameAnnouncement::AnnounceCounterAction(CounterActions::CounterActionPtr counterAction,
                                                  float seconds, CtsPtr ct) {
    return RaiseThenWait([&] { CounterActionHappened().Raise(counterAction, seconds); }, seconds,
                         std::move(ct));
}

void GuiGameAnnouncement::AnnounceNewMainActionTargets(const std::vector<int32_t>&) {}

void GuiGameAnnouncement::AnnounceCounterActionChallengeStats(
    const Announcement::Stats& challengeStats) {
    CounterActionChallengeStatsUpdated().Raise(challengeStats);
}

Task<> GuiGameAnnouncement::AnnounceCounterActionChallenged(ChallengePtr challenge, float seconds,
                                                            CtsPtr ct) {
    return RaiseThenWait([&] { CounterActionChallenged().Raise(challenge, seconds); }, seconds,
                         std::move(ct));
}

Task<> GuiGameAnnouncement::AnnounceCounterActionChallengeResult(ChallengeResultPtr challengeResult,
                                                                 float seconds, CtsPtr ct) {
    return RaiseThenWait([&] { CounterActionChallengeResult().Raise(challengeResult, seconds); },
                         seconds, std::move(ct));
}

Task<> GuiGameAnnouncement::AnnounceTurnResult(TurnResultPtr turnResult, float seconds, CtsPtr ct) {
    return RaiseThenWait([&] { Resulted().Raise(turnResult, seconds); }, seconds, std::move(ct));
}

Task<> GuiGameAnnouncement::AnnounceTurnChanged(int32_t playerIndex, float seconds, CtsPtr ct) {
    return RaiseThenWait([&] { TurnHolderChanged().Raise(playerIndex, seconds); }, seconds,
                         std::move(ct));
}

Task<> GuiGameAnnouncement::AnnounceEndGame(const PlayerData& winnerPlayer, float seconds,
                                            CtsPtr ct) {
    return RaiseThenWait([&] { GameEnded().Raise(winnerPlayer, seconds); }, seconds, std::move(ct));
}

Task<> GuiGameAnnouncement::AnnouncementSync(CtsPtr) {
    try {
        Synced().Raise();
    } catch (...) {
        return Task<>::FromException(std::current_exception());
    }
    return CompletedStep();
}

} // namespace Scenes::GuiEnvironment
