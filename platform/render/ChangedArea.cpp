// Which pixels of a frame changed since the last composed one: only they are composed again.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Renderer.hpp"

namespace Platform::Render {

namespace {

bool Contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Points in pixels, held by whole pixels with a margin for rounding.
struct Bounds {
    // The limits start inside out, so the first point sets both ends, and with no points x1 stays
    // below x0.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    void Add(Vector2 p) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    PixelRect Pixels() const {
        if (x1 < x0) return {};
        const int margin = 2;
        // From 10.4 to 12.2 the left edge is 10 - 2 = 8 and the right 13 + 2 = 15, a width of 7.
        const int ix0 = static_cast<int>(std::floor(x0)) - margin;
        const int iy0 = static_cast<int>(std::floor(y0)) - margin;
        return {ix0, iy0, static_cast<int>(std::ceil(x1)) + margin - ix0,
                static_cast<int>(std::ceil(y1)) + margin - iy0};
    }
};

} // namespace

PixelRect Renderer::BlitBounds(const BlitItem& b, bool* sdl) const {
    const Vector2 tl = ToPixels({b.world.x, b.world.yMax()});
    const Vector2 br = ToPixels({b.world.xMax(), b.world.y});
    const int x0 = static_cast<int>(std::lround(tl.x)), y0 = static_cast<int>(std::lround(tl.y));
    const int x1 = static_cast<int>(std::lround(br.x)), y1 = static_cast<int>(std::lround(br.y));
    // Nothing to cover. The early returns leave *sdl as it was, so callers set it to false first.
    if (x1 <= x0 || y1 <= y0) return {};
    if (sdl && b.bitmap) {
        // Anything but a 1:1 copy (or one of a resized copy) may be scaled or mirrored by SDL.
        const float bw = static_cast<float>(b.bitmap->Width()),
                    bh = static_cast<float>(b.bitmap->Height());
        // The source rectangle is in fractions of the bitmap: 0.5 of 128 is 64 pixels, so a target
        // 64 wide is a plain copy and one 65 wide is not.
        const int sw = std::max(1, static_cast<int>(std::lround(b.source.width * bw)));
        const int sh = std::max(1, static_cast<int>(std::lround(b.source.height * bh)));
        *sdl = b.flipX || b.flipY || sw != x1 - x0 || sh != y1 - y0;
    }
    // One more pixel on each side: columns 10 to 20 become x 9, width 12.
    return {x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2};
}

PixelRect Renderer::GlyphBounds(const GlyphItem& g, bool* sdl) {
    if (!g.face || g.size <= 0) return {};
    _glyphsUsed = _draws;
    // The length of the vertical axis is the glyph's scale, whatever way it is turned.
    const float unit = std::sqrt(g.axisY.x * g.axisY.x + g.axisY.y * g.axisY.y);
    const int px = std::max(1, static_cast<int>(std::lround(g.size * unit * _scale)));
    // Takes bitmap pixels back to the glyph's own units, including what rounding px changed: size
    // 20 at a total scale of 1.52 gives px 30 and u 20/30.
    const float u = g.size / static_cast<float>(px);
    const Text::GlyphBitmap& bm = _rasterizer.Get(*g.face, g.glyphId, px);
    if (bm.width == 0 || bm.height == 0) return {};
    if (sdl) {
        const bool upright = std::fabs(g.axisX.y) < 1e-6f && std::fabs(g.axisY.x) < 1e-6f &&
                             g.axisX.x > 0 && g.axisY.y > 0;
        // An upright glyph counts as a plain copy only if scaling leaves its bitmap's whole-pixel
        // size the same.
        const float k = upright ? UprightGlyphScale(g, px) : 0;
        *sdl = !upright || static_cast<int>(bm.width * k) != bm.width ||
               static_cast<int>(bm.height * k) != bm.height;
    }
    Bounds b;
    // All four corners are needed, since a turned or slanted glyph may have its extremes at any of
    // them.
    for (const float gx : {static_cast<float>(bm.left), static_cast<float>(bm.left + bm.width)})
        for (const float gy : {static_cast<float>(bm.top), static_cast<float>(bm.top - bm.height)})
            b.Add(ToPixels(g.origin + g.axisX * (gx * u) + g.axisY * (gy * u)));
    return b.Pixels();
}

PixelRect Renderer::TriangleBounds(const DrawList& list, const DrawCommand& cmd) const {
    Bounds b;
    for (uint32_t i = cmd.first; i < cmd.first + cmd.count; ++i)
        b.Add(ToPixels(list.Vertices()[list.Indices()[i]].position));
    return b.Pixels();
}

