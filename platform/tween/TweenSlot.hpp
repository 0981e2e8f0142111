#pragma once
// The running animation of a view: starting the next one stops the one before (killed where
// it stands, or first completed, as the view chooses).

#include <memory>

#include "platform/tween/Tween.hpp"

namespace Platform::Tween {

class TweenSlot {
public:
    TweenSlot() = default;
    ~TweenSlot() { Kill(); }
    TweenSlot(const TweenSlot&) = delete;
    TweenSlot& operator=(const TweenSlot&) = delete;

    // Stops the running tween (completing it first when asked) and keeps `next`.
    template <typename T>
    std::shared_ptr<T> Start(std::shared_ptr<T> next, bool completePrevious = false) {
        Stop(completePrevious);
        _running = next;
        return next;
    }
    void Stop(bool complete = false) {
        if (_running && _running->IsActive()) _running->Kill(complete);
        _running.reset();
    }
    void Kill() { Stop(false); }
    bool IsRunning() const { return _running && _running->IsActive() && !_running->IsComplete(); }
    const TweenPtr& Running() const { return _running; }

private:
    TweenPtr _running;
};

} // namespace Platform::Tween
