#pragma once
// Plays the tweens that nobody nests: one manager per main loop, advanced from the frame
// scheduler (game tweens by the scaled frame time, real-time tweens by the unscaled one).
// The app makes it after the loop; tests make one in their fixture. There is no second clock.

#include <memory>
#include <vector>

#include "platform/async/FrameScheduler.hpp"
#include "platform/tween/Tween.hpp"

namespace Platform::Async {
class MainLoop;
}

namespace Platform::Tween {

class TweenManager {
public:
    explicit TweenManager(Async::MainLoop& loop);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager of this thread's loop; throws std::logic_error when none was made.
    static TweenManager& Current();
    static TweenManager* TryCurrent();

    Async::MainLoop& Loop() { return _loop; }

    // Kills every tween of `target`, nested ones included; returns how many.
    size_t KillAll(const void* target, bool complete = false);
    size_t KillAll(bool complete = false);
    // Playing or waiting tweens that nobody nests.
    size_t ActiveCount() const;
    // A tween that nobody nests plays (or waits out its delay): frames move something.
    bool AnyPlaying() const;
    std::vector<TweenPtr> TweensOf(const void* target) const;

    // Tweens register themselves when made.
    void Register(const TweenPtr& tween);
    void Detach(Tween* tween);

private:
    void Update(const Async::FrameInfo& frame);

    Async::MainLoop& _loop;
    Async::FrameScheduler::SubscriptionId _subscription = 0;
    std::vector<TweenPtr> _active;
    std::vector<TweenPtr> _pending;
    TweenManager* _previous = nullptr;
};

// Makes a tween of type T and hands it to the current manager.
template <typename T, typename... Args> std::shared_ptr<T> MakeTween(Args&&... args) {
    auto tween = std::shared_ptr<T>(new T(std::forward<Args>(args)...));
    TweenManager::Current().Register(tween);
    return tween;
}

} // namespace Platform::Tween
