#pragma once
// Rows of premultiplied a8r8g8b8 pixels composited as pixman composites them, to the bit: OVER is
// s + d*(255-sa)/255 a channel (the product rounded, the sum saturated), ADD the saturated sum.
// Ours so that the compositor's bands can run on several threads at once.

#include <cstdint>

namespace Platform::Render::Blend {

inline uint32_t MulUn8(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 0x80;
    return ((t >> 8) + t) >> 8;
}

inline uint32_t OverPixel(uint32_t s, uint32_t d) {
    const uint32_t ia = 255 - (s >> 24);
    if (ia == 0) return s;
    if (s == 0) return d;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t v = MulUn8((d >> shift) & 0xFF, ia) + ((s >> shift) & 0xFF);
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

inline uint32_t AddPixel(uint32_t s, uint32_t d) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t v = ((d >> shift) & 0xFF) + ((s >> shift) & 0xFF);
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

// `n` pixels of `d` become `p`.
void Fill(uint32_t* d, int n, uint32_t p);
// One pixel over (or added to) `n` of them.
void OverSolid(uint32_t* d, int n, uint32_t p);
void AddSolid(uint32_t* d, int n, uint32_t p);
// A row of pixels over (or added to) a row.
void Over(uint32_t* d, const uint32_t* s, int n);
void Add(uint32_t* d, const uint32_t* s, int n);
// Coverage levels (0..255) through a table of 256 pixels, over (or added to) a row; level 0 is
// the empty pixel and leaves the row as it is.
void OverLevels(uint32_t* d, const uint8_t* levels, int n, const uint32_t* table);
void AddLevels(uint32_t* d, const uint8_t* levels, int n, const uint32_t* table);

} // namespace Platform::Render::Blend
