#pragma once
// Coverage of the shapes the renderer draws as masks: the per-pixel formulas the painter fills
// with (shared, so that a mask made here equals one painted), and a shape's coverage kept as runs
// per row, each distinct row once (a rounded rectangle's middle rows are alike, and every shape's
// lower half mirrors its upper half).

#include <cmath>
#include <cstdint>
#include <span>
#include <tuple>
#include <vector>

#include "platform/render/DrawList.hpp"
#include "platform/render/Geometry.hpp"

namespace Platform::Render {

namespace CoverageAt {

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// The distance from a rounded rectangle's straight middle along y (the rectangle's half height
// less the radius taken off): rows where it is -0.5 or less all cover alike.
inline float RoundedRectRowOffset(float py, const Rect& r, float radius) {
    return std::fabs(py - r.Center().y) - (r.height / 2 - radius);
}
// Signed distance to a rounded rectangle (negative inside).
inline float RoundedRectDistance(Vector2 p, const Rect& r, float radius) {
    const Vector2 c = r.Center();
    const float hx = r.width / 2 - radius, hy = r.height / 2 - radius;
    const float qx = std::fabs(p.x - c.x) - hx, qy = std::fabs(p.y - c.y) - hy;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}
// `radius` no more than half the rectangle's width and height.
inline float RoundedRect(Vector2 p, const Rect& r, float radius) {
    return Clamp01(0.5f - RoundedRectDistance(p, r, radius));
}
inline float Ellipse(Vector2 p, Vector2 center, Vector2 radii) {
    const float k = std::min(radii.x, radii.y);
    const float nx = (p.x - center.x) / radii.x, ny = (p.y - center.y) / radii.y;
    return Clamp01((1 - std::sqrt(nx * nx + ny * ny)) * k + 0.5f);
}
// A circle's outline `width` thick.
inline float Ring(Vector2 p, Vector2 center, float radius, float width) {
    return Clamp01(width / 2 + 0.5f - std::fabs((p - center).Length() - radius));
}
// The 0..255 level a painted mask keeps for a coverage (what blending white over nothing leaves).
inline uint8_t Level(float coverage) {
    return coverage > 0 ? static_cast<uint8_t>(coverage * 255.0f + 0.5f) : 0;
}

} // namespace CoverageAt

// A shape's coverage as the renderer paints it: kind, pixel size, corner radius in pixels and
// ring thickness in thousandths of the radius.
struct ShapeKey {
    MaskShape shape = MaskShape::Rectangle;
    int width = 0, height = 0, radius = 0, thickness = 0;
    float ring = 0; // the thickness the first of them was painted with (not part of the key)
    auto Tie() const {
        return std::make_tuple(static_cast<int>(shape), width, height, radius, thickness);
    }
    bool operator<(const ShapeKey& o) const { return Tie() < o.Tie(); }
};

class ShapeCoverage {
public:
    // A stretch of a row's covered pixels, [x0, x1); `full` when every one of them is 255.
    struct Run {
        int x0 = 0, x1 = 0;
        bool full = false;
    };

    explicit ShapeCoverage(const ShapeKey& key);

    int Width() const { return _width; }
    int Height() const { return _height; }
    // The row's levels (Width() of them) and its covered stretches, left to right.
    const uint8_t* Row(int y) const {
        return _levels.data() + static_cast<size_t>(_rowOf[static_cast<size_t>(y)]) * _width;
    }
    std::span<const Run> Runs(int y) const {
        const uint32_t d = _rowOf[static_cast<size_t>(y)];
        return {_runs.data() + _runsOf[d], _runs.data() + _runsOf[d + 1]};
    }
    size_t DistinctRows() const { return _runsOf.size() - 1; }
    size_t Bytes() const;

private:
    void AddRow(const uint8_t* levels);

    int _width = 0, _height = 0;
    std::vector<uint32_t> _rowOf;  // per row, its distinct row
    std::vector<uint8_t> _levels;  // the distinct rows, Width() levels each
    std::vector<Run> _runs;        // the distinct rows' runs, one row after another
    std::vector<uint32_t> _runsOf; // per distinct row its first run, and the end of the last
};

} // namespace Platform::Render
