#include "platform/async/MainLoop.hpp"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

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

boost::asio::io_context& MainLoop::IoContext() { return _impl->io; }

void MainLoop::Post(std::function<void()> work) {
    // Steps posted by the loop itself skip the io_context (its mutex, allocation and epoll).
    if (IsOnLoopThread()) {
        _ready.push_back(std::move(work));
        return;
    }
    boost::asio::post(_impl->io, std::move(work));
}

size_t MainLoop::RunLocal() {
    size_t ran = 0;
    while (!_ready.empty()) {
        auto step = std::move(_ready.front());
        _ready.pop_front();
        ++ran;
        if (step) step();
    }
    return ran;
}

size_t MainLoop::RunReady() {
    size_t ran = RunLocal();
    if (_impl->io.stopped()) _impl->io.restart();
    ran += _impl->io.poll();
    return ran + RunLocal();
}

size_t MainLoop::Poll() {
    size_t total = 0;
    for (;;) {
        size_t ran = RunReady();
        while (FireOneDueTimer(_clock->Now())) {
            ++ran;
            ran += RunLocal();
        }
        total += ran;
        if (ran == 0) break;
    }
    return total;
}

void MainLoop::Run() {
    _stopRequested = false;
    auto guard = boost::asio::make_work_guard(_impl->io);
    if (_impl->io.stopped()) _impl->io.restart();
    while (!_stopRequested) {
        Poll();
        if (_stopRequested) break;
        ArmWake();
        _impl->io.run_one();
    }
}

void MainLoop::Stop() {
    _stopRequested = true;
    Post([] {});
}

bool MainLoop::RunUntil(const std::function<bool()>& condition, Duration realTimeout) {
    const auto giveUp = std::chrono::steady_clock::now() + realTimeout;
    auto guard = boost::asio::make_work_guard(_impl->io);
    for (;;) {
        Poll();
        if (condition()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= giveUp) return false;
        if (_impl->io.stopped()) _impl->io.restart();
        // Wake at least every few milliseconds to look at the condition again.
        auto slice = std::min<Duration>(giveUp - now, std::chrono::milliseconds(5));
        if (!_manual && !_timers.empty()) {
            auto untilTimer = _timers.begin()->first.first - _clock->Now();
            if (untilTimer < slice) slice = std::max<Duration>(untilTimer, Duration::zero());
        }
        _impl->io.run_one_for(slice);
    }
}

TimerId MainLoop::ScheduleAt(TimePoint deadline, std::function<void()> fire,
                             std::function<void()> abort) {
    const TimerId id = _nextTimer++;
    TimerKey key{deadline, id};
    _timers.emplace(key, Timer{id, std::move(fire), std::move(abort)});
    _timerKeys.emplace(id, key);
    return id;
}

TimerId MainLoop::ScheduleAfter(Duration delay, std::function<void()> fire,
                                std::function<void()> abort) {
    if (delay < Duration::zero()) delay = Duration::zero();
    return ScheduleAt(_clock->Now() + delay, std::move(fire), std::move(abort));
}

bool MainLoop::CancelTimer(TimerId id) {
    auto it = _timerKeys.find(id);
    if (it == _timerKeys.end()) return false;
    _timers.erase(it->second);
    _timerKeys.erase(it);
    return true;
}

bool MainLoop::FireOneDueTimer(TimePoint now) {
    if (_timers.empty()) return false;
    auto it = _timers.begin();
    if (it->first.first > now) return false;
    auto fire = std::move(it->second.fire);
    _timerKeys.erase(it->second.id);
    _timers.erase(it);
    if (fire) fire();
    return true;
}

void MainLoop::ArmWake() {
    if (_manual || _timers.empty()) return;
    const TimePoint next = _timers.begin()->first.first;
    if (_impl->armedFor && *_impl->armedFor == next) return;
    _impl->armedFor = next;
    _impl->wake.expires_at(next);
    _impl->wake.async_wait([this](const boost::system::error_code&) { _impl->armedFor.reset(); });
}

void MainLoop::Advance(Duration by) {
    if (!_manual) throw std::logic_error("Advance needs the manual clock");
    AdvanceTo(_manual->Now() + by);
}

void MainLoop::AdvanceTo(TimePoint to) {
    if (!_manual) throw std::logic_error("AdvanceTo needs the manual clock");
    Poll();
    while (!_timers.empty() && _timers.begin()->first.first <= to) {
        const TimePoint deadline = _timers.begin()->first.first;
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
        while (!_timers.empty()) {
            auto it = _timers.begin();
            auto abort = std::move(it->second.abort);
            _timerKeys.erase(it->second.id);
            _timers.erase(it);
            ++ended;
            if (abort) abort();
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

} // namespace Platform::Async
