#pragma once
// Premultiplied a8r8g8b8 pixels for pixman's OVER and ADD (the compositor's, Blend.hpp), chosen so
// that they give, within one level a channel, what SDL's software blitters gave for the same
// source, colour modulation and destination (frames kept their look when pixman's compositing
// took over from SDL's). SDL blends a pixel
// without modulation as (s*a >> 8) + (d*(255-a) >> 8), and a modulated one by truncated divisions
// by 255; pixman divides by 255 with rounding. Where translucent edges lie over each other the
// differences of the layers can add up to two levels.

#include <cstddef>
#include <cstdint>

namespace Platform::Render {

// The colour a copy is modulated by (SDL's colour and alpha mod), and how it lands.
struct Modulation {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool add = false;
    bool Identity() const { return r == 255 && g == 255 && b == 255 && a == 255; }
    uint32_t Packed() const {
        return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    }
};

uint32_t PremultipliedPixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a, const Modulation& m);
// Straight RGBA bytes (a bitmap's rows) into premultiplied pixels.
void PremultiplyRgba(const uint8_t* rgba, size_t count, const Modulation& m, uint32_t* out);
// One colour at each coverage (shape masks, glyphs).
void PremultiplyCoverage(const uint8_t* coverage, size_t count, uint8_t r, uint8_t g, uint8_t b,
                         const Modulation& m, uint32_t* out);

} // namespace Platform::Render
