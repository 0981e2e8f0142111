#pragma once
// Placing the overlay templates' parts: at a point of the parent's lower-left corner, or of its
// centre; the screen's middle; and their bold captions.

#include "foundation/uikit/ViewKit.hpp"
#include "platform/scene/Node.hpp"
#include "platform/scene/RectTransform.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/scene/Screen.hpp"
#include "platform/ui/Text.hpp"

namespace Scenes::Environment::OverlayLayout {

inline Platform::Scene::Node& Placed(Platform::Scene::Node& parent, const char* name,
                                     Platform::Render::Vector2 at, Platform::Render::Vector2 size) {
    return Foundation::UiKit::Look::Box(parent, name, {0, 0}, at, size);
}

using Foundation::UiKit::Look::Centred;

// The middle of the screen `node` is on, in world units (the design's middle off a screen).
inline Platform::Render::Vector2 ScreenMiddle(const Platform::Scene::Node& node) {
    return Platform::Scene::CanvasSizeOf(node) * 0.5f;
}

// A bold centred caption that shrinks to fit its rect and takes no touches.
inline Platform::UI::Text& BoldCaption(Platform::Scene::Node& node, float size,
                                       Platform::Render::Color color) {
    auto& text = node.AddComponent<Platform::UI::Text>();
    text.SetFontSize(size);
    text.SetStyle(Platform::UI::FontStyle::Bold);
    text.SetColor(color);
    text.SetAutoSize(true, 14);
    text.SetAlignment(Platform::UI::HorizontalAlignment::Center);
    text.SetRaycastTarget(false);
    return text;
}

} // namespace Scenes::Environment::OverlayLayout
