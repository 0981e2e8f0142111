/*
 * Draws anti-aliased shapes and text in software into _target, in pixels with y counting downward.
 * A shape is a bounding box plus a function giving the coverage at a point; Fill samples that
 * function at pixel centres, applies the circular clip and blends the result. Arcs are chains of
 * lines, and the gradient runs Fill once per row. Text blends glyph masks straight into the target
 * instead of going through Fill.
 */
#include "platform/render/Painter.hpp"

#include <algorithm>
#include <cmath>

#include "platform/render/Coverage.hpp"
#include "platform/text/GlyphRasterizer.hpp"
#include "platform/text/TextLayout.hpp"

namespace Platform::Render {

namespace {
using namespace CoverageAt;
// Clamping t to the segment measures points beyond an end to that end point, which gives lines
// round caps. When a equals b, t stays 0 and the result is the distance to a.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a, ap = p - a;
    const float len2 = ab.x * ab.x + ab.y * ab.y;
    const float t = len2 > 0 ? Clamp01((ap.x * ab.x + ap.y * ab.y) / len2) : 0;
    return (p - (a + ab * t)).Length();
}
// Twice the signed area of triangle a, b, p: the sign tells the side of the line p lies on, and
// zero means on it.
float EdgeFunction(Vector2 a, Vector2 b, Vector2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}
} // namespace

template <typename Coverage> void Painter::Fill(Rect bounds, Coverage coverage, Color c) {
    // The box grows by a pixel for the soft edge that reaches past the shape, then is cut to the
    // target. A left edge at 3.4 starts at column 2.
    const int x0 = std::max(0, static_cast<int>(std::floor(bounds.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(bounds.y)) - 1);
    const int x1 = std::min(_target.Width(), static_cast<int>(std::ceil(bounds.xMax())) + 1);
    const int y1 = std::min(_target.Height(), static_cast<int>(std::ceil(bounds.yMax())) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Vector2 p{x + 0.5f, y + 0.5f};
            float cov = coverage(p);
            // The clip edge is soft too: full half a pixel inside the radius, gone half a pixel
            // outside.
            if (_clip.on) cov *= Clamp01(_clip.radius + 0.5f - (p - _clip.center).Length());
            if (cov > 0) _target.BlendPixel(x, y, c, cov);
        }
}

void Painter::FillRoundedRect(Rect r, float radius, Color c) {
    // Corners cannot exceed half the shorter side: a 100 by 20 rectangle asked for radius 50 gets
    // 10 and becomes a pill.
    radius = std::min({radius, r.width / 2, r.height / 2});
    Fill(
        r, [&](Vector2 p) { return CoverageAt::RoundedRect(p, r, radius); }, c);
}

void Painter::FillRoundedRectGradient(Rect r, float radius, Color top, Color bottom) {
    radius = std::min({radius, r.width / 2, r.height / 2});
    const int y0 = std::max(0, static_cast<int>(r.y)),
              y1 = std::min(_target.Height(), static_cast<int>(r.yMax()) + 1);
    for (int y = y0; y < y1; ++y) {
        // Taken at the row's centre: for a height of 4 starting at 0, the rows get 0.125, 0.375,
        // 0.625 and 0.875.
        const float t = r.height > 0 ? Clamp01((y + 0.5f - r.y) / r.height) : 0;
        const Color row = Color::Lerp(top, bottom, t);
        const Rect band{r.x, static_cast<float>(y), r.width, 1};
        Fill(
            band,
            [&](Vector2 p) {
                // Fill widens the one-row band by a row above and below. Without this test those
                // rows would be blended again in this row's colour.
                if (p.y < y || p.y > y + 1) return 0.0f;
                return Clamp01(0.5f - RoundedRectDistance(p, r, radius));
            },
            row);
    }
}

void Painter::StrokeRoundedRect(Rect r, float radius, float width, Color c) {
    radius = std::min({radius, r.width / 2, r.height / 2});
    Fill(
        r,
        [&](Vector2 p) {
            // The distance is negative inside, so adding half the width centres the stroke that
            // far in and its outer side follows the rectangle's edge. With width 4, coverage is 1
            // at distance -2 and 0.5 at both 0 and -4.
            const float d = std::fabs(RoundedRectDistance(p, r, radius) + width / 2);
            return Clamp01(width / 2 + 0.5f - d);
        },
        c);
}

// Coverage falls over one pixel around the edge: for radius 10 it is 1 at 9.5, 0.5 at 10 and 0 at
// 10.5.
void Painter::FillCircle(Vector2 center, float radius, Color c) {
    const Rect b{center.x - radius, center.y - radius, radius * 2, radius * 2};
    Fill(
        b, [&](Vector2 p) { return Clamp01(radius + 0.5f - (p - center).Length()); }, c);
}

void Painter::StrokeCircle(Vector2 center, float radius, float width, Color c) {
    // This stroke straddles the radius, unlike the rounded rectangle's, so the box must reach half
    // a width further out.
    const float outer = radius + width / 2;
    const Rect b{center.x - outer, center.y - outer, outer * 2, outer * 2};
    Fill(
        b, [&](Vector2 p) { return CoverageAt::Ring(p, center, radius, width); }, c);
}

void Painter::FillEllipse(Vector2 center, Vector2 radii, Color c) {
    const Rect b{center.x - radii.x, center.y - radii.y, radii.x * 2, radii.y * 2};
    Fill(
        b, [&](Vector2 p) { return CoverageAt::Ellipse(p, center, radii); }, c);
}

void Painter::Line(Vector2 a, Vector2 b, float width, Color c) {
    const float h = width / 2;
    const Rect bounds = Rect::FromMinMax({std::min(a.x, b.x) - h, std::min(a.y, b.y) - h},
                                         {std::max(a.x, b.x) + h, std::max(a.y, b.y) + h});
    Fill(
        bounds, [&](Vector2 p) { return Clamp01(h + 0.5f - SegmentDistance(p, a, b)); }, c);
}

void Painter::Arc(Vector2 center, float radius, float fromDegrees, float toDegrees, float width,
                  Color c) {
    // About one straight piece per 6 degrees and at least 4: a 90 degree arc takes 15, a 10 degree
    // one 4. Pieces share end points, and their round caps close the joints. Growing angles turn
    // clockwise on screen because y points down.
    const int steps = std::max(4, static_cast<int>(std::fabs(toDegrees - fromDegrees) / 6));
    for (int i = 0; i < steps; ++i) {
        const float a0 = (fromDegrees + (toDegrees - fromDegrees) * i / steps) * 3.14159265f / 180;
        const float a1 =
            (fromDegrees + (toDegrees - fromDegrees) * (i + 1) / steps) * 3.14159265f / 180;
        Line(center + Vector2{std::cos(a0), std::sin(a0)} * radius,
             center + Vector2{std::cos(a1), std::sin(a1)} * radius, width, c);
    }
}

void Painter::FillTriangle(Vector2 a, Vector2 b, Vector2 c, Color color) {
    const Rect bounds = Rect::FromMinMax({std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y})},
                                         {std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y})});
    const float area = EdgeFunction(a, b, c);
    // Nearly flat triangles are dropped, which also keeps the divisions below away from zero.
    if (std::fabs(area) < 1e-3f) return;
    Fill(
        bounds,
        [&](Vector2 p) {
            // Four sub-samples per pixel are enough for icons.
            int inside = 0;
            for (float dy : {-0.25f, 0.25f})
                for (float dx : {-0.25f, 0.25f}) {
                    const Vector2 q{p.x + dx, p.y + dy};
                    // Dividing by the signed area makes the three weights positive inside for
                    // either winding, so callers may give the corners in any order.
                    const float w0 = EdgeFunction(b, c, q) / area,
                                w1 = EdgeFunction(c, a, q) / area,
                                w2 = EdgeFunction(a, b, q) / area;
                    if (w0 >= 0 && w1 >= 0 && w2 >= 0) ++inside;
                }
            return inside / 4.0f;
        },
        color);
}

