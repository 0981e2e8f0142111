/*
 * Paints cards, avatars, icons, a coin and panels in code and hands them out as shared sprites. A
 * request first looks in a map in memory; on a miss, Painted looks for stored pixels of the same
 * key and size, and only then runs the drawing and stores its result. One key serves both levels,
 * so it has to name whatever changes the picture, such as a card's caption. Sprites stay in the
 * map until the process ends.
 */
#include "platform/render/Art.hpp"

#include <cmath>
#include <map>

#include "platform/render/Painter.hpp"
#include "platform/storage/GeneratedCache.hpp"

namespace Platform::Render::Art {

namespace {

std::map<std::string, std::shared_ptr<Sprite>>& Cache() {
    static std::map<std::string, std::shared_ptr<Sprite>> cache;
    return cache;
}

// Runs make only when the key is new and keeps its result. Since make is called before this
// returns, the callers' lambdas may capture their locals by reference. If make throws, nothing is
// stored and the next request tries again.
template <typename Make> std::shared_ptr<Sprite> Cached(const std::string& key, Make make) {
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto sprite = make();
    cache.emplace(key, sprite);
    return sprite;
}

constexpr float kPi = 3.14159265f;
// One row per card index, 0 to 4, with the two gradient colours in the order they are passed on.
// Card checks the index against this range, so a new row needs that check widened too.
const Color kCardColors[5][2] = {
    {Color::Hex(0x8E44AD), Color::Hex(0x4A235A)}, // purple
    {Color::Hex(0x2C3E50), Color::Hex(0x111820)}, // night
    {Color::Hex(0x27AE60), Color::Hex(0x145A32)}, // green
    {Color::Hex(0x2E86C1), Color::Hex(0x1B4F72)}, // blue
    {Color::Hex(0xC0392B), Color::Hex(0x641E16)}, // red
};

// Draws around the centre c with s as the unit: the shapes reach about s from it, so one drawing
// fits any size. Smaller y is higher up. An index outside 0 to 3 gets the rose.
void Emblem(Painter& p, int index, Vector2 c, float s, Color ink) {
    switch (index) {
    case 0: // crown
        p.FillTriangle({c.x - s, c.y + s * 0.5f}, {c.x - s * 0.6f, c.y - s * 0.6f},
                       {c.x - s * 0.2f, c.y + s * 0.5f}, ink);
        p.FillTriangle({c.x - s * 0.4f, c.y + s * 0.5f}, {c.x, c.y - s},
                       {c.x + s * 0.4f, c.y + s * 0.5f}, ink);
        p.FillTriangle({c.x + s * 0.2f, c.y + s * 0.5f}, {c.x + s * 0.6f, c.y - s * 0.6f},
                       {c.x + s, c.y + s * 0.5f}, ink);
        // The band starts at 0.4 s, a little above the feet of the three spikes at 0.5 s, so they
        // join without a gap.
        p.FillRoundedRect({c.x - s, c.y + s * 0.4f, s * 2, s * 0.4f}, s * 0.1f, ink);
        break;
    case 1: // dagger
        p.FillTriangle({c.x - s * 0.18f, c.y + s * 0.3f}, {c.x, c.y - s},
                       {c.x + s * 0.18f, c.y + s * 0.3f}, ink);
        // The crossguard lies over the blade's lower edge at 0.3 s and hides the joint.
        p.Line({c.x - s * 0.5f, c.y + s * 0.35f}, {c.x + s * 0.5f, c.y + s * 0.35f}, s * 0.14f,
               ink);
        p.Line({c.x, c.y + s * 0.35f}, {c.x, c.y + s * 0.9f}, s * 0.16f, ink);
        break;
    case 2: // scroll
        p.FillRoundedRect({c.x - s * 0.7f, c.y - s * 0.8f, s * 1.4f, s * 1.6f}, s * 0.15f, ink);
        // Lines of writing at -0.45, -0.15, 0.15 and 0.45 s; half-clear black darkens whatever ink
        // lies below.
        for (int i = 0; i < 4; ++i)
            p.Line({c.x - s * 0.45f, c.y - s * 0.45f + i * s * 0.3f},
                   {c.x + s * 0.45f, c.y - s * 0.45f + i * s * 0.3f}, s * 0.07f,
                   Color(0, 0, 0, 0.45f));
        break;
    case 3: // anchor
        p.StrokeCircle({c.x, c.y - s * 0.75f}, s * 0.18f, s * 0.1f, ink);
        p.Line({c.x, c.y - s * 0.55f}, {c.x, c.y + s * 0.85f}, s * 0.14f, ink);
        p.Line({c.x - s * 0.4f, c.y - s * 0.3f}, {c.x + s * 0.4f, c.y - s * 0.3f}, s * 0.12f, ink);
        p.Arc({c.x, c.y + s * 0.2f}, s * 0.65f, 20, 160, s * 0.14f, ink);
        break;
    default: // rose
        for (int i = 0; i < 5; ++i) {
            // Five petals 72 degrees apart; taking off a quarter turn puts the first one straight
            // up.
            const float a = i * 2 * kPi / 5 - kPi / 2;
            p.FillCircle({c.x + std::cos(a) * s * 0.45f, c.y - s * 0.2f + std::sin(a) * s * 0.45f},
                         s * 0.35f, ink);
        }
        p.FillCircle({c.x, c.y - s * 0.2f}, s * 0.25f, Color(1, 1, 1, 0.6f));
        p.Line({c.x, c.y + s * 0.3f}, {c.x, c.y + s}, s * 0.1f, ink);
        break;
    }
}

} // namespace

// Returns the picture for key, from the process-wide cache if it can. That cache may be absent, in
// which case the picture is painted each time. An entry is accepted only if its width, height and
// byte count fit: 256 by 360 needs 368640 bytes. Anything else is painted anew and put under the
// same key.
Bitmap Painted(const std::string& key, int width, int height,
               const std::function<void(Painter&)>& paint) {
    auto* cache = Storage::GeneratedCache::Process();
    // The prefix sets these pictures apart from other entries in the same cache.
    const std::string stored = "art/" + key;
    if (cache)
        if (auto entry = cache->Get(stored);
            entry && entry->dims[0] == static_cast<uint32_t>(width) &&
            entry->dims[1] == static_cast<uint32_t>(height) &&
            entry->bytes.size() == static_cast<size_t>(width) * height * 4) {
            Bitmap bm(width, height, std::move(entry->bytes));
            // No Painter runs on this path, so the bitmap is marked as changed by hand.
            bm.MarkChanged();
            return bm;
        }
    Bitmap bm(width, height);
    Painter p(bm);
    paint(p);
    // The painter is finished before the pixels are copied out below.
    p.Done();
    // An empty bitmap is not stored. The copy takes pitch times height bytes, and the check above
    // accepts it later only if that equals width times height times 4.
    if (cache && !bm.Empty())
        cache->Put(stored, {{static_cast<uint32_t>(width), static_cast<uint32_t>(height)},
                            std::vector<uint8_t>(bm.Data(), bm.Data() + bm.Pitch() * bm.Height())});
    return bm;
}

// An index outside 0 to 4 gives the card back, and the caption is then ignored.
std::shared_ptr<Sprite> Card(int index, std::string_view caption) {
    if (index < 0 || index > 4) return CardBack();
    // The caption is painted into the bitmap, so it belongs to the key: each different caption
    // makes a sprite of its own that stays in memory.
    const std::string key = "card" + std::to_string(index) + ":" + std::string(caption);
    return Cached(key, [&] {
        Bitmap bm = Painted(key, 256, 360, [&](Painter& p) {
            // Painted from the bottom up: the cream edge, the coloured field 10 pixels inside it,
            // the frame line, then a pale disc of radius 78 that holds the emblem of size 58. The
            // dark strip goes down before the caption so that the white text stands out.
            p.FillRoundedRect({0, 0, 256, 360}, 22, Color::Hex(0xF5E6C8));
            p.FillRoundedRectGradient({10, 10, 236, 340}, 16, kCardColors[index][0],
                                      kCardColors[index][1]);
            p.StrokeRoundedRect({18, 18, 220, 324}, 12, 3, Color(1, 0.85f, 0.5f, 0.8f));
            p.FillCircle({128, 150}, 78, Color(1, 1, 1, 0.12f));
            Emblem(p, index, {128, 150}, 58, Color::Hex(0xF7DC6F));
            p.FillRoundedRect({30, 270, 196, 54}, 12, Color(0, 0, 0, 0.35f));
            p.Text(caption, {128, 297}, 30, Color::White(), true);
        });
        // The name carries the index alone, so cards that differ only in caption have the same
        // sprite name.
        return Sprite::Create("card" + std::to_string(index), std::move(bm));
    });
}

// Lays out a 256 by 360 picture with every length multiplied by k, so the bitmap has to grow with
// it: k = 2 fills 512 by 720.
void PaintCardBack(Painter& p, float k) {
    p.FillRoundedRect({0, 0, 256 * k, 360 * k}, 22 * k, Color::Hex(0xF5E6C8));
    p.FillRoundedRectGradient({10 * k, 10 * k, 236 * k, 340 * k}, 16 * k, Color::Hex(0x7B241C),
                              Color::Hex(0x3B0F0B));
    // The radii run from 20 to 110 in steps of 18, which keeps the widest ring inside the red
    // field, 118 from the centre to its side.
    for (int i = 0; i < 6; ++i)
        p.StrokeCircle({128 * k, 180 * k}, (20.0f + i * 18) * k, 3 * k,
                       Color(1, 0.8f, 0.4f, 0.35f));
    p.FillCircle({128 * k, 180 * k}, 16 * k, Color::Hex(0xF7DC6F));
}

std::shared_ptr<Sprite> CardBack() {
    return Cached("cardback", [] {
        Bitmap bm = Painted("cardback", 256, 360, [](Painter& p) { PaintCardBack(p); });
        return Sprite::Create("cardback", std::move(bm));
    });
}

// The picture follows from the id alone, so an id looks the same on every run.
std::shared_ptr<Sprite> Avatar(int id) {
    // The key keeps the sign while the drawing does not: 3 and -3 look alike but are two sprites.
    const std::string key = "avatar" + std::to_string(id);
    return Cached(key, [&] {
        static const uint32_t skins[] = {0xF1C27D, 0xE0AC69, 0xC68642, 0x8D5524, 0xFFDBAC};
        static const uint32_t backs[] = {0x5DADE2, 0xAF7AC5, 0x58D68D,
                                         0xF5B041, 0xEC7063, 0x48C9B0};
        const unsigned u = static_cast<unsigned>(id < 0 ? -id : id);
        // Neighbouring ids, and the even ones as well, differ in background and skin: no two of
        // the first sixty look alike.
        Bitmap bm = Painted(key, 256, 256, [&](Painter& p) {
            // Background and hair together repeat every 12 ids and the skin every 5, so the whole
            // look repeats after 60. For id 7 the background is entry 7 / 2 = 3, the skin entry 21
            // % 5 = 1, and the hair the darker one for odd ids.
            p.FillCircle({128, 128}, 126, Color::Hex(backs[(u / 2) % 6]));
            // Set after the disc is filled; it keeps the shoulders, centred near the disc's lower
            // edge, from spilling outside the circle.
            p.ClipToCircle({128, 128}, 126);
            p.FillEllipse({128, 250}, {90, 70}, Color::Hex(0x34495E));
            p.FillCircle({128, 118}, 62, Color::Hex(skins[(u * 3) % 5]));
            // The hair comes after the head so that it covers the top of it; the eyes and mouth
            // follow on the bare face.
            p.FillEllipse({128, 64}, {58, 26}, Color::Hex(u % 2 ? 0x2C1B10 : 0x6E2C00));
            p.FillCircle({106, 116}, 8, Color::Hex(0x1B1B1B));
            p.FillCircle({150, 116}, 8, Color::Hex(0x1B1B1B));
            p.Arc({128, 132}, 26, 30, 150, 6, Color::Hex(0x7B241C));
        });
        return Sprite::Create("avatar" + std::to_string(id), std::move(bm));
    });
}

std::shared_ptr<Sprite> Coin() {
    return Cached("coin", [] {
        Bitmap bm = Painted("coin", 128, 128, [](Painter& p) {
            p.FillCircle({64, 64}, 62, Color::Hex(0xB7950B));
            // The lighter face is 4 smaller in radius and sits 4 higher, so the two discs meet at
            // the top and the darker one shows as an 8 pixel edge at the bottom.
            p.FillCircle({64, 60}, 58, Color::Hex(0xF4D03F));
            p.StrokeCircle({64, 60}, 44, 5, Color::Hex(0xD4AC0D));
            // The two halves share the edge at x = 64 and differ in shade, which makes the diamond
            // look raised.
            p.FillTriangle({64, 30}, {88, 60}, {64, 90}, Color::Hex(0xB7950B));
            p.FillTriangle({64, 30}, {40, 60}, {64, 90}, Color::Hex(0xD4AC0D));
        });
        return Sprite::Create("coin", std::move(bm));
    });
}

// Draws one of the known names in white on a 128 by 128 bitmap. A name without a drawing gets a
// question mark, and that too is cached under the name asked for.
std::shared_ptr<Sprite> Icon(std::string_view name) {
    const std::string key(name);
    return Cached("icon:" + key, [&] {
        Bitmap bm = Painted("icon:" + key, 128, 128, [&](Painter& p) {
            const Color ink = Color::White();
            if (key == "close") {
                p.Line({34, 34}, {94, 94}, 14, ink);
                p.Line({94, 34}, {34, 94}, 14, ink);
            } else if (key == "back") {
                p.Line({40, 64}, {92, 64}, 14, ink);
                p.Line({40, 64}, {66, 38}, 14, ink);
                p.Line({40, 64}, {66, 90}, 14, ink);
            } else if (key == "check") {
                p.Line({30, 66}, {54, 90}, 14, ink);
                p.Line({54, 90}, {100, 38}, 14, ink);
            } else if (key == "plus") {
                p.Line({64, 28}, {64, 100}, 14, ink);
                p.Line({28, 64}, {100, 64}, 14, ink);
            } else if (key == "settings") {
                for (int i = 0; i < 8; ++i) {
                    const float a = i * kPi / 4;
                    // The teeth start at radius 30, within the stroke of the ring drawn below, so
                    // they grow out of it without a gap.
                    p.Line({64 + std::cos(a) * 30, 64 + std::sin(a) * 30},
                           {64 + std::cos(a) * 50, 64 + std::sin(a) * 50}, 16, ink);
                }
                p.StrokeCircle({64, 64}, 28, 14, ink);
            } else if (key == "chat") {
                p.FillRoundedRect({18, 24, 92, 64}, 18, ink);
                p.FillTriangle({40, 84}, {62, 84}, {34, 106}, ink);
            } else if (key == "lock") {
                p.Arc({64, 54}, 24, 180, 360, 12, ink);
                p.FillRoundedRect({30, 56, 68, 52}, 8, ink);
            } else if (key == "star") {
                Vector2 pts[10];
                for (int i = 0; i < 10; ++i) {
                    const float a = -kPi / 2 + i * kPi / 5;
                    // Outer and inner corners take turns at 36 degree steps, beginning with the
                    // top point at y = 68 - 54 = 14.
                    const float r = i % 2 ? 22.0f : 54.0f;
                    pts[i] = {64 + std::cos(a) * r, 68 + std::sin(a) * r};
                }
                p.FillPolygon(pts, ink);
            } else if (key == "trophy") {
                p.FillRoundedRect({36, 22, 56, 50}, 20, ink);
                // The handles are whole rings; their inner halves vanish into the cup because both
                // have the same ink.
                p.StrokeCircle({34, 44}, 14, 7, ink);
                p.StrokeCircle({94, 44}, 14, 7, ink);
                p.Line({64, 70}, {64, 92}, 12, ink);
                p.FillRoundedRect({40, 92, 48, 14}, 4, ink);
            } else if (key == "info") {
                p.StrokeCircle({64, 64}, 50, 10, ink);
                p.FillCircle({64, 38}, 8, ink);
                p.Line({64, 56}, {64, 94}, 12, ink);
            } else if (key == "home") {
                p.FillTriangle({64, 18}, {16, 62}, {112, 62}, ink);
                p.FillRoundedRect({30, 58, 68, 52}, 6, ink);
            } else if (key == "shop") {
                p.Arc({64, 48}, 20, 180, 360, 10, ink);
                p.FillRoundedRect({22, 46, 84, 64}, 12, ink);
            } else if (key == "friends") {
                p.FillCircle({46, 42}, 18, ink);
                p.FillCircle({86, 46}, 15, ink);
                p.FillRoundedRect({16, 66, 60, 44}, 20, ink);
                p.FillRoundedRect({66, 68, 46, 38}, 18, ink);
            } else if (key == "gift") {
                p.FillRoundedRect({22, 50, 84, 60}, 8, ink);
                // The lid reaches down to y = 54, past the box's top edge at 50, and sticks out 6
                // pixels on either side.
                p.FillRoundedRect({16, 36, 96, 18}, 6, ink);
                p.StrokeCircle({50, 26}, 12, 7, ink);
                p.StrokeCircle({78, 26}, 12, 7, ink);
            } else if (key == "calendar") {
                p.StrokeRoundedRect({20, 28, 88, 80}, 12, 10, ink);
                p.FillRoundedRect({20, 28, 88, 22}, 10, ink);
                p.Line({44, 18}, {44, 36}, 10, ink);
                p.Line({84, 18}, {84, 36}, 10, ink);
                p.FillCircle({64, 78}, 12, ink);
            } else if (key == "video") {
                p.FillRoundedRect({14, 34, 70, 60}, 12, ink);
                p.FillTriangle({88, 64}, {116, 40}, {116, 88}, ink);
            } else if (key == "clock") {
                p.StrokeCircle({64, 64}, 46, 11, ink);
                p.Line({64, 64}, {64, 36}, 10, ink);
                p.Line({64, 64}, {84, 76}, 10, ink);
            } else if (key == "leaderboard") {
                // Each bar's top and height add up to 108, so all three stand on one base line;
                // keep that sum when changing a height.
                p.FillRoundedRect({18, 60, 28, 48}, 4, ink);
                p.FillRoundedRect({50, 30, 28, 78}, 4, ink);
                p.FillRoundedRect({82, 46, 28, 62}, 4, ink);
            } else {
                p.Text("?", {64, 64}, 90, ink, true);
            }
        });
        return Sprite::Create("icon:" + key, std::move(bm));
    });
}

// A white rounded square with borders, meant to be stretched to any panel size without bending its
// corners.
std::shared_ptr<Sprite> Panel(float radius) {
    const std::string key = "panel" + std::to_string(static_cast<int>(radius));
    return Cached(key, [&] {
        // For radius 16 the bitmap is 40 wide and each border 18, which leaves a middle strip of 4
        // pixels to stretch. The border exceeds the radius by 2, so the whole curve lies within
        // the corner.
        const int size = static_cast<int>(radius * 2 + 8);
        Bitmap bm = Painted(key, size, size, [&](Painter& p) {
            p.FillRoundedRect({0, 0, static_cast<float>(size), static_cast<float>(size)}, radius,
                              Color::White());
        });
        const float b = radius + 2;
        return Sprite::Create("panel", std::move(bm), SpriteBorder{b, b, b, b});
    });
}

} // namespace Platform::Render::Art
