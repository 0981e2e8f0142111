#pragma once
// The one pointing hand of the run (the tutorial container's hand): the action bars and the card
// panel point it at the control the script wants pressed.

#include "platform/render/Geometry.hpp"
#include "platform/scene/Node.hpp"

namespace Tutorial {

class ITutorialHandManager {
public:
    virtual ~ITutorialHandManager() = default;
    // Hides the hand, waits the delay (a later show or hide cancels the wait), then shows the
    // hand on `target`, moved by `offset`. A target gone by then shows nothing.
    virtual void ShowHand(Platform::Scene::NodeRef target, Platform::Render::Vector2 offset,
                          int startDelayInMilliseconds) = 0;
    // Cancels a pending show and hides the hand.
    virtual void HideHand() = 0;
};

} // namespace Tutorial
