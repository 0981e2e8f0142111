/*
 * Takes the scenes as they stand now, collects what each visible graphic would draw, and reports
 * texts, controls and panels that a player would find clipped, hidden, too small, untranslated or
 * empty. A Checker does this in one pass: it gathers the draw lists in draw order, finds the last
 * picture that covers the whole screen, and looks at what is drawn from there on. An index into
 * that collected list serves as depth throughout, so a greater index lies on top. The texts keep
 * pointers into the list, so it has to stay unchanged once they are gathered. Tappable controls
 * are found before the control and panel checks, since both read them. Sizes are in canvas units
 * with y growing upwards, and become pixels just for the messages.
 */
#include "tests/tour/checks/ScreenChecks.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "platform/particles/ParticleSystem.hpp"
#include "platform/render/DrawList.hpp"
#include "platform/text/FontFace.hpp"
#include "platform/text/TextLayout.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/DrawOrder.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/RecyclingList.hpp"
#include "platform/ui/ScrollRect.hpp"
#include "platform/ui/Selectable.hpp"
#include "platform/ui/Text.hpp"

namespace Tour {

namespace {

using namespace Platform::Render;
using Platform::Scene::Node;
namespace UI = Platform::UI;

// A text counts as shown from this alpha on; a picture hides what lies under it from this one.
constexpr float kShownAlpha = 0.2f;
constexpr float kCoveringAlpha = 0.5f;
// A text whose every glyph lies under something this opaque is not seen at all.
constexpr float kHidingAlpha = 0.9f;

// One graphic as the frame would draw it now, in draw order.
struct Drawn {
    // Both pointers lead into the live scene, so an entry holds good only while the nodes and
    // their components stay as they are.
    const UI::Graphic* graphic = nullptr;
    Node* node = nullptr;
    UI::DrawState state;
    DrawList list;
};

// Relies on the walker calling in draw order: appending as the calls come makes the position in
// drawn the depth that the later checks compare.
class Collector final : public UI::DrawOrderWalker {
public:
    std::vector<Drawn> drawn;

protected:
    void OnGraphic(const UI::Graphic& g, const UI::DrawState& state) override {
        // A graphic faded out entirely is dropped before it draws, so it can neither hide a text
        // nor count as shown content.
        if (state.alpha <= 0.001f) return;
        Drawn d;
        d.graphic = &g;
        d.node = &g.GetNode();
        d.state = state;
        g.Draw(d.list, state.alpha);
        // Without commands there is nothing on the screen, so the entry is left out and every kept
        // one has at least one command.
        if (d.list.Commands().empty()) return;
        drawn.push_back(std::move(d));
    }
};

// Reads the nearest pixel without blending its neighbours. No bitmap, or an empty one, means a
// plain coloured area and counts as fully opaque. The clamp keeps the far edge in range: u = 1 on
// a bitmap 64 wide gives 64, which becomes pixel 63.
float SampleAlpha(const Platform::Render::Bitmap* bitmap, float u, float v) {
    if (!bitmap || bitmap->Empty()) return 1;
    const int x = std::clamp(static_cast<int>(u * bitmap->Width()), 0, bitmap->Width() - 1);
    const int y = std::clamp(static_cast<int>(v * bitmap->Height()), 0, bitmap->Height() - 1);
    return bitmap->GetPixel(x, y).a;
}

// Expects a point already known to be inside the item's rectangle, which is why the plain
// rectangle answers true at once. nx and ny run from -1 to 1 across the rectangle, so the ellipse
// and the ring are tested as a unit circle.
bool InShape(const BlitItem& b, Vector2 p) {
    const Rect& r = b.world;
    const Vector2 c = r.Center();
    const float nx = r.width > 0 ? (p.x - c.x) / (r.width / 2) : 0;
    const float ny = r.height > 0 ? (p.y - c.y) / (r.height / 2) : 0;
    switch (b.shape) {
    case MaskShape::Rectangle:
        return true;
    case MaskShape::RoundedRectangle: {
        // A radius larger than half the shorter side is cut down to it: a 100x40 rectangle asking
        // for 30 gets 20, which makes its short ends half circles.
        const float radius = std::min(b.radius, std::min(r.width, r.height) / 2);
        // dx and dy tell how far the point lies beyond the corner circle's centre, and are zero
        // along the straight parts. In a 100x40 rectangle at the origin with radius 20, the point
        // (5, 5) gives 15 and 15; 225 + 225 is more than 400, so it lies outside the rounded
        // corner.
        const float dx = std::max(0.0f, std::max(r.x + radius - p.x, p.x - (r.xMax() - radius)));
        const float dy = std::max(0.0f, std::max(r.y + radius - p.y, p.y - (r.yMax() - radius)));
        return dx * dx + dy * dy <= radius * radius;
    }
    case MaskShape::Ellipse:
        return nx * nx + ny * ny <= 1;
    case MaskShape::Ring: {
        const float n = std::sqrt(nx * nx + ny * ny);
        // The thickness is a share of the radius, not a length: 0.25 keeps the band from 0.75 to 1
        // of the way out.
        return n <= 1 && n >= 1 - b.thickness;
    }
    }
    // Reached just for a shape value the switch doesn't name, which is then treated as a full
    // rectangle.
    return true;
}

// How opaque the graphic is at a world point (the most opaque of its pieces there).
float OpacityAt(const Drawn& d, Vector2 p) {
    // What the clip cuts away isn't on the screen, so it hides nothing there.
    if (d.state.clipped && !d.state.clip.Contains(p)) return 0;
    // The pieces are compared, not blended: two layers of 0.5 over each other give 0.5, not 0.75.
    // Commands that are neither blits nor triangles add nothing, so the glyphs of a text don't
    // count as cover.
    float best = 0;
    const DrawList& list = d.list;
    for (const DrawCommand& command : list.Commands()) {
        if (command.blend == Platform::Render::BlendMode::Add) continue; // a glow hides nothing
        if (command.kind == DrawCommand::Kind::Blits) {
            for (uint32_t i = command.first; i < command.first + command.count; ++i) {
                const BlitItem& b = list.Blits()[i];
                if (!b.world.Contains(p) || !InShape(b, p)) continue;
                float u = b.world.width > 0 ? (p.x - b.world.x) / b.world.width : 0;
                // World y grows upwards while v grows downwards in the bitmap, hence the turn: a
                // point on the top edge reads v = 0. The flips come after it, so they work on
                // bitmap directions.
                float v = b.world.height > 0 ? 1 - (p.y - b.world.y) / b.world.height : 0;
                if (b.flipX) u = 1 - u;
                if (b.flipY) v = 1 - v;
                // u and v run over the item; the source rectangle then maps them to its part of
                // the bitmap, so an item that uses one region samples only that region.
                const float alpha =
                    b.color.a * SampleAlpha(b.bitmap, b.source.x + u * b.source.width,
                                            b.source.y + v * b.source.height);
                best = std::max(best, alpha);
            }
        } else if (command.kind == DrawCommand::Kind::Triangles) {
            // Takes three indices at a time, and the i + 2 bound keeps an incomplete last triangle
            // from reading past the command's range.
            for (uint32_t i = command.first; i + 2 < command.first + command.count; i += 3) {
                const auto& a = list.Vertices()[list.Indices()[i]];
                const auto& b = list.Vertices()[list.Indices()[i + 1]];
                const auto& c = list.Vertices()[list.Indices()[i + 2]];
                const float det = (b.position.y - c.position.y) * (a.position.x - c.position.x) +
                                  (c.position.x - b.position.x) * (a.position.y - c.position.y);
                // The determinant is twice the signed area. A triangle squeezed to a line covers
                // no point, and dividing by its near-zero area would give meaningless weights.
                if (std::abs(det) < 1e-6f) continue;
                // The three weights tell how near the point is to each corner and add up to 1. All
                // are positive inside the triangle whichever way it winds, because the sign of the
                // area cancels out in the division.
                const float wa = ((b.position.y - c.position.y) * (p.x - c.position.x) +
                                  (c.position.x - b.position.x) * (p.y - c.position.y)) /
                                 det;
                const float wb = ((c.position.y - a.position.y) * (p.x - c.position.x) +
                                  (a.position.x - c.position.x) * (p.y - c.position.y)) /
                                 det;
                const float wc = 1 - wa - wb;
                // A small slack below zero, so that a point right on the edge shared by two
                // triangles doesn't fall between them through rounding.
                constexpr float e = -1e-4f;
                if (wa < e || wb < e || wc < e) continue;
                // The same weights carry the corners' texture coordinates and alpha to the point,
                // so a gradient faded by its vertices is judged by its alpha at that very spot.
                const float u = wa * a.uv.x + wb * b.uv.x + wc * c.uv.x;
                const float v = wa * a.uv.y + wb * b.uv.y + wc * c.uv.y;
                const float alpha = wa * a.color.a + wb * b.color.a + wc * c.color.a;
                best = std::max(best, alpha * (command.bitmap ? SampleAlpha(command.bitmap, u, v)
                                                              : 1.0f));
            }
        }
    }
    return best;
}

// Places the four corners of the glyph's ink box in the world through its origin and axes and
// returns the upright box around them. For rotated text that box is larger than the ink itself. A
// glyph without a face or without ink, such as a space, gives an empty rectangle, which the caller
// skips.
Rect InkOf(const GlyphItem& g) {
    if (!g.face) return {};
    const auto ink = g.face->Ink(g.glyphId, g.size);
    if (ink.Empty()) return {};
    const Vector2 corners[4] = {{ink.xMin, ink.yMin},
                                {ink.xMax, ink.yMin},
                                {ink.xMax, ink.yMax},
                                {ink.xMin, ink.yMax}};
    // Starts inside out, so that the first corner sets both ends whatever its position.
    Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const auto& c : corners) {
        const Vector2 w = g.origin + g.axisX * c.x + g.axisY * c.y;
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
    }
    return Rect::FromMinMax(lo, hi);
}

// An empty first rectangle is ignored, so a total that starts as a default rectangle doesn't
// stretch to the origin. The second one isn't tested, so callers pass a rectangle with real ink.
Rect Union(const Rect& a, const Rect& b) {
    if (a.width <= 0 && a.height <= 0) return b;
    return Rect::FromMinMax({std::min(a.x, b.x), std::min(a.y, b.y)},
                            {std::max(a.xMax(), b.xMax()), std::max(a.yMax(), b.yMax())});
}

// The tolerance widens the outer rectangle on all four sides, so ink may stick out by that much
// and still count as inside.
bool Inside(const Rect& inner, const Rect& outer, float tolerance) {
    return inner.x >= outer.x - tolerance && inner.y >= outer.y - tolerance &&
           inner.xMax() <= outer.xMax() + tolerance && inner.yMax() <= outer.yMax() + tolerance;
}

bool IsAncestor(const Node& ancestor, const Node& node) { return node.IsChildOf(ancestor); }

// A text that passed the visibility tests, with its glyph boxes measured once so that the checks
// can share them.
struct ShownText {
    const UI::Text* widget = nullptr;
    // Points into the Checker's list of drawn graphics, which therefore must not grow or move
    // after the texts are collected.
    const Drawn* drawn = nullptr;
    // The index of that entry in the list: greater ones are drawn over this text, smaller ones
    // under it.
    size_t order = 0;
    std::vector<Rect> glyphs; // inked glyphs in world units
    // The union of the glyph boxes. It keeps parts that a mask cuts away, which is how the
    // clipping check notices them; just the texts of scrolling fields are trimmed to their clip
    // first.
    Rect ink;
    float minSize = 0; // drawn font size, world units
    std::string shown;
};

// A text of nothing but blanks comes back empty, which the callers take as no text. Only ASCII
// blanks are cut; a no-break space stays.
std::string Trim(const std::string& s) {
    const auto begin = s.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    const auto end = s.find_last_not_of(" \t\r\n");
    return s.substr(begin, end - begin + 1);
}

// Leaves out digits and marks, so a text of Persian digits alone, such as a price or a clock,
// isn't taken for a Persian paragraph and its direction isn't judged.
bool IsArabicLetter(char32_t c) {
    if (!Platform::Text::IsArabicScript(c)) return false;
    if ((c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9)) return false; // digits
    // The Arabic comma, semicolon and question mark, then the percent sign, the number separators
    // and the star.
    if (c == 0x060C || c == 0x061B || c == 0x061F || (c >= 0x066A && c <= 0x066D)) return false;
    return true;
}

// Words of two or more Latin letters between spaces (a mark may close or open one): an address
// or a code is no word.
int LatinWords(const std::u32string& chars) {
    auto letter = [](char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto mark = [](char32_t c) { return c == '.' || c == ',' || c == ':' || c == '!' || c == '?'; };
    int words = 0;
    size_t at = 0;
    while (at < chars.size()) {
        size_t end = at;
        while (end < chars.size() && chars[end] != U' ' && chars[end] != U'\n') ++end;
        size_t first = at, last = end;
        while (first < last && mark(chars[first])) ++first;
        while (last > first && mark(chars[last - 1])) --last;
        // The marks at both ends are already off, so one left inside spoils the word: "shop.com"
        // counts for nothing, while "Hello, dear friend!" counts three.
        if (last - first >= 2 && std::all_of(chars.begin() + first, chars.begin() + last, letter))
            ++words;
        // Steps over the separator. Two spaces in a row give an empty piece, which counts as no
        // word.
        at = end + 1;
    }
    return words;
}

// "1 cards": a count of one before a plural, as a text written for two reads with one.
bool OneBeforePlural(const std::u32string& chars) {
    auto lower = [](char32_t c) { return c >= 'a' && c <= 'z'; };
    auto digit = [](char32_t c) { return c >= '0' && c <= '9'; };
    // Written as at + 2 < size, not at < size - 2, because the unsigned size of a text shorter
    // than two characters would wrap around.
    for (size_t at = 0; at + 2 < chars.size(); ++at) {
        // The digit test before the one lets "11 cards" and "21 cards" through; without it their
        // last digit would read as a count of one.
        if (chars[at] != U'1' || chars[at + 1] != U' ' || (at > 0 && digit(chars[at - 1])))
            continue;
        size_t end = at + 2;
        while (end < chars.size() && lower(chars[end])) ++end;
        const std::u32string word(chars.begin() + at + 2, chars.begin() + end);
        // "1 cards" is caught. "1 is" is too short, "1 pass" ends in a double s, and "1 news" is
        // named as an exception. The word is read in small letters only, so "1 Cards" yields an
        // empty word and passes.
        if (word.size() >= 3 && word.back() == U's' && !word.ends_with(U"ss") && word != U"news")
            return true;
    }
    return false;
}

// ASCII marks, then the Arabic question mark and the ellipsis character.
bool IsFinalPunctuation(char32_t c) {
    return c == '.' || c == '!' || c == '?' || c == 0x061F || c == 0x2026;
}

// Besides the usual blanks: the zero-width space, the ideographic space and the no-break space.
// The zero-width non-joiner of Persian words isn't among them, so a line broken at one counts as a
// broken word.
bool IsBreakSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == 0x200B || c == 0x3000 || c == 0xA0;
}

// An identifier of two or more capitalised parts ("NoUserFound"): a key shown as it is.
bool LooksLikeKey(const std::string& s) {
    if (s.size() < 4 || !(s[0] >= 'A' && s[0] <= 'Z')) return false;
    int humps = 0;
    bool lower = false;
    for (char c : s) {
        if (c >= 'A' && c <= 'Z') {
            // A hump is a capital after a small letter or digit. "NoUserFound" has two, at U and
            // F, and ends in small letters, so it is a key. "Loading" has none, "PlayVIP" ends in
            // a capital, and a text with a space leaves at the first one.
            if (lower) ++humps;
            lower = false;
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            lower = true;
        } else {
            return false;
        }
    }
    return humps >= 1 && lower;
}

// Holds the state of one look at the screen. Run is for a single call: the texts are appended
// without clearing, and the findings are moved out at its end. The scenes and settings are held by
// reference and must outlive it.
class Checker {
public:
    Checker(Platform::Scene::SceneManager& scenes, const CheckSettings& s)
        : _scenes(scenes), _s(s) {}

