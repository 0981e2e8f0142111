/*
 * Records a frame's drawing as a list of commands over separate vertex, index, glyph and blit
 * arrays. An Add call appends its data to the matching array, and the command that covers it
 * stores where its run starts and how long it is. Calls that follow each other with matching state
 * lengthen the last command instead of adding one, so paint order is kept with fewer commands.
 * Clip changes are commands too and therefore end a running batch. The arrays must be cleared
 * together, because commands are offsets into them.
 */
#include "platform/render/DrawList.hpp"

#include "platform/render/Sprite.hpp"

namespace Platform::Render {

// A null bitmap is replaced by a default-constructed one, so _bitmap is non-null once the
// constructor is done.
Sprite::Sprite(std::string name, std::shared_ptr<Bitmap> bitmap, SpriteBorder border)
    : _name(std::move(name)), _bitmap(bitmap ? std::move(bitmap) : std::make_shared<Bitmap>()),
      _border(border) {}

void DrawList::Clear() {
    _vertices.clear();
    _indices.clear();
    _glyphs.clear();
    _blits.clear();
    _commands.clear();
}

// Looks only at the last command, since joining an earlier one would move these triangles beneath
// whatever was drawn in between. Call it before appending indices, because first is the index
// count at that moment. The returned reference holds until _commands grows again.
DrawCommand& DrawList::TrianglesCommand(const Bitmap* bitmap, BlendMode blend) {
    if (!_commands.empty()) {
        DrawCommand& last = _commands.back();
        if (last.kind == DrawCommand::Kind::Triangles && last.bitmap == bitmap &&
            last.blend == blend)
            return last;
    }
    DrawCommand c;
    c.kind = DrawCommand::Kind::Triangles;
    c.bitmap = bitmap;
    c.blend = blend;
    c.first = static_cast<uint32_t>(_indices.size());
    _commands.push_back(c);
    return _commands.back();
}

void DrawList::AddQuad(const Quad& quad, const Color& color, const Bitmap* bitmap, const Quad& uv,
                       BlendMode blend) {
    DrawCommand& cmd = TrianglesCommand(bitmap, blend);
    // Indices are absolute in the shared vertex array: with 8 vertices already stored, this quad
    // adds 8, 9, 10, 8, 10, 11.
    const auto base = static_cast<uint32_t>(_vertices.size());
    for (int i = 0; i < 4; ++i)
        _vertices.push_back({quad.p[i], color, uv.p[i]});
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    for (uint32_t i : idx)
        _indices.push_back(base + i);
    cmd.count += 6;
}

void DrawList::AddFan(Vector2 center, const std::vector<Vector2>& rim, const Color& color,
                      bool closed, BlendMode blend) {
    // Leaving before TrianglesCommand keeps an empty command out of the list.
    if (rim.size() < 2) return;
    DrawCommand& cmd = TrianglesCommand(nullptr, blend);
    const auto base = static_cast<uint32_t>(_vertices.size());
    _vertices.push_back({center, color, {0, 0}});
    for (auto& p : rim)
        _vertices.push_back({p, color, {0, 0}});
    const auto n = static_cast<uint32_t>(rim.size());
    // With 4 rim points a closed fan has 4 segments, the last wrapping by the modulo to base, base
    // + 4, base + 1. An open fan has 3 and never wraps.
    const uint32_t segments = closed ? n : n - 1;
    for (uint32_t i = 0; i < segments; ++i) {
        _indices.push_back(base);
        _indices.push_back(base + 1 + i);
        _indices.push_back(base + 1 + (i + 1) % n);
    }
    cmd.count += segments * 3;
}

// Each index must be below vertexCount, as it is only shifted by base and not checked.
void DrawList::AddTriangles(const Vertex* vertices, size_t vertexCount, const uint32_t* indices,
                            size_t indexCount, const Bitmap* bitmap, BlendMode blend) {
    DrawCommand& cmd = TrianglesCommand(bitmap, blend);
    const auto base = static_cast<uint32_t>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    for (size_t i = 0; i < indexCount; ++i)
        _indices.push_back(base + indices[i]);
    cmd.count += static_cast<uint32_t>(indexCount);
}

void DrawList::AddGlyph(const GlyphItem& glyph) {
    // Face and colour travel with each glyph, so the kind alone decides whether a batch goes on.
    if (_commands.empty() || _commands.back().kind != DrawCommand::Kind::Glyphs) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::Glyphs;
        c.first = static_cast<uint32_t>(_glyphs.size());
        _commands.push_back(c);
    }
    _glyphs.push_back(glyph);
    _commands.back().count += 1;
}

void DrawList::AddBlit(const BlitItem& blit, BlendMode blend) {
    // The bitmap is stored per item, so blits of different pictures share a command and only a
    // blend change splits them.
    if (_commands.empty() || _commands.back().kind != DrawCommand::Kind::Blits ||
        _commands.back().blend != blend) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::Blits;
        c.blend = blend;
        c.first = static_cast<uint32_t>(_blits.size());
        _commands.push_back(c);
    }
    _blits.push_back(blit);
    _commands.back().count += 1;
}

void DrawList::PushClip(const Rect& worldRect) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::PushClip;
    c.clip = worldRect;
    _commands.push_back(c);
}

void DrawList::PopClip() {
    DrawCommand c;
    c.kind = DrawCommand::Kind::PopClip;
    _commands.push_back(c);
}

} // namespace Platform::Render
