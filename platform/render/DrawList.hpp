#pragma once
// What one frame draws, in world (design) units with y up: textured or plain triangles,
// glyphs (rasterized by the renderer at the pixel size the output needs), and clip rectangles.
// Lists are rebuilt every frame into the same storage, so a steady frame allocates nothing.

#include <cstdint>
#include <vector>

#include "platform/render/Bitmap.hpp"
#include "platform/render/Color.hpp"
#include "platform/render/Geometry.hpp"

namespace Platform::Text {
class FontFace;
}

namespace Platform::Render {

enum class BlendMode { Alpha, Add };

struct Vertex {
    Vector2 position;
    Color color;
    Vector2 uv; // 0..1 over the bitmap, (0,0) at its top-left
    bool operator==(const Vertex&) const = default;
};

struct GlyphItem {
    const Text::FontFace* face = nullptr;
    uint32_t glyphId = 0;
    float size = 0; // font size in design units
    Vector2 origin; // baseline origin in world space
    Vector2 axisX;  // world vector of one design unit to the right
    Vector2 axisY;  // world vector of one design unit up
    Color color;
    bool operator==(const GlyphItem&) const = default;
};

// Shapes the renderer draws as cached coverage masks (anti-aliased, fast to copy).
enum class MaskShape { Rectangle, RoundedRectangle, Ellipse, Ring };

// An axis-aligned picture or shape: the fast path for everything that is not turned.
struct BlitItem {
    Rect world;                     // destination in world space
    const Bitmap* bitmap = nullptr; // null: the shape below in `color`
    Rect source{0, 0, 1, 1};        // part of the bitmap, 0..1, top-left origin
    MaskShape shape = MaskShape::Rectangle;
    float radius = 0;    // rounded corners, in world units
    float thickness = 0; // ring thickness as a fraction of the radius
    bool flipX = false;
    bool flipY = false;
    Color color;
    bool operator==(const BlitItem&) const = default;
};

struct DrawCommand {
    enum class Kind { Triangles, Glyphs, Blits, PushClip, PopClip };
    Kind kind = Kind::Triangles;
    const Bitmap* bitmap = nullptr; // triangles: null draws plain colour
    BlendMode blend = BlendMode::Alpha;
    uint32_t first = 0; // first index (triangles) or first glyph
    uint32_t count = 0;
    Rect clip; // world-space clip (PushClip), intersected with the enclosing one
    bool operator==(const DrawCommand&) const = default;
};

class DrawList {
public:
    void Clear();

    // Two triangles over a quad; uv corners follow the quad's corners (bottom-left first).
    void AddQuad(const Quad& quad, const Color& color, const Bitmap* bitmap = nullptr,
                 const Quad& uv = Quad{{{0, 1}, {0, 0}, {1, 0}, {1, 1}}},
                 BlendMode blend = BlendMode::Alpha);
    // A triangle fan around `center` through `rim` (closed when `closed`), plain colour.
    void AddFan(Vector2 center, const std::vector<Vector2>& rim, const Color& color,
                bool closed = true, BlendMode blend = BlendMode::Alpha);
    // Triangles from raw vertices and indices (indices relative to the given vertices).
    void AddTriangles(const Vertex* vertices, size_t vertexCount, const uint32_t* indices,
                      size_t indexCount, const Bitmap* bitmap = nullptr,
                      BlendMode blend = BlendMode::Alpha);
    void AddGlyph(const GlyphItem& glyph);
    void AddBlit(const BlitItem& blit, BlendMode blend = BlendMode::Alpha);
    void PushClip(const Rect& worldRect);
    void PopClip();

    // The same commands and items (pictures compared by address, not by their pixels).
    bool operator==(const DrawList&) const = default;

    const std::vector<Vertex>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    const std::vector<GlyphItem>& Glyphs() const { return _glyphs; }
    const std::vector<BlitItem>& Blits() const { return _blits; }
    const std::vector<DrawCommand>& Commands() const { return _commands; }

private:
    DrawCommand& TrianglesCommand(const Bitmap* bitmap, BlendMode blend);

    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<GlyphItem> _glyphs;
    std::vector<BlitItem> _blits;
    std::vector<DrawCommand> _commands;
};

} // namespace Platform::Render
