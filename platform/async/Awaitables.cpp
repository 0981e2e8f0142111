/*
 * Turns the main loop's timers, frame lists and steps into tasks, in two ways. Delay,
 * DelaySeconds, DelayUnlessCancelled and Yield return a task state that the loop completes
 * directly. Frame waits and polling suspend a coroutine, with an awaiter in its frame that the
 * scheduler or the token wakes. Both forms schedule first and register with the token second, and
 * a cancellation counts only if it can still withdraw the scheduled entry. The token's callback
 * then posts the ending as a step, so waiting code does not run inside the caller's Cancel.
 */
#include "platform/async/Awaitables.hpp"

#include <algorithm>
#include <coroutine>
#include <stdexcept>
#include <type_traits>

#include "platform/async/MainLoop.hpp"

namespace Platform::Async {
namespace {

// What every wait here shares: the token, checked before suspending and registered while
// suspended, and the one resume of the coroutine (fired, aborted or cancelled).
struct CancellableWait {
    explicit CancellableWait(CancellationToken t) : token(std::move(t)) {}

    CancellationToken token;
    bool cancelled = false;
    std::coroutine_handle<> handle;
    CancellationRegistration registration;

    bool await_ready() {
        // A token that is already cancelled skips the suspension, so nothing is scheduled and
        // await_resume throws straight away.
        cancelled = token.IsCancellationRequested();
        return cancelled;
    }
    void await_resume() const {
        if (cancelled) throw OperationCanceledException();
    }
    // The wait is over: fired, or (aborted) ended without firing.
    void Resume(bool aborted) {
        if (aborted) cancelled = true;
        // Must precede the resume: the awaiter lives in the coroutine's frame, which may be gone
        // when resume returns. A registration left in place could then call into freed memory, and
        // for the same reason nothing may follow the resume.
        registration.Dispose();
        handle.resume();
    }
};

// One suspended wait: registered with a scheduler (timer or frame list) and with the token.
// Exactly one of fire, abort or cancel resumes the coroutine.
struct WaitAwaiter : CancellableWait {
    using Schedule =
        std::function<uint64_t(std::function<void()> fire, std::function<void()> abort)>;
    using Unschedule = std::function<bool(uint64_t)>;

    WaitAwaiter(Schedule s, Unschedule u, CancellationToken t)
        : CancellableWait(std::move(t)), schedule(std::move(s)), unschedule(std::move(u)) {}

    Schedule schedule;
    Unschedule unschedule;
    uint64_t id = 0;

    void await_suspend(std::coroutine_handle<> h) {
        handle = h;
        // The id has to be stored before the token callback exists, since that callback uses it to
        // withdraw the wait.
        id = schedule([this] { Resume(false); }, [this] { Resume(true); });
        registration = token.Register([this] {
            // If the entry can no longer be withdrawn, the scheduler's side ends the wait, and
            // resuming here as well would resume the coroutine twice.
            if (unschedule(id)) {
                cancelled = true;
                // Capturing this is sound because the coroutine stays suspended, and its frame
                // alive, until the posted step runs.
                MainLoop::Current().Post([this] { handle.resume(); });
            }
        });
    }
};

// Kind 0 waits for the next frame, 1 for the end of the frame, and any other value for game time.
// Only the last uses seconds, so the other callers pass 0.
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

// A wait on the loop's clock inside a coroutine, woken by the timer itself.
struct TimerAwaiter final : detail::TimerTarget, CancellableWait {
    TimerAwaiter(MainLoop& l, Duration d, CancellationToken t)
        : CancellableWait(std::move(t)), loop(l), delay(d) {}
    MainLoop& loop;
    Duration delay;
    TimerId id = 0;

