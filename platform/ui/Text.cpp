/*
 * Turns a string and its settings into a cached glyph layout and draws that layout. The setters
 * clear the cache when an input changes, and the const Layout() rebuilds it on the next use, or
 * when the node's size has changed. A rebuild runs in a fixed order: full size, auto size, whole
 * words, ellipsis; each step starts from the _layout and _usedSize the one before left. The
 * readers of the result, Draw included, call Layout() first, so they see the same state.
 */
#include "platform/ui/Text.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/TextCut.hpp"
#include "platform/text/TextLayout.hpp"

namespace Platform::UI {

namespace TextLib = ::Platform::Text;

Text::Text() { SetRaycastTarget(false); }

// Setting the same text again keeps the layout and the glyph effects. A new text drops the
// effects, since their indexes refer to the glyphs of the old one.
void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    _glyphEffects.clear();
    Invalidate();
}

// Equal values return early, so a setter called on every frame does not cost a new layout each
// time. Glyph effects are kept here, unlike in SetText.
#define ZELK_TEXT_SETTER(Name, field, Type)                                                        \
    void Text::Name(Type value) {                                                                  \
        if (_settings.field == value) return;                                                      \
        _settings.field = value;                                                                   \
        Invalidate();                                                                              \
    }
ZELK_TEXT_SETTER(SetFontSize, fontSize, float)
ZELK_TEXT_SETTER(SetStyle, style, FontStyle)
ZELK_TEXT_SETTER(SetRightToLeft, rightToLeft, bool)
ZELK_TEXT_SETTER(SetRichText, richText, bool)
ZELK_TEXT_SETTER(SetWordWrap, wrap, bool)
ZELK_TEXT_SETTER(SetCharacterSpacing, characterSpacing, float)
ZELK_TEXT_SETTER(SetLineSpacing, lineSpacing, float)
#undef ZELK_TEXT_SETTER

void Text::SetAlignment(HorizontalAlignment h, VerticalAlignment v) {
    if (_settings.horizontal == h && _settings.vertical == v) return;
    _settings.horizontal = h;
    _settings.vertical = v;
    Invalidate();
}

void Text::SetAutoSize(bool on, float minSize) {
    _autoSize = on;
    _minSize = minSize;
    Invalidate();
}

void Text::SetEllipsis(bool on) {
    if (_ellipsis == on) return;
    _ellipsis = on;
    Invalidate();
}

// Layout() has to run before _cut is read, because it is what fills or clears it. An empty _cut
// means the whole text is shown.
const std::string& Text::ShownText() const {
    Layout();
    return _cut.empty() ? _text : _cut;
}

const TextLib::TextLayoutResult& Text::Layout() const {
    const Vector2 box = Transform().Size();
    // Comparing the box as well as the flag means that resizing the node needs no call to
    // Invalidate.
    if (_layoutValid && box == _layoutBox) return _layout;
    TextLib::LayoutSettings s = _settings;
    s.width = box.x;
    s.height = box.y;
    _layout = TextLib::LayoutText(_text, s);
    _usedSize = s.fontSize;
    _cut.clear();
    if (_autoSize) {
        auto fits = [&](const TextLib::TextLayoutResult& l) {
            // Half a unit of slack absorbs rounding: a box 100 wide accepts content up to 100.5.
            return l.contentHeight <= box.y + 0.5f && l.contentWidth <= box.x + 0.5f;
        };
        if (!fits(_layout)) {
            // Largest size that fits, by halving the interval.
            float lo = std::min(_minSize, _settings.fontSize), hi = _settings.fontSize;
            TextLib::TextLayoutResult best;
            bool haveBest = false;
            // Seven halvings leave 1/128 of the interval: from 12 to 40 the first try is 26 and
            // the result is within about 0.22 of the limit. `lo` is the largest size seen to fit,
            // or the minimum while none has.
            for (int i = 0; i < 7; ++i) {
                s.fontSize = (lo + hi) / 2;
                auto attempt = TextLib::LayoutText(_text, s);
                if (fits(attempt)) {
                    lo = s.fontSize;
                    best = std::move(attempt);
                    haveBest = true;
                } else {
                    hi = s.fontSize;
                }
            }
            // No tried size fitted, so `lo` is still the minimum. The text is laid out at that
            // size even if it overflows the box.
            if (!haveBest) {
                s.fontSize = lo;
                best = TextLib::LayoutText(_text, s);
            }
            _layout = std::move(best);
            _usedSize = lo;
        }
    }
    if (_layout.brokeWord) ShrinkToWholeWords(s);
    // Limited to plain text on one line, as the cut counts characters and would count those of
    // tags too. A box without width is left uncut.
    if (_ellipsis && !_settings.wrap && !_settings.richText && box.x > 0 &&
        _layout.contentWidth > box.x + 0.5f) {
        // After the auto size search `s` holds the last size tried, which may be one that did not
        // fit, so the chosen size is put back.
        s.fontSize = _usedSize;
        CutToWidth(s, box.x);
    }
    _layoutBox = box;
    _layoutValid = true;
    return _layout;
}

