#pragma once
// A listener's place in an event, owned: it removes the listener when it goes (or at Reset), so
// a view or presenter holding it as a member stays subscribed exactly as long as it lives,
// however it ends (an object destroyed before it ever woke included). Removing after the event
// itself has gone does nothing. Move-only; empty when default-made.

#include <functional>
#include <utility>

namespace Platform::Core {

class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    // `release` removes the listener; it must do nothing once its event is gone.
    explicit Subscription(std::function<void()> release) : _release(std::move(release)) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : _release(std::exchange(other._release, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _release = std::exchange(other._release, {});
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto release = std::exchange(_release, {})) release();
    }
    bool IsActive() const { return static_cast<bool>(_release); }

private:
    std::function<void()> _release;
};

} // namespace Platform::Core
