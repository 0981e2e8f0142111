#pragma once
// RGBA colour with float channels in 0..1, as the widgets and tweens handle it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Platform::Render {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color FromRgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // 0xRRGGBB or 0xRRGGBBAA written as a number.
    static constexpr Color Hex(uint32_t rgb) {
        return FromRgba8(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255);
    }
    // "#RRGGBB", "#RRGGBBAA", "RRGGBB" or a few names ("red", "white"...).
    static std::optional<Color> Parse(std::string_view text);

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
    // Channels as bytes, clamped.
    uint8_t R8() const { return ToByte(r); }
    uint8_t G8() const { return ToByte(g); }
    uint8_t B8() const { return ToByte(b); }
    uint8_t A8() const { return ToByte(a); }
    constexpr bool operator==(const Color&) const = default;

private:
    static uint8_t ToByte(float v) {
        const float c = v < 0 ? 0 : (v > 1 ? 1 : v);
        return static_cast<uint8_t>(c * 255.0f + 0.5f);
    }
};

} // namespace Platform::Render
