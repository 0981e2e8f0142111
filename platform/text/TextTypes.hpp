#pragma once
// Settings and results of laying out a text: what the text widgets pass in and draw from.

#include <cstdint>
#include <string>
#include <vector>

namespace Platform::Text {

// A colour from a rich-text tag (straight alpha).
struct Rgba {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba&) const = default;
};

enum class HorizontalAlignment { Left, Center, Right, Justified };
enum class VerticalAlignment { Top, Middle, Bottom };
enum class FontStyle { Regular, Bold };

struct LayoutSettings {
    float fontSize = 36;
    FontStyle style = FontStyle::Regular;
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    // The paragraph direction: right to left for Persian texts (digits and Latin runs inside
    // still read left to right).
    bool rightToLeft = false;
    // Tags (<color>, <br>, <sprite=N>, <b>, <size>) are read; off for texts from users.
    bool richText = true;
    bool wrap = true;
    // Extra space after every glyph and between lines, in the text's units.
    float characterSpacing = 0;
    float lineSpacing = 0;
    // The box; a width of 0 or less never wraps.
    float width = 0;
    float height = 0;
    bool operator==(const LayoutSettings&) const = default;
};

class FontFace;

// An inline sprite is drawn as a square this share of the font size across, centred in its
// advance.
inline constexpr float kSpriteSide = 1.1f;

// One glyph placed in the box. Box coordinates: origin at the box's top-left corner, x to the
// right, y downwards; (x, y) is the glyph's origin on its baseline.
struct PositionedGlyph {
    const FontFace* face = nullptr; // null for an inline sprite
    uint32_t glyphId = 0;
    float x = 0;
    float y = 0;
    float size = 0;    // font size the glyph was shaped at
    float advance = 0; // horizontal extent (sprites: the picture and the room on its sides)
    Rgba color;
    bool hasColor = false; // a tag coloured it; otherwise the widget's colour applies
    int sprite = -1;       // inline sprite index
    uint32_t cluster = 0;  // byte offset of its character in the visible text
    int line = 0;
};

struct LineInfo {
    float baseline = 0; // y of the baseline in box coordinates
    float width = 0;    // the line's advance width
    float ascent = 0;
    float descent = 0;
    bool wrapped = false; // broken by wrapping, not at its paragraph's end (justified lines)
};

struct TextLayoutResult {
    std::vector<PositionedGlyph> glyphs; // in visual order, line by line
    std::vector<LineInfo> lines;
    float contentWidth = 0;  // widest line
    float contentHeight = 0; // all lines
    std::string visibleText; // the text with the tags taken out
    // A word wider than the box was broken inside (lines otherwise break after spaces and
    // hyphens only).
    bool brokeWord = false;
};

} // namespace Platform::Text