    std::vector<Finding> Run() {
        Collector collector;
        collector.Walk(_scenes);
        _drawn = std::move(collector.drawn);
        // Has to come before the texts are collected, since they are taken from this layer
        // upwards.
        FindTopLayer();
        CollectTexts();
        for (const auto& t : _texts) {
            CheckBox(t);
            CheckTerm(t);
            CheckDigitsAndDirection(t);
            CheckBrokenWords(t);
            CheckSize(t);
            CheckCovered(t);
            CheckAcrossEdges(t);
        }
        CheckOverlaps();
        // Kept in a member because the size check and the panel check both need the list, and
        // finding it costs a raycast for each candidate.
        _controls = TappableControls();
        CheckControls();
        CheckPanels();
        return std::move(_findings);
    }

private:
    void Add(const char* check, std::string path, std::string text, std::string detail) {
        _findings.push_back({check, std::move(path), std::move(text), std::move(detail)});
    }
    Rect Canvas() const { return {0, 0, _s.canvas.x, _s.canvas.y}; }
    // For messages only; the limits themselves are compared in canvas units.
    float Px(float units) const { return units * _s.pixelsPerUnit; }

    // The last picture over the whole screen: what lies under it is behind an overlay.
    void FindTopLayer() {
        // Stays zero when no picture covers the screen, and then everything drawn is examined.
        _top = 0;
        for (size_t i = 0; i < _drawn.size(); ++i) {
            if (dynamic_cast<const UI::Text*>(_drawn[i].graphic)) continue;
            // Tests nine points, at 3, 50 and 97 percent of each side; on a 1080x1920 canvas the
            // first is about (32, 58). Keeping off the very edge lets a picture with a narrow
            // margin or slightly rounded corners still count as covering.
            bool covers = true;
            for (float fx : {0.03f, 0.5f, 0.97f})
                for (float fy : {0.03f, 0.5f, 0.97f})
                    covers = covers && OpacityAt(_drawn[i], {fx * _s.canvas.x, fy * _s.canvas.y}) >=
                                           kCoveringAlpha;
            // The scan goes on after a hit so that the last covering picture wins. A dimming layer
            // of alpha 0.5 or more counts, so the page behind a dialog drops out; with a fainter
            // one, that page is still checked.
            if (covers) _top = i;
        }
    }

