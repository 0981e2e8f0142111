#pragma once
// Paints shapes and text into a bitmap on the CPU, anti-aliased (coverage from distances).
// Generated art is made with it: the game has no picture files.

#include <span>
#include <string_view>

#include "platform/render/Bitmap.hpp"
#include "platform/render/Geometry.hpp"

namespace Platform::Render {

class Painter {
public:
    // Pixel coordinates, y downwards, origin at the top-left corner.
    explicit Painter(Bitmap& target) : _target(target) {}

    void FillRoundedRect(Rect r, float radius, Color c);
    // A vertical gradient from `top` to `bottom`.
    void FillRoundedRectGradient(Rect r, float radius, Color top, Color bottom);
    void StrokeRoundedRect(Rect r, float radius, float width, Color c);
    void FillCircle(Vector2 center, float radius, Color c);
    void StrokeCircle(Vector2 center, float radius, float width, Color c);
    void FillEllipse(Vector2 center, Vector2 radii, Color c);
    // A thick segment with round ends.
    void Line(Vector2 a, Vector2 b, float width, Color c);
    // An arc of the circle from `from` to `to` degrees (0 = right, counter-clockwise as drawn
    // with y downwards reads clockwise).
    void Arc(Vector2 center, float radius, float fromDegrees, float toDegrees, float width,
             Color c);
    void FillTriangle(Vector2 a, Vector2 b, Vector2 c, Color color);
    // A closed outline filled in one pass (non-zero winding): a shape painted as triangles side
    // by side would show its seams, each shared edge blended twice at part coverage.
    void FillPolygon(std::span<const Vector2> points, Color color);
    // Text centred on `center` (shaped, right to left where it is Persian).
    void Text(std::string_view utf8, Vector2 center, float size, Color c, bool bold = false);

    // Until ClearClip, what is painted stays inside this circle (its edge anti-aliased): a
    // picture inside a round badge.
    void ClipToCircle(Vector2 center, float radius) { _clip = {center, radius, true}; }
    void ClearClip() { _clip.on = false; }

    void Done() { _target.MarkChanged(); }

private:
    template <typename Coverage> void Fill(Rect bounds, Coverage coverage, Color c);
    Bitmap& _target;
    struct {
        Vector2 center;
        float radius = 0;
        bool on = false;
    } _clip;
};

} // namespace Platform::Render
