/*
 * Turns UTF-8 text with optional markup into placed glyphs, line measures and the visible text.
 * Parse strips the tags and gives each remaining code point its attributes; LayoutText cuts that
 * list at hard breaks and hands each piece to a ParagraphLayout, which settles direction, fonts
 * and widths before it breaks lines and emits them. A line is shaped again when it is emitted,
 * because only then are its ends known. Alignment comes last, since it needs the widest line and
 * the total height. Byte offsets into the visible text tie the glyphs back to their characters.
 */
#include "platform/text/TextLayout.hpp"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Platform::Text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kObject = 0xFFFC; // stands for an inline sprite

// One visible code point with the attributes in force where it stood. Characters with hardBreak
// set separate paragraphs and are not passed into one.
struct Char {
    char32_t cp = 0;
    uint32_t offset = 0; // byte offset in the visible text
    Rgba color;
    bool hasColor = false;
    float size = 0;
    bool bold = false;
    int sprite = -1;
    bool hardBreak = false;
};

// Only `s` is lowered, so the prefix must be given in lower case. `at` must not exceed the size of
// `s`, or the unsigned subtraction would wrap.
bool StartsWithNoCase(std::string_view s, size_t at, std::string_view prefix) {
    if (s.size() - at < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = s[at + i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// Accepts a colour name in lower case or #RGB, #RRGGBB and #RRGGBBAA, with or without quotes.
// Callers must look at `ok`, because a failure also returns a colour.
Rgba ToRgba(std::string_view value, bool& ok) {
    ok = false;
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) value = value.substr(1);
    if (!value.empty() && (value.back() == '"' || value.back() == '\'')) value.remove_suffix(1);
    static const std::pair<std::string_view, uint32_t> names[] = {
        {"white", 0xFFFFFF}, {"black", 0x000000},  {"red", 0xFF0000},    {"green", 0x00FF00},
        {"blue", 0x0000FF},  {"yellow", 0xFFFF00}, {"orange", 0xFFA500}, {"purple", 0xA020F0}};
    for (auto& [name, rgb] : names)
        if (value == name) {
            ok = true;
            return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
        }
    if (value.empty() || value.front() != '#') return {};
    value.remove_prefix(1);
    if (value.size() != 6 && value.size() != 8 && value.size() != 3) return {};
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Alpha starts opaque and is overwritten by the eight-digit form alone.
    uint8_t bytes[4] = {0, 0, 0, 255};
    if (value.size() == 3) {
        for (int i = 0; i < 3; ++i) {
            const int h = hex(value[i]);
            if (h < 0) return {};
            // Multiplying by 17 doubles the digit: 8 becomes 136, which is 0x88, and f becomes
            // 255.
            bytes[i] = static_cast<uint8_t>(h * 17);
        }
    } else {
        for (size_t i = 0; i < value.size(); i += 2) {
            const int hi = hex(value[i]), lo = hex(value[i + 1]);
            if (hi < 0 || lo < 0) return {};
            bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
        }
    }
    ok = true;
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

// Reads the tags and returns the visible characters with their attributes.
std::vector<Char> Parse(std::string_view text, const LayoutSettings& settings,
                        std::string& visible) {
    std::vector<Char> chars;
    std::vector<Rgba> colors;
    std::vector<float> sizes;
    // Counts nested bold tags. A bold style counts as one level, so a lone </b> in such a text
    // switches to regular.
    int bold = settings.style == FontStyle::Bold ? 1 : 0;
    bool literal = !settings.richText;
    bool noparse = false;

    // The offset is taken before the character is appended, so it points at the character's first
    // byte in the visible text. It is not an offset into the source, which still holds the tags.
    auto push = [&](char32_t cp, int sprite = -1, bool hardBreak = false) {
        Char c;
        c.cp = cp;
        c.offset = static_cast<uint32_t>(visible.size());
        c.hasColor = !colors.empty();
        if (c.hasColor) c.color = colors.back();
        c.size = sizes.empty() ? settings.fontSize : sizes.back();
        c.bold = bold > 0;
        c.sprite = sprite;
        c.hardBreak = hardBreak;
        chars.push_back(c);
        visible += EncodeUtf8(std::u32string_view(&cp, 1));
    };

    std::vector<uint32_t> offsets;
    const std::u32string cps = DecodeUtf8(text, &offsets);
    for (size_t i = 0; i < cps.size(); ++i) {
        const char32_t cp = cps[i];
        if (cp == '\n') {
            push('\n', -1, true);
            continue;
        }
        if (cp == '<' && !literal) {
            // Tags are matched in bytes while the loop counts code points; `offsets` converts
            // between the two.
            const size_t at = offsets[i];
            const size_t close = text.find('>', at);
            // This comes before the tag handling, so inside noparse every other tag is kept as
            // text.
            if (noparse) {
                if (StartsWithNoCase(text, at, "</noparse>")) {
                    noparse = false;
                    // The closing tag has ten characters: nine are skipped here and the loop's own
                    // step takes the tenth.
                    i += 9;
                    continue;
                }
                push(cp);
                continue;
            }
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(at + 1, close - at - 1);
                // A tag that is not understood clears this, and the '<' then falls through to the
                // plain push below. The rest follows as ordinary characters, so "a < b > c"
                // appears as typed.
                bool known = true;
                auto tagIs = [&](std::string_view name) { return StartsWithNoCase(tag, 0, name); };
                if (tagIs("br") && (tag.size() == 2 || tag == "br/" || tag == "br /")) {
                    push('\n', -1, true);
                } else if (tagIs("noparse") && tag.size() == 7) {
                    noparse = true;
                } else if (tagIs("color=") || tagIs("#")) {
                    bool ok = false;
                    // With the short form the '#' belongs to the value, so the whole tag is
                    // passed; otherwise the six characters of "color=" are cut off.
                    const Rgba c = ToRgba(tagIs("#") ? tag : tag.substr(6), ok);
                    if (ok)
                        colors.push_back(c);
                    else
                        known = false;
                } else if (tagIs("/color") && tag.size() == 6) {
                    if (!colors.empty()) colors.pop_back();
                } else if (tag == "b" || tag == "B") {
                    ++bold;
                } else if (tag == "/b" || tag == "/B") {
                    if (bold > 0) --bold;
                } else if (tagIs("size=")) {
                    std::string value(tag.substr(5));
                    char* end = nullptr;
                    const float v = std::strtof(value.c_str(), &end);
                    // A percentage applies to the size now in force, so nested ones multiply: from
                    // 40, two nested 50% tags give 20 and then 10.
                    if (end && *end == '%')
                        sizes.push_back((sizes.empty() ? settings.fontSize : sizes.back()) * v /
                                        100.0f);
                    else if (end != value.c_str() && v > 0)
                        sizes.push_back(v);
                    else
                        known = false;
                } else if (tagIs("/size") && tag.size() == 5) {
                    if (!sizes.empty()) sizes.pop_back();
                } else if (tagIs("sprite")) {
                    // <sprite=3>, <sprite index=3>, <sprite="name" index=3>
                    const size_t digits = tag.find_first_of("0123456789");
                    // Without a digit there is no index and the tag stays text. A huge number is
                    // capped at 1048576, which keeps the cast to int in range.
                    if (digits == std::string_view::npos)
                        known = false;
                    else
                        push(kObject,
                             static_cast<int>(std::min(
                                 std::strtol(std::string(tag.substr(digits)).c_str(), nullptr, 10),
                                 1L << 20)));
                } else {
                    known = false;
                }
                if (known) {
                    // Skip to the code point after '>'.
                    while (i + 1 < cps.size() && offsets[i + 1] <= close)
                        ++i;
                    continue;
                }
            }
        }
        push(cp);
    }
    return chars;
}

// Spaces that may hang over the end of a line: EmitLine trims them there and Emit skips them at
// the start of the next. The no-break space U+00A0 is included, although IsBreakAfter does not
// allow a break after it.
bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x200B || c == 0x3000 || c == 0xA0;
}
// A hyphen allows a break but is not a space, so it stays visible at the end of its line.
bool IsBreakAfter(char32_t c) { return c == ' ' || c == '\t' || c == 0x200B || c == '-'; }

// Tells which characters have no script of their own and follow their neighbours when a font is
// chosen. Arabic digits and punctuation are ruled out first and count as Arabic; ASCII digits
// count as Latin. Characters above ASCII that are not listed, such as accented letters, count as
// Latin too.
bool IsNeutral(char32_t c) {
    if (IsArabicScript(c)) return false;
    if (c < 0x80)
        return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    if (c >= 0x2000 && c <= 0x206F) return true; // spaces, joiners, punctuation
    return c == kObject || c == 0xA0;
}

// Measures are already scaled to the text size. One character can yield several glyphs with the
// same charIndex, and a ligature is one glyph for several characters.
struct ShapedGlyph {
    uint32_t glyph;
    uint32_t charIndex; // index into the paragraph's chars
    float advance;
    float xOffset;
    float yOffset;
};

// One buffer per thread, reused to save allocations. The arrays read from it hold only until the
// next call of Shape on that thread.
hb_buffer_t* Buffer() {
    static thread_local hb_buffer_t* buffer = hb_buffer_create();
    return buffer;
}

// Shapes chars [start, end) of the paragraph text (the whole text is context for joining).
void Shape(const std::u32string& text, size_t start, size_t end, bool rtl, const FontFace& face,
           float size, std::vector<ShapedGlyph>& out) {
    hb_buffer_t* buf = Buffer();
    hb_buffer_clear_contents(buf);
    // Since the whole text is passed with a start and a length, the cluster values that come back
    // are indices into the paragraph, not into the run.
    hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(text.data()),
                        static_cast<int>(text.size()), static_cast<unsigned>(start),
                        static_cast<int>(end - start));
    // For right-to-left runs HarfBuzz returns the glyphs in visual order, so callers can place
    // them from left to right in both cases.
    hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    const bool arabic = std::any_of(text.begin() + start, text.begin() + end, IsArabicScript);
    hb_buffer_set_script(buf, arabic ? HB_SCRIPT_ARABIC : HB_SCRIPT_LATIN);
    hb_buffer_set_language(buf, hb_language_from_string(arabic ? "fa" : "en", -1));
    hb_shape(face.Hb(), buf, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    // Font units to text size: with 1000 units per em and size 20, an advance of 600 becomes 12.
    const float scale = size / face.UnitsPerEm();
    for (unsigned i = 0; i < count; ++i)
        out.push_back({info[i].codepoint, info[i].cluster, pos[i].x_advance * scale,
                       pos[i].x_offset * scale, pos[i].y_offset * scale});
}

// A half-open range of characters that can be shaped in one call. A sprite is a run of its own.
struct Run {
    size_t start, end; // char indices in the paragraph
    int level;
    const FontFace* face;
    float size;
    bool sprite;
};

// Lays out the text between two hard breaks. The constructor prepares everything that does not
// depend on line ends, and Emit then produces the lines. It keeps references to the settings and
// the fonts, so both must outlive it.
class ParagraphLayout {
public:
    ParagraphLayout(const std::vector<Char>& chars, size_t begin, size_t end,
                    const LayoutSettings& s, const FontLibrary& fonts)
        : _s(s), _fonts(fonts) {
        // All the per-character vectors share one index, which starts at 0 for this paragraph and
        // not at `begin`.
        for (size_t i = begin; i < end; ++i) {
            _chars.push_back(chars[i]);
            _text.push_back(chars[i].sprite >= 0 ? kObject : chars[i].cp);
        }
        // The order matters: Measure shapes runs, and runs are cut where the level or the face
        // changes.
        ComputeLevels();
        ChooseFaces();
        Measure();
    }

    // Appends this paragraph's lines, starting with the baseline after `y` (the top).
    void Emit(TextLayoutResult& out, float& y) {
        // Zero stands for no limit, and BreakLine then returns the whole rest as one line.
        const float maxWidth = _s.wrap && _s.width > 0 ? _s.width : 0;
        size_t start = 0;
        // An empty paragraph still gets a line, so two newlines in a row leave a blank line
        // between their neighbours.
        if (_chars.empty()) {
            EmitLine(out, y, 0, 0);
            return;
        }
        const size_t firstLine = out.lines.size();
        while (start < _chars.size()) {
            // BreakLine takes at least one character each time, which is what makes this loop end.
            size_t end = BreakLine(start, maxWidth);
            EmitLine(out, y, start, end);
            start = end;
            while (start < _chars.size() && IsSpace(_chars[start].cp))
                ++start;
        }
        // Every line but the paragraph's last is marked, since justification stretches wrapped
        // lines alone.
        for (size_t i = firstLine; i + 1 < out.lines.size(); ++i)
            out.lines[i].wrapped = true;
        if (_brokeWord) out.brokeWord = true;
    }

private:
    // Left-to-right text inside a right-to-left paragraph reads as an isolate of its own: a
    // paragraph with no right-to-left letter at all (an English message in a Persian dialog)
    // is laid out left to right at the next even level (so is a signed number: "+۲" keeps its
    // sign before its digits), and the left-to-right words that end
    // a paragraph keep the punctuation after them ("... failed." ends with its period, not
    // starts with it). Between right-to-left words the usual rules hold.
    void ComputeLevels() {
        const auto n = static_cast<FriBidiStrIndex>(_text.size());
        // These flat levels remain in force if the algorithm below reports a failure.
        _levels.assign(_text.size(), _s.rightToLeft ? 1 : 0);
        if (n == 0) return;
        std::vector<FriBidiCharType> types(_text.size());
        std::vector<FriBidiBracketType> brackets(_text.size());
        const auto* str = reinterpret_cast<const FriBidiChar*>(_text.data());
        fribidi_get_bidi_types(str, n, types.data());
        fribidi_get_bracket_types(str, n, types.data(), brackets.data());
        bool anyLtr = false, anyRtl = false, endsLtr = false, anyNumber = false;
        // endsLtr remembers the direction of the last strong letter. Digits and punctuation leave
        // it alone, so "failed 3." still ends left to right.
        for (const auto type : types) {
            if (type == FRIBIDI_TYPE_LTR) anyLtr = endsLtr = true;
            if (type == FRIBIDI_TYPE_EN || type == FRIBIDI_TYPE_AN) anyNumber = true;
            if (type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL) {
                anyRtl = true;
                endsLtr = false;
            }
        }
        FriBidiParType base = _s.rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
        int shift = 0;
        if (_s.rightToLeft && (anyLtr || anyNumber) && !anyRtl) {
            base = FRIBIDI_PAR_LTR;
            // Adding an even number keeps each level odd or even and so keeps its direction: 0
            // becomes 2 and 1 becomes 3.
            shift = 2;
        } else if (_s.rightToLeft && endsLtr) {
            // An invisible left-to-right mark after the text: the neutrals that end the
            // paragraph follow the left-to-right words before them.
            types.push_back(FRIBIDI_TYPE_LTR);
            brackets.push_back(FRIBIDI_NO_BRACKET);
        }
        std::vector<FriBidiLevel> levels(types.size());
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(),
                                                static_cast<FriBidiStrIndex>(types.size()), &base,
                                                levels.data()) == 0)
            return;
        // Stops at the text's own length, so the level of the added mark is dropped.
        for (size_t i = 0; i < _text.size(); ++i)
            _levels[i] = levels[i] + shift;
    }

    void ChooseFaces() {
        _faces.assign(_chars.size(), nullptr);
        // Neutral characters (spaces, punctuation) take the script of the strong one before them
        // (or after them at the start), so that a Persian phrase shapes as one run.
        std::vector<int> script(_chars.size(), -1);
        // 1 is Arabic, 0 is Latin and -1 is a neutral still to be settled.
        for (size_t i = 0; i < _chars.size(); ++i)
            if (!IsNeutral(_text[i])) script[i] = IsArabicScript(_text[i]) ? 1 : 0;
        int last = -1;
        for (size_t i = 0; i < script.size(); ++i) {
            if (script[i] >= 0)
                last = script[i];
            else if (last >= 0)
                script[i] = last;
        }
        // After the forward pass only neutrals at the very start are open, and this pass gives
        // them the script that follows: in "(abc" the bracket becomes Latin. With no strong
        // character at all, the paragraph's direction decides.
        last = _s.rightToLeft ? 1 : 0;
        for (size_t i = script.size(); i-- > 0;) {
            if (script[i] >= 0)
                last = script[i];
            else
                script[i] = last;
        }
        for (size_t i = 0; i < _chars.size(); ++i) {
            const FontStyle style = _chars[i].bold ? FontStyle::Bold : FontStyle::Regular;
            const FontFace* face =
                &_fonts.Face(script[i] == 1 ? FontScript::Arabic : FontScript::Latin, style);
            // The other script's font is tried in the same weight. If neither has the character,
            // the first choice stays and draws its missing-glyph shape.
            if (!face->HasGlyph(_text[i])) {
                const FontFace* other =
                    &_fonts.Face(script[i] == 1 ? FontScript::Latin : FontScript::Arabic, style);
                if (other->HasGlyph(_text[i])) face = other;
            }
            _faces[i] = face;
        }
    }

    std::vector<Run> Runs(size_t start, size_t end) const {
        std::vector<Run> runs;
        for (size_t i = start; i < end; ++i) {
            const bool sprite = _chars[i].sprite >= 0;
            if (!runs.empty()) {
                Run& r = runs.back();
                // Colour is not compared, so a change of colour inside a word does not cut the run
                // and Arabic letters stay joined across it. EmitLine reads the colour for each
                // glyph instead.
                if (r.level == _levels[i] && r.face == _faces[i] && r.size == _chars[i].size &&
                    !sprite && !r.sprite) {
                    r.end = i + 1;
                    continue;
                }
            }
            runs.push_back({i, i + 1, _levels[i], _faces[i], _chars[i].size, sprite});
        }
        return runs;
    }

    // The picture (kSpriteSide of the size) with a tenth of the size clear on each side, so that it
    // does not touch the letter next to it when no space stands between them.
    float SpriteAdvance(const Char& c) const { return c.size * (kSpriteSide + 0.2f); }

    // Shapes the paragraph once without line breaks and spreads the widths over its characters, so
    // that BreakLine can add them up without shaping again.
    void Measure() {
        _advance.assign(_chars.size(), 0);
        std::vector<ShapedGlyph> glyphs;
        for (const Run& run : Runs(0, _chars.size())) {
            if (run.sprite) {
                for (size_t i = run.start; i < run.end; ++i)
                    _advance[i] = SpriteAdvance(_chars[i]);
                continue;
            }
            glyphs.clear();
            Shape(_text, run.start, run.end, run.level % 2 == 1, *run.face, run.size, glyphs);
            // Glyphs of the same cluster add up on one character. In a ligature that character
            // carries the whole width and the others keep 0.
            for (auto& g : glyphs)
                _advance[std::min<size_t>(g.charIndex, _chars.size() - 1)] += g.advance;
        }
        // Characters without a width of their own, such as combining marks, get no spacing.
        // EmitLine makes the same test on glyphs.
        for (size_t i = 0; i < _chars.size(); ++i)
            if (_advance[i] > 0) _advance[i] += _s.characterSpacing;
    }

    // Returns the index after the line's last character. With a limit of 100, letters 20 wide and
    // spaces 10, "aaa bbb" stands at 70 after the space, where lastBreak becomes 4. The second b
    // brings it to 110, so 4 is returned and "bbb" moves down.
    size_t BreakLine(size_t start, float maxWidth) {
        if (maxWidth <= 0) return _chars.size();
        float width = 0;
        size_t lastBreak = 0; // index after a break opportunity
        for (size_t i = start; i < _chars.size(); ++i) {
            width += _advance[i];
            // A space may pass the limit, because it is trimmed from the line's end anyway.
            if (width > maxWidth && !IsSpace(_chars[i].cp)) {
                if (lastBreak > start) return lastBreak;
                // One word wider than the line: broken where the line ends (the widget shrinks
                // the text rather than show it so).
                _brokeWord = true;
                // Even a character wider than the line is taken when it comes first; returning
                // `start` would keep Emit from advancing.
                return i > start ? i : i + 1;
            }
            if (IsBreakAfter(_chars[i].cp)) lastBreak = i + 1;
        }
        return _chars.size();
    }

    // Appends one line for [start, end). `y` comes in as the bottom of the line before and goes
    // out as the bottom of this one.
    void EmitLine(TextLayoutResult& out, float& y, size_t start, size_t end) {
        size_t visibleEnd = end;
        while (visibleEnd > start && IsSpace(_chars[visibleEnd - 1].cp))
            --visibleEnd;

        LineInfo line;
        const FontFace& latin = _fonts.Face(FontScript::Latin, FontStyle::Regular);
        // The height starts from the base font at the base size, so a blank line or one with only
        // small text is no lower than a normal line.
        float size = _s.fontSize;
        for (size_t i = start; i < end; ++i)
            size = std::max(size, _chars[i].size);
        line.ascent = latin.Ascent() * size;
        line.descent = latin.Descent() * size;
        for (size_t i = start; i < visibleEnd; ++i) {
            line.ascent = std::max(line.ascent, _faces[i]->Ascent() * _chars[i].size);
            line.descent = std::max(line.descent, _faces[i]->Descent() * _chars[i].size);
        }
        // The spacing goes between lines, also across paragraphs, but not above the first.
        if (!out.lines.empty()) y += _s.lineSpacing;
        line.baseline = y + line.ascent;
        y = line.baseline + line.descent;

        // Runs are cut afresh for this line, since a break can fall inside a run of the paragraph.
        auto runs = Runs(start, visibleEnd);
        // Visual order of runs (reverse every maximal sequence at or above each odd level).
        int maxLevel = 0, minOdd = 255;
        for (auto& r : runs) {
            maxLevel = std::max(maxLevel, r.level);
            if (r.level % 2 == 1) minOdd = std::min(minOdd, r.level);
        }
        // Three runs A B C with levels 1, 2, 1: at level 2 B is reversed alone, at level 1 all
        // three are, which gives C B A. Without an odd level minOdd stays 255 and nothing moves.
        for (int level = maxLevel; level >= minOdd && level > 0; --level) {
            for (size_t i = 0; i < runs.size();) {
                if (runs[i].level < level) {
                    ++i;
                    continue;
                }
                size_t j = i;
                while (j < runs.size() && runs[j].level >= level)
                    ++j;
                std::reverse(runs.begin() + static_cast<long>(i),
                             runs.begin() + static_cast<long>(j));
                i = j;
            }
        }

        // The line is appended after its glyphs, so the present count is its index.
        const int lineIndex = static_cast<int>(out.lines.size());
        const size_t firstGlyph = out.glyphs.size();
        float x = 0;
        std::vector<ShapedGlyph> glyphs;
        for (const Run& run : runs) {
            if (run.sprite) {
                for (size_t i = run.start; i < run.end; ++i) {
                    PositionedGlyph g;
                    g.sprite = _chars[i].sprite;
                    g.x = x;
                    g.y = line.baseline;
                    g.size = _chars[i].size;
                    g.advance = SpriteAdvance(_chars[i]);
                    g.cluster = _chars[i].offset;
                    g.line = lineIndex;
                    g.color = _chars[i].color;
                    g.hasColor = _chars[i].hasColor;
                    out.glyphs.push_back(g);
                    x += g.advance + _s.characterSpacing;
                }
                continue;
            }
            glyphs.clear();
            Shape(_text, run.start, run.end, run.level % 2 == 1, *run.face, run.size, glyphs);
            for (auto& sg : glyphs) {
                const Char& c = _chars[std::min<size_t>(sg.charIndex, _chars.size() - 1)];
                PositionedGlyph g;
                g.face = run.face;
                g.glyphId = sg.glyph;
                g.x = x + sg.xOffset;
                // HarfBuzz offsets grow upwards while y here grows downwards, hence the minus.
                // Offsets move the drawn glyph but not the pen.
                g.y = line.baseline - sg.yOffset;
                g.size = run.size;
                g.advance = sg.advance;
                g.color = c.color;
                g.hasColor = c.hasColor;
                g.cluster = c.offset;
                g.line = lineIndex;
                out.glyphs.push_back(g);
                x += sg.advance + (sg.advance > 0 ? _s.characterSpacing : 0);
            }
        }
        // The spacing after the last glyph is taken off again: three glyphs of 10 with spacing 2
        // leave x at 36 and the width at 34.
        line.width = std::max(0.0f, x - (x > 0 ? _s.characterSpacing : 0));
        (void)firstGlyph;
        out.lines.push_back(line);
    }

    const LayoutSettings& _s;
    const FontLibrary& _fonts;
    std::vector<Char> _chars;
    std::u32string _text;
    std::vector<int> _levels;
    std::vector<const FontFace*> _faces;
    std::vector<float> _advance;
    bool _brokeWord = false;
};

} // namespace

