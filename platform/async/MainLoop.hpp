#pragma once
// The main event loop: every game, view and network step runs here, one at a time.
// It wraps an io_context (for sockets) and owns the timers of the game clock and the frame
// scheduler. Work from other threads enters only through Post.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/async/FrameScheduler.hpp"
#include "platform/async/GameClock.hpp"

namespace boost::asio {
class io_context;
}

namespace Platform::Async {

namespace detail {
class PendingSource;
}

using TimerId = uint64_t;

class MainLoop {
public:
    // Without a clock the loop runs on the real steady clock.
    explicit MainLoop(std::shared_ptr<GameClock> clock = nullptr);
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    // The loop created on this thread (there is one per thread at most).
    static MainLoop& Current();
    static MainLoop* TryCurrent();
    // The program's main loop as seen from any thread: the oldest loop still alive.
    static MainLoop& Main();

    GameClock& Clock() { return *_clock; }
    std::shared_ptr<GameClock> ClockPtr() const { return _clock; }
    ManualGameClock* Manual() { return _manual; }
    FrameScheduler& Frames() { return _frames; }
    boost::asio::io_context& IoContext();

    // Thread-safe: queues `work` to run on the loop as a step of its own.
    void Post(std::function<void()> work);
    bool IsOnLoopThread() const { return std::this_thread::get_id() == _thread; }

    // Runs every ready step and due timer until nothing more is ready; returns steps run.
    size_t Poll();
    // Runs until Stop (real clock: timers fire as they come due).
    void Run();
    void Stop();
    bool Stopped() const { return _stopRequested; }
    // Runs network and posted work until `condition` holds or `realTimeout` of wall time
    // passes (tests against the loopback server use this; the manual clock does not move).
    bool RunUntil(const std::function<bool()>& condition, Duration realTimeout);

    // Timers on the game clock. `abort` runs instead of `fire` when the loop shuts down with
    // the timer still pending, so that a suspended await can end.
    TimerId ScheduleAt(TimePoint deadline, std::function<void()> fire,
                       std::function<void()> abort = {});
    TimerId ScheduleAfter(Duration delay, std::function<void()> fire,
                          std::function<void()> abort = {});
    // False when the timer already fired or was cancelled.
    bool CancelTimer(TimerId id);
    size_t PendingTimers() const { return _timers.size(); }

    // Manual clock only: moves time forward by `by`, firing due timers in deadline order
    // (equal deadlines in creation order) and running the posted work each one causes.
    void Advance(Duration by);
    void AdvanceTo(TimePoint to);

    // Completion sources made on this loop (see detail::PendingSource).
    void AddPendingSource(detail::PendingSource* source);
    void RemovePendingSource(detail::PendingSource* source);

private:
    size_t AbandonPendingSources();

    struct Timer {
        TimerId id;
        std::function<void()> fire;
        std::function<void()> abort;
    };
    using TimerKey = std::pair<TimePoint, uint64_t>;

    bool FireOneDueTimer(TimePoint now);
    size_t RunReady();
    size_t RunLocal();
    void ArmWake();
    void Shutdown();

    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::shared_ptr<GameClock> _clock;
    ManualGameClock* _manual = nullptr;
    FrameScheduler _frames;
    std::thread::id _thread;
    std::deque<std::function<void()>> _ready;
    std::mutex _sourcesMutex;
    detail::PendingSource* _sources = nullptr;
    std::map<TimerKey, Timer> _timers;
    std::map<TimerId, TimerKey> _timerKeys;
    uint64_t _nextTimer = 1;
    bool _stopRequested = false;
    MainLoop* _previous = nullptr;
};

} // namespace Platform::Async
