#include "platform/async/MainLoop.hpp"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <atomic>
#include <optional>
#include <stdexcept>

#include "platform/async/Log.hpp"
#include "platform/async/Task.hpp"

namespace Platform::Async {
namespace {
thread_local MainLoop* t_current = nullptr;
std::atomic<MainLoop*> g_main{nullptr};
} // namespace

struct MainLoop::Impl {
    boost::asio::io_context io{1};
    boost::asio::steady_timer wake{io};
    std::optional<TimePoint> armedFor;
    // Handlers of `wake` run since the last count: the loop's own, not work.
    size_t ownWakes = 0;
    // Counts the io_context's handlers that `ran` as work, less the loop's own wake-ups.
    size_t Count(size_t ran, uint64_t& work) {
        const size_t own = std::min(ran, ownWakes);
        ownWakes = 0;
        work += ran - own;
        return ran;
    }
};

MainLoop::MainLoop(std::shared_ptr<GameClock> clock)
    : _impl(std::make_unique<Impl>()),
      _clock(clock ? std::move(clock) : std::make_shared<SteadyGameClock>()),
      _manual(dynamic_cast<ManualGameClock*>(_clock.get())), _frames(*this),
      _thread(std::this_thread::get_id()), _previous(t_current) {
    t_current = this;
    MainLoop* expected = nullptr;
    g_main.compare_exchange_strong(expected, this);
}

MainLoop::~MainLoop() {
    Shutdown();
    t_current = _previous;
    MainLoop* expected = this;
    g_main.compare_exchange_strong(expected, nullptr);
}

MainLoop& MainLoop::Current() {
    if (!t_current) throw std::logic_error("no main loop on this thread");
    return *t_current;
}

MainLoop* MainLoop::TryCurrent() { return t_current; }

MainLoop& MainLoop::Main() {
    auto* main = g_main.load();
    if (!main) throw std::logic_error("no main loop");
    return *main;
}

boost::asio::io_context& MainLoop::IoContext() {
    _ioInUse = true;
    return _impl->io;
}

void MainLoop::StepQueue::Grow() {
    // Unroll the ring into a larger one, oldest first. The capacity stays a power of two, so
    // that a position is a mask away.
    std::vector<Step> grown(std::max<size_t>(16, _ring.size() * 2));
    for (size_t i = 0; i < _size; ++i)
        grown[i] = _ring[(_head + i) & (_ring.size() - 1)];
    _ring = std::move(grown);
    _head = 0;
}

namespace {
// A callback posted from the loop's own thread, in a pooled block its step frees.
struct PostedWork {
    std::function<void()> work;
    static void* operator new(std::size_t size) { return detail::PoolAllocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        detail::PoolFree(block, size);
    }
    static void Run(void* self) {
        const std::unique_ptr<PostedWork> posted(static_cast<PostedWork*>(self));
        posted->work();
    }
};
} // namespace

void MainLoop::Post(std::function<void()> work) {
    // Steps posted by the loop itself skip the io_context (its mutex, allocation and epoll).
    if (IsOnLoopThread()) {
        if (work)
            _ready.Push(Step{&PostedWork::Run, new PostedWork{std::move(work)}});
        else
            _ready.Push(Step{[](void*) {}, nullptr}); // still a step of its own
        return;
    }
    boost::asio::post(_impl->io, std::move(work));
    // Raised after the post, so that the loop that sees it finds the work.
    _postedFromOutside.store(true, std::memory_order_release);
}

size_t MainLoop::RunLocal() {
    size_t ran = 0;
    while (!_ready.Empty()) {
        // Taken out of the ring before it runs: the step may post more.
        const Step step = _ready.PopFront();
        ++ran;
        ++_work;
        step.run(step.argument);
    }
    return ran;
}

size_t MainLoop::PollIo() {
    // Nobody has asked for the io_context and nothing came from another thread: there is
    // nothing in it to run, and polling would only stop and restart it.
    if (!_ioInUse) {
        if (!_postedFromOutside.load(std::memory_order_acquire)) return 0;
        _postedFromOutside.store(false, std::memory_order_relaxed);
    }
    if (_impl->io.stopped()) _impl->io.restart();
    return _impl->Count(_impl->io.poll(), _work);
}

size_t MainLoop::RunReady() {
    size_t ran = _ready.Empty() ? 0 : RunLocal();
    if (_ioInUse || _postedFromOutside.load(std::memory_order_relaxed)) {
        ran += PollIo();
        if (!_ready.Empty()) ran += RunLocal();
    }
    return ran;
}

size_t MainLoop::Poll() {
    size_t total = 0;
    for (;;) {
        size_t ran = RunReady();
        while (FireOneDueTimer(_clock->Now())) {
            ++ran;
            if (!_ready.Empty()) ran += RunLocal();
        }
        total += ran;
        if (ran == 0) {
            // Resting frames come back at their normal time once anything else ran (their
            // next frame may be due at once).
            if (!_frames.Resting() || _frames.RestedAtWork() == _work) break;
            _frames.Wake();
        }
    }
    return total;
}

void MainLoop::Run() {
    _stopRequested = false;
    _ioInUse = true;
    auto guard = boost::asio::make_work_guard(_impl->io);
    if (_impl->io.stopped()) _impl->io.restart();
    while (!_stopRequested) {
        Poll();
        if (_stopRequested) break;
        ArmWake();
        _impl->Count(_impl->io.run_one(), _work);
    }
}

void MainLoop::Stop() {
    _stopRequested = true;
    Post([] {});
}

bool MainLoop::RunUntil(const std::function<bool()>& condition, Duration realTimeout) {
    const auto giveUp = std::chrono::steady_clock::now() + realTimeout;
    _ioInUse = true;
    auto guard = boost::asio::make_work_guard(_impl->io);
    for (;;) {
        Poll();
        if (condition()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= giveUp) return false;
        if (_impl->io.stopped()) _impl->io.restart();
        // Wake at least every few milliseconds to look at the condition again.
        auto slice = std::min<Duration>(giveUp - now, std::chrono::milliseconds(5));
        if (!_manual && PruneTop()) {
            auto untilTimer = _timerHeap.front().deadline - _clock->Now();
            if (untilTimer < slice) slice = std::max<Duration>(untilTimer, Duration::zero());
        }
        _impl->Count(_impl->io.run_one_for(slice), _work);
    }
}

// ---- timers ---------------------------------------------------------------------------------

namespace {
// The heap keeps the earliest deadline on top; equal deadlines in creation order.
struct LaterTimer {
    template <typename E> bool operator()(const E& a, const E& b) const {
        if (a.deadline != b.deadline) return a.deadline > b.deadline;
        return a.order > b.order;
    }
};
TimerId MakeTimerId(uint32_t slot, uint32_t generation) {
    return (static_cast<uint64_t>(generation) << 32) | (static_cast<uint64_t>(slot) + 1);
}
} // namespace

namespace {
// A timer's callbacks, in a pooled record that the loop frees once the timer fired, aborted
// or was cancelled.
struct CallbackTimer final : detail::TimerTarget {
    CallbackTimer(std::function<void()> f, std::function<void()> a)
        : fire(std::move(f)), abort(std::move(a)) {}
    std::function<void()> fire;
    std::function<void()> abort;
    void Fire() override {
        const std::unique_ptr<CallbackTimer> self(this);
        if (fire) fire();
    }
    void Abort() override {
        const std::unique_ptr<CallbackTimer> self(this);
        if (abort) abort();
    }
    static void* operator new(std::size_t size) { return detail::PoolAllocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        detail::PoolFree(block, size);
    }
};
} // namespace

TimerId MainLoop::AddTimer(TimePoint deadline, detail::TimerTarget* target, bool owned) {
    uint32_t slot;
    if (!_freeTimerSlots.empty()) {
        slot = _freeTimerSlots.back();
        _freeTimerSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(_timerSlots.size());
        _timerSlots.emplace_back();
    }
    auto& s = _timerSlots[slot];
    s.target = target;
    s.live = true;
    s.owned = owned;
    ++s.generation;
    ++_liveTimers;
    _timerHeap.push_back(TimerEntry{deadline, _nextTimer++, slot, s.generation});
    std::push_heap(_timerHeap.begin(), _timerHeap.end(), LaterTimer{});
    return MakeTimerId(slot, s.generation);
}

TimerId MainLoop::ScheduleAt(TimePoint deadline, std::function<void()> fire,
                             std::function<void()> abort) {
    return AddTimer(deadline, new CallbackTimer(std::move(fire), std::move(abort)), true);
}

TimerId MainLoop::ScheduleAt(TimePoint deadline, detail::TimerTarget& target) {
    return AddTimer(deadline, &target, false);
}

TimerId MainLoop::ScheduleAfter(Duration delay, std::function<void()> fire,
                                std::function<void()> abort) {
    if (delay < Duration::zero()) delay = Duration::zero();
    return ScheduleAt(_clock->Now() + delay, std::move(fire), std::move(abort));
}

detail::TimerTarget* MainLoop::FreeSlot(uint32_t slot) {
    auto& s = _timerSlots[slot];
    auto* target = s.target;
    s.live = false;
    s.target = nullptr;
    --_liveTimers;
    _freeTimerSlots.push_back(slot);
    return target;
}

void MainLoop::PopTop() {
    std::pop_heap(_timerHeap.begin(), _timerHeap.end(), LaterTimer{});
    _timerHeap.pop_back();
}

bool MainLoop::CancelTimer(TimerId id) {
    const uint64_t slotPlusOne = id & 0xFFFFFFFFu;
    if (slotPlusOne == 0 || slotPlusOne > _timerSlots.size()) return false;
    const auto slot = static_cast<uint32_t>(slotPlusOne - 1);
    const auto& s = _timerSlots[slot];
    if (!s.live || s.generation != static_cast<uint32_t>(id >> 32)) return false;
    const bool owned = s.owned;
    auto* target = FreeSlot(slot);
    if (owned) delete static_cast<CallbackTimer*>(target);
    // Dead entries are dropped as they reach the top; rebuild when they outnumber the rest.
    if (_timerHeap.size() > 64 && _timerHeap.size() > 2 * _liveTimers) {
        std::erase_if(_timerHeap, [this](const TimerEntry& e) { return !EntryLive(e); });
        std::make_heap(_timerHeap.begin(), _timerHeap.end(), LaterTimer{});
    }
    return true;
}

namespace {
// Out of line, so that asking whether a timer is due (most often: none is) stays a few
// instructions.
[[gnu::noinline]] void FireTarget(detail::TimerTarget& target) { target.Fire(); }
} // namespace

bool MainLoop::FireOneDueTimer(TimePoint now) {
    if (!PruneTop() || _timerHeap.front().deadline > now) return false;
    const uint32_t slot = _timerHeap.front().slot;
    PopTop();
    ++_work;
    FireTarget(*FreeSlot(slot));
    return true;
}

void MainLoop::ArmWake() {
    if (_manual || !PruneTop()) return;
    _ioInUse = true;
    const TimePoint next = _timerHeap.front().deadline;
    if (_impl->armedFor && *_impl->armedFor == next) return;
    _impl->armedFor = next;
    _impl->wake.expires_at(next);
    _impl->wake.async_wait([this](const boost::system::error_code&) {
        _impl->armedFor.reset();
        ++_impl->ownWakes;
    });
}

void MainLoop::Advance(Duration by) {
    if (!_manual) throw std::logic_error("Advance needs the manual clock");
    AdvanceTo(_manual->Now() + by);
}

void MainLoop::AdvanceTo(TimePoint to) {
    if (!_manual) throw std::logic_error("AdvanceTo needs the manual clock");
    Poll();
    while (PruneTop() && _timerHeap.front().deadline <= to) {
        const TimePoint deadline = _timerHeap.front().deadline;
        if (deadline > _manual->Now()) _manual->MoveTo(deadline);
        Poll();
    }
    if (to > _manual->Now()) _manual->MoveTo(to);
    Poll();
}

void MainLoop::AddPendingSource(detail::PendingSource* source) {
    std::lock_guard lock(_sourcesMutex);
    source->_loop = this;
    source->_next = _sources;
    if (_sources) _sources->_previous = source;
    _sources = source;
}

void MainLoop::RemovePendingSource(detail::PendingSource* source) {
    std::lock_guard lock(_sourcesMutex);
    if (source->_previous) source->_previous->_next = source->_next;
    if (source->_next) source->_next->_previous = source->_previous;
    if (_sources == source) _sources = source->_next;
    source->_loop = nullptr;
    source->_previous = source->_next = nullptr;
}

size_t MainLoop::AbandonPendingSources() {
    // Ending one source may resume code that makes or drops others: look again from the start.
    size_t ended = 0;
    for (;;) {
        detail::PendingSource* waiting = nullptr;
        {
            std::lock_guard lock(_sourcesMutex);
            for (auto* s = _sources; s; s = s->_next)
                if (!s->IsDone()) {
                    waiting = s;
                    break;
                }
        }
        if (!waiting) return ended;
        waiting->AbandonAtShutdown();
        ++ended;
    }
}

void MainLoop::Shutdown() {
    // Pending awaits end through their abort handlers so that no coroutine frame is left behind.
    for (int round = 0; round < 1000; ++round) {
        size_t ended = _frames.AbortAll();
        while (PruneTop()) {
            const uint32_t slot = _timerHeap.front().slot;
            PopTop();
            ++ended;
            FreeSlot(slot)->Abort();
        }
        ended += RunReady();
        ended += AbandonPendingSources();
        if (ended == 0) break;
        if (round == 999) Log::Warning("main loop shut down with work still being scheduled");
    }
    // Sources that outlive the loop must not reach back into it.
    std::lock_guard lock(_sourcesMutex);
    for (auto* s = _sources; s;) {
        auto* next = s->_next;
        s->_loop = nullptr;
        s->_previous = s->_next = nullptr;
        s = next;
    }
    _sources = nullptr;
}

// ---- descriptors read elsewhere ------------------------------------------------------------

struct ReadableWatch::State {
    explicit State(boost::asio::io_context& io, int descriptor) : stream(io, descriptor) {}
    boost::asio::posix::stream_descriptor stream;
    bool armed = false;
};

ReadableWatch::ReadableWatch(MainLoop& loop, int descriptor) {
    _state = std::make_shared<State>(loop.IoContext(), descriptor);
}

ReadableWatch::~ReadableWatch() {
    boost::system::error_code ignored;
    _state->stream.cancel(ignored);
    // Not ours to close.
    _state->stream.release();
}

void ReadableWatch::Arm() {
    if (_state->armed || !_state->stream.is_open()) return;
    _state->armed = true;
    // The handler is what wakes the loop: it counts as the loop's work, which ends a rest.
    _state->stream.async_wait(
        boost::asio::posix::stream_descriptor::wait_read,
        [state = _state](const boost::system::error_code&) { state->armed = false; });
}

bool ReadableWatch::Armed() const { return _state->armed; }

} // namespace Platform::Async