    void CollectTexts() {
        for (size_t i = _top; i < _drawn.size(); ++i) {
            const auto* text = dynamic_cast<const UI::Text*>(_drawn[i].graphic);
            if (!text) continue;
            ShownText t;
            t.widget = text;
            t.drawn = &_drawn[i];
            t.order = i;
            t.minSize = 1e30f;
            bool visible = false;
            // A field that scrolls its text sideways shows only what its mask lets through.
            const bool scrolled = ScrollingField(text->GetNode()) && _drawn[i].state.clipped;
            for (const auto& g : _drawn[i].list.Glyphs()) {
                // Faint glyphs are left out of everything measured below, so a text fading in is
                // judged by its readable glyphs alone.
                if (g.color.a < kShownAlpha) continue;
                Rect ink = InkOf(g);
                if (scrolled) ink = ink.Intersect(_drawn[i].state.clip);
                if (ink.width <= 0 || ink.height <= 0) continue;
                // The part left after clipping decides only whether the text is visible. The glyph
                // keeps its whole box, or the clipping check would find nothing cut.
                const Rect seen = _drawn[i].state.clipped ? ink.Intersect(_drawn[i].state.clip)
                                                          : ink;
                if (seen.Intersect(Canvas()).width > 0 && seen.Intersect(Canvas()).height > 0)
                    visible = true;
                t.glyphs.push_back(ink);
                t.ink = Union(t.ink, ink);
                // The length of the vertical axis is the scale the glyph is drawn with: size 30
                // under a scale of 1.5 counts as 45. The smallest glyph decides for the whole
                // text.
                const float scale = std::sqrt(g.axisY.x * g.axisY.x + g.axisY.y * g.axisY.y);
                t.minSize = std::min(t.minSize, g.size * scale);
            }
            // One glyph partly on the screen is enough to keep a text; one wholly scrolled away,
            // off the screen or buried is dropped without a finding.
            if (!visible || HiddenUnder(t)) continue;
            t.shown = text->Layout().visibleText;
            _texts.push_back(std::move(t));
        }
    }

