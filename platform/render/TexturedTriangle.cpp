/*
 * Rasterises one textured triangle in two steps. Prepare turns the corners into three edge values
 * with their steps per pixel and per row, and DrawRows uses these both to find the covered run of
 * each row and to weight texels and colours. DrawRows must follow a Prepare that returned true,
 * because it divides by the stored area. It changes no member, so separate bands of rows can share
 * one prepared object. The picture is borrowed by pointer and must outlive the drawing.
 */
#include "platform/render/TexturedTriangle.hpp"

#include <algorithm>
#include <climits>

namespace Platform::Render {

namespace {

// x / 255 truncated, for x up to 255 * 255.
inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// C++ division truncates towards zero, so an inexact negative quotient is taken one lower: -7 / 2
// gives -3, corrected to -4.
inline int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) --q;
    return q;
}

// Corners in SDL's fixed point: half pixels.
struct Point {
    int64_t x, y;
};

// Twice the signed area of the triangle a, b, c; positive when the corners run clockwise with y
// pointing down. For (0,0), (2,0), (0,2) it is 4.
int64_t Cross(const Point& a, const Point& b, int64_t cx, int64_t cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// A pixel centre exactly on an edge counts only if the edge is a top or left one. Two triangles of
// the same winding run along a shared edge in opposite directions, so just one of them draws that
// pixel.
bool TopLeft(const Point& a, const Point& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

bool FitsInt(int64_t v) { return v >= INT_MIN && v <= INT_MAX; }

// Narrows [first, last] to the pixels i where `at + i * step >= 0`.
void Inside(int64_t at, int64_t step, int64_t& first, int64_t& last) {
    if (step == 0) {
        if (at < 0) first = last + 1;
    } else if (step > 0) {
        // Rounds up to the first i that passes: at = -5, step = 2 gives 3, where the value is 1.
        first = std::max(first, FloorDiv(-at + step - 1, step));
    } else {
        // The floor matters for a negative `at`: -1 with step -2 gives -1 and so an empty run,
        // where truncation would keep pixel 0.
        last = std::min(last, FloorDiv(at, -step));
    }
}

} // namespace

bool TriangleRaster::Prepare(const TexturedTriangle& t, const PixelRect& clip) {
    if (!t.rgba || t.width <= 0 || t.height <= 0) return false;
    Point d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = {int64_t{t.x[i]} * 2, int64_t{t.y[i]} * 2};
    int64_t area = Cross(d[0], d[1], d[2].x, d[2].y);
    if (area == 0) return false;
    const int64_t minX = std::min({d[0].x, d[1].x, d[2].x}),
                  maxX = std::max({d[0].x, d[1].x, d[2].x});
    const int64_t minY = std::min({d[0].y, d[1].y, d[2].y}),
                  maxY = std::max({d[0].y, d[1].y, d[2].y});
    // The corners were doubled, so halving is exact. Corners at 0 and 4 give a width of 4, pixels
    // 0 to 3.
    const PixelRect bounds{static_cast<int>(minX / 2), static_cast<int>(minY / 2),
                           static_cast<int>((maxX - minX) / 2),
                           static_cast<int>((maxY - minY) / 2)};
    _rect = bounds.Intersect(clip);
    if (_rect.Empty()) return false;
    // The texel coordinates reach their largest values included: those are taken one down.
    int u[3] = {t.u[0], t.u[1], t.u[2]}, v[3] = {t.v[0], t.v[1], t.v[2]};
    const int maxU = std::max({u[0], u[1], u[2]}), minU = std::min({u[0], u[1], u[2]});
    const int maxV = std::max({v[0], v[1], v[2]}), minV = std::min({v[0], v[1], v[2]});
    // The extremes were taken beforehand, so lowering one corner doesn't affect the test of the
    // next: 0, 64, 64 becomes 0, 63, 63. An axis on which all three agree is left as it is.
    for (int i = 0; i < 3; ++i) {
        if (maxU - minU > 0 && u[i] == maxU) --u[i];
        if (maxV - minV > 0 && v[i] == maxV) --v[i];
    }
    const bool clockwise = area > 0;
    if (!clockwise) area = -area;
    _area = area;
    // Edge functions stepped per pixel and per row, at pixel centres.
    _w0Dx = (d[1].y - d[2].y) * 2, _w1Dx = (d[2].y - d[0].y) * 2, _w2Dx = (d[0].y - d[1].y) * 2;
    // Moving one pixel is two half-pixel units, hence the factor 2 on the edge differences.
    _w0Dy = (d[2].x - d[1].x) * 2, _w1Dy = (d[0].x - d[2].x) * 2, _w2Dy = (d[1].x - d[0].x) * 2;
    const int64_t px = int64_t{_rect.x} * 2 + 1, py = int64_t{_rect.y} * 2 + 1;
    // Each value belongs to the corner opposite its edge, and the three add up to the area, which
    // makes them the corner weights.
    _w0Row = Cross(d[1], d[2], px, py);
    _w1Row = Cross(d[2], d[0], px, py);
    _w2Row = Cross(d[0], d[1], px, py);
    // Negating everything for the other winding lets the inside test be "not negative" in both
    // cases.
    if (!clockwise) {
        _w0Dx = -_w0Dx, _w1Dx = -_w1Dx, _w2Dx = -_w2Dx;
        _w0Dy = -_w0Dy, _w1Dy = -_w1Dy, _w2Dy = -_w2Dy;
        _w0Row = -_w0Row, _w1Row = -_w1Row, _w2Row = -_w2Row;
    }
    // The values are integers, so a bias of -1 turns "at least 0" into "above 0" for edges that
    // don't own their pixels.
    _bias0 = TopLeft(d[1], d[2], clockwise) ? 0 : -1;
    _bias1 = TopLeft(d[2], d[0], clockwise) ? 0 : -1;
    _bias2 = TopLeft(d[0], d[1], clockwise) ? 0 : -1;
    // As w2 = area - w0 - w1, the weighted sum of the texel coordinates reduces to w0 and w1 times
    // these differences, plus the third corner times the area.
    _s20x = u[0] - u[2], _s21x = u[1] - u[2];
    _s20y = v[0] - v[2], _s21y = v[1] - v[2];
    _s2xArea = int64_t{u[2]} * area;
    _s2yArea = int64_t{v[2]} * area;
    // SDL refuses what overflows its ints.
    if (!FitsInt(area) || !FitsInt(_s2xArea) || !FitsInt(_s2yArea) || !FitsInt(_w0Row) ||
        !FitsInt(_w1Row) || !FitsInt(_w2Row))
        return false;
    _uniform = true;
    _modulateColour = _modulateAlpha = false;
    for (int i = 0; i < 3; ++i) {
        _r[i] = t.r[i], _g[i] = t.g[i], _b[i] = t.b[i], _a[i] = t.a[i];
        _uniform = _uniform && t.r[i] == t.r[0] && t.g[i] == t.g[0] && t.b[i] == t.b[0] &&
                   t.a[i] == t.a[0];
        _modulateColour = _modulateColour || t.r[i] != 255 || t.g[i] != 255 || t.b[i] != 255;
        _modulateAlpha = _modulateAlpha || t.a[i] != 255;
    }
    _add = t.add;
    _rgba = t.rgba;
    _width = t.width;
    _texels = static_cast<int64_t>(t.width) * t.height;
    return true;
}

void TriangleRaster::DrawRows(uint32_t* pixels, int stride, int y0, int y1) const {
    // y0 and y1 are frame rows and may reach beyond the triangle; `pixels` is row 0 of the frame,
    // not of the band.
    const int top = std::max(_rect.y, y0), bottom = std::min(_rect.y + _rect.h, y1);
    const int64_t area = _area;
    // Texel numerators step by these per pixel; quotient and remainder are stepped instead of
    // divided (inside the triangle the numerators are not negative, so SDL's truncation and the
    // floor agree).
    const int64_t stepX = _w0Dx * _s20x + _w1Dx * _s21x, stepY = _w0Dx * _s20y + _w1Dx * _s21y;
    // The floor keeps the remainder within [0, area) even for a negative step: -3 over 10 becomes
    // quotient -1, remainder 7.
    const int64_t stepXq = FloorDiv(stepX, area), stepXr = stepX - stepXq * area;
    const int64_t stepYq = FloorDiv(stepY, area), stepYr = stepY - stepYq * area;
    for (int y = top; y < bottom; ++y) {
        // Computed from the row number rather than accumulated, so a band can start at any row.
        const int64_t row = y - _rect.y;
        const int64_t r0 = _w0Row + row * _w0Dy, r1 = _w1Row + row * _w1Dy,
                      r2 = _w2Row + row * _w2Dy;
        // The edge functions are linear along the row: the pixels inside form one run.
        int64_t first = 0, last = int64_t{_rect.w} - 1;
        Inside(r0 + _bias0, _w0Dx, first, last);
        Inside(r1 + _bias1, _w1Dx, first, last);
        Inside(r2 + _bias2, _w2Dx, first, last);
        if (first > last) continue;
        // The biases served only the edge test; the weights are taken without them.
        int64_t w0 = r0 + first * _w0Dx, w1 = r1 + first * _w1Dx, w2 = r2 + first * _w2Dx;
        const int64_t nx = w0 * _s20x + w1 * _s21x + _s2xArea;
        const int64_t ny = w0 * _s20y + w1 * _s21y + _s2yArea;
        int64_t qx = FloorDiv(nx, area), rx = nx - qx * area;
        int64_t qy = FloorDiv(ny, area), ry = ny - qy * area;
        uint32_t* d = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) +
                                                  static_cast<size_t>(y) * stride) +
                      _rect.x;
        for (int64_t i = first; i <= last; ++i) {
            // Holds the index to the last texel of the picture.
            const int64_t at = std::min(qy * _width + qx, _texels - 1);
            const uint8_t* p = _rgba + at * 4;
            uint32_t sr = p[0], sg = p[1], sb = p[2], sa = p[3];
            uint32_t mr = _r[0], mg = _g[0], mb = _b[0], ma = _a[0];
            if (!_uniform) {
                mr = static_cast<uint32_t>((w0 * _r[0] + w1 * _r[1] + w2 * _r[2]) / area);
                mg = static_cast<uint32_t>((w0 * _g[0] + w1 * _g[1] + w2 * _g[2]) / area);
                mb = static_cast<uint32_t>((w0 * _b[0] + w1 * _b[1] + w2 * _b[2]) / area);
                ma = static_cast<uint32_t>((w0 * _a[0] + w1 * _a[1] + w2 * _a[2]) / area);
            }
            if (_modulateColour) {
                sr = Div255(sr * mr), sg = Div255(sg * mg), sb = Div255(sb * mb);
            }
            if (_modulateAlpha) sa = Div255(sa * ma);
            // Multiplies the colour by the already modulated alpha, as both blend modes below
            // expect.
            if (sa < 255) {
                sr = Div255(sr * sa), sg = Div255(sg * sa), sb = Div255(sb * sa);
            }
            const uint32_t dp = d[i];
            uint32_t da = dp >> 24, dr = (dp >> 16) & 0xFF, dg = (dp >> 8) & 0xFF, db = dp & 0xFF;
            if (_add) {
                // Adding leaves the frame's alpha unchanged.
                dr = std::min(255u, sr + dr), dg = std::min(255u, sg + dg);
                db = std::min(255u, sb + db);
            } else {
                // The two parts are at most sa and 255 - sa, so no channel spills into its
                // neighbour. A source of 200 at alpha 128 over 100 gives 100 + 49 = 149.
                const uint32_t ia = 255 - sa;
                dr = sr + Div255(ia * dr), dg = sg + Div255(ia * dg), db = sb + Div255(ia * db);
                da = sa + Div255(ia * da);
            }
            d[i] = (da << 24) | (dr << 16) | (dg << 8) | db;
            w0 += _w0Dx, w1 += _w1Dx, w2 += _w2Dx;
            qx += stepXq, rx += stepXr;
            // Both remainders are below the area, so one subtraction is enough.
            if (rx >= area) rx -= area, ++qx;
            qy += stepYq, ry += stepYr;
            if (ry >= area) ry -= area, ++qy;
        }
    }
}

} // namespace Platform::Render
