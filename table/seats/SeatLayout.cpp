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
    // Every seat stays above the raised lower panel (760 units) and below the screen's top.
    case 1:
        return {{centre, 1660}};
    case 2:
        return {{290, 1660}, {790, 1660}};
    case 3:
        return {{left, 1270}, {centre, 1665}, {right, 1270}};
    case 4:
        return {{left, 1020}, {left, 1530}, {right, 1530}, {right, 1020}};
    default:
        return {{left, 1015}, {left, 1525}, {centre, 1665}, {right, 1525}, {right, 1015}};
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