// Takes whole Unicode blocks, presentation forms included, so Arabic digits and punctuation count
// as well as letters.
bool IsArabicScript(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
           (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF);
}

// Goes by the first letter and passes over digits, punctuation and spaces, so "12 files" gives
// false. The result is empty when the text has no letter of the ranges tested here.
std::optional<bool> FirstLetterRightToLeft(std::string_view utf8) {
    for (const char32_t c : DecodeUtf8(utf8)) {
        const bool digitOrMark = (c >= 0x0660 && c <= 0x066D) || (c >= 0x06F0 && c <= 0x06F9) ||
                                 c == 0x060C || c == 0x061B || c == 0x061F;
        // The second range is the Hebrew block.
        if ((IsArabicScript(c) && !digitOrMark) || (c >= 0x0590 && c <= 0x05FF)) return true;
        // U+00D7 and U+00F7 are the multiplication and division signs, which sit among the
        // accented letters.
        const bool latin = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7);
        if (latin) return false;
    }
    return std::nullopt;
}

// Malformed input does not stop it: a byte that starts no valid sequence becomes U+FFFD and
// decoding resumes at the next byte. `offsets`, if given, receives the starting byte of each code
// point. For C3 A9 the first byte leaves 3, and 3 * 64 + 0x29 is 0xE9.
std::u32string DecodeUtf8(std::string_view s, std::vector<uint32_t>* offsets) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t cp = kReplacement;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b >> 5) == 0x6 || (b >> 4) == 0xE || (b >> 3) == 0x1E) {
            len = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 4;
            char32_t value = b & ((len == 2) ? 0x1F : (len == 3) ? 0x0F : 0x07);
            // The length is checked before the following bytes are read, so a sequence cut off at
            // the end is not read past it.
            bool ok = i + len <= s.size();
            for (size_t k = 1; ok && k < len; ++k) {
                const auto cb = static_cast<unsigned char>(s[i + k]);
                if ((cb >> 6) != 0x2)
                    ok = false;
                else
                    value = (value << 6) | (cb & 0x3F);
            }
            // Each length has a smallest value it may carry. C0 AF would decode to 0x2F, which
            // fits in one byte, so it is refused, as are surrogates and values above 0x10FFFF.
            const char32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
            if (ok && value >= minimum && value <= 0x10FFFF &&
                !(value >= 0xD800 && value <= 0xDFFF))
                cp = value;
            else
                len = 1;
        }
        if (offsets) offsets->push_back(static_cast<uint32_t>(i));
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Expects valid code points and does not check them. U+06F2 takes two bytes: 0xC0 | 0x1B is DB and
// 0x80 | 0x32 is B2.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Makes text show literally when it is laid out as rich text. Each '<' gets a noparse pair of its
// own, so even "</noparse>" in the input comes out as characters; '>' has no meaning without a '<'
// before it and is copied as it is.
std::string EscapeMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "<noparse><</noparse>";
        else
            out += c;
    }
    return out;
}

