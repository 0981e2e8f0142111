#pragma once
// One font file, opened twice: for shaping (HarfBuzz, in font units, independent of size) and
// for rasterizing glyphs (FreeType, at a pixel size).

#include <cstdint>
#include <memory>
#include <string>

struct hb_font_t;
struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace Platform::Text {

// The inked part of a glyph, in the units of its size, from its origin on the baseline: x to
// the right, y up (a glyph that sits on the baseline has yMin 0).
struct GlyphInk {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool Empty() const { return xMax <= xMin || yMax <= yMin; }
};

class FontFace {
public:
    // Throws std::runtime_error when the file cannot be opened.
    FontFace(FT_LibraryRec_* library, const std::string& path);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& Path() const { return _path; }
    hb_font_t* Hb() const { return _hb; }
    FT_FaceRec_* Ft() const { return _ft; }
    float UnitsPerEm() const { return _unitsPerEm; }
    // In ems (fractions of the font size): ascent above the baseline, descent below (positive).
    float Ascent() const { return _ascent; }
    float Descent() const { return _descent; }
    // In ems from the glyph's origin, y up: a box that holds every glyph of the font, for
    // telling cheaply that a glyph lies outside an area.
    float InkLeft() const { return _inkLeft; }
    float InkBottom() const { return _inkBottom; }
    float InkRight() const { return _inkRight; }
    float InkTop() const { return _inkTop; }
    bool HasGlyph(uint32_t codepoint) const;
    // What the glyph inks at `size` (empty for a space or an unknown glyph).
    GlyphInk Ink(uint32_t glyphId, float size) const;

private:
    std::string _path;
    hb_font_t* _hb = nullptr;
    FT_FaceRec_* _ft = nullptr;
    float _unitsPerEm = 1000;
    float _ascent = 1;
    float _descent = 0.3f;
    float _inkLeft = -1, _inkBottom = -1, _inkRight = 2, _inkTop = 2;
};

} // namespace Platform::Text
