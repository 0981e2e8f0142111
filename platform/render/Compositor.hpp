#pragma once
// Fills, 1:1 copies and glyphs into a frame's pixels through pixman (premultiplied a8r8g8b8,
// OVER and ADD). Sources are kept premultiplied and tinted (see Premultiplied.hpp): one copy per
// picture, size and colour, made when that colour is drawn a second frame running, so that a fade
// tints into a scratch buffer instead of filling the cache. Entries unused for a while are dropped.

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/render/Bitmap.hpp"
#include "platform/render/DrawList.hpp"
#include "platform/render/Premultiplied.hpp"
#include "platform/text/GlyphRasterizer.hpp"

typedef union pixman_image pixman_image_t;

namespace Platform::Render {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    PixelRect Intersect(const PixelRect& o) const;
    // The smallest rectangle holding both (an empty one adds nothing).
    PixelRect Union(const PixelRect& o) const;
    constexpr bool operator==(const PixelRect&) const = default;
};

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

class Compositor {
public:
    Compositor();
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // The frame's pixels (a8r8g8b8 rows, `stride` bytes apart); they outlive the binding.
    void Bind(uint32_t* pixels, int width, int height, int stride);
    // The part of the frame being composed (nullptr: all of it); it resets the clip.
    void SetArea(const PixelRect* area);
    // Everything after is clipped to `clip` (within the area); nullptr lifts the clip.
    void SetClip(const PixelRect* clip);
    // Per frame: entries unused for `idleFrames` composed frames are dropped.
    void BeginFrame(uint64_t frame, uint64_t idleFrames);

    // Fills the area.
    void Clear(uint32_t argb);
    void FillRect(const PixelRect& dst, const Modulation& colour);
    // The bitmap's pixels from (sx, sy) at 1:1 into `dst`, modulated.
    void Copy(const Bitmap& bitmap, int sx, int sy, const PixelRect& dst, const Modulation& m);
    // A shape's coverage in a colour (its inside, where opaque, is copied as a fill would be).
    void Shape(const ShapeKey& key, const PixelRect& dst, uint8_t r, uint8_t g, uint8_t b,
               const Modulation& m);
    void Glyph(const Text::FontFace& face, uint32_t glyph, int pixelSize,
               const Text::GlyphBitmap& bitmap, int x, int y, const Modulation& m);

    // The bitmap at exactly this size (itself at its own size) once that size was drawn in two
    // frames running (a size seen once may be a passing animation); else nullptr.
    const Bitmap* Resized(const Bitmap& bitmap, int width, int height);

private:
    struct Image {
        Image() = default;
        Image(Image&& o) noexcept;
        Image& operator=(Image&& o) noexcept;
        ~Image();
        pixman_image_t* image = nullptr;
        int width = 0, height = 0;
        uint64_t version = 0;
        uint64_t firstSeen = 0;
        uint64_t lastUsed = 0;
    };
    // A premultiplied image of `w` x `h` filled by `fill(pixels)`: the cached one, made now when
    // the entry was also used in an earlier frame, or the scratch image for this call.
    template <typename Fill>
    pixman_image_t* Tinted(Image& entry, bool fresh, bool cacheNow, int w, int h, uint64_t version,
                           Fill fill);
    void Composite(pixman_image_t* src, int sx, int sy, const PixelRect& dst, bool add);
    const std::vector<uint8_t>& CoverageOf(const ShapeKey& key);

    pixman_image_t* _frame = nullptr;
    uint32_t* _pixels = nullptr;
    int _width = 0, _height = 0, _stride = 0;
    PixelRect _area;
    PixelRect _clip;
    uint64_t _now = 0;
    uint64_t _idle = 600;

    std::map<std::tuple<uint64_t, uint32_t, bool>, Image> _sprites;
    std::map<std::tuple<ShapeKey, uint32_t, uint32_t, bool>, Image> _shapes;
    std::map<std::tuple<const Text::FontFace*, uint32_t, int, uint32_t>, Image> _glyphs;
    struct CoverageEntry {
        std::vector<uint8_t> coverage;
        uint64_t lastUsed = 0;
    };
    std::map<ShapeKey, CoverageEntry> _coverage;
    struct ResizedEntry {
        std::unique_ptr<Bitmap> bitmap;
        uint64_t version = 0;
        uint64_t firstSeen = 0;
        uint64_t lastUsed = 0;
    };
    std::map<std::tuple<uint64_t, int, int>, ResizedEntry> _resized;
    std::vector<uint32_t> _scratch;
    pixman_image_t* _scratchImage = nullptr;
};

} // namespace Platform::Render
