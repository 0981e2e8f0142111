/*
 * Opens one font file through both FreeType and HarfBuzz and takes from them the measures that
 * layout needs, kept in ems so that one object serves text of different sizes. The constructor
 * either ends with both handles open or throws with neither held. The glyph queries ask the
 * HarfBuzz font, so they do not depend on the pixel size last set on the FreeType face.
 */
#include "platform/text/FontFace.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <stdexcept>

namespace Platform::Text {

FontFace::FontFace(FT_LibraryRec_* library, const std::string& path) : _path(path) {
    if (FT_New_Face(library, path.c_str(), 0, &_ft) != 0) {
        _ft = nullptr;
        throw std::runtime_error("cannot open font " + path);
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) {
        // A constructor that throws gets no destructor call, so the FreeType face is closed by
        // hand.
        FT_Done_Face(_ft);
        throw std::runtime_error("cannot read font " + path);
    }
    hb_face_t* face = hb_face_create(blob, 0);
    // The face holds its own reference to the blob, as the font does to the face, so both can be
    // released early.
    hb_blob_destroy(blob);
    _hb = hb_font_create(face);
    _unitsPerEm = static_cast<float>(hb_face_get_upem(face));
    hb_face_destroy(face);
    hb_font_set_scale(_hb, static_cast<int>(_unitsPerEm), static_cast<int>(_unitsPerEm));
    hb_font_extents_t extents{};
    if (hb_font_get_h_extents(_hb, &extents)) {
        _ascent = static_cast<float>(extents.ascender) / _unitsPerEm;
        // HarfBuzz gives the descender as negative: -300 of 1000 units becomes 0.3.
        _descent = static_cast<float>(-extents.descender) / _unitsPerEm;
    }
    const FT_BBox& box = _ft->bbox;
    // A bitmap font or an empty box keeps the wide default box.
    if (FT_IS_SCALABLE(_ft) && box.xMax > box.xMin && box.yMax > box.yMin) {
        const float em = static_cast<float>(_ft->units_per_EM);
        _inkLeft = static_cast<float>(box.xMin) / em;
        _inkBottom = static_cast<float>(box.yMin) / em;
        _inkRight = static_cast<float>(box.xMax) / em;
        _inkTop = static_cast<float>(box.yMax) / em;
    }
}

FontFace::~FontFace() {
    if (_hb) hb_font_destroy(_hb);
    if (_ft) FT_Done_Face(_ft);
}

bool FontFace::HasGlyph(uint32_t codepoint) const {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(_hb, codepoint, &glyph) != 0;
}

GlyphInk FontFace::Ink(uint32_t glyphId, float size) const {
    hb_glyph_extents_t e{};
    if (!hb_font_get_glyph_extents(_hb, glyphId, &e)) return {};
    const float scale = size / _unitsPerEm;
    // HarfBuzz gives the top-left bearing and a downward (negative) height.
    const float x0 = static_cast<float>(e.x_bearing) * scale;
    const float x1 = static_cast<float>(e.x_bearing + e.width) * scale;
    const float y0 = static_cast<float>(e.y_bearing) * scale;
    const float y1 = static_cast<float>(e.y_bearing + e.height) * scale;
    // The height is negative, so y1 lies below y0; sorting the corners gives the order Empty()
    // expects.
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

} // namespace Platform::Text
