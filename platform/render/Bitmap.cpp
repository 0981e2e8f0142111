/*
 * Holds the pixel work behind Bitmap: making one, reading, writing and blending single pixels,
 * resizing, and going to and from PNG files. The pixel buffer is width x height x 4 bytes, which
 * the constructors establish and the index sums rely on. Editing pixels here does not raise the
 * version, so a caller that edits a bitmap already in use calls MarkChanged afterwards.
 */
#include "platform/render/Bitmap.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Platform::Render {

uint64_t Bitmap::NextId() {
    // Atomic, so bitmaps made on different threads still get different numbers; the first is 1.
    static std::atomic<uint64_t> next{1};
    return next++;
}

Bitmap::Bitmap(int width, int height, Color fill)
    : _width(std::max(0, width)), _height(std::max(0, height)),
      _pixels(static_cast<size_t>(_width) * _height * 4) {
    // Converted to bytes once, then copied to each pixel.
    const uint8_t px[4] = {fill.R8(), fill.G8(), fill.B8(), fill.A8()};
    for (size_t i = 0; i < _pixels.size(); i += 4)
        std::memcpy(&_pixels[i], px, 4);
}

Bitmap::Bitmap(int width, int height, std::vector<uint8_t> pixels)
    : _width(std::max(0, width)), _height(std::max(0, height)), _pixels(std::move(pixels)) {
    // Compared after negative sizes became 0, so a negative width is accepted only with an empty
    // buffer.
    if (_pixels.size() != static_cast<size_t>(_width) * _height * 4)
        throw std::invalid_argument("bitmap pixels do not fit its size");
}

Color Bitmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
    const uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    return Color::FromRgba8(p[0], p[1], p[2], p[3]);
}

void Bitmap::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    p[0] = c.R8(), p[1] = c.G8(), p[2] = c.B8(), p[3] = c.A8();
}

void Bitmap::BlendPixel(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    // Coverage scales the colour's own alpha: alpha 0.5 at coverage 0.5 blends as 0.25.
    const float sa = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (sa <= 0) return;
    uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    const float da = p[3] / 255.0f;
    const float oa = sa + da * (1 - sa);
    auto mix = [&](float s, uint8_t d) {
        // Dividing by the resulting alpha keeps the stored colour straight. Opaque white at
        // coverage 0.5 over opaque black gives sa 0.5, oa 1 and a channel of 0.5, stored as 128.
        const float v = oa > 0 ? (s * sa + d / 255.0f * da * (1 - sa)) / oa : 0;
        return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    p[0] = mix(c.r, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.b, p[2]);
    p[3] = static_cast<uint8_t>(oa * 255.0f + 0.5f);
}

Bitmap Bitmap::Resized(int width, int height) const {
    Bitmap out(width, height);
    if (Empty() || out.Empty()) return out;
    const float sx = static_cast<float>(_width) / width, sy = static_cast<float>(_height) / height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            float weight = 0;
            auto add = [&](int px, int py, float w) {
                // Samples past an edge repeat the edge pixel.
                px = std::clamp(px, 0, _width - 1);
                py = std::clamp(py, 0, _height - 1);
                const uint8_t* p = &_pixels[(static_cast<size_t>(py) * _width + px) * 4];
                const float a = p[3] / 255.0f * w;
                acc[0] += p[0] * a, acc[1] += p[1] * a, acc[2] += p[2] * a, acc[3] += a;
                weight += w;
            };
            // Averaging needs both axes to shrink or stay; if either grows, both are interpolated.
            if (sx >= 1 && sy >= 1) {
                // Each output pixel takes at least one source pixel. From 5 wide to 2, sx is 2.5:
                // the first covers columns 0 and 1, the second 2 to 4.
                const int x0 = static_cast<int>(x * sx),
                          x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
                const int y0 = static_cast<int>(y * sy),
                          y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
                for (int py = y0; py < y1; ++py)
                    for (int px = x0; px < x1; ++px)
                        add(px, py, 1);
            } else {
                // Maps pixel centres to pixel centres. At double size, x 0 gives fx -0.25, so
                // columns -1 and 0 weigh 0.25 and 0.75, both clamped to column 0.
                const float fx = (x + 0.5f) * sx - 0.5f, fy = (y + 0.5f) * sy - 0.5f;
                const int ix = static_cast<int>(std::floor(fx)),
                          iy = static_cast<int>(std::floor(fy));
                const float tx = fx - ix, ty = fy - iy;
                add(ix, iy, (1 - tx) * (1 - ty));
                add(ix + 1, iy, tx * (1 - ty));
                add(ix, iy + 1, (1 - tx) * ty);
                add(ix + 1, iy + 1, tx * ty);
            }
            uint8_t* o = out.Data() + (static_cast<size_t>(y) * width + x) * 4;
            const float alpha = weight > 0 ? acc[3] / weight : 0;
            // Colour is divided by the summed alpha, not the weight, so transparent neighbours do
            // not darken it.
            for (int k = 0; k < 3; ++k)
                o[k] = acc[3] > 0
                           ? static_cast<uint8_t>(std::clamp(acc[k] / acc[3], 0.0f, 255.0f) + 0.5f)
                           : 0;
            o[3] = static_cast<uint8_t>(std::clamp(alpha * 255.0f, 0.0f, 255.0f) + 0.5f);
        }
    }
    return out;
}

bool Bitmap::SavePng(const std::string& path) const {
    if (Empty()) return false;
    return stbi_write_png(path.c_str(), _width, _height, 4, _pixels.data(), Pitch()) != 0;
}

Bitmap Bitmap::LoadPng(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels gives RGBA rows whatever the file stores, so they match the bitmap's
    // layout.
    stbi_uc* rgba = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!rgba) return {};
    Bitmap out(width, height);
    std::memcpy(out.Data(), rgba, static_cast<size_t>(out.Pitch()) * height);
    stbi_image_free(rgba);
    return out;
}

} // namespace Platform::Render