    void await_suspend(std::coroutine_handle<> h) {
        handle = h;
        // A negative delay is raised to zero, making the timer due now rather than in the past.
        // The awaiter itself is the timer's target, so it must stay at this address while the
        // timer is pending.
        id = loop.ScheduleAt(loop.Clock().Now() + std::max(delay, Duration::zero()), *this);
        registration = token.Register([this] {
            if (loop.CancelTimer(id)) {
                cancelled = true;
                // The step takes a plain function and one pointer, so the coroutine handle travels
                // as its address and is rebuilt inside.
                loop.PostStep([](void* h) { std::coroutine_handle<>::from_address(h).resume(); },
                              handle.address());
            }
        });
    }
    void Fire() override { Resume(false); }
    void Abort() override { Resume(true); }
};

// A delay without a coroutine: a task state that its timer completes. A cancelled delay
// ends as a later step of its own: with the cancellation (void), or false (bool).
template <typename T> class TimerDelay final : public detail::TaskState<T>, detail::TimerTarget {
public:
    static Task<T> Start(Duration delay, const CancellationToken& token) {
        auto* loop = MainLoop::TryCurrent();
        // A missing loop is reported through the returned task instead of being thrown at the
        // caller.
        if (!loop)
            return Task<T>::FromException(
                std::make_exception_ptr(std::logic_error("no main loop on this thread")));
        // Answers without a timer when the token is already cancelled, with the same outcome a
        // later cancellation would give.
        if (token.IsCancellationRequested()) {
            if constexpr (std::is_void_v<T>)
                return Task<T>::FromCanceled();
            else
                return Task<T>::FromResult(false);
        }
        detail::TaskStatePtr<T> state(new TimerDelay(*loop));
        auto& self = static_cast<TimerDelay&>(*state);
        // Keeps the state alive if the caller drops the task before the time is up. Complete gives
        // this reference back, so each started delay must reach it exactly once.
        self.AddRef(); // the timer's
        self._timer = loop->ScheduleAt(loop->Clock().Now() + std::max(delay, Duration::zero()),
                                       static_cast<detail::TimerTarget&>(self));
        // Registered after _timer is set, because Cancel needs the timer's id.
        self._registration = token.Register([&self] { self.Cancel(); });
        return Task<T>(std::move(state));
    }

private:
    explicit TimerDelay(MainLoop& loop) : _loop(loop) {}

    void Fire() override {
        // Done before Complete, which may drop the last reference; a later cancellation must not
        // find this state still registered.
        _registration.Dispose();
        Complete(false);
    }
    void Abort() override {
        _registration.Dispose();
        Complete(true);
    }
    void Cancel() {
        // When the timer cannot be withdrawn, Fire or Abort completes the delay, and carrying on
        // would release the timer's reference twice.
        if (!_loop.CancelTimer(_timer)) return;
        // The reference taken for the timer now covers this step, so the state lives until
        // Complete runs.
        _loop.PostStep([](void* self) { static_cast<TimerDelay*>(self)->Complete(true); }, this);
    }
    // Ends the delay and drops the timer's reference.
    void Complete(bool cancelled) {
        if constexpr (std::is_void_v<T>) {
            if (cancelled) this->SetError(detail::CanceledError());
        } else {
            // The bool form reports whether the time ran out: true after Fire, false after Abort
            // or Cancel.
            this->value.emplace(!cancelled);
        }
        this->Finish();
        // Has to come last, since it may destroy this object.
        this->Release();
    }

    MainLoop& _loop;
    TimerId _timer = 0;
    CancellationRegistration _registration;
};

struct PostAwaiter {
    MainLoop* loop;
    bool ready;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<> h) const {
        // Captures the handle by value and not this, as the awaiter may be gone once the coroutine
        // runs on the other thread.
        loop->Post([h] { h.resume(); });
    }
    void await_resume() const noexcept {}
};

Task<void> SwitchFromAnotherThread(MainLoop& loop) { co_await PostAwaiter{&loop, false}; }

} // namespace

Task<void> Delay(Duration delay, CancellationToken token) {
    return TimerDelay<void>::Start(delay, token);
}

Task<void> DelaySeconds(double seconds, CancellationToken token) {
    return TimerDelay<void>::Start(Seconds(seconds), token);
}

Task<bool> DelayUnlessCancelled(Duration delay, CancellationToken token) {
    return TimerDelay<bool>::Start(delay, token);
}

Task<void> DelayGameTime(double seconds, CancellationToken token) {
    co_await FrameWait(2, seconds, std::move(token));
}

Task<void> NextFrame(CancellationToken token) { co_await FrameWait(0, 0, std::move(token)); }

Task<void> DelayFrames(int frames, CancellationToken token) {
    // The token is copied for each wait because it is needed again. A count of zero or less skips
    // the loop, yet the check after it still throws for a cancelled token.
    for (int i = 0; i < frames; ++i)
        co_await FrameWait(0, 0, token);
    token.ThrowIfCancellationRequested();
}

Task<void> EndOfFrame(CancellationToken token) { co_await FrameWait(1, 0, std::move(token)); }

Task<void> WaitUntil(std::function<bool()> condition, Duration pollInterval,
                     CancellationToken token) {
    // The condition is tested before the token, so one that already holds completes the wait even
    // if the token is cancelled. Polling every 100 ms, a condition that turns true at 250 ms is
    // noticed at about 300 ms.
    while (!condition())
        co_await TimerAwaiter(MainLoop::Current(), pollInterval, token);
}

Task<void> WaitUntilFrame(std::function<bool()> condition, CancellationToken token) {
    // Like WaitUntil, this does not suspend when the condition holds at the start.
    while (!condition())
        co_await FrameWait(0, 0, token);
}

Task<void> Yield() {
    // No coroutine: a task state that a step of the loop completes.
    auto* loop = MainLoop::TryCurrent();
    if (!loop)
        return Task<void>::FromException(
            std::make_exception_ptr(std::logic_error("no main loop on this thread")));
    auto state = detail::MakeTaskState<void>();
    // Lets the caller discard the returned task without freeing the state under the pending step.
    state->AddRef(); // the step's
    loop->PostStep(
        [](void* s) {
            // The pointer went through void* as a TaskStateBase*, so it must be cast back to
            // exactly that type. Finish comes before Release, which may free the state.
            auto* pending = static_cast<detail::TaskStateBase*>(s);
            pending->Finish();
            pending->Release();
        },
        static_cast<detail::TaskStateBase*>(state.get()));
    return Task<void>(std::move(state));
}

Task<void> SwitchToMainThread() {
    MainLoop* loop = nullptr;
    // Not a coroutine, so a failure to get the main loop is caught and handed over in the task.
    try {
        loop = &MainLoop::Main();
    } catch (...) {
        return Task<void>::FromException(std::current_exception());
    }
    // On the loop's own thread no step is posted, so a caller that needs a fresh step should use
    // Yield.
    if (loop->IsOnLoopThread()) return Task<void>::CompletedTask();
    return SwitchFromAnotherThread(*loop);
}

} // namespace Platform::Async
