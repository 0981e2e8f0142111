#pragma once
// Seat graphics are recoloured by seat and section, never one by one: the seat's profile area,
// its coin counter and its card views each register as a recolourable graphic under a section.

#include <cstdint>

#include "platform/render/Color.hpp"
#include "platform/tween/Tween.hpp"

namespace Scenes::Environment {

// Flags: a request for section S reaches every group whose key K lies inside S (K & ~S == 0).
enum class Section : int32_t { None = 0, Profile = 1, Cards = 2, All = 3 };

constexpr bool Reaches(Section request, Section key) {
    return (static_cast<int32_t>(key) & ~static_cast<int32_t>(request)) == 0;
}

class IColorChangable {
public:
    virtual ~IColorChangable() = default;
    virtual void SetColor(const Platform::Render::Color& color) = 0;
    // Starts the colour change and returns it (callers join it into their sequences).
    virtual Platform::Tween::TweenPtr AnimateColor(const Platform::Render::Color& color,
                                                   float duration) = 0;
};

} // namespace Scenes::Environment
