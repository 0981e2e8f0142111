/*
 * Paints the seat's avatar plate, skull and bar in code and hands them out as sprites through
 * CardArt::Painted. Later shapes cover earlier ones, so the order of the calls inside each painter
 * matters.
 */
#include "table/seats/SeatArt.hpp"

#include "platform/render/Painter.hpp"
#include "table/cards/CardArt.hpp"

namespace Scenes::Environment::SeatArt {

using namespace Platform::Render;

std::shared_ptr<Sprite> AvatarPlate() {
    return CardArt::Painted("avatarplate", "avatarplate", {128, 128}, [](Painter& p) {
        p.FillCircle({64, 64}, 63, Color::Hex(0x0B0F1A));
        p.StrokeCircle({64, 64}, 60, 4, Color::Hex(0xC9A227));
    });
}

std::shared_ptr<Sprite> Skull() {
    return CardArt::Painted("skull", "skull", {128, 128}, [](Painter& p) {
        const Color red = Color::Hex(0xE74C3C);
        p.FillCircle({64, 56}, 40, red);
        p.FillRoundedRect({40, 70, 48, 30}, 8, red);
        p.FillCircle({49, 54}, 11, Color::Hex(0x1B1B1B));
        p.FillCircle({79, 54}, 11, Color::Hex(0x1B1B1B));
        p.FillTriangle({64, 66}, {58, 78}, {70, 78}, Color::Hex(0x1B1B1B));
        // Three dark strokes at x 52, 64 and 76, centred on the skull's middle at 64.
        for (int i = 0; i < 3; ++i)
            p.Line({52.0f + i * 12, 88}, {52.0f + i * 12, 100}, 4, Color::Hex(0x1B1B1B));
        // The crossed lines come last and so run over the face.
        p.Line({18, 18}, {110, 110}, 10, red);
        p.Line({110, 18}, {18, 110}, 10, red);
    });
}

// White, so that a tint shows as the exact colour given. The 12 pixel borders match the corner
// radius, leaving the middle 8 of 32 pixels to stretch.
std::shared_ptr<Sprite> Bar() {
    return CardArt::Painted("bar", "bar", {32, 32},
                            [](Painter& p) {
                                p.FillRoundedRect({0, 0, 32, 32}, 12, Color::White());
                            },
                            {12, 12, 12, 12});
}

// Sliced drawing keeps the corners round at any bar length.
Platform::UI::Image& BarImage(Platform::Scene::Node& node, Color color) {
    auto& image = node.AddComponent<Platform::UI::Image>();
    image.SetSprite(Bar());
    image.SetType(Platform::UI::ImageType::Sliced);
    image.SetColor(color);
    return image;
}

} // namespace Scenes::Environment::SeatArt
