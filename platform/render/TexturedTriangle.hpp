#pragma once
// A textured triangle as SDL's software renderer draws one (SDL_RenderGeometry, a picture
// blended or added onto an a8r8g8b8 frame), to the bit: the same integer edge functions and
// top-left rule, the same texel for each pixel, the same colour modulation and blending with
// truncating divisions. SDL visits every pixel of the triangle's bounds with 64-bit divisions;
// here a row visits only its run of pixels inside the edges, steps its texel coordinates without
// dividing, and rows are drawn in any order (a frame's bands on
// several threads).

#include <cstdint>

#include "platform/render/Compositor.hpp"

namespace Platform::Render {

struct TexturedTriangle {
    // Corners in the frame in whole pixels (SDL truncates the float corners), and in the picture
    // (uv times its size, truncated).
    int x[3] = {}, y[3] = {};
    int u[3] = {}, v[3] = {};
    uint8_t r[3] = {}, g[3] = {}, b[3] = {}, a[3] = {};
    const uint8_t* rgba = nullptr; // the picture: straight RGBA rows, `width` pixels each
    int width = 0, height = 0;
    bool add = false;
};

class TriangleRaster {
public:
    // False when SDL draws nothing of it (no area, or nothing inside `clip`).
    bool Prepare(const TexturedTriangle& t, const PixelRect& clip);
    // The pixels it may touch (within the clip).
    const PixelRect& Bounds() const { return _rect; }
    // Rows [y0, y1) of it (within Bounds) onto a8r8g8b8 pixels, `stride` bytes a row.
    void DrawRows(uint32_t* pixels, int stride, int y0, int y1) const;

private:
    PixelRect _rect;
    int64_t _area = 0;
    int64_t _w0Row = 0, _w1Row = 0, _w2Row = 0; // at the first pixel of the first row
    int64_t _w0Dx = 0, _w1Dx = 0, _w2Dx = 0;    // per pixel along a row
    int64_t _w0Dy = 0, _w1Dy = 0, _w2Dy = 0;    // per row
    int _bias0 = 0, _bias1 = 0, _bias2 = 0;
    int64_t _s20x = 0, _s21x = 0, _s20y = 0, _s21y = 0; // texel differences to the third corner
    int64_t _s2xArea = 0, _s2yArea = 0;
    bool _uniform = true, _modulateColour = false, _modulateAlpha = false, _add = false;
    uint8_t _r[3] = {}, _g[3] = {}, _b[3] = {}, _a[3] = {};
    const uint8_t* _rgba = nullptr;
    int _width = 0;
    int64_t _texels = 0;
};

} // namespace Platform::Render