    // Whether pictures drawn later hide every glyph of the text (a menu tucked under its panel).
    bool HiddenUnder(const ShownText& t) const {
        if (t.glyphs.empty()) return false;
        // Different glyphs may be hidden by different pictures, and each is judged by its middle.
        // A single uncovered glyph keeps the text in, and CheckCovered then reports the hidden
        // ones.
        for (const Rect& g : t.glyphs) {
            bool hidden = false;
            for (size_t i = t.order + 1; i < _drawn.size() && !hidden; ++i)
                hidden = Covers(_drawn[i], t.widget->GetNode()) &&
                         OpacityAt(_drawn[i], g.Center()) >= kHidingAlpha;
            if (!hidden) return false;
        }
        return true;
    }

    // Whether a graphic drawn after a text can hide it: a picture, not the text's own node or
    // one above it, nor a particle.
    static bool Covers(const Drawn& d, const Node& text) {
        if (dynamic_cast<const UI::Text*>(d.graphic) ||
            dynamic_cast<const Platform::Particles::ParticleSystem*>(d.graphic))
            return false;
        return d.node != &text && !IsAncestor(*d.node, text);
    }

    // Out of its own box, cut by a mask above it (a list's viewport scrolls, so it does not
    // count), or off the screen's edge.
    void CheckBox(const ShownText& t) {
        // The three tests are independent, so one text can be reported for its box, its mask and
        // the screen's edge together.
        const Node& node = t.widget->GetNode();
        const std::string path = PathOf(node);
        // A scrolling field's text runs out of its own box on purpose, inside the field's clip.
        const Rect box = ScrollingField(node) && t.drawn->state.clipped
                             ? t.drawn->state.clip
                             : node.Transform().WorldRect();
        // A tenth of the font size, but at least 3 units: 5 for size 50, and 3 for size 20.
        // Strokes that reach slightly past the box are thus let through.
        const float tolerance = std::max(3.0f, 0.1f * t.minSize);
        if (!Inside(t.ink, box, tolerance)) {
            Add(Check::Clipped, path, t.shown,
                fmt::format("runs out of its box: ink {:.0f},{:.0f} {:.0f}x{:.0f} in a box of "
                            "{:.0f},{:.0f} {:.0f}x{:.0f}",
                            t.ink.x, t.ink.y, t.ink.width, t.ink.height, box.x, box.y, box.width,
                            box.height));
        }
        // The clip tells only that something cuts the text; the mask is then looked up for the
        // message. If none is found, or it belongs to a scrolling list, nothing is reported.
        if (t.drawn->state.clipped && !Inside(t.ink, t.drawn->state.clip, 1)) {
            if (const Node* mask = CuttingMask(node, t.ink); mask && !IsScrollViewport(*mask))
                Add(Check::Clipped, path, t.shown, "cut by the mask of " + PathOf(*mask));
        }
        if (!Inside(t.ink, Canvas(), 1)) Add(Check::Clipped, path, t.shown, "runs off the screen");
    }

