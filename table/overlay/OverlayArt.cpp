/*
 * Draws the overlay's pictures with vector shapes in fixed pixel coordinates, with y growing
 * downwards. Each picture function hands Painted a key, a name, a canvas size and a drawing
 * lambda, and returns the sprite that comes back. A picture that varies with a number carries that
 * number in its key, so two variants can't share one cache entry. Inside a lambda the order of
 * calls is the stacking order: later shapes cover earlier ones. Action emblems are mostly borrowed
 * from the card pictures and fall back to coins.
 */
#include "table/overlay/OverlayArt.hpp"

#include <cmath>
#include <map>
#include <string>

#include "platform/render/Painter.hpp"
#include "table/cards/CardArt.hpp"

namespace Scenes::Environment::OverlayArt {

using CardArt::Painted;
using GameLogic::GameActions::MainActionType;
using namespace Platform::Render;

namespace {

constexpr float kPi = 3.14159265f;

// The face is shifted up by 6% of the radius, so the dark disc shows as a thicker edge below. With
// r = 92 the edge is about 3.7 at the top and 14.7 at the bottom. All measures scale with r, so
// one routine serves both coin sizes.
void Coin(Painter& p, Vector2 c, float r) {
    p.FillCircle(c, r, Color::Hex(0x9A7D0A));
    p.FillCircle({c.x, c.y - r * 0.06f}, r * 0.9f, Color::Hex(0xF4D03F));
    p.StrokeCircle({c.x, c.y - r * 0.06f}, r * 0.62f, r * 0.12f, Color::Hex(0xB7950B));
}

} // namespace

SpritePtr ArrowHead() {
    return Painted("arrowhead", "arrowhead", {96, 96}, [](Painter& p) {
        p.FillTriangle({10, 8}, {92, 48}, {10, 88}, Color::White());
    });
}

// Only two drawings exist: one coin for a count of 1 or less, two coins for anything higher.
// Coins(3) looks like Coins(2) but is stored under its own key.
SpritePtr Coins(int count) {
    return Painted("coins" + std::to_string(count), "coins", {256, 256}, [count](Painter& p) {
        if (count <= 1) {
            Coin(p, {128, 128}, 92);
        } else {
            Coin(p, {96, 150}, 72);
            // The centres are about 78 apart, less than two radii (144), so this upper right coin
            // overlaps the first and lies on top.
            Coin(p, {160, 106}, 72);
        }
    });
}

SpritePtr ActionEmblem(MainActionType action) {
    using GameLogic::DataModel::CharacterType;
    switch (action) {
    case MainActionType::Tax:
        return CardArt::Picture(CharacterType::Duke);
    case MainActionType::Assassinate:
        return CardArt::Picture(CharacterType::Assassin);
    case MainActionType::Exchange:
        return CardArt::Picture(CharacterType::Ambassador);
    case MainActionType::Steal:
        return CardArt::Picture(CharacterType::Captain);
    case MainActionType::Anarchize:
        return CardArt::Picture(CharacterType::Anarchist);
    case MainActionType::ForeignAid:
        return Coins(2);
    case MainActionType::Zelk:
        return Painted("zelk", "zelk", {256, 256}, [](Painter& p) {
            p.FillCircle({128, 128}, 120, Color::Hex(0x641E16));
            p.StrokeCircle({128, 128}, 100, 12, Color::Hex(0xF5B7B1));
            p.Line({76, 76}, {180, 180}, 26, Color::Hex(0xFDEDEC));
            p.Line({180, 76}, {76, 180}, 26, Color::Hex(0xFDEDEC));
        });
    // An action without a case of its own gets the single coin, and so would a newly added one,
    // with no complaint from this switch.
    default:
        return Coins(1);
    }
}

SpritePtr Tick() {
    return Painted("tick", "tick", {160, 160}, [](Painter& p) {
        // The white disc is 10 wider in radius than the green one, which leaves a white border
        // around the mark.
        p.FillCircle({80, 80}, 76, Color::White());
        p.FillCircle({80, 80}, 66, Color::Hex(0x1E8449));
        // Both strokes share the point (70, 108), the low corner of the tick; move it in both
        // lines or the tick breaks apart.
        p.Line({44, 82}, {70, 108}, 16, Color::White());
        p.Line({70, 108}, {118, 52}, 16, Color::White());
    });
}

SpritePtr BlockMark() {
    return Painted("blockmark", "blockmark", {200, 200}, [](Painter& p) {
        p.StrokeCircle({100, 100}, 84, 22, Color::Hex(0xE74C3C));
        // The slash ends about 79 from the centre, just inside the ring's radius of 84, so its
        // ends merge into the ring.
        p.Line({44, 156}, {156, 44}, 22, Color::Hex(0xE74C3C));
    });
}

SpritePtr Bomb() {
    return Painted("bomb", "bomb", {256, 256}, [](Painter& p) {
        p.FillCircle({124, 140}, 100, Color::Hex(0x17202A));
        p.StrokeCircle({124, 140}, 100, 6, Color::Hex(0x566573));
        p.FillCircle({90, 104}, 24, Color(1, 1, 1, 0.22f));
        // The neck runs from y = 30 to 72. At its right side, x = 192, the body's edge is at about
        // y = 67, so the neck's foot still sinks into the body and no gap shows.
        p.FillRoundedRect({140, 30, 52, 42}, 8, Color::Hex(0x2C3E50));
        p.Arc({206, 40}, 30, 180, 290, 8, Color::Hex(0x873600));
        // The Anarchist's mark on its face.
        p.Text("A", {124, 150}, 110, Color::Hex(0xF39C12), true);
        p.StrokeCircle({124, 150}, 62, 7, Color::Hex(0xF39C12));
    });
}

// Teeth are spokes spaced evenly round the centre: 8 teeth stand 45 degrees apart. With zero teeth
// the loop never runs, so nothing is divided by zero and a plain disc with its hub remains.
SpritePtr Gear(int teeth) {
    return Painted("gear" + std::to_string(teeth), "gear", {128, 128}, [teeth](Painter& p) {
        const Color metal = Color::Hex(0xB7950B);
        for (int i = 0; i < teeth; ++i) {
            const float a = i * 2 * kPi / teeth;
            p.Line({64 + std::cos(a) * 36, 64 + std::sin(a) * 36},
                   {64 + std::cos(a) * 58, 64 + std::sin(a) * 58}, 14, metal);
        }
        // Painted after the spokes to cover their inner ends: they start at radius 36, the disc
        // reaches 42, and 16 of each tooth stays visible.
        p.FillCircle({64, 64}, 42, metal);
        p.FillCircle({64, 64}, 14, Color::Hex(0x4D3B00));
    });
}

SpritePtr Dial() {
    return Painted("dial", "dial", {96, 96}, [](Painter& p) {
        p.FillCircle({48, 48}, 44, Color::Hex(0xD0D3D4));
        p.StrokeCircle({48, 48}, 44, 5, Color::Hex(0x626567));
        // The needle points straight up and is part of the picture, so it can't turn apart from
        // the dial's face.
        p.Line({48, 48}, {48, 12}, 9, Color::Hex(0xC0392B));
    });
}

SpritePtr Hand() {
    return Painted("hand", "hand", {160, 200}, [](Painter& p) {
        const Color glove = Color::Hex(0xFDFEFE);
        const Color shade = Color::Hex(0xAAB7B8);
        p.FillRoundedRect({34, 86, 92, 100}, 36, glove);
        // Three fingers at x = 52, 80 and 108; the middle one reaches up to y = 22, the outer two
        // to 36.
        for (int i = 0; i < 3; ++i)
            p.Line({52.0f + i * 28, 96}, {52.0f + i * 28, 22.0f + (i == 1 ? 0 : 14)}, 24, glove);
        p.Line({40, 130}, {12, 96}, 24, glove);
        // Stroked last, so the palm's outline also crosses the roots of the fingers and thumb.
        p.StrokeRoundedRect({34, 86, 92, 100}, 36, 4, shade);
    });
}

SpritePtr Glow() {
    return Painted("glow", "glow", {256, 256}, [](Painter& p) {
        // Twelve faint discs, radius 126 down to 38, pile up towards the centre. The rim has one
        // layer at 7% opacity; the middle has all twelve, about 58% (1 - 0.93^12), which gives a
        // soft falloff without a gradient.
        for (int i = 0; i < 12; ++i)
            p.FillCircle({128, 128}, 126.0f - i * 8, Color(1, 1, 1, 0.07f));
    });
}

SpritePtr Spark() {
    return Painted("spark", "spark", {64, 64}, [](Painter& p) {
        p.FillCircle({32, 32}, 30, Color(1, 0.8f, 0.3f, 0.5f));
        p.FillCircle({32, 32}, 18, Color(1, 0.95f, 0.7f, 1));
    });
}

} // namespace Scenes::Environment::OverlayArt
