#include "table/overlay/OverlayArt.hpp"

#include <cmath>
#include <map>
#include <string>

#include "platform/render/Painter.hpp"
#include "table/cards/CardArt.hpp"

namespace Scenes::Environment::OverlayArt {

using CardArt::Cached;
using GameLogic::GameActions::MainActionType;
using namespace Platform::Render;

namespace {

constexpr float kPi = 3.14159265f;

void Coin(Painter& p, Vector2 c, float r) {
    p.FillCircle(c, r, Color::Hex(0x9A7D0A));
    p.FillCircle({c.x, c.y - r * 0.06f}, r * 0.9f, Color::Hex(0xF4D03F));
    p.StrokeCircle({c.x, c.y - r * 0.06f}, r * 0.62f, r * 0.12f, Color::Hex(0xB7950B));
}

} // namespace

SpritePtr ArrowHead() {
    return Cached("arrowhead", [] {
        Bitmap bm(96, 96);
        Painter p(bm);
        p.FillTriangle({10, 8}, {92, 48}, {10, 88}, Color::White());
        p.Done();
        return Sprite::Create("arrowhead", std::move(bm));
    });
}

SpritePtr Coins(int count) {
    return Cached("coins" + std::to_string(count), [count] {
        Bitmap bm(256, 256);
        Painter p(bm);
        if (count <= 1) {
            Coin(p, {128, 128}, 92);
        } else {
            Coin(p, {96, 150}, 72);
            Coin(p, {160, 106}, 72);
        }
        p.Done();
        return Sprite::Create("coins", std::move(bm));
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
        return Cached("zelk", [] {
            Bitmap bm(256, 256);
            Painter p(bm);
            p.FillCircle({128, 128}, 120, Color::Hex(0x641E16));
            p.StrokeCircle({128, 128}, 100, 12, Color::Hex(0xF5B7B1));
            p.Line({76, 76}, {180, 180}, 26, Color::Hex(0xFDEDEC));
            p.Line({180, 76}, {76, 180}, 26, Color::Hex(0xFDEDEC));
            p.Done();
            return Sprite::Create("zelk", std::move(bm));
        });
    default:
        return Coins(1);
    }
}

SpritePtr Tick() {
    return Cached("tick", [] {
        Bitmap bm(160, 160);
        Painter p(bm);
        p.FillCircle({80, 80}, 76, Color::White());
        p.FillCircle({80, 80}, 66, Color::Hex(0x1E8449));
        p.Line({44, 82}, {70, 108}, 16, Color::White());
        p.Line({70, 108}, {118, 52}, 16, Color::White());
        p.Done();
        return Sprite::Create("tick", std::move(bm));
    });
}

SpritePtr BlockMark() {
    return Cached("blockmark", [] {
        Bitmap bm(200, 200);
        Painter p(bm);
        p.StrokeCircle({100, 100}, 84, 22, Color::Hex(0xE74C3C));
        p.Line({44, 156}, {156, 44}, 22, Color::Hex(0xE74C3C));
        p.Done();
        return Sprite::Create("blockmark", std::move(bm));
    });
}

SpritePtr Bomb() {
    return Cached("bomb", [] {
        Bitmap bm(256, 256);
        Painter p(bm);
        p.FillCircle({124, 140}, 100, Color::Hex(0x17202A));
        p.StrokeCircle({124, 140}, 100, 6, Color::Hex(0x566573));
        p.FillCircle({90, 104}, 24, Color(1, 1, 1, 0.22f));
        p.FillRoundedRect({140, 30, 52, 42}, 8, Color::Hex(0x2C3E50));
        p.Arc({206, 40}, 30, 180, 290, 8, Color::Hex(0x873600));
        // The Anarchist's mark on its face.
        p.Text("A", {124, 150}, 110, Color::Hex(0xF39C12), true);
        p.StrokeCircle({124, 150}, 62, 7, Color::Hex(0xF39C12));
        p.Done();
        return Sprite::Create("bomb", std::move(bm));
    });
}

SpritePtr Gear(int teeth) {
    return Cached("gear" + std::to_string(teeth), [teeth] {
        Bitmap bm(128, 128);
        Painter p(bm);
        const Color metal = Color::Hex(0xB7950B);
        for (int i = 0; i < teeth; ++i) {
            const float a = i * 2 * kPi / teeth;
            p.Line({64 + std::cos(a) * 36, 64 + std::sin(a) * 36},
                   {64 + std::cos(a) * 58, 64 + std::sin(a) * 58}, 14, metal);
        }
        p.FillCircle({64, 64}, 42, metal);
        p.FillCircle({64, 64}, 14, Color::Hex(0x4D3B00));
        p.Done();
        return Sprite::Create("gear", std::move(bm));
    });
}

SpritePtr Dial() {
    return Cached("dial", [] {
        Bitmap bm(96, 96);
        Painter p(bm);
        p.FillCircle({48, 48}, 44, Color::Hex(0xD0D3D4));
        p.StrokeCircle({48, 48}, 44, 5, Color::Hex(0x626567));
        p.Line({48, 48}, {48, 12}, 9, Color::Hex(0xC0392B));
        p.Done();
        return Sprite::Create("dial", std::move(bm));
    });
}

SpritePtr Hand() {
    return Cached("hand", [] {
        Bitmap bm(160, 200);
        Painter p(bm);
        const Color glove = Color::Hex(0xFDFEFE);
        const Color shade = Color::Hex(0xAAB7B8);
        p.FillRoundedRect({34, 86, 92, 100}, 36, glove);
        for (int i = 0; i < 3; ++i)
            p.Line({52.0f + i * 28, 96}, {52.0f + i * 28, 22.0f + (i == 1 ? 0 : 14)}, 24, glove);
        p.Line({40, 130}, {12, 96}, 24, glove);
        p.StrokeRoundedRect({34, 86, 92, 100}, 36, 4, shade);
        p.Done();
        return Sprite::Create("hand", std::move(bm));
    });
}

SpritePtr Glow() {
    return Cached("glow", [] {
        Bitmap bm(256, 256);
        Painter p(bm);
        for (int i = 0; i < 12; ++i)
            p.FillCircle({128, 128}, 126.0f - i * 8, Color(1, 1, 1, 0.07f));
        p.Done();
        return Sprite::Create("glow", std::move(bm));
    });
}

SpritePtr Spark() {
    return Cached("spark", [] {
        Bitmap bm(64, 64);
        Painter p(bm);
        p.FillCircle({32, 32}, 30, Color(1, 0.8f, 0.3f, 0.5f));
        p.FillCircle({32, 32}, 18, Color(1, 0.95f, 0.7f, 1));
        p.Done();
        return Sprite::Create("spark", std::move(bm));
    });
}

} // namespace Scenes::Environment::OverlayArt
