#pragma once
// A later callback (a tween's or a sequence's) bound to a component's life: it runs only while
// the component is there, so that the action may use the component's own members.

#include <utility>

#include "platform/scene/Node.hpp"

namespace Platform::Scene {

template <typename F> auto WhileAlive(Component& component, F action) {
    return [self = ComponentRef<Component>(component), action = std::move(action)] {
        if (self) action();
    };
}

} // namespace Platform::Scene
