#pragma once
// Seat graphics are recoloured by seat and section, never one by one: the seat's profile area,
// its coin counter and its card views each register as a recolourable graphic under a section.

#include <cstdint>

#include "foundation/uikit/ColorChangable.hpp"

namespace Scenes::Environment {

// Flags: a request for section S reaches every group whose key K lies inside S (K & ~S == 0).
enum class Section : int32_t { None = 0, Profile = 1, Cards = 2, All = 3 };

constexpr bool Reaches(Section request, Section key) {
    return (static_cast<int32_t>(key) & ~static_cast<int32_t>(request)) == 0;
}

using IColorChangable = Foundation::UiKit::IColorChangable;

} // namespace Scenes::Environment
