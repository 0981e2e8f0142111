#include "platform/async/Awaitables.hpp"

#include <coroutine>

#include "platform/async/MainLoop.hpp"

namespace Platform::Async {
namespace {

// One suspended wait: registered with a scheduler (timer or frame list) and with the token.
// Exactly one of fire, abort or cancel resumes the coroutine.
struct WaitAwaiter {
    using Schedule =
        std::function<uint64_t(std::function<void()> fire, std::function<void()> abort)>;
    using Unschedule = std::function<bool(uint64_t)>;

    WaitAwaiter(Schedule s, Unschedule u, CancellationToken t)
        : schedule(std::move(s)), unschedule(std::move(u)), token(std::move(t)) {}

    Schedule schedule;
    Unschedule unschedule;
    CancellationToken token;

    uint64_t id = 0;
    bool cancelled = false;
    std::coroutine_handle<> handle;
    CancellationRegistration registration;

    bool await_ready() {
        cancelled = token.IsCancellationRequested();
        return cancelled;
    }
    void await_suspend(std::coroutine_handle<> h) {
        handle = h;
        id = schedule(
            [this] {
                registration.Dispose();
                handle.resume();
            },
            [this] {
                cancelled = true;
                registration.Dispose();
                handle.resume();
            });
        registration = token.Register([this] {
            if (unschedule(id)) {
                cancelled = true;
                MainLoop::Current().Post([this] { handle.resume(); });
            }
        });
    }
    void await_resume() const {
        if (cancelled) throw OperationCanceledException();
    }
};

WaitAwaiter TimerWait(Duration delay, CancellationToken token) {
    auto& loop = MainLoop::Current();
    return WaitAwaiter(
        [&loop, delay](auto fire, auto abort) {
            return loop.ScheduleAfter(delay, std::move(fire), std::move(abort));
        },
        [&loop](uint64_t id) { return loop.CancelTimer(id); }, std::move(token));
}

WaitAwaiter FrameWait(int kind, double seconds, CancellationToken token) {
    auto& frames = MainLoop::Current().Frames();
    return WaitAwaiter(
        [&frames, kind, seconds](auto fire, auto abort) {
            if (kind == 0) return frames.AddNextFrame(std::move(fire), std::move(abort));
            if (kind == 1) return frames.AddEndOfFrame(std::move(fire), std::move(abort));
            return frames.AddGameTime(seconds, std::move(fire), std::move(abort));
        },
        [&frames](uint64_t id) { return frames.Cancel(id); }, std::move(token));
}

struct PostAwaiter {
    MainLoop* loop;
    bool ready;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<> h) const {
        loop->Post([h] { h.resume(); });
    }
    void await_resume() const noexcept {}
};

} // namespace

Task<void> Delay(Duration delay, CancellationToken token) {
    co_await TimerWait(delay, std::move(token));
}

Task<void> DelaySeconds(double seconds, CancellationToken token) {
    co_await TimerWait(Seconds(seconds), std::move(token));
}

Task<void> DelayGameTime(double seconds, CancellationToken token) {
    co_await FrameWait(2, seconds, std::move(token));
}

Task<void> NextFrame(CancellationToken token) { co_await FrameWait(0, 0, std::move(token)); }

Task<void> DelayFrames(int frames, CancellationToken token) {
    for (int i = 0; i < frames; ++i)
        co_await FrameWait(0, 0, token);
    token.ThrowIfCancellationRequested();
}

Task<void> EndOfFrame(CancellationToken token) { co_await FrameWait(1, 0, std::move(token)); }

Task<void> WaitUntil(std::function<bool()> condition, Duration pollInterval,
                     CancellationToken token) {
    while (!condition())
        co_await TimerWait(pollInterval, token);
}

Task<void> WaitUntilFrame(std::function<bool()> condition, CancellationToken token) {
    while (!condition())
        co_await FrameWait(0, 0, token);
}

Task<void> Yield() { co_await PostAwaiter{&MainLoop::Current(), false}; }

Task<void> SwitchToMainThread() {
    auto& loop = MainLoop::Main();
    co_await PostAwaiter{&loop, loop.IsOnLoopThread()};
}

} // namespace Platform::Async
