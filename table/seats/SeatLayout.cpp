#include "table/seats/SeatLayout.hpp"

#include "platform/scene/Node.hpp"

namespace Scenes::Environment {

using Platform::Render::Vector2;

namespace {
// The top row's centre: its seats' rings, at rest and grown from the row's top edge, stay
// under the screen's top, and the seats stay over the centre's claim card.
constexpr float kTop = 1640;
} // namespace

std::vector<Vector2> SeatLayout::Slots(size_t count) {
    // Left and right columns keep clear of the centre overlay between them.
    constexpr float left = 170, right = 910, centre = 540;
    switch (count) {
    case 0:
        return {};
    // Every seat stays above the raised lower panel (760 units) and below the screen's top.
    case 1:
        return {{centre, kTop}};
    case 2:
        return {{290, kTop}, {790, kTop}};
    case 3:
        return {{left, 1270}, {centre, kTop}, {right, 1270}};
    case 4:
        return {{left, 1020}, {left, 1530}, {right, 1530}, {right, 1020}};
    default:
        return {{left, 1015}, {left, 1525}, {centre, kTop}, {right, 1525}, {right, 1015}};
    }
}

Vector2 SeatLayout::GrowthPivot(Vector2 centre) {
    return centre.y >= kTop ? Vector2{0.5f, 1} : Vector2{0.5f, 0.5f};
}

void SeatLayout::Arrange() {
    auto& node = GetNode();
    const auto slots = Slots(node.ChildCount());
    for (size_t i = 0; i < node.ChildCount() && i < slots.size(); ++i) {
        auto& transform = node.Child(i).Transform();
        const Vector2 pivot = GrowthPivot(slots[i]);
        const Vector2 size = transform.SizeDelta();
        transform.SetAnchors({0, 0}, {0, 0});
        transform.SetPivot(pivot);
        transform.SetAnchoredPosition(
            {slots[i].x + (pivot.x - 0.5f) * size.x, slots[i].y + (pivot.y - 0.5f) * size.y});
    }
}

} // namespace Scenes::Environment
