#pragma once
// The table's generated card art: a face per character (the five card characters and the
// Anarchist) with its colour and emblem drawn large, the character's round picture, a title
// band per language, the two card backs and the effect badges. Painted once at first use and
// cached; the faces leave their lower band empty for the title picture, so one face serves
// both languages.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Painter.hpp"
#include "platform/render/Sprite.hpp"
#include "rules/datamodel/Enums.hpp"

namespace Scenes::Environment {

enum class CardBackType : int32_t { Normal = 0, Question = 1 };

enum class EffectBadge : int32_t {
    Nothing = 0,
    Assassinate = 1,
    Zelk = 2,
    Exchange = 3,
    ProperChallenge = 4,
    WrongChallenge = 5,
};

namespace CardArt {

using SpritePtr = std::shared_ptr<Platform::Render::Sprite>;
using GameLogic::DataModel::CharacterType;

// Card faces are laid out in 256x360 units (the pixels of the standard picture); the title
// band covers y 272..344 of the face.
inline constexpr float kFaceWidth = 256;
inline constexpr float kFaceHeight = 360;
inline constexpr float kTitleBandTop = 272;
inline constexpr float kTitleBandHeight = 72;
// A card shown wider than the standard picture is painted again at its width, rounded up to a
// step, up to the largest (a card on the 1080x1920 phone is as many pixels wide as units).
inline constexpr int kFaceWidthStep = 64;
inline constexpr int kLargestFaceWidth = 512;

// The picture `make` paints, painted once per key (the table's other art caches the same way).
// Main loop only.
template <typename Make> SpritePtr Cached(const std::string& key, Make make) {
    static std::map<std::string, SpritePtr> cache;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto sprite = make();
    cache.emplace(key, sprite);
    return sprite;
}

struct PixelSize {
    int width;
    int height;
};

// A picture named `name` that `draw` paints on a bitmap of `size`, painted once per key.
template <typename Draw>
SpritePtr Painted(const std::string& key, const std::string& name, PixelSize size, Draw draw,
                  Platform::Render::SpriteBorder border = {}) {
    return Cached(key, [&] {
        Platform::Render::Bitmap bm(size.width, size.height);
        Platform::Render::Painter p(bm);
        draw(p);
        p.Done();
        return Platform::Render::Sprite::Create(name, std::move(bm), border);
    });
}

SpritePtr Face(CharacterType character);
// The pixel width a card picture shown `shownWidth` units wide is painted at.
int SharpWidth(float shownWidth);
// The card picture (a face or a back) painted at SharpWidth(shownWidth): the standard one, kept
// for good, or a larger one kept only while something shows it. Any other picture as it is.
SpritePtr Sharpest(const SpritePtr& picture, float shownWidth);
// The emblem on a round plate (the card information and the overlay's claims use it).
SpritePtr Picture(CharacterType character);
// The title written as large as the band allows (shaped, right to left where Persian).
SpritePtr Title(CharacterType character, std::string_view title);
SpritePtr Back(CardBackType back);
// None for Nothing.
SpritePtr Badge(EffectBadge badge);

} // namespace CardArt
} // namespace Scenes::Environment
