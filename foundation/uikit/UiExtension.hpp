#pragma once
// Colour and rotation helpers for interface graphics. "The graphics under an object" are the
// images and texts on the object and its descendants, inactive ones included unless a helper
// says otherwise, in tree order.

#include <memory>

#include "platform/render/Color.hpp"
#include "platform/scene/Node.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/tween/Tweener.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/Image.hpp"

namespace Foundation::UiKit {

class UiExtension {
public:
    using Color = Platform::Render::Color;
    using Node = Platform::Scene::Node;

    // Each returns the first graphic's new colour, or all-zero when there is no graphic.
    static Color SetSubGraphicsOpacity(Node& object, float opacity);
    static Color SetSubGraphicsColor(Node& object, const Color& color);
    static Color MultiplySubGraphicsColor(Node& object, const Color& color);
    // One colour tween per graphic, all starting together.
    static std::shared_ptr<Platform::Tween::Sequence>
    AnimateSubGraphicsColor(Node& object, const Color& color, float duration);
    // Red, green and blue replaced, each graphic's opacity kept; returns (r, g, b, 0), all-zero
    // when there is no graphic.
    static Color SetSubGraphicsColorOnly(Node& object, const Color& color);
    // The same over the graphics on active objects only.
    static Color SetSubGraphicsColorOnlyIgnoringInactive(Node& object, const Color& color);

    static Color SetImageOpacity(Platform::UI::Image& image, float opacity);
    static Color SetColorOpacity(Platform::UI::Graphic& graphic, float opacity);
    static Platform::UI::Image& SetColorOnly(Platform::UI::Image& image, const Color& color);

    // The world z rotation, keeping the x and y angles.
    static void SetZRotation(Node& transform, float degrees);
    static Platform::Tween::TweenerPtr<float> AnimateZRotation(Node& transform, float degrees,
                                                               float duration);
};

} // namespace Foundation::UiKit
