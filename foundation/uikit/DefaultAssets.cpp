/*
 * Paints the default pictures in code and packs them into the avatar and particle containers. Much
 * of the painting is put off: each avatar is a callback by id, and each burst paints its picture
 * when its template first builds a node. PaintSprite draws into a new bitmap on each call, while
 * PaintFixedSprite asks Art::Painted for the picture by name.
 */
#include "foundation/uikit/DefaultAssets.hpp"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/render/Art.hpp"

namespace Foundation::UiKit {

using namespace Platform::Particles;
using namespace Platform::Render;

namespace {

std::shared_ptr<Sprite> UnknownAvatar() {
    return PaintFixedSprite("avatar-unknown", 256, [](Painter& p) {
        p.FillCircle({128, 128}, 126, Color::Hex(0x5D6D7E));
        // The shoulders are an ellipse that reaches down to 250 + 72 = 322, past the 256 picture,
        // so the clip cuts them along the disc's edge.
        p.ClipToCircle({128, 128}, 126);
        p.FillEllipse({128, 250}, {92, 72}, Color::Hex(0xAEB6BF));
        p.FillCircle({128, 112}, 58, Color::Hex(0xAEB6BF));
    });
}

std::shared_ptr<Sprite> BluffMask() {
    return PaintFixedSprite("particle-bluff", 96, [](Painter& p) {
        p.FillCircle({48, 48}, 46, Color::Hex(0x7D3C98));
        p.StrokeCircle({48, 48}, 42, 4, Color::Hex(0xD2B4DE));
        p.Text("?", {48, 50}, 62, Color::White(), true);
    });
}

// The word over a starburst, square so that the particle's quad keeps its shape.
std::shared_ptr<Sprite> ZelkWord(const char* word, const char* name) {
    return PaintFixedSprite(name, 256, [word](Painter& p) {
        constexpr float pi = std::numbers::pi_v<float>;
        for (int i = 0; i < 12; ++i) {
            // Each of the 12 spikes takes 30 degrees: its tip is at radius 124 and its second
            // corner 15 degrees on at radius 70. The disc of radius 78 painted afterwards hides
            // those inner corners.
            const float a0 = i * 2 * pi / 12, a1 = a0 + pi / 12;
            p.FillTriangle({128, 128}, {128 + std::cos(a0) * 124, 128 + std::sin(a0) * 124},
                           {128 + std::cos(a1) * 70, 128 + std::sin(a1) * 70},
                           Color::Hex(0xF5B041));
        }
        p.FillCircle({128, 128}, 78, Color::Hex(0xC0392B));
        p.StrokeCircle({128, 128}, 74, 6, Color::Hex(0xFAD7A0));
        p.Text(word, {128, 124}, 58, Color::White(), true);
    });
}

// A burst whose picture is painted when its first copy is made, not at start-up.
Platform::Scene::Template Burst(EmitterSettings settings,
                                std::function<std::shared_ptr<Sprite>()> paint) {
    // The holder is shared by copies of the template, so whichever runs first paints and the
    // others reuse the sprite. A plain captured pointer would be filled in one copy only.
    auto painted = std::make_shared<std::shared_ptr<Sprite>>();
    return [settings, paint, painted](Platform::Scene::Node& root) mutable {
        if (!*painted) *painted = paint();
        settings.sprite = *painted;
        root.Transform().SetSizeDelta({10, 10});
        root.AddComponent<ParticleSystem>(settings);
    };
}

} // namespace

std::shared_ptr<Sprite> PaintSprite(std::string name, int size,
                                    const std::function<void(Painter&)>& paint) {
    Bitmap bm(size, size);
    Painter p(bm);
    paint(p);
    // The painter works on bm, so it has to finish before the bitmap is moved into the sprite.
    p.Done();
    return Sprite::Create(std::move(name), std::move(bm));
}

std::shared_ptr<Sprite> PaintFixedSprite(std::string name, int size,
                                         const std::function<void(Painter&)>& paint) {
    Bitmap bm = Platform::Render::Art::Painted("uikit/" + name, size, size, paint);
    return Sprite::Create(std::move(name), std::move(bm));
}

std::shared_ptr<IdSpriteContainer> MakeAvatarSprites() {
    std::vector<IdSprite> sprites;
    sprites.reserve(kAvatarCount);
    // Ids run from 0 to kAvatarCount - 1 and become the string keys. The callback captures id by
    // value because it outlives the loop.
    for (int id = 0; id < kAvatarCount; ++id)
        sprites.push_back(
            {std::to_string(id), nullptr, [id] { return Platform::Render::Art::Avatar(id); }});
    // The fallback picture is painted right here, unlike the avatars.
    return std::make_shared<IdSpriteContainer>(std::move(sprites), UnknownAvatar());
}

std::shared_ptr<IdParticleContainer> MakeParticleEffects() {
    EmitterSettings bluff;
    bluff.burst = 12;
    bluff.lifetime = 1.1f;
    bluff.lifetimeRandomness = 0.2f;
    bluff.speedMin = 160;
    bluff.speedMax = 320;
    bluff.directionDegrees = 90;
    bluff.spreadDegrees = 120;
    // Gravity pulls against the upward throw: a mask sent straight up at 160 turns after about 0.6
    // s, and one at 320 after about 1.2 s, near the end of its life.
    bluff.gravity = {0, -260};
    bluff.startSize = 54;
    bluff.endSize = 30;

    EmitterSettings challenge;
    challenge.burst = 28;
    challenge.lifetime = 0.9f;
    challenge.lifetimeRandomness = 0.2f;
    challenge.speedMin = 260;
    challenge.speedMax = 540;
    // A full circle throws the stars to all sides, so no direction is set.
    challenge.spreadDegrees = 360;
    challenge.gravity = {0, -520};
    challenge.startSize = 42;
    challenge.endSize = 12;
    challenge.color = Color::Hex(0xF7DC6F);

    // One word that swells and fades where it is.
    EmitterSettings zelk;
    zelk.burst = 1;
    zelk.lifetime = 1.2f;
    zelk.speedMin = zelk.speedMax = 0;
    zelk.startSize = 150;
    zelk.endSize = 300;

    // Both words use the same settings; Burst takes a copy, so setting the sprite for one leaves
    // the other alone.
    return std::make_shared<IdParticleContainer>(std::vector<IdParticle>{
        {ParticleType::Bluff, Burst(bluff, BluffMask)},
        {ParticleType::SuccessfulChallenge,
         Burst(challenge, [] { return Platform::Render::Art::Icon("star"); })},
        {ParticleType::ZelkPersian,
         Burst(zelk, [] { return ZelkWord("زلک!", "particle-zelk-fa"); })},
        {ParticleType::ZelkEnglish,
         Burst(zelk, [] { return ZelkWord("ZELK!", "particle-zelk-en"); })},
    });
}

} // namespace Foundation::UiKit
