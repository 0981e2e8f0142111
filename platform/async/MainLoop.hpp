#pragma once
// The main event loop: every game, view and network step runs here, one at a time.
// It wraps an io_context (for sockets) and owns the timers of the game clock and the frame
// scheduler. Work from other threads enters only through Post.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/async/FrameScheduler.hpp"
#include "platform/async/GameClock.hpp"

namespace boost::asio {
class io_context;
}

namespace Platform::Async {

namespace detail {
class PendingSource;

// What a timer of the loop wakes without a callback object of its own (a suspended wait).
class TimerTarget {
public:
    virtual void Fire() = 0;
    // The loop shuts down with the timer still pending.
    virtual void Abort() = 0;

protected:
    ~TimerTarget() = default;
};
} // namespace detail

using TimerId = uint64_t;

class MainLoop {
public:
    // Without a clock the loop runs on the real steady clock.
    explicit MainLoop(std::shared_ptr<GameClock> clock = nullptr);
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;
    // Ends every pending wait through its abort path (as cancelled), as the destructor does; an
    // owner of waiting work calls it while that work's state is still there. The loop stays
    // usable, and the destructor ends what came after.
    void Shutdown();

    // The loop created on this thread (there is one per thread at most).
    static MainLoop& Current();
    static MainLoop* TryCurrent();
    // The program's main loop as seen from any thread: the oldest loop still alive.
    static MainLoop& Main();

    GameClock& Clock() { return *_clock; }
    std::shared_ptr<GameClock> ClockPtr() const { return _clock; }
    ManualGameClock* Manual() { return _manual; }
    FrameScheduler& Frames() { return _frames; }
    // The io_context for network code (asking for it makes Poll look at it from then on).
    boost::asio::io_context& IoContext();

    // Thread-safe: queues `work` to run on the loop as a step of its own.
    void Post(std::function<void()> work);
    bool IsOnLoopThread() const { return std::this_thread::get_id() == _thread; }

    // Runs every ready step and due timer until nothing more is ready; returns steps run.
    // Frames that rest (FrameScheduler::SetRestPolicy) are brought back by any other work run.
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
    size_t PendingTimers() const { return _liveTimers; }
    // As ScheduleAt, waking `target`, which must stay until it fires, aborts or is cancelled.
    TimerId ScheduleAt(TimePoint deadline, detail::TimerTarget& target);

    // Loop thread only: runs `run(argument)` as a step of its own (no callback object).
    void PostStep(void (*run)(void*), void* argument) { _ready.Push(Step{run, argument}); }

    // Manual clock only: moves time forward by `by`, firing due timers in deadline order
    // (equal deadlines in creation order) and running the posted work each one causes.
    void Advance(Duration by);
    void AdvanceTo(TimePoint to);

    // Completion sources made on this loop (see detail::PendingSource).
    void AddPendingSource(detail::PendingSource* source);
    void RemovePendingSource(detail::PendingSource* source);

    // Steps, timers and network completions run so far (the loop's own wake-ups not counted).
    uint64_t WorkDone() const { return _work; }

private:
    friend class ReadableWatch;
    size_t AbandonPendingSources();

    // A step: a plain function and its argument (a posted callback is kept in a pooled block
    // that its step runs and frees), so the ring holds two words per step.
    struct Step {
        void (*run)(void*) = nullptr;
        void* argument = nullptr;
    };
    // First in, first out, in one ring that grows and never shrinks (no node per step).
    class StepQueue {
    public:
        bool Empty() const { return _size == 0; }
        void Push(Step step) {
            if (_size == _ring.size()) [[unlikely]]
                Grow();
            _ring[(_head + _size) & (_ring.size() - 1)] = step;
            ++_size;
        }
        Step PopFront() {
            const Step front = _ring[_head];
            _head = (_head + 1) & (_ring.size() - 1);
            --_size;
            return front;
        }

    private:
        void Grow();
        std::vector<Step> _ring;
        size_t _head = 0;
        size_t _size = 0;
    };

    // Timers: a binary heap of deadlines over slots that hold what each wakes. A cancelled
    // timer frees its slot at once; its heap entry is dropped when it reaches the top (or in
    // a rebuild when such entries outnumber the live ones). A timer with callbacks wakes a
    // pooled record that holds them; a suspended wait is woken itself, with no record.
    struct TimerSlot {
        detail::TimerTarget* target = nullptr;
        uint32_t generation = 0;
        bool live = false;
        bool owned = false; // the target is a callbacks record the loop frees
    };
    struct TimerEntry {
        TimePoint deadline;
        uint64_t order;
        uint32_t slot;
        uint32_t generation;
    };
    TimerId AddTimer(TimePoint deadline, detail::TimerTarget* target, bool owned);
    bool EntryLive(const TimerEntry& entry) const {
        const auto& s = _timerSlots[entry.slot];
        return s.live && s.generation == entry.generation;
    }
    // Drops dead entries from the top; false when no timer is pending.
    bool PruneTop() {
        while (!_timerHeap.empty()) {
            if (EntryLive(_timerHeap.front())) [[likely]]
                return true;
            PopTop();
        }
        return false;
    }
    // Frees the slot; hands back its target.
    detail::TimerTarget* FreeSlot(uint32_t slot);
    void PopTop();

    bool FireOneDueTimer(TimePoint now);
    size_t RunReady();
    size_t RunLocal();
    size_t PollIo();
    void ArmWake();

    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::shared_ptr<GameClock> _clock;
    ManualGameClock* _manual = nullptr;
    FrameScheduler _frames;
    std::thread::id _thread;
    StepQueue _ready;
    std::mutex _sourcesMutex;
    detail::PendingSource* _sources = nullptr;
    std::vector<TimerEntry> _timerHeap;
    std::vector<TimerSlot> _timerSlots;
    std::vector<uint32_t> _freeTimerSlots;
    size_t _liveTimers = 0;
    uint64_t _nextTimer = 1;
    // The io_context is polled only once someone has asked for it (sockets, timers of their
    // own) or work was posted from another thread: a match on the manual clock never wakes it.
    bool _ioInUse = false;
    std::atomic<bool> _postedFromOutside{false};
    bool _stopRequested = false;
    uint64_t _work = 0;
    MainLoop* _previous = nullptr;
};

// Wakes the loop when a descriptor that someone else reads has data (a window's display
// connection): once armed, the loop's wait ends as soon as the descriptor turns readable and
// the watch disarms itself, so that data nobody read yet does not wake it again and again.
// The descriptor is not owned. Destroy the watch before its loop.
class ReadableWatch {
public:
    ReadableWatch(MainLoop& loop, int descriptor);
    ~ReadableWatch();
    ReadableWatch(const ReadableWatch&) = delete;
    ReadableWatch& operator=(const ReadableWatch&) = delete;

    // Waits for the descriptor to turn readable (nothing when already waiting).
    void Arm();
    bool Armed() const;

private:
    struct State;
    std::shared_ptr<State> _state;
};

} // namespace Platform::Async