    // Climbs from the text's parent and returns the nearest enabled mask whose rectangle the ink
    // leaves, or null. A mask that holds the ink whole is passed over, since one further up may be
    // the one that cuts.
    static const Node* CuttingMask(const Node& node, const Rect& ink) {
        for (const Node* n = node.Parent(); n; n = n->Parent()) {
            if (auto* mask = n->GetComponent<UI::Mask>(); mask && mask->Enabled())
                if (!Inside(ink, n->Transform().WorldRect(), 1)) return n;
            if (auto* canvas = n->GetComponent<UI::Canvas>();
                canvas && canvas->Enabled() && canvas->OverrideSorting())
                break; // a sorting canvas leaves the masks above it
        }
        return nullptr;
    }

    // Looks at the direct parent only, so a text nested deeper inside the field isn't treated as
    // scrolling.
    static bool ScrollingField(const Node& textNode) {
        const Node* field = textNode.Parent();
        auto* input = field ? field->GetComponent<UI::InputField>() : nullptr;
        return input && input->HorizontalScroll();
    }

    // The scrolling component may sit on the masked node itself or on the node above it, so both
    // are asked. A mask at the root has no parent, hence the null test.
    static bool IsScrollViewport(const Node& mask) {
        for (const Node* n : {&mask, static_cast<const Node*>(mask.Parent())}) {
            if (!n) continue;
            if (n->GetComponent<UI::ScrollRect>() || n->GetComponent<UI::RecyclingList>() ||
                n->GetComponent<UI::HorizontalScrollSnap>())
                return true;
        }
        return false;
    }

    // Compares the whole trimmed text, so a key inside a longer sentence isn't noticed. The first
    // matching case wins, giving at most one finding; the guess by shape comes last because the
    // cases before it can say more exactly what happened.
    void CheckTerm(const ShownText& t) {
        const std::string shown = Trim(t.shown);
        if (shown.empty()) return;
        const std::string path = PathOf(t.widget->GetNode());
        if (shown == "Undefined" || shown == "NoKey") {
            Add(Check::Term, path, shown, "the fallback of a term without a text");
        } else if (_s.rawKeys.count(shown)) {
            Add(Check::Term, path, shown, "a raw key: the term has a text of its own");
        } else if (auto f = _s.fallbacks.find(shown); f != _s.fallbacks.end()) {
            Add(Check::Term, path, shown,
                fmt::format("the default of \"{}\", which has no text in this language",
                            f->second));
        } else if (LooksLikeKey(shown)) {
            Add(Check::Term, path, shown, "looks like a key shown as it is");
        }
    }

    void CheckDigitsAndDirection(const ShownText& t) {
        const std::string path = PathOf(t.widget->GetNode());
        const std::u32string chars = Platform::Text::DecodeUtf8(t.shown);
        // The rules for English end here with a return; all that follows is for Persian screens.
        if (!_s.persian) {
            if (std::any_of(chars.begin(), chars.end(), [](char32_t c) {
                    return (c >= 0x06F0 && c <= 0x06F9) || (c >= 0x0660 && c <= 0x0669);
                }))
                Add(Check::PersianDigit, path, t.shown, "Persian digits in an English screen");
            if (OneBeforePlural(chars))
                Add(Check::OneWithPlural, path, t.shown, "a plural after the number one");
            return;
        }
        if (std::any_of(chars.begin(), chars.end(), [](char32_t c) { return c >= '0' && c <= '9'; }))
            Add(Check::LatinDigit, path, t.shown, "Latin digits in a Persian screen");
        const bool arabic = std::any_of(chars.begin(), chars.end(), IsArabicLetter);
        // A name or a code is one or two words; three words of letters are a sentence the app
        // forgot to translate.
        if (!arabic && LatinWords(chars) >= 3)
            Add(Check::EnglishSentence, path, t.shown, "an English sentence in a Persian screen");
        // Needs at least one Persian letter, so a number or a Latin name laid out left to right is
        // fine.
        if (arabic && !t.widget->RightToLeft())
            Add(Check::LtrParagraph, path, t.shown, "a Persian paragraph laid out left to right");
        CheckFinalPunctuation(t, path);
    }