void Painter::FillPolygon(std::span<const Vector2> points, Color color) {
    if (points.size() < 3) return;
    Vector2 lo = points[0], hi = points[0];
    for (const Vector2& q : points) {
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    // Nonzero winding rule: edges crossing to the right of q add 1 when y grows and take 1 when it
    // falls. Parts that overlap in the same direction therefore stay filled.
    const auto inside = [&](Vector2 q) {
        int winding = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            const Vector2 a = points[i], b = points[(i + 1) % points.size()];
            // Each edge includes its lower y and excludes its upper one, so a corner between two
            // edges is not counted twice and level edges are ignored.
            if (a.y <= q.y) {
                if (b.y > q.y && EdgeFunction(a, b, q) > 0) ++winding;
            } else if (b.y <= q.y && EdgeFunction(a, b, q) < 0) {
                --winding;
            }
        }
        return winding != 0;
    };
    Fill(
        Rect::FromMinMax(lo, hi),
        [&](Vector2 p) {
            // Sixteen samples, at -0.375, -0.125, 0.125 and 0.375 from the centre on both axes, so
            // coverage moves in steps of 1/16.
            int covered = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    covered += inside({p.x - 0.375f + sx * 0.25f, p.y - 0.375f + sy * 0.25f});
            return covered / 16.0f;
        },
        color);
}

void Painter::Text(std::string_view utf8, Vector2 center, float size, Color c, bool bold) {
    Platform::Text::LayoutSettings s;
    s.fontSize = size;
    s.style = bold ? Platform::Text::FontStyle::Bold : Platform::Text::FontStyle::Regular;
    s.richText = false;
    s.wrap = false;
    const auto layout = Platform::Text::LayoutText(utf8, s);
    // One rasterizer is shared by all painters and lives until the program ends.
    static Platform::Text::GlyphRasterizer rasterizer;
    const float left = center.x - layout.contentWidth / 2;
    const float top = center.y - layout.contentHeight / 2;
    // Glyphs are rasterized at a whole pixel size of at least 1, while the layout keeps the exact
    // size: 13.6 is spaced as 13.6 but drawn at 14.
    const int px = std::max(1, static_cast<int>(std::lround(size)));
    for (const auto& g : layout.glyphs) {
        if (!g.face) continue;
        const auto& bm = rasterizer.Get(*g.face, g.glyphId, px);
        // Pen positions snap to whole pixels so that mask pixels land one to one on the target.
        // The mask's top is measured upward from the baseline, hence subtracted.
        const int ox = static_cast<int>(std::lround(left + g.x)) + bm.left;
        const int oy = static_cast<int>(std::lround(top + g.y)) - bm.top;
        for (int y = 0; y < bm.height; ++y)
            for (int x = 0; x < bm.width; ++x) {
                const uint8_t cov = bm.coverage[static_cast<size_t>(y) * bm.width + x];
                if (cov) _target.BlendPixel(ox + x, oy + y, c, cov / 255.0f);
            }
    }
}

} // namespace Platform::Render
