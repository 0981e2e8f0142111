#pragma once
// The presenters of one matchmaking: each pushed tracker decides whether the match is made
// (the room socket is built and announced), failed, or still to wait for. A fail timer of the
// main loop ends a wait that no tracker decides within the time-out plus five seconds.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/GameClock.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/core/Event.hpp"
#include "realtime/session/RoomSocketServices.hpp"
#include "wire/records/MatchRecords.hpp"

namespace Network::Game::Matchmaking {

using NetworkAdapter::Entities::MatchMakingTracker;
using NetworkAdapter::Entities::MatchParticipant;
using NetworkAdapter::Services::RoomSocketServices;

// A friendly match that nobody else joined; the message is the failure dialog's key.
class NoUserFoundException final : public std::runtime_error {
public:
    NoUserFoundException() : std::runtime_error("NoUserFound") {}
};

// Builds the room socket of a match id.
using RoomSocketFactory = std::function<std::shared_ptr<RoomSocketServices>(const std::string&)>;

class MatchMakingPresenterBase : public std::enable_shared_from_this<MatchMakingPresenterBase> {
public:
    // Seconds added to the time-out before the fail timer fires.
    static constexpr Platform::Async::Duration FailGrace = std::chrono::seconds(5);

    MatchMakingPresenterBase(RoomSocketFactory socketFactory,
                             Platform::Async::Duration timeoutDuration);
    virtual ~MatchMakingPresenterBase();
    MatchMakingPresenterBase(const MatchMakingPresenterBase&) = delete;
    MatchMakingPresenterBase& operator=(const MatchMakingPresenterBase&) = delete;

    // Starts the fail timer (a wait without limit has none).
    void StartFailTimer();
    virtual void TrackerReceived(const MatchMakingTracker& tracker) = 0;
    void CancelFailTimer();
    bool FailTimerRunning() const { return _failTimer != 0; }
    // Fails the matchmaking now with `error` (a failed request).
    void Fail(std::exception_ptr error);

    std::function<void(const std::vector<MatchParticipant>&)> TrackerEnded;
    std::function<void(std::exception_ptr)> TrackerFailed;
    Platform::Core::Event<std::shared_ptr<RoomSocketServices>> MatchMakingTrackerMatched;

    std::string MatchId;
    std::exception_ptr TrackerException;
    bool MatchmakingSucceeded = false;

protected:
    void OnMatchTracked(const std::vector<MatchParticipant>& participants);
    void OnTrackerFailed();

private:
    RoomSocketFactory _socketFactory;
    Platform::Async::Duration _timeoutDuration;
    Platform::Async::TimerId _failTimer = 0;
    bool _finished = false;
};

// A catalog room: matched and ended makes the match; matched alone or ended alone fails.
class NormalMatchMakingPresenter final : public MatchMakingPresenterBase {
public:
    using MatchMakingPresenterBase::MatchMakingPresenterBase;
    void TrackerReceived(const MatchMakingTracker& tracker) override;
};

// A friendly match: made once matched with two or more people; fewer fails with NoUserFound.
class PwfMatchMakingPresenter final : public MatchMakingPresenterBase {
public:
    using MatchMakingPresenterBase::MatchMakingPresenterBase;
    void TrackerReceived(const MatchMakingTracker& tracker) override;
};

} // namespace Network::Game::Matchmaking