// Lines break between words: a word wider than the box makes the text smaller, down to half its
// size, rather than be cut in two.
void Text::ShrinkToWholeWords(TextLib::LayoutSettings s) const {
    // The half is taken from the size that auto sizing left, so the result can be below _minSize:
    // a text already at 12 may go down to 6.
    float lo = _usedSize * 0.5f, hi = _usedSize;
    s.fontSize = lo;
    auto smallest = TextLib::LayoutText(_text, s);
    // If a word breaks even at half size, that layout is kept with the word broken, and the search
    // is skipped.
    if (smallest.brokeWord) {
        _layout = std::move(smallest);
        _usedSize = lo;
        return;
    }
    // `best` starts as a layout known to keep its words whole, so it matches `lo` throughout the
    // search. From 40 the range is 20 to 40, and the first try is 30.
    auto best = std::move(smallest);
    for (int i = 0; i < 7; ++i) {
        s.fontSize = (lo + hi) / 2;
        auto attempt = TextLib::LayoutText(_text, s);
        if (attempt.brokeWord) {
            hi = s.fontSize;
        } else {
            lo = s.fontSize;
            best = std::move(attempt);
        }
    }
    _layout = std::move(best);
    _usedSize = lo;
}

// The most characters that fit with the ellipsis, by halving the interval (a shorter cut is
// never wider).
void Text::CutToWidth(TextLib::LayoutSettings s, float width) const {
    size_t characters = 0;
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so a Persian letter of two bytes counts
    // once.
    for (unsigned char c : _text)
        if ((c & 0xC0) != 0x80) ++characters;
    // `hi` starts at the full length, already known to be too wide. If six of ten characters fit,
    // the tries are 5 (fits), 7 (too wide) and 6 (fits), and the loop stops with 6 and 7.
    size_t lo = 1, hi = characters; // `lo` characters fit (the ellipsis alone at worst)
    std::string best = ::Platform::Core::CutText(_text, 1);
    auto bestLayout = TextLib::LayoutText(best, s);
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        std::string cut = ::Platform::Core::CutText(_text, mid);
        auto attempt = TextLib::LayoutText(cut, s);
        if (attempt.contentWidth <= width + 0.5f) {
            lo = mid;
            best = std::move(cut);
            bestLayout = std::move(attempt);
        } else {
            hi = mid;
        }
    }
    // From here the layout belongs to the cut text, so glyph counts and effect indexes follow the
    // cut form, not _text.
    _cut = std::move(best);
    _layout = std::move(bestLayout);
}

float Text::UsedFontSize() const {
    Layout();
    return _usedSize;
}

size_t Text::GlyphCount() const { return Layout().glyphs.size(); }

// Gaps below `index` are filled with neutral effects. An index past the last glyph is stored but
// has no effect in Draw.
void Text::SetGlyphEffect(size_t index, const GlyphEffect& effect) {
    if (_glyphEffects.size() <= index) _glyphEffects.resize(index + 1);
    _glyphEffects[index] = effect;
}

