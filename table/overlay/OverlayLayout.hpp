#pragma once
// Placing the overlay templates' parts: at a point of the parent's lower-left corner, or of its
// centre.

#include "platform/scene/Node.hpp"
#include "platform/scene/RectTransform.hpp"

namespace Scenes::Environment::OverlayLayout {

inline Platform::Scene::Node& Placed(Platform::Scene::Node& parent, const char* name,
                                     Platform::Render::Vector2 at, Platform::Render::Vector2 size) {
    Platform::Scene::Node& node = parent.CreateChild(name);
    node.Transform().SetAnchors({0, 0}, {0, 0});
    node.Transform().SetAnchoredPosition(at);
    node.Transform().SetSizeDelta(size);
    return node;
}

inline Platform::Scene::Node& Centred(Platform::Scene::Node& parent, const char* name,
                                      Platform::Render::Vector2 at,
                                      Platform::Render::Vector2 size) {
    Platform::Scene::Node& node = parent.CreateChild(name);
    node.Transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    node.Transform().SetAnchoredPosition(at);
    node.Transform().SetSizeDelta(size);
    return node;
}

} // namespace Scenes::Environment::OverlayLayout