    // A sentence's closing mark belongs at its end: the left end of a Persian line.
    void CheckFinalPunctuation(const ShownText& t, const std::string& path) {
        const auto& layout = t.widget->Layout();
        std::vector<uint32_t> offsets;
        // offsets gets the byte position of each decoded character, and a glyph's cluster is such
        // a byte position. With two-byte Persian letters the offsets run 0, 2, 4, 6: cluster 4 is
        // the third character, while cluster 3 starts none and gives no answer.
        const std::u32string chars = Platform::Text::DecodeUtf8(layout.visibleText, &offsets);
        auto charAt = [&](uint32_t byte) -> std::optional<size_t> {
            const auto it = std::lower_bound(offsets.begin(), offsets.end(), byte);
            if (it == offsets.end() || *it != byte) return std::nullopt;
            return static_cast<size_t>(it - offsets.begin());
        };
        for (int line = 0; line < static_cast<int>(layout.lines.size()); ++line) {
            // A right-to-left line begins at its right end, so the glyph with the greatest x is
            // the first one read. A closing mark found there has landed on the wrong side.
            const Platform::Text::PositionedGlyph* rightmost = nullptr;
            bool arabic = false;
            int count = 0;
            for (const auto& g : layout.glyphs) {
                if (g.line != line) continue;
                ++count;
                const auto at = charAt(g.cluster);
                if (at && IsArabicLetter(chars[*at])) arabic = true;
                if (!rightmost || g.x > rightmost->x) rightmost = &g;
            }
            // A line of one glyph has its start and end in the same place, and a line without
            // Persian letters may rightly run left to right, so neither is judged.
            if (!rightmost || count < 2 || !arabic) continue;
            const auto at = charAt(rightmost->cluster);
            if (at && IsFinalPunctuation(chars[*at]))
                Add(Check::Punctuation, path, t.shown,
                    fmt::format("line {}: its closing \"{}\" is drawn at its start", line + 1,
                                Platform::Text::EncodeUtf8(std::u32string(1, chars[*at]))));
        }
    }

    // Lines break at spaces and hyphens; a break anywhere else cut a word in two.
    void CheckBrokenWords(const ShownText& t) {
        const auto& layout = t.widget->Layout();
        std::vector<uint32_t> offsets;
        const std::u32string chars = Platform::Text::DecodeUtf8(layout.visibleText, &offsets);
        for (size_t line = 0; line + 1 < layout.lines.size(); ++line) {
            // A line that ended without wrapping, as at a line feed in the text, breaks where the
            // text asks for it.
            if (!layout.lines[line].wrapped) continue;
            // The smallest cluster on the next line is its first character in reading order,
            // whatever order the glyphs are listed in; in right-to-left text the leftmost glyph is
            // not the first one.
            std::optional<uint32_t> first;
            for (const auto& g : layout.glyphs)
                if (g.line == static_cast<int>(line + 1) && (!first || g.cluster < *first))
                    first = g.cluster;
            if (!first) continue;
            const auto it = std::lower_bound(offsets.begin(), offsets.end(), *first);
            // Nothing stands before the first character, and next - 1 below would wrap around.
            if (it == offsets.begin()) continue;
            const size_t next = static_cast<size_t>(it - offsets.begin());
            // For "Settings" broken into "Setti" and "ngs", next is 5 and the character before it
            // is "i", so it is reported as "Setti/ngs". In "Play now" broken before "now", it is
            // the space, and the break is fine.
            const char32_t before = chars[next - 1];
            // 0xAD is the soft hyphen, which marks a place where a word may be broken.
            if (IsBreakSpace(before) || before == '-' || before == 0xAD) continue;
            // Grows to both sides up to the nearest blanks, so that the message shows the whole
            // word with the cut in it.
            size_t wordStart = next - 1, wordEnd = next;
            while (wordStart > 0 && !IsBreakSpace(chars[wordStart - 1]))
                --wordStart;
            while (wordEnd < chars.size() && !IsBreakSpace(chars[wordEnd]))
                ++wordEnd;
            const auto head = Platform::Text::EncodeUtf8(chars.substr(wordStart, next - wordStart));
            const auto tail = Platform::Text::EncodeUtf8(chars.substr(next, wordEnd - next));
            Add(Check::BrokenWord, PathOf(t.widget->GetNode()), t.shown,
                fmt::format("\"{}/{}\" broken after line {}", head, tail, line + 1));
        }
    }

    void CheckSize(const ShownText& t) {
        // The limit follows the canvas height: a share of 0.015 on a height of 1920 asks for 28.8
        // units. The 0.01 in the comparison absorbs rounding for a text exactly at the limit.
        const float least = _s.minFontShareOfHeight * _s.canvas.y;
        if (t.minSize + 0.01f >= least) return;
        Add(Check::SmallText, PathOf(t.widget->GetNode()), t.shown,
            fmt::format("drawn at {:.1f} px of {:.0f} ({:.1f} %), below {:.1f} px", Px(t.minSize),
                        Px(_s.canvas.y), 100 * t.minSize / _s.canvas.y, Px(least)));
    }

    // A picture drawn later over the middle of a glyph hides it.
    void CheckCovered(const ShownText& t) {
        const Node& node = t.widget->GetNode();
        // Starts just above the text, and each covering picture gets a finding of its own. The bar
        // is lower than in HiddenUnder: half opaque over one glyph is enough here.
        for (size_t i = t.order + 1; i < _drawn.size(); ++i) {
            const Drawn& d = _drawn[i];
            if (!Covers(d, node)) continue;
            int hidden = 0;
            for (const Rect& g : t.glyphs)
                if (OpacityAt(d, g.Center()) >= kCoveringAlpha) ++hidden;
            if (hidden == 0) continue;
            Add(Check::Covered, PathOf(node) + " under " + PathOf(*d.node), t.shown,
                fmt::format("{} of {} glyphs hidden", hidden, t.glyphs.size()));
        }
    }

