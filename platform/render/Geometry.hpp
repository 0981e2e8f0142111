/*
 * Provides small value types for points, rectangles, affine maps and quads, with their arithmetic
 * inline. Maps are built from translation, scale and rotation, joined by multiplication and
 * inverted to carry points back. Quads add hit tests and bounding boxes for shapes that may be
 * turned. Empty intersections and maps that cannot be inverted come back as zero sizes or zero
 * coefficients, not as errors.
 */
#pragma once
// 2D geometry shared by the object tree, layout and drawing. Design units, y pointing up.

#include <algorithm>
#include <cmath>

namespace Platform::Render {

struct Vector2 {
    float x = 0;
    float y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // t is not clamped, so values outside 0..1 run past a or b.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
};

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;
    constexpr bool operator==(const Vector3&) const = default;
};

// An axis-aligned rectangle: position of the lower-left corner and size.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 Center() const { return {x + width / 2, y + height / 2}; }
    constexpr Vector2 Min() const { return {x, y}; }
    constexpr Vector2 Max() const { return {x + width, y + height}; }
    // All four edges count as inside, so a point on an edge shared by two rectangles is in both.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax();
    }
    // Strict comparisons: rectangles that merely touch do not overlap.
    constexpr bool Overlaps(const Rect& o) const {
        return xMax() > o.x && o.xMax() > x && yMax() > o.y && o.yMax() > y;
    }
    // Expects min below max on both axes; swapped corners give a negative size.
    static constexpr Rect FromMinMax(Vector2 min, Vector2 max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }
    // Sizes stop at zero when the rectangles are apart: x ranges 0..10 and 20..30 give x 20 and
    // width 0, not -10.
    Rect Intersect(const Rect& o) const {
        const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        const float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    constexpr bool operator==(const Rect&) const = default;
};

// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
    // (a, b) is where the x axis goes and (c, d) where the y axis goes; the defaults are the
    // identity.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Positive angles turn counter-clockwise with y up: 90 degrees takes (1, 0) to (0, 1).
    static Affine Rotation(float degrees) {
        const float r = degrees * 3.14159265358979f / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Applies o first, then this map. Translation({5, 0}) * Scale({2, 2}) takes (1, 0) to (7, 0);
    // the other order would give (12, 0).
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out the translation, as directions and extents do not depend on position.
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float Determinant() const { return a * d - b * c; }
    Affine Inverse() const {
        const float det = Determinant();
        // A map that flattens the plane has no inverse. The zero map returned instead sends every
        // point to (0, 0).
        if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The new translation is the old one negated and run through the inverted linear part,
        // which undoes the shift after the linear part.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
};

// A quadrilateral in drawing order: bottom-left, top-left, top-right, bottom-right.
struct Quad {
    Vector2 p[4];
    // Relies on the quad being convex, where an inside point stays on one side of all edges.
    bool Contains(Vector2 q) const {
        // Same side of all four edges (works for either winding, degenerate quads contain nothing).
        float sign = 0;
        for (int i = 0; i < 4; ++i) {
            const Vector2 e = p[(i + 1) % 4] - p[i];
            const Vector2 w = q - p[i];
            const float cross = e.x * w.y - e.y * w.x;
            // A point on an edge's line takes no side there, so the other edges decide and the
            // border counts as inside.
            if (cross == 0) continue;
            if (sign == 0)
                sign = cross;
            else if ((cross > 0) != (sign > 0))
                return false;
        }
        return sign != 0;
    }
    Rect Bounds() const {
        // Starting from a corner rather than zero keeps the origin out of the box.
        Vector2 lo = p[0], hi = p[0];
        for (const auto& v : p) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
        }
        return Rect::FromMinMax(lo, hi);
    }
};

} // namespace Platform::Render
