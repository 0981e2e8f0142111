#pragma once
// A tween: something that changes over time, either one value (a tweener) or a timeline of
// tweens (a sequence). Tweens that nobody nests play by themselves from the next frame, on
// game time (scaled by the frame scheduler's time scale) or real time. A tween linked to an
// object dies with it without touching it; the tweens of a target can all be killed.
//
// Every tween lives on the main loop's thread.

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/async/CancellationToken.hpp"
#include "platform/async/Task.hpp"
#include "platform/tween/Ease.hpp"

namespace Platform::Tween {

enum class UpdateType { Game, Real };
enum class LoopType { Restart, Yoyo };
// What a cancelled wait for a tween's end does.
enum class CancelBehaviour {
    Kill,          // kills the tween where it stands; the wait then ends normally
    KillAndCancel, // kills the tween; the wait ends with OperationCanceledException
    CancelAwait,   // leaves the tween playing; the wait ends with OperationCanceledException
};

class Sequence;
class TweenManager;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();

    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    std::shared_ptr<Tween> Self() { return shared_from_this(); }

    // Settings (before the tween plays).
    Tween& SetEase(Ease ease);
    Tween& SetEase(EaseFunction curve);
    Tween& SetDelay(float seconds);
    // `loops` -1 repeats for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUpdate(UpdateType type);
    // The tween's own speed; 2 plays twice as fast.
    Tween& SetTimeScale(float scale);
    // A tween that is not auto-killed stays, paused at its end, until killed.
    Tween& SetAutoKill(bool autoKill);
    // Groups the tween under a target for KillAll(target); does not keep it alive.
    Tween& SetTarget(const void* target);
    // The tween dies, untouched, as soon as `owner` is gone.
    Tween& SetLink(std::weak_ptr<const void> owner);
    // The same with a liveness test (an object that is destroyed but still referenced).
    Tween& SetLink(std::function<bool()> alive);
    Tween& OnStart(Callback callback);
    Tween& OnUpdate(Callback callback);
    Tween& OnStepComplete(Callback callback);
    Tween& OnComplete(Callback callback);
    Tween& OnKill(Callback callback);

    // Control.
    void Play();
    void Pause();
    // Stops the tween where it stands; with `complete` it first jumps to its end (values,
    // callbacks and completion as if it had played out).
    void Kill(bool complete = false);
    // Jumps to the end; an endless tween ends its current loop.
    void Complete();
    // Moves to `seconds` of its own time (delay included) without playing.
    void Goto(double seconds, bool andPlay = false);

    // Queries.
    bool IsActive() const { return !_killed; }
    bool IsPlaying() const { return !_killed && _playing && !_complete; }
    bool IsComplete() const { return _complete; }
    bool IsNested() const { return _parent != nullptr; }
    // One loop's length, without the delay.
    double Duration() const { return OneLoopDuration(); }
    // The whole length at speed 1: delay plus every loop (infinity when endless).
    double FullDuration() const;
    double Elapsed() const { return _total; }
    int CompletedLoops() const { return _completedLoops; }
    float Delay() const { return _delay; }
    float TimeScale() const { return _timeScale; }
    UpdateType Update() const { return _update; }
    const void* Target() const { return _target; }
    bool LinkAlive() const;

    // Waits until the tween completes or is killed.
    Async::Task<void> AwaitCompletion(Async::CancellationToken token = {},
                                      CancelBehaviour onCancel = CancelBehaviour::Kill);

protected:
    Tween();
    virtual double OneLoopDuration() const = 0;
    // Called once when the tween first leaves its delay (capture start values here).
    virtual void Startup() {}
    // Shows the state at `position` in [0, Duration()] of the current loop. `fromPosition`
    // is where the previous call left it (-1 at a loop's start); `callbacks` is false while
    // rewinding a restarted loop.
    virtual void ApplyAt(double position, double fromPosition, bool callbacks) = 0;
    virtual void OnKilledInside() {}
    float EasedProgress(double position) const;

    // Moves to `total` seconds of own time and fires what it crosses.
    void GotoTotal(double total, bool callbacks);

private:
    friend class Sequence;
    friend class TweenManager;

    void Advance(double seconds);
    void FinishKill(bool runCallbacks);
    void ResolveWaiters();
    int LoopCount() const { return _loops; }

    Ease _ease = Ease::Unset;
    EaseFunction _curve;
    float _delay = 0;
    int _loops = 1;
    LoopType _loopType = LoopType::Restart;
    UpdateType _update = UpdateType::Game;
    float _timeScale = 1;
    bool _autoKill = true;
    const void* _target = nullptr;
    std::function<bool()> _alive;
    Callback _onStart, _onUpdate, _onStepComplete, _onComplete, _onKill;

    bool _playing = true;
    bool _started = false;
    bool _complete = false;
    bool _killed = false;
    double _total = 0;
    int _completedLoops = 0;
    int _currentLoop = 0;
    double _loopPosition = -1;
    Sequence* _parent = nullptr;
    TweenManager* _manager = nullptr;
    std::vector<Async::TaskCompletionSource<void>> _waiters;
};

using TweenPtr = std::shared_ptr<Tween>;

} // namespace Platform::Tween
