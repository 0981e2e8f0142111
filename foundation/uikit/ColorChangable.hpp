#pragma once
// A graphic the seats recolour as a whole (seat sections, cards, the coin counter).

#include "platform/render/Color.hpp"
#include "platform/tween/Tween.hpp"

namespace Foundation::UiKit {

class IColorChangable {
public:
    virtual ~IColorChangable() = default;
    virtual void SetColor(const Platform::Render::Color& color) = 0;
    // Starts the colour change and returns it.
    virtual Platform::Tween::TweenPtr AnimateColor(const Platform::Render::Color& color,
                                                   float duration) = 0;
};

} // namespace Foundation::UiKit
