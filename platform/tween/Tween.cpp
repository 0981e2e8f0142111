/*
 * Turns a tween's own elapsed time into a loop number and a position in that loop, shows it
 * through ApplyAt, and fires the callbacks for what was crossed. Frame steps, jumps and the
 * completion of finite tweens go through GotoTotal, which keeps _total, _currentLoop and
 * _loopPosition in step. Callbacks may kill the tween, so _killed is tested again after them.
 * Completion or a kill releases the coroutines waiting in AwaitCompletion.
 */
#include "platform/tween/Tween.hpp"

#include <cmath>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/tween/TweenManager.hpp"

namespace Platform::Tween {

namespace {
// Frame times are floats: sums of them miss exact ends by a few ulps.
constexpr double kEpsilon = 1e-6;
} // namespace

Tween::Tween() = default;

Tween::~Tween() = default;

// Clears any custom curve, because EasedProgress prefers _curve over _ease.
Tween& Tween::SetEase(Ease ease) {
    _ease = ease;
    _curve = nullptr;
    return *this;
}
Tween& Tween::SetEase(EaseFunction curve) {
    _curve = std::move(curve);
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    _delay = seconds < 0 ? 0 : seconds;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    // Any negative count becomes -1, which means endless, and 0 becomes a single loop.
    _loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    _loopType = type;
    return *this;
}
Tween& Tween::SetUpdate(UpdateType type) {
    _update = type;
    return *this;
}
Tween& Tween::SetTimeScale(float scale) {
    _timeScale = scale < 0 ? 0 : scale;
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    _autoKill = autoKill;
    return *this;
}
Tween& Tween::SetTarget(const void* target) {
    _target = target;
    return *this;
}
Tween& Tween::SetLink(std::weak_ptr<const void> owner) {
    _alive = [owner = std::move(owner)] { return !owner.expired(); };
    return *this;
}
Tween& Tween::SetLink(std::function<bool()> alive) {
    _alive = std::move(alive);
    return *this;
}
Tween& Tween::OnStart(Callback callback) {
    _onStart = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(Callback callback) {
    _onUpdate = std::move(callback);
    return *this;
}
Tween& Tween::OnStepComplete(Callback callback) {
    _onStepComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(Callback callback) {
    _onComplete = std::move(callback);
    return *this;
}
Tween& Tween::OnKill(Callback callback) {
    _onKill = std::move(callback);
    return *this;
}

bool Tween::LinkAlive() const { return !_alive || _alive(); }

double Tween::FullDuration() const {
    if (_loops < 0) return kInfinity;
    return _delay + OneLoopDuration() * _loops;
}

// A zero-length loop counts as finished (t = 1). t is clamped before easing but the result is not,
// so a custom curve may overshoot.
float Tween::EasedProgress(double position) const {
    double duration = OneLoopDuration();
    float t = duration <= 0 ? 1.0f : static_cast<float>(position / duration);
    if (t < 0) t = 0;
    if (t > 1) t = 1;
    if (_curve) return _curve(t);
    return Evaluate(_ease, t);
}

void Tween::Play() {
    if (!_killed) _playing = true;
}

void Tween::Pause() { _playing = false; }

void Tween::GotoTotal(double total, bool callbacks) {
    if (_killed) return;
    const double full = FullDuration();
    if (total < 0) total = 0;
    // Snaps a total within kEpsilon of the end onto it, so the atEnd test below holds despite
    // float frame times.
    if (std::isfinite(full) && total >= full - kEpsilon) total = full;
    _total = total;

    if (!_started) {
        if (total < _delay - kEpsilon) return;
        _started = true;
        Startup();
        if (callbacks && _onStart) _onStart();
        if (_killed) return;
    }

    const double duration = OneLoopDuration();
    const double intoLoops = std::max(0.0, total - _delay);
    int loop = 0;
    double position = 0;
    const bool atEnd = std::isfinite(full) && total >= full;
    if (duration <= 0) {
        // There is no length to divide by, so it jumps to the last loop; an endless tween stays in
        // loop 0 and never reaches atEnd.
        loop = _loops < 0 ? 0 : _loops - 1;
        position = 0;
    } else if (atEnd) {
        loop = _loops - 1;
        position = duration;
    } else {
        // With 0.5 s loops, 0.9999995 s gives 1.999999 + 0.000002, so loop 2 rather than the last
        // sliver of loop 1; max then lifts the slightly negative remainder to 0.
        loop = static_cast<int>(std::floor(intoLoops / duration + kEpsilon / duration));
        position = std::max(0.0, intoLoops - loop * duration);
        if (_loops > 0 && loop > _loops - 1) {
            loop = _loops - 1;
            position = duration;
        }
    }

    auto apply = [&](int index, double at) {
        // Odd yoyo loops run backwards: 0.5 s into loop 1 of a 2 s tween shows position 1.5.
        double actual = (_loopType == LoopType::Yoyo && index % 2 == 1) ? duration - at : at;
        ApplyAt(actual, _loopPosition, callbacks);
        _loopPosition = actual;
    };

    if (loop < _currentLoop) {
        // Going back across loops: start over from the beginning, quietly.
        ApplyAt(0, _loopPosition, false);
        _loopPosition = -1;
        _currentLoop = 0;
        _completedLoops = 0;
    }
    if (duration > 0) {
        // One step may cross several loops, and each is shown at its end before the next. With 1 s
        // loops, a step from loop 0 to 2.5 s ends loops 0 and 1, then shows loop 2 at 0.5.
        while (_currentLoop < loop && !_killed) {
            apply(_currentLoop, duration);
            ++_completedLoops;
            if (callbacks && _onStepComplete) _onStepComplete();
            ++_currentLoop;
            if (_loopType == LoopType::Restart && !_killed) {
                ApplyAt(0, _loopPosition, false);
                _loopPosition = -1;
            }
        }
    } else {
        _currentLoop = loop;
    }
    if (_killed) return;
    apply(_currentLoop, position);
    if (_killed) return;
    if (callbacks && _onUpdate) _onUpdate();
    if (_killed) return;

    // _complete makes the end fire once, until a move back from the end clears it. The while loop
    // above doesn't count the last loop, so the count is set here.
    if (atEnd && !_complete) {
        _complete = true;
        _completedLoops = _loops;
        if (callbacks && _onStepComplete) _onStepComplete();
        if (callbacks && !_killed && _onComplete) _onComplete();
        if (!_parent) ResolveWaiters();
    } else if (!atEnd) {
        _complete = false;
    }
}

void Tween::Advance(double seconds) { GotoTotal(_total + seconds * _timeScale, true); }

// None of this tween's own callbacks fire, yet landing on the end still marks it complete and
// releases its waiters if nobody nests it.
void Tween::Goto(double seconds, bool andPlay) {
    GotoTotal(seconds, false);
    _playing = andPlay;
}

void Tween::Complete() {
    if (_killed || _complete) return;
    if (std::isfinite(FullDuration())) {
        GotoTotal(FullDuration(), true);
    } else {
        // An endless tween has no end to go to, so it is started if needed and its current loop is
        // ended; an odd yoyo loop ends at 0.
        if (!_started) GotoTotal(_delay, true);
        if (_killed) return;
        double duration = OneLoopDuration();
        double end = (_loopType == LoopType::Yoyo && _currentLoop % 2 == 1) ? 0 : duration;
        ApplyAt(end, _loopPosition, true);
        _loopPosition = end;
        _complete = true;
        if (_onComplete && !_killed) _onComplete();
        if (!_parent) ResolveWaiters();
    }
    // The manager skips tweens that are already complete, so the auto-kill has to happen here.
    if (!_killed && _autoKill && !_parent) FinishKill(true);
}

void Tween::Kill(bool complete) {
    if (_killed) return;
    if (complete) Complete();
    if (!_killed) FinishKill(true);
}

// _killed is set before OnKill runs, so a Kill or Complete called from it returns at once. With
// runCallbacks false OnKill stays silent, but waiters are still released.
void Tween::FinishKill(bool runCallbacks) {
    if (_killed) return;
    _killed = true;
    _playing = false;
    OnKilledInside();
    if (runCallbacks && _onKill) _onKill();
    ResolveWaiters();
}

void Tween::ResolveWaiters() {
    auto waiters = std::move(_waiters);
    _waiters.clear();
    if (waiters.empty()) return;
    // Waiters resume as steps of their own, never inside the frame that ended the tween.
    auto* loop = Async::MainLoop::TryCurrent();
    for (auto& waiter : waiters) {
        if (loop)
            loop->Post([waiter]() mutable { waiter.TrySetResult(); });
        else
            waiter.TrySetResult();
    }
}

Async::Task<void> Tween::AwaitCompletion(Async::CancellationToken token, CancelBehaviour onCancel) {
    auto self = shared_from_this();
    // A tween that has already ended returns normally, even if the token is cancelled.
    if (_killed || _complete) co_return;
    if (token.IsCancellationRequested()) {
        if (onCancel != CancelBehaviour::CancelAwait) Kill(false);
        if (onCancel == CancelBehaviour::Kill) co_return;
        throw Async::OperationCanceledException();
    }
    Async::TaskCompletionSource<void> done;
    _waiters.push_back(done);
    bool cancelled = false;
    auto registration = token.Register([&cancelled, self, onCancel, done]() mutable {
        cancelled = true;
        if (onCancel != CancelBehaviour::CancelAwait) self->Kill(false);
        // The kill already resolved the wait through the loop; make it definite here too.
        if (auto* loop = Async::MainLoop::TryCurrent())
            loop->Post([done]() mutable { done.TrySetResult(); });
        else
            done.TrySetResult();
    });
    co_await done.GetTask();
    // The registered callback writes to a local of this coroutine, so it is dropped before the
    // coroutine ends.
    registration.Dispose();
    if (cancelled && onCancel != CancelBehaviour::Kill) throw Async::OperationCanceledException();
}

} // namespace Platform::Tween
