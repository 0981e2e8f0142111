/*
 * Decides how a single matchmaking ends. Trackers, the fail timer and outside failures all lead to
 * OnMatchTracked or OnTrackerFailed, and _finished lets just the first of these calls through. The
 * two subclasses differ in how they read a tracker: the friendly one also counts the human
 * players. MatchId has to be set before success, because the room socket is built from it.
 */
#include "online/matchmaking/MatchMakingPresenters.hpp"

#include <algorithm>

#include "platform/async/Log.hpp"

namespace Network::Game::Matchmaking {

MatchMakingPresenterBase::MatchMakingPresenterBase(RoomSocketFactory socketFactory,
                                                   Platform::Async::Duration timeoutDuration)
    : _socketFactory(std::move(socketFactory)), _timeoutDuration(timeoutDuration) {}

MatchMakingPresenterBase::~MatchMakingPresenterBase() { CancelFailTimer(); }

void MatchMakingPresenterBase::StartFailTimer() {
    CancelFailTimer();
    // A wait without limit (or one so long that adding the grace would overflow) has no timer.
    if (_timeoutDuration > Platform::Async::Duration::max() - FailGrace) return;
    // The timer does not keep the presenter alive; if the presenter is gone when it fires, nothing
    // happens.
    std::weak_ptr<MatchMakingPresenterBase> self = weak_from_this();
    auto& loop = Platform::Async::MainLoop::Current();
    _failTimer = loop.ScheduleAfter(_timeoutDuration + FailGrace, [self] {
        auto presenter = self.lock();
        if (!presenter) return;
        // The timer has already fired, so its id is cleared before OnTrackerFailed tries to cancel
        // it.
        presenter->_failTimer = 0;
        if (!presenter->MatchmakingSucceeded) presenter->OnTrackerFailed();
    });
}

void MatchMakingPresenterBase::CancelFailTimer() {
    if (!_failTimer) return;
    // The destructor also comes here, possibly when no main loop exists any more, so a missing
    // loop is accepted.
    if (auto* loop = Platform::Async::MainLoop::TryCurrent()) loop->CancelTimer(_failTimer);
    _failTimer = 0;
}

void MatchMakingPresenterBase::Fail(std::exception_ptr error) {
    if (MatchmakingSucceeded || _finished) return;
    TrackerException = std::move(error);
    OnTrackerFailed();
}

void MatchMakingPresenterBase::OnMatchTracked(const std::vector<MatchParticipant>& participants) {
    if (_finished) return;
    // Set before the callbacks, so a callback that leads back here cannot end the matchmaking
    // twice.
    _finished = true;
    // A callback may start a new matchmaking and so drop the last reference to this presenter.
    auto keep = shared_from_this();
    if (TrackerEnded) TrackerEnded(participants);
    auto socket = _socketFactory ? _socketFactory(MatchId) : nullptr;
    MatchMakingTrackerMatched.Raise(socket);
    CancelFailTimer();
    Platform::Log::Info("Room founded with id : {}.", MatchId);
}

void MatchMakingPresenterBase::OnTrackerFailed() {
    if (_finished) return;
    _finished = true;
    auto keep = shared_from_this();
    MatchId.clear();
    CancelFailTimer();
    // The exception is null after a plain timeout, so receivers must test it before rethrowing.
    if (TrackerFailed) TrackerFailed(TrackerException);
}

void NormalMatchMakingPresenter::TrackerReceived(const MatchMakingTracker& tracker) {
    // Both flags mean success, and a tracker with neither flag changes nothing. One flag alone is
    // a failure, unless matched arrives after success.
    if (tracker.matched && tracker.ended) {
        MatchmakingSucceeded = true;
        OnMatchTracked(tracker.participants);
    } else if (tracker.matched) {
        if (!MatchmakingSucceeded) OnTrackerFailed();
    } else if (tracker.ended) {
        MatchmakingSucceeded = false;
        OnTrackerFailed();
    }
}

void PwfMatchMakingPresenter::TrackerReceived(const MatchMakingTracker& tracker) {
    Platform::Log::Info("trying to find friendly match with room id {}.", MatchId);
    // Bots do not count: one human and one bot give 1, so a matched tracker still fails with
    // NoUserFoundException.
    const auto people = std::count_if(tracker.participants.begin(), tracker.participants.end(),
                                      [](const MatchParticipant& p) { return !p.Isbot; });
    if (tracker.matched) {
        if (people >= 2) {
            MatchmakingSucceeded = true;
            OnMatchTracked(tracker.participants);
        } else {
            TrackerException = std::make_exception_ptr(NoUserFoundException());
            if (!MatchmakingSucceeded) OnTrackerFailed();
        }
    } else if (tracker.ended) {
        // Exactly one human means that no opponent came. With none, or with two or more, the
        // failure carries whatever exception was stored earlier, which may be null.
        if (people == 1) {
            Platform::Log::Info("Not fount any opponent");
            TrackerException = std::make_exception_ptr(NoUserFoundException());
            if (!MatchmakingSucceeded) OnTrackerFailed();
        } else {
            MatchmakingSucceeded = false;
            OnTrackerFailed();
        }
    }
}

} // namespace Network::Game::Matchmaking