    // A text lies on its background whole. One that lies partly on a picture drawn before it
    // (neither above it in the tree nor the whole screen) and partly on something else crosses
    // that picture's edge: a heading over the top of the cards below it.
    void CheckAcrossEdges(const ShownText& t) {
        const Node& node = t.widget->GetNode();
        std::map<size_t, int> on; // picture -> points where it is the topmost one
        int points = 0;
        for (const Rect& g : t.glyphs) {
            // Moves the four corner points inwards by a fifth of the glyph: a 10x20 glyph at the
            // origin is probed at (2, 4) to (8, 16) and in its middle. A mere sliver over an edge
            // is thus not counted.
            const float inset = 0.2f;
            for (Vector2 p : {g.Center(), Vector2{g.x + inset * g.width, g.y + inset * g.height},
                              Vector2{g.xMax() - inset * g.width, g.y + inset * g.height},
                              Vector2{g.x + inset * g.width, g.yMax() - inset * g.height},
                              Vector2{g.xMax() - inset * g.width, g.yMax() - inset * g.height}}) {
                // What a mask cuts away is not drawn and lies on nothing.
                if (!Canvas().Contains(p) ||
                    (t.drawn->state.clipped && !t.drawn->state.clip.Contains(p)))
                    continue;
                // Five points for each glyph at most; this total is what the count on each picture
                // is compared with.
                ++points;
                // The topmost picture under this point.
                for (size_t i = t.order; i-- > _top;) {
                    const Drawn& d = _drawn[i];
                    if (dynamic_cast<const UI::Text*>(d.graphic) ||
                        OpacityAt(d, p) < kCoveringAlpha)
                        continue;
                    // The search ends at the first opaque picture whether it counts or not. If
                    // that is the text's own node or one above it, the point lies on its proper
                    // background and nothing beneath matters.
                    if (Covers(d, node)) ++on[i];
                    break;
                }
            }
        }
        for (const auto& [i, count] : on) {
            const Drawn& d = _drawn[i];
            const Rect box = d.node->Transform().WorldRect();
            // Three cases are fine: all points lie on the picture, its box spans the screen, or
            // the text is within its box and merely meets a hole or another picture laid over it.
            // Otherwise a text of 10 glyphs with 30 of its 50 points on a card is reported.
            if (count == points || Inside(Canvas(), box, 1) || Inside(t.ink, box, 1)) continue;
            Add(Check::Overlap, PathOf(node) + " across " + PathOf(*d.node), t.shown,
                fmt::format("lies across the edge of a picture: {} of {} points on it", count,
                            points));
        }
    }

    void CheckOverlaps() {
        for (size_t a = 0; a < _texts.size(); ++a) {
            // Starts after a, so each pair is compared once and no text with itself.
            for (size_t b = a + 1; b < _texts.size(); ++b) {
                const ShownText& x = _texts[a];
                const ShownText& y = _texts[b];
                if (!x.ink.Overlaps(y.ink)) continue;
                // Both sides of the shared area must exceed this: with sizes 40 and 24 it is 2.4
                // units. Glyph boxes that only touch or brush each other pass.
                const float tolerance = std::max(2.0f, 0.1f * std::min(x.minSize, y.minSize));
                bool overlap = false;
                for (const Rect& g : x.glyphs) {
                    for (const Rect& h : y.glyphs) {
                        const Rect i = g.Intersect(h);
                        if (i.width > tolerance && i.height > tolerance) overlap = true;
                    }
                    if (overlap) break;
                }
                if (!overlap) continue;
                Add(Check::Overlap,
                    PathOf(x.widget->GetNode()) + " & " + PathOf(y.widget->GetNode()),
                    x.shown + " & " + y.shown, "their glyphs overlap");
            }
        }
    }

    // Looks for one readable glyph, vertex or blit on the node or below it, from the top layer on.
    // It reads the colour's alpha alone, not that of the bitmap, and doesn't regard the clip.
    bool ShownUnder(const Node& node) const {
        for (size_t i = _top; i < _drawn.size(); ++i) {
            const Drawn& d = _drawn[i];
            if (d.node != &node && !d.node->IsChildOf(node)) continue;
            for (const auto& g : d.list.Glyphs())
                if (g.color.a >= kShownAlpha) return true;
            for (const auto& v : d.list.Vertices())
                if (v.color.a >= kShownAlpha) return true;
            for (const auto& b : d.list.Blits())
                if (b.color.a >= kShownAlpha) return true;
        }
        return false;
    }

    // Every control a finger can reach now (the topmost thing at its middle is the control or
    // inside it) and that shows something.
    std::vector<const Node*> TappableControls() const {
        std::vector<const Node*> controls;
        UI::EventSystem events(_scenes);
        for (auto* root : _scenes.Roots()) {
            for (auto* c : root->GetComponentsInChildren<Platform::Scene::Component>(false)) {
                const auto* selectable = dynamic_cast<const UI::Selectable*>(c);
                // A node may take clicks without being a Selectable, so either kind makes it a
                // candidate; the interactable test applies just to the first.
                const bool clickable = dynamic_cast<const UI::IPointerClickHandler*>(c) != nullptr;
                if (!selectable && !clickable) continue;
                if (!c->IsActiveAndEnabled()) continue;
                if (selectable && !selectable->IsInteractable()) continue;
                const Node& node = c->GetNode();
                // One node can carry both a Selectable and a click handler and would otherwise be
                // listed twice.
                if (std::find(controls.begin(), controls.end(), &node) != controls.end()) continue;
                const Vector2 middle = node.Transform().WorldRect().Center();
                if (!Canvas().Contains(middle)) continue;
                const auto* hit = events.Raycast(middle);
                // A hit on a child, such as the label of a button, still reaches the control. A
                // hit on anything else means that something lies over its middle.
                if (!hit || (&hit->GetNode() != &node && !hit->GetNode().IsChildOf(node)))
                    continue;
                if (!ShownUnder(node)) continue;
                controls.push_back(&node);
            }
        }
        return controls;
    }

    void CheckControls() {
        // One limit, taken from the canvas width, holds for both sides: a share of 0.08 on 1080
        // gives 86.4 units, so a 200x60 button is reported for its height.
        const float least = _s.minControlShareOfWidth * _s.canvas.x;
        for (const Node* node : _controls) {
            const Rect r = node->Transform().WorldRect();
            if (r.width + 0.01f >= least && r.height + 0.01f >= least) continue;
            const auto* text = node->GetComponentInChildren<UI::Text>(false);
            Add(Check::SmallControl, PathOf(*node), text ? text->GetText() : "",
                fmt::format("{:.0f}x{:.0f} px, below {:.0f} px", Px(r.width), Px(r.height),
                            Px(least)));
        }
    }

