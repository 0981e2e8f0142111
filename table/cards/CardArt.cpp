/*
 * Paints the card artwork at run time and hands it out as cached sprites. Faces and backs are
 * drawn in 256x360 units times a scale, and Remember records for each sprite how to paint it
 * again. Sharpest uses that record to swap a sprite for one painted nearer the width it is shown
 * at, or to go back to the standard one. Character pictures, titles and badges are painted at one
 * fixed size and are not recorded, so Sharpest returns them unchanged. The records sit in static
 * maps without a lock, so calls have to come from one thread.
 */
#include "table/cards/CardArt.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "platform/render/Art.hpp"
#include "platform/render/Painter.hpp"
#include "platform/text/TextLayout.hpp"

namespace Scenes::Environment::CardArt {

using namespace Platform::Render;

namespace {

constexpr float kPi = 3.14159265f;

// On a face, top and bottom are the two gradient colours; Picture uses them as flat colours for
// its inner and outer disc. The ink draws the emblem in both.
struct Palette {
    Color top, bottom, ink;
};

Palette PaletteOf(CharacterType character) {
    switch (character) {
    case CharacterType::Duke:
        return {Color::Hex(0x9B59B6), Color::Hex(0x3E1F4D), Color::Hex(0xF7DC6F)};
    case CharacterType::Assassin:
        return {Color::Hex(0x4D5D6E), Color::Hex(0x10161D), Color::Hex(0xE5E8E8)};
    case CharacterType::Ambassador:
        return {Color::Hex(0x2ECC71), Color::Hex(0x0E4D28), Color::Hex(0xFCF3CF)};
    case CharacterType::Captain:
        return {Color::Hex(0x3498DB), Color::Hex(0x153E5C), Color::Hex(0xF0F3F4)};
    case CharacterType::Contessa:
        return {Color::Hex(0xE74C3C), Color::Hex(0x5B1A12), Color::Hex(0xFADBD8)};
    case CharacterType::Anarchist:
        return {Color::Hex(0xF39C12), Color::Hex(0x3B1A05), Color::Hex(0x17202A)};
    default:
        return {Color::Hex(0x7F8C8D), Color::Hex(0x2C3E50), Color::White()};
    }
}

// The enum's number stands for the character in cache keys and sprite names, so the keys do not
// depend on the language.
std::string NameOf(CharacterType character) {
    return std::to_string(static_cast<int32_t>(character));
}

// Each emblem fills a square of half-size `s` around `c` (pixels, y down).
void Crown(Painter& p, Vector2 c, float s, Color ink) {
    // The base line is where the three spikes stand. The band overlaps them by a tenth of s and
    // ends at 0.9 s below the centre, so no gap shows between spikes and band.
    const float base = c.y + s * 0.55f;
    p.FillTriangle({c.x - s, base}, {c.x - s * 0.75f, c.y - s * 0.55f}, {c.x - s * 0.3f, base},
                   ink);
    p.FillTriangle({c.x - s * 0.45f, base}, {c.x, c.y - s}, {c.x + s * 0.45f, base}, ink);
    p.FillTriangle({c.x + s * 0.3f, base}, {c.x + s * 0.75f, c.y - s * 0.55f}, {c.x + s, base},
                   ink);
    p.FillRoundedRect({c.x - s, base - s * 0.1f, s * 2, s * 0.45f}, s * 0.08f, ink);
    // The balls sit on the spike tips. The middle spike is taller, hence the separate height for x
    // equal to 0; the loop's values are literals, so the exact comparison holds.
    for (float x : {-0.75f, 0.0f, 0.75f})
        p.FillCircle({c.x + x * s, x == 0 ? c.y - s : c.y - s * 0.55f}, s * 0.12f, ink);
}

// The blade points up to s above the centre, while the pommel reaches 0.95 + 0.14 = 1.09 s below
// it, slightly past the square. Callers need a little room there.
void Dagger(Painter& p, Vector2 c, float s, Color ink) {
    p.FillTriangle({c.x - s * 0.22f, c.y + s * 0.25f}, {c.x, c.y - s},
                   {c.x + s * 0.22f, c.y + s * 0.25f}, ink);
    p.Line({c.x - s * 0.6f, c.y + s * 0.32f}, {c.x + s * 0.6f, c.y + s * 0.32f}, s * 0.16f, ink);
    p.Line({c.x, c.y + s * 0.32f}, {c.x, c.y + s * 0.85f}, s * 0.2f, ink);
    p.FillCircle({c.x, c.y + s * 0.95f}, s * 0.14f, ink);
}

// The sheet goes down first and the two wider rolls cover its ends. The four text lines lie at
// -0.4, -0.12, 0.16 and 0.44 of s from the centre, clear of both rolls.
void Scroll(Painter& p, Vector2 c, float s, Color ink, Color shade) {
    p.FillRoundedRect({c.x - s * 0.65f, c.y - s * 0.8f, s * 1.3f, s * 1.6f}, s * 0.12f, ink);
    p.FillRoundedRect({c.x - s * 0.85f, c.y - s * 0.95f, s * 1.7f, s * 0.3f}, s * 0.15f, ink);
    p.FillRoundedRect({c.x - s * 0.85f, c.y + s * 0.65f, s * 1.7f, s * 0.3f}, s * 0.15f, ink);
    for (int i = 0; i < 4; ++i)
        p.Line({c.x - s * 0.4f, c.y - s * 0.4f + i * s * 0.28f},
               {c.x + s * 0.4f, c.y - s * 0.4f + i * s * 0.28f}, s * 0.07f, shade);
}

void Anchor(Painter& p, Vector2 c, float s, Color ink) {
    p.StrokeCircle({c.x, c.y - s * 0.78f}, s * 0.18f, s * 0.12f, ink);
    p.Line({c.x, c.y - s * 0.6f}, {c.x, c.y + s * 0.85f}, s * 0.16f, ink);
    p.Line({c.x - s * 0.45f, c.y - s * 0.3f}, {c.x + s * 0.45f, c.y - s * 0.3f}, s * 0.14f, ink);
    // The arc stops 15 degrees short of each side, which puts its ends about 0.7 s from the shaft,
    // where the two triangles cover them as flukes.
    p.Arc({c.x, c.y + s * 0.15f}, s * 0.72f, 15, 165, s * 0.16f, ink);
    p.FillTriangle({c.x - s * 0.85f, c.y + s * 0.2f}, {c.x - s * 0.55f, c.y + s * 0.05f},
                   {c.x - s * 0.62f, c.y + s * 0.45f}, ink);
    p.FillTriangle({c.x + s * 0.85f, c.y + s * 0.2f}, {c.x + s * 0.55f, c.y + s * 0.05f},
                   {c.x + s * 0.62f, c.y + s * 0.45f}, ink);
}

// Drawing order matters: the petals hide the top of the stem, and the heart comes last to cover
// the place where the petals meet.
void Rose(Painter& p, Vector2 c, float s, Color ink, Color heart) {
    p.Line({c.x, c.y + s * 0.2f}, {c.x, c.y + s}, s * 0.12f, Color::Hex(0x58D68D));
    p.FillEllipse({c.x + s * 0.3f, c.y + s * 0.65f}, {s * 0.25f, s * 0.1f}, Color::Hex(0x58D68D));
    for (int i = 0; i < 6; ++i) {
        // Six petals stand 60 degrees apart, starting straight up because y grows downwards. The
        // first is centred 0.25 + 0.42 = 0.67 s above the centre, and with its radius of 0.33 s it
        // just touches the top of the square.
        const float a = i * 2 * kPi / 6 - kPi / 2;
        p.FillCircle({c.x + std::cos(a) * s * 0.42f, c.y - s * 0.25f + std::sin(a) * s * 0.42f},
                     s * 0.33f, ink);
    }
    p.FillCircle({c.x, c.y - s * 0.25f}, s * 0.26f, heart);
}

void Bomb(Painter& p, Vector2 c, float s, Color body, Color spark) {
    p.FillCircle({c.x - s * 0.1f, c.y + s * 0.15f}, s * 0.72f, body);
    // A translucent white spot serves as the highlight, so it works on any body colour.
    p.FillCircle({c.x - s * 0.35f, c.y - s * 0.1f}, s * 0.16f, Color(1, 1, 1, 0.35f));
    p.FillRoundedRect({c.x + s * 0.2f, c.y - s * 0.68f, s * 0.36f, s * 0.3f}, s * 0.05f, body);
    p.Arc({c.x + s * 0.65f, c.y - s * 0.6f}, s * 0.28f, 180, 300, s * 0.08f, body);
    // Eight rays, 45 degrees apart, start from one point near the upper right corner, by the fuse.
    for (int i = 0; i < 8; ++i) {
        const float a = i * kPi / 4;
        p.Line(
            {c.x + s * 0.8f, c.y - s * 0.85f},
            {c.x + s * 0.8f + std::cos(a) * s * 0.22f, c.y - s * 0.85f + std::sin(a) * s * 0.22f},
            s * 0.06f, spark);
    }
}

void Emblem(Painter& p, CharacterType character, Vector2 c, float s) {
    const auto palette = PaletteOf(character);
    switch (character) {
    case CharacterType::Duke:
        Crown(p, c, s, palette.ink);
        break;
    case CharacterType::Assassin:
        Dagger(p, c, s, palette.ink);
        break;
    case CharacterType::Ambassador:
        Scroll(p, c, s, palette.ink, Color(0.05f, 0.3f, 0.15f, 0.8f));
        break;
    case CharacterType::Captain:
        Anchor(p, c, s, palette.ink);
        break;
    case CharacterType::Contessa:
        Rose(p, c, s, palette.ink, Color::Hex(0xF7DC6F));
        break;
    case CharacterType::Anarchist:
        Bomb(p, c, s, palette.ink, Color::Hex(0xFFF176));
        break;
    default:
        // A character without an emblem gets a question mark in the default palette's ink, so a
        // new enum value still gives a readable card.
        p.Text("?", c, s * 1.4f, palette.ink, true);
        break;
    }
}

// The largest font size (down to 24 px) at which `text` fits `width` x `height` pixels.
float FittingSize(std::string_view text, float width, float height, float start) {
    // Wrapping is off so that the measured width is that of the whole line, and rich text is off
    // so that markup characters count as plain text.
    Platform::Text::LayoutSettings settings;
    settings.style = Platform::Text::FontStyle::Bold;
    settings.richText = false;
    settings.wrap = false;
    // From 104 the sizes tried are 104, 100, 96 and so on down to 28. The 24 returned after the
    // loop is not measured, so a very long text can still be wider than asked.
    for (float size = start; size > 24; size -= 4) {
        settings.fontSize = size;
        // The line box of Persian text is about twice its letters' height: fit the letters.
        const auto layout = Platform::Text::LayoutText(text, settings);
        if (layout.contentWidth <= width && size * 1.15f <= height) return size;
    }
    return 24;
}

// The face's drawings in its 256x360 units, `k` pixels a unit.
void Frame(Painter& p, Color top, Color bottom, float k) {
    // Three nested shapes, at 0, 8 and 16 units from the edge, give the light rim, the gradient
    // and the thin line. Their radii shrink inwards (22, 16, 12) to keep the corners even.
    p.FillRoundedRect({0, 0, kFaceWidth * k, kFaceHeight * k}, 22 * k, Color::Hex(0xF5E6C8));
    p.FillRoundedRectGradient({8 * k, 8 * k, (kFaceWidth - 16) * k, (kFaceHeight - 16) * k},
                              16 * k, top, bottom);
    p.StrokeRoundedRect({16 * k, 16 * k, (kFaceWidth - 32) * k, (kFaceHeight - 32) * k}, 12 * k,
                        3 * k, Color(1, 0.9f, 0.6f, 0.75f));
}

// The emblem is centred at 142, above the card's middle at 180, to leave room for the dark title
// band. Only the band is painted here; the words come from Title as a separate sprite, so a face
// does not depend on the language.
void PaintFace(Painter& p, CharacterType character, float k) {
    const auto palette = PaletteOf(character);
    Frame(p, palette.top, palette.bottom, k);
    p.FillCircle({128 * k, 142 * k}, 104 * k, Color(1, 1, 1, 0.13f));
    p.StrokeCircle({128 * k, 142 * k}, 104 * k, 4 * k, Color(1, 1, 1, 0.25f));
    Emblem(p, character, {128 * k, 142 * k}, 78 * k);
    p.FillRoundedRect({14 * k, kTitleBandTop * k, (kFaceWidth - 28) * k, kTitleBandHeight * k},
                      12 * k, Color(0, 0, 0, 0.45f));
}

void PaintQuestionBack(Painter& p, float k) {
    Frame(p, Color::Hex(0x1F618D), Color::Hex(0x0B2233), k);
    // The rings have radii of 24, 44, 64, 84 and 104 units around the card's centre.
    for (int i = 0; i < 5; ++i)
        p.StrokeCircle({128 * k, 180 * k}, (24.0f + i * 20) * k, 3 * k,
                       Color(0.7f, 0.9f, 1, 0.3f));
    p.Text("?", {128 * k, 180 * k}, 150 * k, Color::Hex(0xF7DC6F), true);
}

using Paint = std::function<void(Painter&, float)>;

// A card picture painted at one width, and how to paint it at another.
struct CardPicture {
    // Weak, so that the record does not keep a larger picture alive and can tell when its sprite
    // is gone.
    std::weak_ptr<Platform::Render::Sprite> self;
    std::string key, name;
    Paint paint;
    SpritePtr base; // the one at the standard width, kept for good
};

// The key is a bare address, which a later sprite may reuse, so lookups go through CardPictureOf,
// which also compares the owner.
std::map<const Platform::Render::Sprite*, CardPicture>& CardPictures() {
    static std::map<const Platform::Render::Sprite*, CardPicture> pictures;
    return pictures;
}

// Returns null for a sprite that was not recorded. The pointer leads into the map and is good only
// while that entry stays there.
const CardPicture* CardPictureOf(const SpritePtr& sprite) {
    auto& pictures = CardPictures();
    auto it = pictures.find(sprite.get());
    if (it == pictures.end()) return nullptr;
    if (it->second.self.lock() != sprite) { // a picture gone, its address used again
        pictures.erase(it);
        return nullptr;
    }
    return &it->second;
}

SpritePtr Remember(SpritePtr sprite, CardPicture picture) {
    auto& pictures = CardPictures();
    // Each new record also sweeps out those of pictures already gone, so the map does not grow
    // with every size ever shown.
    std::erase_if(pictures, [](const auto& entry) { return entry.second.self.expired(); });
    picture.self = sprite;
    // An empty base means that this sprite is the standard one, so it becomes its own base and its
    // record keeps it alive. A larger picture arrives with the base already filled in.
    if (!picture.base) picture.base = sprite;
    pictures[sprite.get()] = std::move(picture);
    return sprite;
}

SpritePtr PaintAt(const std::string& name, int width, const Paint& paint) {
    // The scale follows from the width, and the height is rounded to whole pixels: a width of 512
    // gives k = 2 and 720 high, 300 gives 421.875 and so 422.
    const float k = width / kFaceWidth;
    Platform::Render::Bitmap bm(width, static_cast<int>(std::lround(kFaceHeight * k)));
    Platform::Render::Painter p(bm);
    paint(p, k);
    // The painter works on this bitmap, so it has to finish before the bitmap is moved into the
    // sprite.
    p.Done();
    return Platform::Render::Sprite::Create(name, std::move(bm));
}

// The standard one, painted once and kept; its larger ones come from Sharpest.
SpritePtr CardPictureAtStandardWidth(const std::string& key, const std::string& name,
                                     Paint paint) {
    return Cached(key, [&] {
        // The two blanks are filled by Remember: self with the new sprite, and base with the same
        // one.
        return Remember(PaintAt(name, static_cast<int>(kFaceWidth), paint),
                        {{}, key, name, paint, nullptr});
    });
}

} // namespace

SpritePtr Face(CharacterType character) {
    const auto name = NameOf(character);
    return CardPictureAtStandardWidth("face" + name, "cardface" + name,
                                      [character](Painter& p, float k) {
                                          // The character is captured by value because the record
                                          // keeps this function and Sharpest may run it long after
                                          // Face has returned.
                                          PaintFace(p, character, k);
                                      });
}

// Widths go up in fixed steps so that cards shown at nearly the same size share one picture. Half
// a pixel is forgiven: 256.4 stays at 256, while 257 takes the next step. The step count ends once
// the largest width is reached.
int SharpWidth(float shownWidth) {
    int width = static_cast<int>(kFaceWidth);
    while (width < shownWidth - 0.5f && width < kLargestFaceWidth)
        width += kFaceWidthStep;
    return width;
}

// Null and unrecorded sprites come back as they are. A larger picture may be passed in too: if it
// is now shown small, the standard one is returned.
SpritePtr Sharpest(const SpritePtr& picture, float shownWidth) {
    const CardPicture* card = picture ? CardPictureOf(picture) : nullptr;
    if (!card) return picture;
    const int width = SharpWidth(shownWidth);
    if (picture->GetBitmap()->Width() == width) return picture;
    if (width == static_cast<int>(kFaceWidth)) return card->base;
    // The larger ones are kept only while something shows them.
    static std::map<std::string, std::weak_ptr<Platform::Render::Sprite>> larger;
    const std::string key = card->key + ":" + std::to_string(width);
    // The caller has to hold the returned sprite, since this map has only a weak reference to it.
    // A lookup that finds nothing leaves an empty entry, which is swept below before the new
    // sprite is stored.
    if (auto kept = larger[key].lock()) return kept;
    // The copy carries the base along, so the larger picture still leads back to the standard one.
    CardPicture copy = *card;
    auto sprite = Remember(PaintAt(copy.name, width, copy.paint), copy);
    std::erase_if(larger, [](const auto& entry) { return entry.second.expired(); });
    larger[key] = sprite;
    return sprite;
}

SpritePtr Picture(CharacterType character) {
    const auto name = "picture" + NameOf(character);
    return Painted(name, name, {256, 256}, [&](Painter& p) {
        const auto palette = PaletteOf(character);
        p.FillCircle({128, 128}, 126, Color::Hex(0xF5E6C8));
        p.FillCircle({128, 128}, 116, palette.bottom);
        // The inner disc sits 10 pixels higher than the dark one, which leaves 10 pixels of dark
        // edge at the top and 30 at the bottom, like a shadow.
        p.FillCircle({128, 118}, 96, palette.top);
        Emblem(p, character, {128, 128}, 72);
    });
}

SpritePtr Title(CharacterType character, std::string_view title) {
    const std::string text(title);
    // Twice the band's resolution on the face, so that a card drawn large stays sharp.
    const int width = static_cast<int>((kFaceWidth - 28) * 2);
    const int height = static_cast<int>(kTitleBandHeight * 2);
    const auto name = "title" + NameOf(character);
    // The text is part of the key, so each wording of a title gets its own sprite and a change of
    // language cannot return the old one.
    return Painted(name + ":" + text, name, {width, height}, [&](Painter& p) {
        // The margins are taken off in total, 18 pixels on each side and 10 above and below, which
        // leaves room for the shadow.
        const float size = FittingSize(text, width - 36.0f, height - 20.0f, 104);
        const Vector2 centre{width / 2.0f, height / 2.0f};
        // The shadow goes first, 3 pixels right and 4 down, so that the title lies on top of it.
        p.Text(text, {centre.x + 3, centre.y + 4}, size, Color(0, 0, 0, 0.7f), true);
        p.Text(text, centre, size, Color::Hex(0xFFF8E1), true);
    });
}

SpritePtr Back(CardBackType back) {
    if (back == CardBackType::Question)
        return CardPictureAtStandardWidth("backquestion", "backquestion", PaintQuestionBack);
    return Cached("backnormal", [] {
        // The standard picture comes ready-made from Art, and the stored function serves only to
        // paint the larger ones. Both have to show the same design, or the card would change as it
        // grows.
        return Remember(Platform::Render::Art::CardBack(),
                        {{}, "backnormal", "cardback", [](Painter& p, float k) {
                             Platform::Render::Art::PaintCardBack(p, k);
                         }, nullptr});
    });
}

SpritePtr Badge(EffectBadge badge) {
    // Nothing gives a null sprite, so callers have to allow for a badge without a picture.
    if (badge == EffectBadge::Nothing) return nullptr;
    const auto key = "badge" + std::to_string(static_cast<int32_t>(badge));
    return Painted(key, "badge", {128, 128}, [&](Painter& p) {
        const Color ink = Color::White();
        const bool bad = badge == EffectBadge::Assassinate || badge == EffectBadge::Zelk ||
                         badge == EffectBadge::WrongChallenge;
        p.FillCircle({64, 64}, 62, Color::Hex(0xFDFEFE));
        // The smaller disc leaves a light rim 6 pixels wide. Red marks the three kinds listed
        // above and green the rest.
        p.FillCircle({64, 64}, 56, bad ? Color::Hex(0xC0392B) : Color::Hex(0x229954));
        switch (badge) {
        case EffectBadge::Assassinate:
            Dagger(p, {64, 60}, 38, ink);
            break;
        case EffectBadge::Zelk:
            p.Line({36, 36}, {92, 92}, 12, ink);
            p.Line({92, 36}, {36, 92}, 12, ink);
            p.StrokeCircle({64, 64}, 40, 6, ink);
            break;
        case EffectBadge::Exchange:
            // Two arcs of 140 degrees leave gaps at the sides, where the arrowheads turn them into
            // a cycle.
            p.Arc({64, 64}, 32, 200, 340, 10, ink);
            p.FillTriangle({88, 38}, {104, 60}, {80, 62}, ink);
            p.Arc({64, 64}, 32, 20, 160, 10, ink);
            p.FillTriangle({40, 90}, {24, 68}, {48, 66}, ink);
            break;
        case EffectBadge::ProperChallenge:
            // The two strokes share the point (56, 88), which makes the corner of the tick.
            p.Line({34, 66}, {56, 88}, 13, ink);
            p.Line({56, 88}, {96, 40}, 13, ink);
            break;
        // WrongChallenge lands here, and so would a kind without its own case: it would get the
        // same cross, but on green.
        default:
            p.Line({40, 40}, {88, 88}, 13, ink);
            p.Line({88, 40}, {40, 88}, 13, ink);
            break;
        }
    });
}

} // namespace Scenes::Environment::CardArt
