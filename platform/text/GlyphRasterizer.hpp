#pragma once
// Glyph coverage bitmaps from FreeType, cached by face, glyph and pixel size. Whoever keeps one
// for long bounds it by Bytes() and Clear() (a text that grows meets a new size every frame).

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "platform/text/FontFace.hpp"

namespace Platform::Text {

struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;                  // pixels from the origin to the bitmap's left edge
    int top = 0;                   // pixels from the baseline up to the bitmap's top edge
    std::vector<uint8_t> coverage; // width * height, rows top down
};

class GlyphRasterizer {
public:
    const GlyphBitmap& Get(const FontFace& face, uint32_t glyphId, int pixelSize);
    size_t CachedCount() const { return _cache.size(); }
    // Coverage and bookkeeping held, about.
    size_t Bytes() const { return _bytes; }
    // Every bitmap handed out so far is gone after it.
    void Clear() {
        _cache.clear();
        _bytes = 0;
    }

private:
    std::map<std::tuple<const FontFace*, uint32_t, int>, GlyphBitmap> _cache;
    size_t _bytes = 0;
};

} // namespace Platform::Text
