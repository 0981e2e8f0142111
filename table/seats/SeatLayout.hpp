#pragma once
// Where the other players' seats stand on the portrait table (1080x1920 design units), for one
// to five of them: clockwise from the local seat at the bottom, up the left side, across the
// top and down the right side, in the order the seats were made.

#include <vector>

#include "platform/render/Geometry.hpp"
#include "platform/scene/Component.hpp"

namespace Scenes::Environment {

class SeatLayout final : public Platform::Scene::Component {
public:
    // The centres (in the container's space, from its lower-left corner) for `count` seats.
    static std::vector<Platform::Render::Vector2> Slots(size_t count);
    // The point of a seat at `centre` that stays put while the seat grows for its turn (its
    // pivot): the middle of the top edge for the top row, which has no room above it; the
    // seat's middle elsewhere.
    static Platform::Render::Vector2 GrowthPivot(Platform::Render::Vector2 centre);
    // Places the container's children at the slots of their count.
    void Arrange();
};

} // namespace Scenes::Environment