TextLayoutResult LayoutText(std::string_view utf8, const LayoutSettings& settings,
                            const FontLibrary& fonts) {
    TextLayoutResult out;
    const std::vector<Char> chars = Parse(utf8, settings, out.visibleText);
    float y = 0;
    size_t begin = 0;
    // Runs one step past the end, so the last paragraph needs no newline after it. Empty text
    // gives one empty paragraph, and "a\n" gives a line and a blank one.
    for (size_t i = 0; i <= chars.size(); ++i) {
        if (i < chars.size() && !chars[i].hardBreak) continue;
        ParagraphLayout paragraph(chars, begin, i, settings, fonts);
        paragraph.Emit(out, y);
        begin = i + 1;
    }
    out.contentHeight = y;
    for (auto& line : out.lines)
        out.contentWidth = std::max(out.contentWidth, line.width);

    // Alignment inside the box (a box without width aligns to the widest line).
    const float boxWidth = settings.width > 0 ? settings.width : out.contentWidth;
    HorizontalAlignment h = settings.horizontal;
    // Noted before `h` is replaced below. Lines that are not stretched, such as a paragraph's
    // last, then go to the side where reading starts.
    const bool justified = h == HorizontalAlignment::Justified && settings.width > 0;
    if (h == HorizontalAlignment::Justified)
        h = settings.rightToLeft ? HorizontalAlignment::Right : HorizontalAlignment::Left;
    if (justified) {
        // Wrapped lines fill the box: the spare width goes to their spaces, left to right.
        for (size_t li = 0; li < out.lines.size(); ++li) {
            auto& line = out.lines[li];
            if (!line.wrapped) continue;
            std::vector<PositionedGlyph*> glyphs;
            for (auto& g : out.glyphs)
                if (static_cast<size_t>(g.line) == li) glyphs.push_back(&g);
            // The shift grows from left to right, so the glyphs must be visited by position; mark
            // offsets can put them out of that order.
            std::sort(glyphs.begin(), glyphs.end(), [](auto* a, auto* b) { return a->x < b->x; });
            // A glyph does not carry its character, so spaces are recognised by the byte at its
            // cluster offset.
            auto isSpace = [&](const PositionedGlyph* g) {
                return g->cluster < out.visibleText.size() && out.visibleText[g->cluster] == ' ';
            };
            const auto spaces = std::count_if(glyphs.begin(), glyphs.end(), isSpace);
            if (spaces == 0) continue;
            // With a width of 200, a line of 170 and three spaces, the gap is 10, and the glyphs
            // after each space move by 10, 20 and 30.
            const float gap = (settings.width - line.width) / static_cast<float>(spaces);
            float shift = 0;
            for (auto* g : glyphs) {
                g->x += shift;
                if (isSpace(g)) shift += gap;
            }
            // The line now fills the box, so the alignment below adds nothing to it.
            line.width = settings.width;
        }
    }
    // The share of the spare width that goes to the left of the line: a line of 120 centred in 200
    // starts at 40.
    const float hFactor = h == HorizontalAlignment::Left     ? 0
                          : h == HorizontalAlignment::Center ? 0.5f
                                                             : 1.0f;
    float vShift = 0;
    if (settings.height > 0) {
        const float vFactor = settings.vertical == VerticalAlignment::Top      ? 0
                              : settings.vertical == VerticalAlignment::Middle ? 0.5f
                                                                               : 1.0f;
        // Text taller than the box makes this negative: centred text then sticks out equally above
        // and below, and bottom-aligned text above.
        vShift = (settings.height - out.contentHeight) * vFactor;
    }
    for (auto& g : out.glyphs) {
        g.x += (boxWidth - out.lines[static_cast<size_t>(g.line)].width) * hFactor;
        g.y += vShift;
    }
    // Baselines move with the glyphs so that the two still agree.
    for (auto& line : out.lines)
        line.baseline += vShift;
    return out;
}

} // namespace Platform::Text
