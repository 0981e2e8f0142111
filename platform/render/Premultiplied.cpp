#include "platform/render/Premultiplied.hpp"

#include <array>
#include <cstdlib>

namespace Platform::Render {

namespace {

// pixman's rounded a*b/255.
constexpr int MulUn8(int a, int b) {
    const int t = a * b + 0x80;
    return ((t >> 8) + t) >> 8;
}

// For SDL's unmodulated blend, per alpha: whether pixman's destination term comes closer to
// SDL's (d*(255-a)) >> 8 with the alpha one level up, or with the source term one level down
// (both stay within one level; the better one errs as often above as below).
const std::array<bool, 256>& PlainAlphaUp() {
    static const std::array<bool, 256> up = [] {
        std::array<bool, 256> out{};
        for (int a = 1; a < 255; ++a) {
            int up = 0, down = 0;
            for (int d = 0; d < 256; ++d) {
                const int sdl = (d * (255 - a)) >> 8;
                up += MulUn8(d, 254 - a) - sdl;
                down += MulUn8(d, 255 - a) - sdl - 1;
            }
            out[a] = std::abs(up) <= std::abs(down);
        }
        return out;
    }();
    return up;
}

constexpr uint32_t Pack(unsigned a, unsigned r, unsigned g, unsigned b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

} // namespace

uint32_t PremultipliedPixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a, const Modulation& m) {
    // The source term is SDL's (or one lower); the alpha, one level up, makes pixman's rounded
    // destination term d*(254-a)/255 fall within one level of SDL's, about as often above as below.
    if (!m.add && m.Identity()) {
        if (a == 0) return 0;
        if (a == 255) return Pack(255, r, g, b);
        const unsigned pr = (r * a) >> 8, pg = (g * a) >> 8, pb = (b * a) >> 8;
        if (PlainAlphaUp()[a] || pr == 0 || pg == 0 || pb == 0) return Pack(a + 1u, pr, pg, pb);
        return Pack(a, pr - 1, pg - 1, pb - 1);
    }
    unsigned sr = r * m.r / 255u, sg = g * m.g / 255u, sb = b * m.b / 255u;
    const unsigned sa = a * m.a / 255u;
    if (sa < 255) {
        sr = sr * sa / 255u;
        sg = sg * sa / 255u;
        sb = sb * sa / 255u;
    }
    // Adding ignores alpha.
    return Pack(!m.add && sa > 0 && sa < 255 ? sa + 1 : sa, sr, sg, sb);
}

void PremultiplyRgba(const uint8_t* rgba, size_t count, const Modulation& m, uint32_t* out) {
    for (size_t i = 0; i < count; ++i, rgba += 4)
        out[i] = PremultipliedPixel(rgba[0], rgba[1], rgba[2], rgba[3], m);
}

void PremultiplyCoverage(const uint8_t* coverage, size_t count, uint8_t r, uint8_t g, uint8_t b,
                         const Modulation& m, uint32_t* out) {
    // Coverage repeats a lot (mostly 0 and 255): one pixel per level, looked up.
    std::array<uint32_t, 256> levels;
    for (int c = 0; c < 256; ++c)
        levels[c] = PremultipliedPixel(r, g, b, static_cast<uint8_t>(c), m);
    for (size_t i = 0; i < count; ++i)
        out[i] = levels[coverage[i]];
}

} // namespace Platform::Render
