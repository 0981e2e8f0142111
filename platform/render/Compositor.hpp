#pragma once
// Fills, 1:1 copies, shapes and glyphs into a frame's pixels (premultiplied a8r8g8b8, OVER and
// ADD, to the bit as pixman composites them: Blend.hpp). Drawing is recorded and lands on Flush,
// in bands of rows spread over a few threads when there is much of it.
//
// Pictures are kept premultiplied (see Premultiplied.hpp): one copy per picture and colour, made
// at once for an unmodulated copy and else when that colour is drawn a second frame (so a fade
// converts its pixels as it draws them instead of filling the cache). Shapes are drawn through
// their coverage and a table of 256 pixels per colour, never copied per colour; a shape's
// coverage is kept once its size is drawn a second frame (a growing or pulsing widget meets a new
// size every frame). Everything kept stays under a byte budget (the least recently used goes
// first) and what no frame drew for a while is dropped; freed memory goes back to the system.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/render/BandWorkers.hpp"
#include "platform/render/Bitmap.hpp"
#include "platform/render/Coverage.hpp"
#include "platform/render/DrawList.hpp"
#include "platform/render/Premultiplied.hpp"
#include "platform/text/GlyphRasterizer.hpp"

namespace Platform::Render {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    PixelRect Intersect(const PixelRect& o) const;
    // The smallest rectangle holding both (an empty one adds nothing).
    PixelRect Union(const PixelRect& o) const;
    constexpr bool operator==(const PixelRect&) const = default;
};

class Compositor {
public:
    // Bytes of pictures, coverage and colour tables kept at most (checked as each frame begins).
    static constexpr size_t kCacheBudget = size_t{8} << 20;
    // What no frame drew for this many frames drawn is dropped.
    static constexpr uint64_t kIdleFrames = 600;

    // `threads` that compose a frame's bands, the caller's included (0: as many as suit the
    // machine, up to four).
    explicit Compositor(int threads = 0);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // The frame's pixels (a8r8g8b8 rows, `stride` bytes apart); they outlive the binding.
    void Bind(uint32_t* pixels, int width, int height, int stride);
    // The part of the frame being composed (nullptr: all of it); it resets the clip.
    void SetArea(const PixelRect* area);
    // Everything after is clipped to `clip` (within the area); nullptr lifts the clip.
    void SetClip(const PixelRect* clip);
    // Per composed frame (`frame` counts them); `now` counts frames drawn, composed or not. Keeps
    // what is kept under the budget.
    void BeginFrame(uint64_t frame, uint64_t now);
    // Per frame drawn, composed or not: now and then drops what was not used for kIdleFrames.
    void Sweep(uint64_t now);

    // Fills the area.
    void Clear(uint32_t argb);
    void FillRect(const PixelRect& dst, const Modulation& colour);
    // The bitmap's pixels from (sx, sy) at 1:1 into `dst`, modulated.
    void Copy(const Bitmap& bitmap, int sx, int sy, const PixelRect& dst, const Modulation& m);
    // A shape's coverage in a colour.
    void Shape(const ShapeKey& key, const PixelRect& dst, uint8_t r, uint8_t g, uint8_t b,
               const Modulation& m);
    // The bitmap lives until the next Flush.
    void Glyph(const Text::FontFace& face, uint32_t glyph, int pixelSize,
               const Text::GlyphBitmap& bitmap, int x, int y, const Modulation& m);
    // A textured triangle as SDL's software renderer draws it (TexturedTriangle.hpp); its
    // picture lives until the next Flush.
    void Triangle(const struct TexturedTriangle& triangle);
    // What was drawn lands in the frame's pixels (before anything else draws on them).
    void Flush();

    // The bitmap at exactly this size (itself at its own size) once that size was drawn in two
    // frames running (a size seen once may be a passing animation); else nullptr.
    const Bitmap* Resized(const Bitmap& bitmap, int width, int height);

    // Bytes kept now (pictures, coverage, colour tables).
    size_t CachedBytes() const { return _bytes; }
    int Threads() const { return _workers.Threads(); }

private:
    struct Op;
    struct Premultiplied {
        std::vector<uint32_t> pixels; // empty: seen, not kept
        int width = 0, height = 0;
        uint64_t version = 0;
        uint64_t firstSeen = 0; // composed frame
        uint64_t lastUsed = 0;  // frame drawn
    };
    struct CoverageEntry {
        std::unique_ptr<ShapeCoverage> coverage; // null: seen, not kept
        uint64_t firstSeen = 0;
        uint64_t lastUsed = 0;
    };
    struct LevelsEntry {
        std::array<uint32_t, 256> levels;
        uint64_t lastUsed = 0;
    };
    struct ResizedEntry {
        std::unique_ptr<Bitmap> bitmap;
        uint64_t version = 0;
        uint64_t firstSeen = 0;
        uint64_t lastUsed = 0;
    };

    void Record(const Op& op);
    void Execute(const Op& op, int y0, int y1) const;
    const ShapeCoverage& CoverageOf(const ShapeKey& key);
    const uint32_t* LevelsOf(uint8_t r, uint8_t g, uint8_t b, const Modulation& m);
    // Drops the least recently used until what is kept is well under the budget (during a frame,
    // only what this frame has not used: its drawing may point at the rest).
    void Trim(bool duringFrame);
    // Whether `bytes` more may be kept now (making room if need be); else what is made is used
    // for this frame only.
    bool Room(size_t bytes);
    void Freed(size_t bytes);
    // Hands what was freed back to the system now and then.
    void Release();

    uint32_t* _pixels = nullptr;
    int _width = 0, _height = 0, _stride = 0;
    PixelRect _area;
    PixelRect _clip;
    uint64_t _frame = 0;
    uint64_t _now = 0;
    uint64_t _lastSweep = 0;
    uint64_t _lastRelease = 0;
    size_t _bytes = 0;
    size_t _freedSinceRelease = 0;

    std::map<std::tuple<uint64_t, uint32_t, bool>, Premultiplied> _sprites;
    std::map<ShapeKey, CoverageEntry> _coverage;
    std::map<std::tuple<uint32_t, uint32_t, bool>, LevelsEntry> _levels;
    std::map<std::tuple<uint64_t, int, int>, ResizedEntry> _resized;

    std::vector<Op> _ops;
    std::vector<class TriangleRaster> _triangles;
    // Coverage of sizes met the first time, and pictures resized while the budget is spent, for
    // this frame's drawing only.
    std::vector<std::unique_ptr<ShapeCoverage>> _passing;
    std::vector<std::unique_ptr<Bitmap>> _passingBitmaps;
    // Per band the items it draws; the bands' rows.
    std::vector<std::vector<uint32_t>> _bands;
    int _bandTop = 0, _bandBottom = 0, _bandRows = 0;
    BandWorkers _workers;
};

} // namespace Platform::Render
