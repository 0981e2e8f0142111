/*
 * Renders a glyph at a whole pixel size on first request and serves it from a map afterwards. The
 * key holds the face's address, so a face has to outlive its entries.
 */
#include "platform/text/GlyphRasterizer.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

namespace Platform::Text {

const GlyphBitmap& GlyphRasterizer::Get(const FontFace& face, uint32_t glyphId, int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    const auto key = std::make_tuple(&face, glyphId, pixelSize);
    auto it = _cache.find(key);
    if (it != _cache.end()) return it->second;

    GlyphBitmap out;
    FT_Face ft = face.Ft();
    // The face is shared between sizes, so the size is set before each load. A failure leaves an
    // empty bitmap, which is cached too and not tried again.
    if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixelSize)) == 0 &&
        FT_Load_Glyph(ft, glyphId, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0 &&
        FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = ft->glyph->bitmap;
        out.width = static_cast<int>(bm.width);
        out.height = static_cast<int>(bm.rows);
        out.left = ft->glyph->bitmap_left;
        out.top = ft->glyph->bitmap_top;
        out.coverage.resize(static_cast<size_t>(out.width) * out.height);
        // FreeType's rows may be padded to a pitch wider than the glyph; copying row by row packs
        // them.
        for (int y = 0; y < out.height; ++y)
            std::memcpy(out.coverage.data() + static_cast<size_t>(y) * out.width,
                        bm.buffer + y * bm.pitch, static_cast<size_t>(out.width));
    }
    // A map node and the bitmap's header beside its coverage.
    _bytes += out.coverage.size() + sizeof(GlyphBitmap) + 4 * sizeof(void*) + sizeof(key);
    return _cache.emplace(key, std::move(out)).first->second;
}

} // namespace Platform::Text
