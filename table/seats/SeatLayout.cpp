#include "table/seats/SeatLayout.hpp"

#include "platform/scene/Node.hpp"

namespace Scenes::Environment {

using Platform::Render::Vector2;

std::vector<Vector2> SeatLayout::Slots(size_t count) {
    // Left and right columns keep clear of the centre overlay between them.
    constexpr float left = 170, right = 910, centre = 540;
    switch (count) {
    case 0:
        return {};
    case 1:
        return {{centre, 1660}};
    case 2:
        return {{290, 1660}, {790, 1660}};
    case 3:
        return {{left, 1260}, {centre, 1680}, {right, 1260}};
    case 4:
        return {{left, 1020}, {left, 1500}, {right, 1500}, {right, 1020}};
    default:
        return {{left, 960}, {left, 1410}, {centre, 1690}, {right, 1410}, {right, 960}};
    }
}

void SeatLayout::Arrange() {
    auto& node = GetNode();
    const auto slots = Slots(node.ChildCount());
    for (size_t i = 0; i < node.ChildCount() && i < slots.size(); ++i) {
        auto& transform = node.Child(i).Transform();
        transform.SetAnchors({0, 0}, {0, 0});
        transform.SetPivot({0.5f, 0.5f});
        transform.SetAnchoredPosition(slots[i]);
    }
}

} // namespace Scenes::Environment
