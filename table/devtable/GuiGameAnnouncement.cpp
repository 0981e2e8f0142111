#include "table/devtable/GuiGameAnnouncement.hpp"

#include "platform/async/Awaitables.hpp"

namespace Scenes::GuiEnvironment {

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;

// Each timed operation raises its event before its first wait, so a throwing listener fails
// the operation's task before any time passes.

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
    GameStarted().Raise(gameData, turnHolderIndex, startMode, seconds);
    auto wait = Delay(seconds, std::move(ct));
    co_await wait;
}

Task<> GuiGameAnnouncement::AnnounceMainAction(MainActionResultPtr mainActionResult, float seconds,
                                               CtsPtr ct) {
    static const Announcement::Effects none;
    MainActionHappened().Raise(mainActionResult ? mainActionResult->MainAction : nullptr,
                               mainActionResult ? mainActionResult->MainActionInitialEffects : none,
                               seconds);
    auto wait = Delay(seconds, std::move(ct));
    co_await wait;
}

void GuiGameAnnouncement::AnnounceMainActionChallengeStats(
    const Announcement::Stats& challengeStats) {
    MainActionChallengeStatsUpdated().Raise(challengeStats);
}

Task<> GuiGameAnnouncement::AnnounceMainActionChallenged(ChallengePtr challenge, float seconds,
                                                         CtsPtr ct) {
    MainActionChallenged().Raise(challenge, seconds);
    auto wait = Delay(seconds, std::move(ct));
    co_await wait;
}

Task<> GuiGameAnnouncement::AnnounceMainActionChallengeResult(ChallengeResultPtr challengeResult,
                                                              float seconds, CtsPtr ct) {
    MainActionChallengeResult().Raise(challengeResult, seconds);
    auto wait = Delay(seconds, std::move(ct));
    co_await wait;
}

Task<> GuiGameAnnouncement::AnnounceCounterAction(CounterActions::CounterActionPtr counterAction,
                                                  float seconds, CtsPtr ct) {
    CounterActionHappened().Raise(counterAction, seconds);
    auto wait = Delay(seconds, std::move(ct));
    co_await wait;
}

void GuiGameAnnouncement::AnnounceNewMainActionTargets(const std::vector<int32_t>&) {}

void GuiGameAnnouncement::AnnounceCounterActionChallengeStats(
    const Announcement::Stats& challengeStats) {
    CounterActionChallengeStatsUpdated().Raise(challengeStats);
}

Task<> GuiGameAnnouncement::AnnounceCounterActionChallenged(ChallengePtr challenge, float seconds,
                                                            CtsPtr ct) {
    CounterActionChallenged().Raise(challenge, seconds);
    auto wait = Delay(seconds, std::move(ct));
    co_await wait;
}

Task<> GuiGameAnnouncement::AnnounceCounterActionChallengeResult(ChallengeResultPtr challengeResult,
                                                                 float seconds, CtsPtr ct) {
    CounterActionChallengeResult().Raise(challengeResult, seconds);
    auto wait = Delay(seconds, std::move(ct));
    co_await wait;
}

Task<> GuiGameAnnouncement::AnnounceTurnResult(TurnResultPtr turnResult, float seconds, CtsPtr ct) {
    Resulted().Raise(turnResult, seconds);
    auto wait = Delay(seconds, std::move(ct));
    co_await wait;
}

Task<> GuiGameAnnouncement::AnnounceTurnChanged(int32_t playerIndex, float seconds, CtsPtr ct) {
    TurnHolderChanged().Raise(playerIndex, seconds);
    auto wait = Delay(seconds, std::move(ct));
    co_await wait;
}

Task<> GuiGameAnnouncement::AnnounceEndGame(const PlayerData& winnerPlayer, float seconds,
                                            CtsPtr ct) {
    GameEnded().Raise(winnerPlayer, seconds);
    auto wait = Delay(seconds, std::move(ct));
    co_await wait;
}

Task<> GuiGameAnnouncement::AnnouncementSync(CtsPtr) {
    Synced().Raise();
    co_return;
}

} // namespace Scenes::GuiEnvironment