    // A dialog or page shows something under its title: a text, a control other than its close
    // button, or a picture that is neither its frame nor a divider.
    void CheckPanels() {
        for (const Node* panel : _s.panels) {
            // A null, inactive or wholly faded panel isn't on the screen, so its emptiness is no
            // finding.
            if (!panel || !panel->ActiveInHierarchy() || !ShownUnder(*panel)) continue;
            std::vector<const ShownText*> inside;
            for (const auto& t : _texts)
                if (t.widget->GetNode().IsChildOf(*panel) && !Trim(t.shown).empty())
                    inside.push_back(&t);
            // The title: its own text when the panel has one (none when it is blank), else the
            // topmost text.
            const ShownText* title = nullptr;
            // If the panel has a title node but it isn't among the shown texts, title stays null,
            // and HasContent then accepts any text in the panel.
            if (const Node* own = TitleNode(*panel)) {
                for (const auto* t : inside)
                    if (&t->widget->GetNode() == own) title = t;
            } else {
                // y grows upwards, so the text with the greatest upper edge is the topmost.
                for (const auto* t : inside)
                    if (!title || t->ink.yMax() > title->ink.yMax()) title = t;
            }
            if (HasContent(*panel, inside, title)) continue;
            Add(Check::Empty, PathOf(*panel), title ? title->shown : "",
                "nothing shown under its title");
        }
    }

    // A title hidden because it is blank still makes the panel a titled one: what it shows
    // below is all content.
    static const Node* TitleNode(const Node& panel) {
        // Asks for hidden nodes too, and takes the first text whose name contains "Title".
        for (auto* text : panel.GetComponentsInChildren<UI::Text>(true))
            if (text->GetNode().Name().find("Title") != std::string::npos) return &text->GetNode();
        return nullptr;
    }

    bool HasContent(const Node& panel, const std::vector<const ShownText*>& inside,
                    const ShownText* title) const {
        // Goes from the surest sign to the weakest: another text, then a control, then a picture.
        // The first one found settles it.
        for (const auto* t : inside)
            if (t != title) return true;
        for (const Node* control : _controls) {
            if (control != &panel && !control->IsChildOf(panel)) continue;
            // The names are matched by part, so a control called "Background" is passed over just
            // like "BackButton".
            if (control->Name().find("Close") != std::string::npos ||
                control->Name().find("Back") != std::string::npos)
                continue;
            return true;
        }
        // The title's lower edge. Without a title it is the top of the canvas, so a picture
        // anywhere on the screen may count.
        const float below = title ? title->ink.y : _s.canvas.y;
        // The largest area drawn in the panel, taken as its frame to measure the other pictures
        // against.
        float largest = 0;
        for (size_t i = _top; i < _drawn.size(); ++i)
            if (_drawn[i].node->IsChildOf(panel) || _drawn[i].node == &panel) {
                const Rect r = _drawn[i].node->Transform().WorldRect();
                largest = std::max(largest, r.width * r.height);
            }
        for (size_t i = _top; i < _drawn.size(); ++i) {
            const Drawn& d = _drawn[i];
            if (dynamic_cast<const UI::Text*>(d.graphic)) continue;
            if (!d.node->IsChildOf(panel)) continue;
            const Rect r = d.node->Transform().WorldRect();
            // Content lies below the title, with 1 unit of slack, and is at least 12 units on both
            // sides, so a 700x4 divider drops out.
            if (r.yMax() > below + 1 || r.height < 12 || r.width < 12) continue;
            // With a frame of 800x1000 the bar is 400000: an inner background of 780x800 is passed
            // over, a 300x300 picture counts. A lone picture is itself the largest and so never
            // counts as content.
            if (r.width * r.height > 0.5f * largest) continue;
            if (!ShownUnder(*d.node)) continue;
            return true;
        }
        return false;
    }

    Platform::Scene::SceneManager& _scenes;
    const CheckSettings& _s;
    // Filled once at the start of Run and left alone afterwards, because each ShownText points
    // into it.
    std::vector<Drawn> _drawn;
    size_t _top = 0;
    std::vector<ShownText> _texts;
    std::vector<const Node*> _controls;
    std::vector<Finding> _findings;
};

} // namespace

// Must run while the scenes hold still, as the Checker keeps pointers to their nodes until it
// returns.
std::vector<Finding> CheckScreen(Platform::Scene::SceneManager& scenes,
                                 const CheckSettings& settings) {
    return Checker(scenes, settings).Run();
}

// Joins the names from the root down to the node. Among siblings of the same name the first stays
// plain and the later ones are numbered: "Card", "Card#2", "Card#3". A root has no parent to count
// in, so it gets no number.
std::string PathOf(const Node& node) {
    std::vector<std::string> parts;
    for (const Node* n = &node; n; n = n->Parent()) {
        std::string name = n->Name();
        if (const Node* parent = n->Parent()) {
            int before = 0;
            for (const auto& sibling : parent->Children()) {
                // Counts just the siblings before this node, so adding one after it leaves its
                // path as it was.
                if (sibling.get() == n) break;
                if (sibling->Name() == name) ++before;
            }
            if (before > 0) name += "#" + std::to_string(before + 1);
        }
        parts.push_back(std::move(name));
    }
    std::string path;
    // The parts were gathered from the node upwards, so they are read backwards here.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        path += (path.empty() ? "" : "/") + *it;
    return path;
}

} // namespace Tour
