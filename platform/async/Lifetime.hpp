#pragma once
// Work an object hands to the loop runs only while that object still exists: the object owns a
// Lifetime, the queued step holds only a weak view of it and does nothing once it has gone.

#include "platform/async/MainLoop.hpp"

#include <memory>
#include <utility>

namespace Platform::Async {

class Lifetime {
public:
    Lifetime() = default;
    // A copy would let the steps of one owner run for another.
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    // `work` wrapped so that it does nothing once the owner is gone.
    template <typename F> auto Guard(F work) const {
        return [alive = std::weak_ptr<int>(_alive), work = std::move(work)](auto&&... args) mutable {
            if (alive.lock()) work(std::forward<decltype(args)>(args)...);
        };
    }

    // Runs `work` on the current loop later, unless the owner is gone by then.
    template <typename F> void Post(F work) const { MainLoop::Current().Post(Guard(std::move(work))); }

private:
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

} // namespace Platform::Async
