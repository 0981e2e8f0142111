/*
 * Wraps another bus so that its errors and its pace do not reach the rules engine. An operation
 * raises this object's own event, forwards the call to the wrapped bus without awaiting the task,
 * and then returns a wait of its own. Pass catches what is thrown on the way, and Relay is the
 * shared form for operations with one value and a duration. The length of a phase therefore
 * depends on the seconds and the token given here, not on when the wrapped announcement ends.
 */
#include "rules/agents/announcement/SafetyValveAnnouncement.hpp"

#include "platform/async/Awaitables.hpp"
#include "rules/TaskHelper.hpp"

namespace GameLogic::Announcement {

using Agents::LogColor;

// Both pointers are used later without a test, so neither may be null.
SafetyValveAnnouncement::SafetyValveAnnouncement(IGameAnnouncementBusPtr implementedAnnouncer,
                                                 Agents::IGameLoggerPtr logger)
    : _implementedAnnouncer(std::move(implementedAnnouncer)), _logger(std::move(logger)) {}

// Catches only what is thrown while forward runs, logs it in red and returns normally, so the
// caller still reaches its wait. The raise and the forwarded call share one try: when a listener's
// exception leaves the raise, the wrapped bus is not called for that operation.
template <typename Forward> void SafetyValveAnnouncement::Pass(Forward&& forward) {
    try {
        forward();
    } catch (...) {
        _logger->Info(Platform::Async::DescribeException(std::current_exception()),
                      LogColor::Red());
    }
}

// Fits operations whose event and bus call take the same single value. The start of a game has
// three values and the main action's event takes its result apart, so those two are written out.
// Announce is deduced because some operations take the value by copy and others by reference.
template <typename Event, typename Announce, typename Value>
void SafetyValveAnnouncement::Relay(Event& event, Announce announce, const Value& value,
                                    float seconds, const CtsPtr& ct) {
    Pass([&] {
        event.Raise(value, seconds);
        // shared_ptr has no ->* operator, hence the dereference before .*; the call is still
        // virtual. ct is copied, so the caller can use it again for its own wait.
        TaskHelper::Forget(((*_implementedAnnouncer).*announce)(value, seconds, ct));
    });
}

Task<> SafetyValveAnnouncement::Wait(float seconds, CtsPtr ct) {
    // A zero wait is still a step of its own, so that chains of zero-time announcements
    // never recurse; it cannot fail.
    if (seconds <= 0) return Platform::Async::Yield();
    // Only a positive time gets here: 2.5 waits and can be cancelled, while 0 or -1 has already
    // returned the yield, which ignores the token.
    return WaitSeconds(seconds, std::move(ct));
}

// Takes ct by value so that the coroutine's frame keeps the pointer for the whole wait.
Task<> SafetyValveAnnouncement::WaitSeconds(float seconds, CtsPtr ct) {
    // A cancelled or failed wait ends at once and the announcement completes normally: the
    // turn state machine looks at the token itself.
    try {
        co_await Platform::Async::DelaySeconds(seconds, TokenOf(ct));
    } catch (...) {
    }
}

Task<> SafetyValveAnnouncement::AnnounceStartGame(const DataModel::GameData& gameData,
                                                  int32_t turnHolderIndex, StartMode startMode,
                                                  float seconds, CtsPtr ct) {
    Pass([&] {
        GameStarted().Raise(gameData, turnHolderIndex, startMode, seconds);
        TaskHelper::Forget(_implementedAnnouncer->AnnounceStartGame(gameData, turnHolderIndex,
                                                                    startMode, seconds, ct));
    });
    // Called after Pass, so the time starts once the listeners and the immediate part of the
    // wrapped call are done.
    return Wait(seconds, ct);
}

Task<> SafetyValveAnnouncement::AnnounceMainAction(DataModel::MainActionResultPtr result,
                                                   float seconds, CtsPtr ct) {
    Pass([&] {
        // The event gets two parts of the result, while the wrapped bus below gets the result
        // whole.
        MainActionHappened().Raise(result->MainAction, result->MainActionInitialEffects, seconds);
        TaskHelper::Forget(_implementedAnnouncer->AnnounceMainAction(result, seconds, ct));
    });
    return Wait(seconds, ct);
}

void SafetyValveAnnouncement::AnnounceMainActionChallengeStats(const Stats& challengeStats) {
    Pass([&] {
        MainActionChallengeStatsUpdated().Raise(challengeStats);
        _implementedAnnouncer->AnnounceMainActionChallengeStats(challengeStats);
    });
}

Task<> SafetyValveAnnouncement::AnnounceMainActionChallenged(GameActions::ChallengePtr challenge,
                                                             float seconds, CtsPtr ct) {
    Relay(MainActionChallenged(), &IGameAnnouncementBus::AnnounceMainActionChallenged, challenge,
          seconds, ct);
    // Without a real challenge the engine is not held, though listeners and the wrapped bus were
    // already told the full time. With 3 seconds and Challenged() false, they hear 3 and the
    // engine goes on without the wait.
    if (!challenge || !challenge->Challenged()) return CompletedStep();
    return Wait(seconds, ct);
}

Task<>
SafetyValveAnnouncement::AnnounceMainActionChallengeResult(GameActions::ChallengeResultPtr result,
                                                           float seconds, CtsPtr ct) {
    Relay(MainActionChallengeResult(), &IGameAnnouncementBus::AnnounceMainActionChallengeResult,
          result, seconds, ct);
    return Wait(seconds, ct);
}

Task<> SafetyValveAnnouncement::AnnounceCounterAction(
    GameActions::CounterActions::CounterActionPtr counterAction, float seconds, CtsPtr ct) {
    Relay(CounterActionHappened(), &IGameAnnouncementBus::AnnounceCounterAction, counterAction,
          seconds, ct);
    return Wait(seconds, ct);
}

void SafetyValveAnnouncement::AnnounceNewMainActionTargets(
    const std::vector<int32_t>& newTargetIndexes) {
    // There is no event to raise, so only the wrapped bus learns of the new targets.
    Pass([&] { _implementedAnnouncer->AnnounceNewMainActionTargets(newTargetIndexes); });
}

void SafetyValveAnnouncement::AnnounceCounterActionChallengeStats(const Stats& challengeStats) {
    Pass([&] {
        CounterActionChallengeStatsUpdated().Raise(challengeStats);
        _implementedAnnouncer->AnnounceCounterActionChallengeStats(challengeStats);
    });
}

Task<> SafetyValveAnnouncement::AnnounceCounterActionChallenged(GameActions::ChallengePtr challenge,
                                                                float seconds, CtsPtr ct) {
    Relay(CounterActionChallenged(), &IGameAnnouncementBus::AnnounceCounterActionChallenged,
          challenge, seconds, ct);
    // The same rule as for the main action: a null or unmade challenge is relayed but not waited
    // for.
    if (!challenge || !challenge->Challenged()) return CompletedStep();
    return Wait(seconds, ct);
}

Task<> SafetyValveAnnouncement::AnnounceCounterActionChallengeResult(
    GameActions::ChallengeResultPtr result, float seconds, CtsPtr ct) {
    Relay(CounterActionChallengeResult(),
          &IGameAnnouncementBus::AnnounceCounterActionChallengeResult, result, seconds, ct);
    return Wait(seconds, ct);
}

Task<> SafetyValveAnnouncement::AnnounceTurnResult(DataModel::TurnResultPtr turnResult,
                                                   float seconds, CtsPtr ct) {
    Relay(Resulted(), &IGameAnnouncementBus::AnnounceTurnResult, turnResult, seconds, ct);
    return Wait(seconds, ct);
}

Task<> SafetyValveAnnouncement::AnnounceTurnChanged(int32_t playerIndex, float seconds, CtsPtr ct) {
    Relay(TurnHolderChanged(), &IGameAnnouncementBus::AnnounceTurnChanged, playerIndex, seconds,
          ct);
    return Wait(seconds, ct);
}

Task<> SafetyValveAnnouncement::AnnounceEndGame(const DataModel::PlayerData& winnerPlayer,
                                                float seconds, CtsPtr ct) {
    // The wrapped task is not awaited and may outlast this call, so an announcer that needs
    // winnerPlayer later must keep a copy.
    Relay(GameEnded(), &IGameAnnouncementBus::AnnounceEndGame, winnerPlayer, seconds, ct);
    return Wait(seconds, ct);
}

Task<> SafetyValveAnnouncement::AnnouncementSync(CtsPtr getTurnOperationToken) {
    Pass([&] {
        Synced().Raise();
        // The token goes to the wrapped bus only; this operation completes without waiting for it.
        TaskHelper::Forget(_implementedAnnouncer->AnnouncementSync(getTurnOperationToken));
    });
    return CompletedStep();
}

} // namespace GameLogic::Announcement