Vector2 Text::PreferredSize() const {
    // Unwrapped width, and the height at the current width; both kept until the text changes.
    if (!_unwrappedValid) {
        // Measured on a copy with wrapping off and at the set font size, so auto size and the
        // ellipsis do not influence the preferred width.
        TextLib::LayoutSettings s = _settings;
        s.width = 0;
        s.height = 0;
        s.wrap = false;
        const auto unwrapped = TextLib::LayoutText(_text, s);
        _unwrappedWidth = unwrapped.contentWidth;
        _unwrappedHeight = unwrapped.contentHeight;
        _unwrappedValid = true;
    }
    if (!_settings.wrap) return {_unwrappedWidth, _unwrappedHeight};
    // The wrapped height comes from the real layout, so it depends on the node's current width and
    // on any shrinking done there.
    return {_unwrappedWidth, Layout().contentHeight};
}

bool Text::HitTest(Vector2 world) const { return Graphic::HitTest(world); }

void Text::Draw(DrawList& list, float groupAlpha) const {
    const auto& layout = Layout();
    if (layout.glyphs.empty()) return;
    const Rect r = Transform().LocalRect();
    const Render::Affine m = Transform().LocalToWorld();
    const Vector2 axisX = m.ApplyVector({1, 0});
    const Vector2 axisY = m.ApplyVector({0, 1});
    const Color base = DrawColor(groupAlpha);
    for (size_t i = 0; i < layout.glyphs.size(); ++i) {
        const auto& g = layout.glyphs[i];
        Color c = base;
        // A colour from the markup replaces the base colour, and an effect's colour replaces both.
        // The base alpha is multiplied in each time, so fading still works: a half opaque tag
        // colour under a base alpha of 0.5 gives about 0.25.
        if (g.hasColor)
            c = Color(g.color.r / 255.0f, g.color.g / 255.0f, g.color.b / 255.0f,
                      g.color.a / 255.0f * base.a);
        // Layout y grows downwards from the top edge while local y grows upwards: with yMax 20, a
        // glyph at y 30 lands at -10.
        Vector2 local{r.xMin() + g.x, r.yMax() - g.y};
        float scale = 1;
        if (i < _glyphEffects.size()) {
            const auto& e = _glyphEffects[i];
            if (e.color) c = Color(e.color->r, e.color->g, e.color->b, e.color->a * base.a);
            c.a *= e.alpha;
            local += e.offset;
            scale = e.scale;
            if (scale != 1) {
                // Scale about the glyph's middle rather than its origin.
                const Vector2 mid{g.advance / 2, g.size * 0.35f};
                // With the middle at x 10 and scale 1.5 the origin moves by -5, and -5 + 15 puts
                // the middle back at 10.
                local += mid - mid * scale;
            }
        }
        if (c.a <= 0.001f) continue;
        if (g.sprite >= 0) {
            // The number comes from the text and may have no picture. The glyph is then skipped,
            // but the space the layout gave it stays.
            if (static_cast<size_t>(g.sprite) >= _sprites.size() || !_sprites[g.sprite]) continue;
            const float side = g.size * Platform::Text::kSpriteSide * scale;
            // Centres the picture in its advance and lowers it a little below the glyph origin: an
            // advance of 30 and a side of 24 leave 3 on the left.
            const Vector2 bottom =
                local + Vector2{(g.advance * scale - side) / 2, -g.size * 0.22f * scale};
            const Render::Quad q{{m.Apply(bottom), m.Apply(bottom + Vector2{0, side}),
                                  m.Apply(bottom + Vector2{side, side}),
                                  m.Apply(bottom + Vector2{side, 0})}};
            // Pictures keep their own colours; only the alpha of the text colour carries over.
            Color sc = Color::White();
            sc.a = c.a;
            list.AddQuad(q, sc, _sprites[g.sprite]->GetBitmap().get());
            continue;
        }
        Render::GlyphItem item;
        item.face = g.face;
        item.glyphId = g.glyphId;
        item.size = g.size * scale;
        item.origin = m.Apply(local);
        item.axisX = axisX;
        item.axisY = axisY;
        item.color = c;
        list.AddGlyph(item);
    }
}

std::string Text::EscapeMarkup(std::string_view text) { return TextLib::EscapeMarkup(text); }

} // namespace Platform::UI
