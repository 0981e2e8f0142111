/*
 * Asks the screen manager to keep its node across screen loads, unless it has no screen or parent
 * or is already persistent.
 */
#include "foundation/time/TimeHandlerBehaviour.hpp"

#include "platform/scene/Node.hpp"
#include "platform/scene/SceneManager.hpp"

namespace Foundation::Time {

void TimeHandlerBehaviour::Awake() {
    auto& node = GetNode();
    if (auto* screen = node.GetScene();
        screen && node.Parent() && &screen->Manager().Persistent() != screen)
        screen->Manager().DontDestroyOnLoad(node);
}

} // namespace Foundation::Time