// Compares the list with the last one, command by command, and gathers the pixels where they
// differ. No value means the whole frame must be composed; an empty rectangle means nothing
// changed.
std::optional<PixelRect> Renderer::ChangedArea(const DrawList& list) {
    const auto& before = _last.Commands();
    const auto& now = list.Commands();
    if (before.size() != now.size()) return std::nullopt;
    PixelRect changed;
    for (size_t ci = 0; ci < now.size(); ++ci) {
        const DrawCommand& a = before[ci];
        const DrawCommand& b = now[ci];
        if (a.kind != b.kind || a.blend != b.blend) return std::nullopt;
        switch (b.kind) {
        case DrawCommand::Kind::PushClip:
            // A different clip alters what shows of unchanged items inside it, which comparing the
            // items would miss.
            if (!(a.clip == b.clip)) return std::nullopt;
            break;
        case DrawCommand::Kind::PopClip:
            break;
        case DrawCommand::Kind::Triangles: {
            // The versions catch a bitmap repainted in place, where the pointer and vertices stay
            // equal.
            bool same = a.bitmap == b.bitmap && a.count == b.count &&
                        _lastVersions.commands[ci] == _versions.commands[ci];
            for (uint32_t i = 0; same && i < b.count; ++i)
                same = _last.Vertices()[_last.Indices()[a.first + i]] ==
                       list.Vertices()[list.Indices()[b.first + i]];
            // Both places count: the old one must be uncovered and the new one drawn.
            if (!same)
                changed = changed.Union(TriangleBounds(_last, a)).Union(TriangleBounds(list, b));
            break;
        }
        case DrawCommand::Kind::Blits:
            // Runs to the longer of the two, so added and removed items count. With 3 before and 5
            // now, the last two add only their new places. Items are matched by position, so one
            // inserted at the front makes the later ones differ too.
            for (uint32_t i = 0; i < std::max(a.count, b.count); ++i) {
                const bool inA = i < a.count, inB = i < b.count;
                if (inA && inB && _last.Blits()[a.first + i] == list.Blits()[b.first + i] &&
                    _lastVersions.blits[a.first + i] == _versions.blits[b.first + i])
                    continue;
                if (inA) changed = changed.Union(BlitBounds(_last.Blits()[a.first + i]));
                if (inB) changed = changed.Union(BlitBounds(list.Blits()[b.first + i]));
            }
            break;
        case DrawCommand::Kind::Glyphs:
            for (uint32_t i = 0; i < std::max(a.count, b.count); ++i) {
                const bool inA = i < a.count, inB = i < b.count;
                if (inA && inB && _last.Glyphs()[a.first + i] == list.Glyphs()[b.first + i])
                    continue;
                if (inA) changed = changed.Union(GlyphBounds(_last.Glyphs()[a.first + i]));
                if (inB) changed = changed.Union(GlyphBounds(list.Glyphs()[b.first + i]));
            }
            break;
        }
    }
    const PixelRect frame{0, 0, _width, _height};
    // What was drawn for one frame only (a size SDL scaled the first time it was seen) too.
    changed = changed.Union(_provisional).Intersect(frame);
    // What SDL draws across the area's edge is drawn whole, as a full frame would draw it: its
    // triangles come out differently when clipped (scaled and mirrored copies are held the same
    // way, to be safe).
    bool settled = changed.Empty();
    // Growing around one item can make the area touch another, so the list is gone through again
    // until a pass adds nothing, eight times at most.
    for (int pass = 0; pass < 8 && !settled; ++pass) {
        PixelRect grown = changed;
        auto hold = [&](const PixelRect& r) {
            const PixelRect visible = r.Intersect(frame);
            // Only an item partly inside matters: one outside is not touched, and one wholly
            // inside is already drawn whole. Parts beyond the frame are ignored.
            if (!visible.Intersect(grown).Empty() && !Contains(grown, visible))
                grown = grown.Union(visible);
        };
        for (const DrawCommand& cmd : now) {
            if (cmd.kind == DrawCommand::Kind::Triangles) hold(TriangleBounds(list, cmd));
            for (uint32_t i = 0; cmd.kind == DrawCommand::Kind::Blits && i < cmd.count; ++i) {
                bool sdl = false;
                const PixelRect r = BlitBounds(list.Blits()[cmd.first + i], &sdl);
                if (sdl) hold(r);
            }
            for (uint32_t i = 0; cmd.kind == DrawCommand::Kind::Glyphs && i < cmd.count; ++i) {
                bool sdl = false;
                const PixelRect r = GlyphBounds(list.Glyphs()[cmd.first + i], &sdl);
                if (sdl) hold(r);
            }
        }
        settled = grown == changed;
        changed = grown;
    }
    // Still growing after the last pass, so some item may be cut by the edge; the whole frame
    // avoids that.
    if (!settled) return std::nullopt;
    // Past half the frame, composing it whole costs about the same.
    if (static_cast<int64_t>(changed.w) * changed.h * 2 > static_cast<int64_t>(_width) * _height)
        return std::nullopt;
    return changed;
}

} // namespace Platform::Render
