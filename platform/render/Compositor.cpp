/*
 * Turns drawing calls into a list of clipped operations and blends them into the bound pixels when
 * flushed, on the calling thread or in bands of rows across workers. Draw calls first find their
 * source: premultiplied pictures, shape coverage and colour tables come from maps that share one
 * byte count and are stamped with the frame that last used them. Operations hold raw pointers into
 * those maps, so eviction during a frame passes over what that frame has used. BeginFrame may
 * evict regardless of use, so it belongs before the frame's draw calls and after the previous
 * Flush.
 */
#include "platform/render/Compositor.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <climits>
#include <thread>
#include <utility>

#include "platform/render/Blend.hpp"
#include "platform/render/TexturedTriangle.hpp"

namespace Platform::Render {

namespace {

// Below this many pixels a flush is composed on the calling thread alone.
constexpr int64_t kParallelPixels = 192 * 1024;
// The row count divided by this caps the number of bands, so a band has at least this many rows
// unless it is the last one or the whole flush is shorter.
constexpr int kMinBandRows = 32;
// Sweeps for what is unused run this often (frames drawn).
constexpr uint64_t kSweepEvery = 60;
// Freed memory goes back to the system once this much has been freed.
constexpr size_t kReleaseAfter = size_t{1} << 20;

// hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1. A
// 16-core machine gets 4, while an explicit request is taken as it is.
int ThreadsFor(int asked) {
    if (asked > 0) return asked;
    const unsigned machine = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(machine, 1u, 4u));
}

// Empties a vector and frees its pixels (`v = {}` assigns an empty list and keeps them).
void Drop(std::vector<uint32_t>& v) { std::vector<uint32_t>().swap(v); }

// Does nothing where the C library is not glibc. Trimming walks the heap, which is why Release
// limits how often it is called.
void ReleaseFreedMemory() {
#if defined(__GLIBC__)
    // glibc keeps freed pages for later allocations; hand them back.
    malloc_trim(0);
#endif
}

} // namespace

// One recorded draw. It owns nothing: the pointers must stay valid until Flush has executed it.
// Which fields count depends on `kind`, and Triangle uses `stride` for something else, its index
// in `_triangles`.
struct Compositor::Op {
    enum class Kind : uint8_t { Fill, Solid, Picture, Straight, Shape, Mask, Triangle };
    Kind kind = Kind::Fill;
    bool add = false;
    PixelRect rect;                    // in the frame, clipped
    int ox = 0, oy = 0;                // where the source's pixel (0, 0) lands
    uint32_t pixel = 0;                // Fill, Solid
    int stride = 0;                    // pixels a source row (Picture, Straight, Mask)
    const uint32_t* picture = nullptr; // premultiplied
    const uint8_t* straight = nullptr; // RGBA bytes, converted with `m` as they are drawn
    Modulation m;
    const ShapeCoverage* shape = nullptr;
    const uint8_t* mask = nullptr;    // coverage levels
    const uint32_t* levels = nullptr; // Shape, Mask: the pixel of each level
};

// Rectangles that don't meet give a size of zero, never a negative one: {0, 0, 10, 10} with {20,
// 0, 5, 5} has x0 = 20 and x1 = 10, so w is 0 and Empty() holds.
PixelRect PixelRect::Intersect(const PixelRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// The empty cases return early because an empty rectangle still has a position, which would
// otherwise stretch the result towards it.
PixelRect PixelRect::Union(const PixelRect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    const int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

Compositor::Compositor(int threads) : _workers(ThreadsFor(threads)) {}

// Defined here because Op and TriangleRaster are incomplete types in the header, and destroying
// the vectors that hold them needs their full definitions.
Compositor::~Compositor() = default;

// Discards recorded drawing without executing it, so Flush must come first if that drawing is
// wanted. The caches survive, since they don't depend on the target. Area and clip go back to the
// whole frame.
void Compositor::Bind(uint32_t* pixels, int width, int height, int stride) {
    _ops.clear();
    _triangles.clear();
    _passing.clear();
    _passingBitmaps.clear();
    _pixels = pixels;
    _width = width;
    _height = height;
    _stride = stride;
    _area = _clip = {0, 0, width, height};
}

void Compositor::SetArea(const PixelRect* area) {
    const PixelRect all{0, 0, _width, _height};
    _area = _clip = area ? area->Intersect(all) : all;
}

// The clip is cut to the area here, once, so draw calls only need to intersect with `_clip`.
void Compositor::SetClip(const PixelRect* clip) { _clip = clip ? clip->Intersect(_area) : _area; }

void Compositor::BeginFrame(uint64_t frame, uint64_t now) {
    _frame = frame;
    _now = now;
    // No drawing may be pending here: with `false`, Trim can free pixels that a recorded operation
    // still points at.
    if (_bytes > kCacheBudget) Trim(false);
    Release();
}

void Compositor::Release() {
    // Both conditions must hold: at least 1 MiB freed since the last release, and at least 60
    // drawn frames passed.
    if (_freedSinceRelease < kReleaseAfter || _now - _lastRelease < kSweepEvery) return;
    ReleaseFreedMemory();
    _freedSinceRelease = 0;
    _lastRelease = _now;
}

// The subtraction is capped at `_bytes`, so the unsigned count stops at zero instead of wrapping.
// Each caller must pass the same size that was added when the entry was stored.
void Compositor::Freed(size_t bytes) {
    _bytes -= std::min(bytes, _bytes);
    _freedSinceRelease += bytes;
}

// Erases whole entries, the memory of having seen them included, so a picture or shape that
// returns counts as new. An entry last used at frame 100 stays at frame 700 (600 is not over the
// limit) and may go from 701 on, at the next sweep that runs.
void Compositor::Sweep(uint64_t now) {
    _now = std::max(_now, now);
    if (_now - _lastSweep < kSweepEvery) return;
    _lastSweep = _now;
    auto idle = [&](uint64_t lastUsed) { return _now - lastUsed > kIdleFrames; };
    for (auto it = _sprites.begin(); it != _sprites.end();) {
        if (!idle(it->second.lastUsed)) {
            ++it;
            continue;
        }
        Freed(it->second.pixels.capacity() * sizeof(uint32_t));
        it = _sprites.erase(it);
    }
    for (auto it = _coverage.begin(); it != _coverage.end();) {
        if (!idle(it->second.lastUsed)) {
            ++it;
            continue;
        }
        if (it->second.coverage) Freed(it->second.coverage->Bytes());
        it = _coverage.erase(it);
    }
    for (auto it = _levels.begin(); it != _levels.end();) {
        if (!idle(it->second.lastUsed)) {
            ++it;
            continue;
        }
        Freed(sizeof(LevelsEntry));
        it = _levels.erase(it);
    }
    for (auto it = _resized.begin(); it != _resized.end();) {
        if (!idle(it->second.lastUsed)) {
            ++it;
            continue;
        }
        if (it->second.bitmap)
            Freed(static_cast<size_t>(it->second.bitmap->Width()) * it->second.bitmap->Height() *
                  4);
        it = _resized.erase(it);
    }
    Release();
}

// May evict to make space, so callers ask only when they are about to store something. A false
// result is normal: the caller then draws from a temporary or straight from its source.
bool Compositor::Room(size_t bytes) {
    if (_bytes + bytes <= kCacheBudget) return true;
    Trim(true);
    return _bytes + bytes <= kCacheBudget;
}

// Pictures, coverage and resized bitmaps lose their data but keep their entry, so `firstSeen`
// survives and the next draw in a later frame can store them again without another waiting frame.
// Colour tables live inside their entry and are erased with it.
void Compositor::Trim(bool duringFrame) {
    // The least recently used first, until a quarter of the budget is free again.
    struct Candidate {
        uint64_t lastUsed;
        int kind;
        // Points at the key inside the map's node. Map nodes don't move, so erasing one entry
        // leaves the other candidates' keys valid. `kind` tells which map, and therefore which
        // type, the pointer belongs to.
        const void* key;
    };
    std::vector<Candidate> candidates;
    for (auto& [key, e] : _sprites)
        if (!e.pixels.empty()) candidates.push_back({e.lastUsed, 0, &key});
    for (auto& [key, e] : _coverage)
        if (e.coverage) candidates.push_back({e.lastUsed, 1, &key});
    for (auto& [key, e] : _levels)
        candidates.push_back({e.lastUsed, 2, &key});
    for (auto& [key, e] : _resized)
        if (e.bitmap) candidates.push_back({e.lastUsed, 3, &key});
    // Whatever was used this frame may be the target of a recorded operation's pointer, so it is
    // taken off the list even if the budget then stays exceeded.
    if (duringFrame)
        std::erase_if(candidates, [&](const Candidate& c) { return c.lastUsed >= _now; });
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.lastUsed < b.lastUsed; });
    for (const Candidate& c : candidates) {
        // With a budget of 8 MiB, eviction stops at 6 MiB, so that the next few additions don't
        // each trigger another sort.
        if (_bytes <= kCacheBudget / 4 * 3) break;
        switch (c.kind) {
        case 0: {
            auto& e = _sprites.at(*static_cast<const decltype(_sprites)::key_type*>(c.key));
            Freed(e.pixels.capacity() * sizeof(uint32_t));
            Drop(e.pixels);
            break;
        }
        case 1: {
            auto& e = _coverage.at(*static_cast<const ShapeKey*>(c.key));
            Freed(e.coverage->Bytes());
            e.coverage.reset();
            break;
        }
        case 2:
            Freed(sizeof(LevelsEntry));
            _levels.erase(*static_cast<const decltype(_levels)::key_type*>(c.key));
            break;
        case 3: {
            auto& e = _resized.at(*static_cast<const decltype(_resized)::key_type*>(c.key));
            Freed(static_cast<size_t>(e.bitmap->Width()) * e.bitmap->Height() * 4);
            e.bitmap.reset();
            break;
        }
        }
    }
}

// The one way into `_ops`: nothing is recorded without a bound target, and no operation has an
// empty rectangle, which Flush relies on when it works out rows and bands.
void Compositor::Record(const Op& op) {
    if (_pixels && !op.rect.Empty()) _ops.push_back(op);
}

void Compositor::Clear(uint32_t argb) {
    Op op;
    op.kind = Op::Kind::Fill;
    // Uses the area, not the clip, so a clip set earlier doesn't limit clearing.
    op.rect = _area;
    op.pixel = argb;
    Record(op);
}

void Compositor::FillRect(const PixelRect& dst, const Modulation& c) {
    Op op;
    op.rect = dst.Intersect(_clip);
    if (op.rect.Empty()) return;
    // An opaque colour drawn over replaces what is there, so it can be written without reading the
    // target. Additive drawing depends on the target even at full alpha and has to take the other
    // branch.
    if (!c.add && c.a == 255) {
        op.kind = Op::Kind::Fill;
        op.pixel = 0xFF000000u | (c.Packed() & 0xFFFFFF);
    } else {
        // SDL blends a filled rectangle with its colour premultiplied by truncation.
        op.kind = Op::Kind::Solid;
        op.add = c.add;
        op.pixel = PremultipliedPixel(c.r, c.g, c.b, 255, Modulation{255, 255, 255, c.a, c.add});
    }
    Record(op);
}

void Compositor::Copy(const Bitmap& bitmap, int sx, int sy, const PixelRect& dst,
                      const Modulation& m) {
    const int w = bitmap.Width(), h = bitmap.Height();
    Op op;
    // Where the bitmap's own corner lands. With dst.x = 100 and sx = 16, ox is 84, so the target's
    // column 100 reads source column 100 - 84 = 16.
    op.ox = dst.x - sx;
    op.oy = dst.y - sy;
    // Outside the picture is nothing (as pixman reads it).
    op.rect = dst.Intersect(_clip).Intersect({op.ox, op.oy, w, h});
    // Returning before the lookup means a copy that is clipped away neither creates a cache entry
    // nor keeps one alive.
    if (op.rect.Empty()) return;
    op.add = m.add;
    op.stride = w;
    auto [it, fresh] = _sprites.try_emplace(std::make_tuple(bitmap.Id(), m.Packed(), m.add));
    Premultiplied& e = it->second;
    if (fresh) e.firstSeen = _frame;
    // The picture changed since its copy was made. Resetting `firstSeen` makes a modulated copy
    // wait for another frame again, so a picture that changes every frame is converted row by row
    // instead of being stored each time.
    if (!e.pixels.empty() && (e.version != bitmap.Version() || e.width != w || e.height != h)) {
        Freed(e.pixels.capacity() * sizeof(uint32_t));
        Drop(e.pixels);
        e.firstSeen = _frame;
    }
    e.lastUsed = _now;
    // Room comes last because it may evict others; it is only asked once the copy is otherwise due
    // to be kept.
    if (e.pixels.empty() && ((!m.add && m.Identity()) || e.firstSeen != _frame) &&
        Room(static_cast<size_t>(w) * h * sizeof(uint32_t))) {
        e.pixels.resize(static_cast<size_t>(w) * h);
        PremultiplyRgba(bitmap.Data(), e.pixels.size(), m, e.pixels.data());
        e.width = w;
        e.height = h;
        e.version = bitmap.Version();
        _bytes += e.pixels.capacity() * sizeof(uint32_t);
    }
    if (!e.pixels.empty()) {
        op.kind = Op::Kind::Picture;
        op.picture = e.pixels.data();
    } else {
        // Points at the bitmap's own bytes, so the bitmap must stay alive and unchanged until
        // Flush.
        op.kind = Op::Kind::Straight;
        op.straight = bitmap.Data();
        op.m = m;
    }
    Record(op);
}

// The coverage is built before it is known whether it can be kept, as its byte size depends on its
// runs. In the first frame each call builds its own, even for an equal key. Those go to
// `_passing`, whose heap objects keep their address while the vector grows and live until Flush.
const ShapeCoverage& Compositor::CoverageOf(const ShapeKey& key) {
    auto [it, fresh] = _coverage.try_emplace(key);
    CoverageEntry& e = it->second;
    if (fresh) e.firstSeen = _frame;
    e.lastUsed = _now;
    if (e.coverage) return *e.coverage;
    auto coverage = std::make_unique<ShapeCoverage>(key);
    if (e.firstSeen != _frame && Room(coverage->Bytes())) {
        _bytes += coverage->Bytes();
        e.coverage = std::move(coverage);
        return *e.coverage;
    }
    _passing.push_back(std::move(coverage));
    return *_passing.back();
}

// Entry i of the table is the finished pixel for coverage level i, made by running the ramp 0 to
// 255 through the conversion once. Tables are stored without asking Room, being about 1 KiB each;
// BeginFrame trims any excess. The returned pointer stays good as other tables are added, because
// map nodes don't move.
const uint32_t* Compositor::LevelsOf(uint8_t r, uint8_t g, uint8_t b, const Modulation& m) {
    const uint32_t rgb = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    auto [it, fresh] = _levels.try_emplace(std::make_tuple(rgb, m.Packed(), m.add));
    LevelsEntry& e = it->second;
    e.lastUsed = _now;
    if (fresh) {
        std::array<uint8_t, 256> ramp;
        for (int i = 0; i < 256; ++i)
            ramp[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        PremultiplyCoverage(ramp.data(), ramp.size(), r, g, b, m, e.levels.data());
        _bytes += sizeof(LevelsEntry);
    }
    return e.levels.data();
}

void Compositor::Shape(const ShapeKey& key, const PixelRect& dst, uint8_t r, uint8_t g, uint8_t b,
                       const Modulation& m) {
    Op op;
    // Limiting the rectangle to the key's size keeps the row index in Execute within the coverage,
    // even when dst is larger.
    op.rect = dst.Intersect(_clip).Intersect({dst.x, dst.y, key.width, key.height});
    if (op.rect.Empty() || !_pixels) return;
    op.kind = Op::Kind::Shape;
    op.add = m.add;
    op.ox = dst.x;
    op.oy = dst.y;
    op.shape = &CoverageOf(key);
    op.levels = LevelsOf(r, g, b, m);
    Record(op);
}

// Glyphs aren't cached here, so the face, index and size go unused. The mask is drawn as white,
// which leaves the colour entirely to the modulation.
void Compositor::Glyph(const Text::FontFace& /*face*/, uint32_t /*glyph*/, int /*pixelSize*/,
                       const Text::GlyphBitmap& bm, int x, int y, const Modulation& m) {
    const PixelRect dst{x, y, bm.width, bm.height};
    Op op;
    op.rect = dst.Intersect(_clip);
    if (op.rect.Empty() || !_pixels) return;
    op.kind = Op::Kind::Mask;
    op.ox = x;
    op.oy = y;
    op.stride = bm.width;
    op.mask = bm.coverage.data();
    op.levels = LevelsOf(255, 255, 255, m);
    Record(op);
}

void Compositor::Triangle(const TexturedTriangle& t) {
    if (!_pixels) return;
    TriangleRaster raster;
    if (!raster.Prepare(t, _clip)) return;
    Op op;
    op.kind = Op::Kind::Triangle;
    op.rect = raster.Bounds();
    // An index rather than a pointer, since `_triangles` may reallocate as more are added before
    // Flush.
    op.stride = static_cast<int>(_triangles.size());
    _triangles.push_back(raster);
    Record(op);
}

// Draws only the operation's rows within [y0, y1). Several threads may run this at once on
// different bands, so it must not change any member.
void Compositor::Execute(const Op& op, int y0, int y1) const {
    const int top = std::max(op.rect.y, y0), bottom = std::min(op.rect.y + op.rect.h, y1);
    const int x = op.rect.x, n = op.rect.w;
    if (op.kind == Op::Kind::Triangle) {
        _triangles[static_cast<size_t>(op.stride)].DrawRows(_pixels, _stride, top, bottom);
        return;
    }
    // Each thread has its own scratch row, reused from call to call so that converting seldom
    // allocates.
    static thread_local std::vector<uint32_t> converted;
    for (int y = top; y < bottom; ++y) {
        // `_stride` counts bytes and `x` counts pixels, hence the two casts: with a stride of
        // 1280, row 2 and x = 5 start at byte 2560 + 20.
        uint32_t* d = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(_pixels) +
                                                  static_cast<size_t>(y) * _stride) +
                      x;
        const size_t sourceAt = static_cast<size_t>(y - op.oy) * static_cast<size_t>(op.stride) +
                                static_cast<size_t>(x - op.ox);
        switch (op.kind) {
        case Op::Kind::Fill:
            Blend::Fill(d, n, op.pixel);
            break;
        case Op::Kind::Solid:
            if (op.add)
                Blend::AddSolid(d, n, op.pixel);
            else
                Blend::OverSolid(d, n, op.pixel);
            break;
        case Op::Kind::Picture:
            if (op.add)
                Blend::Add(d, op.picture + sourceAt, n);
            else
                Blend::Over(d, op.picture + sourceAt, n);
            break;
        case Op::Kind::Triangle:
            // Drawn whole rows at a time below.
            break;
        case Op::Kind::Straight:
            converted.resize(static_cast<size_t>(n));
            PremultiplyRgba(op.straight + sourceAt * 4, static_cast<size_t>(n), op.m,
                            converted.data());
            if (op.add)
                Blend::Add(d, converted.data(), n);
            else
                Blend::Over(d, converted.data(), n);
            break;
        case Op::Kind::Mask:
            if (op.add)
                Blend::AddLevels(d, op.mask + sourceAt, n, op.levels);
            else
                Blend::OverLevels(d, op.mask + sourceAt, n, op.levels);
            break;
        case Op::Kind::Shape: {
            const int row = y - op.oy;
            const uint8_t* levels = op.shape->Row(row);
            for (const ShapeCoverage::Run& run : op.shape->Runs(row)) {
                // Runs are in the shape's own columns. A run [0, 40) with ox = 100, clipped to x =
                // 110 and n = 20, gives from = 110 and to = 130, and its levels are read from
                // column 10.
                const int from = std::max(run.x0 + op.ox, x);
                const int to = std::min(run.x1 + op.ox, x + n);
                if (from >= to) continue;
                uint32_t* at = d + (from - x);
                if (run.full) {
                    if (op.add)
                        Blend::AddSolid(at, to - from, op.levels[255]);
                    else
                        Blend::OverSolid(at, to - from, op.levels[255]);
                } else if (op.add) {
                    Blend::AddLevels(at, levels + (from - op.ox), to - from, op.levels);
                } else {
                    Blend::OverLevels(at, levels + (from - op.ox), to - from, op.levels);
                }
            }
            break;
        }
        }
    }
}

void Compositor::Flush() {
    if (_ops.empty()) {
        // Temporaries can exist without any operation, for example when Resized made a bitmap that
        // was then clipped away.
        _passing.clear();
        _passingBitmaps.clear();
        return;
    }
    // Sums the operations' areas, so overlapping ones count repeatedly: this measures work, not
    // the size of the region touched.
    int64_t pixels = 0;
    int top = INT_MAX, bottom = INT_MIN;
    for (const Op& op : _ops) {
        pixels += static_cast<int64_t>(op.rect.w) * op.rect.h;
        top = std::min(top, op.rect.y);
        bottom = std::max(bottom, op.rect.y + op.rect.h);
    }
    if (_workers.Threads() == 1 || pixels < kParallelPixels) {
        for (const Op& op : _ops)
            Execute(op, op.rect.y, op.rect.y + op.rect.h);
    } else {
        // Bands of rows, each drawing its share of every item in order: no two threads touch
        // the same pixel, and each pixel sees its items in the order they were drawn.
        const int rows = bottom - top;
        // With 4 threads and 1080 rows, 1080 / 32 = 33 is capped at 16 bands; rounding up gives 68
        // rows a band, and the last one gets the remaining 60. Having more bands than threads
        // helps even out uneven rows.
        const int wanted = std::clamp(rows / kMinBandRows, 1, _workers.Threads() * 4);
        const int bandRows = (rows + wanted - 1) / wanted;
        const int count = (rows + bandRows - 1) / bandRows;
        // Grows but never shrinks, so the inner lists keep their memory between flushes. Only the
        // first `count` are cleared and used.
        if (static_cast<int>(_bands.size()) < count) _bands.resize(static_cast<size_t>(count));
        for (int b = 0; b < count; ++b)
            _bands[static_cast<size_t>(b)].clear();
        for (size_t i = 0; i < _ops.size(); ++i) {
            const PixelRect& r = _ops[i].rect;
            // The last row is inclusive, hence the - 1. With top 0 and 68-row bands, a rectangle
            // at y = 60 of height 10 ends on row 69 and lands in bands 0 and 1; Execute cuts it to
            // each.
            const int first = (r.y - top) / bandRows, last = (r.y + r.h - 1 - top) / bandRows;
            for (int b = first; b <= last; ++b)
                _bands[static_cast<size_t>(b)].push_back(static_cast<uint32_t>(i));
        }
        _bandTop = top;
        _bandBottom = bottom;
        _bandRows = bandRows;
        // Only `this` captured: the function needs no allocation.
        _workers.Run(count, [this](int band) {
            const int y0 = _bandTop + band * _bandRows, y1 = std::min(_bandBottom, y0 + _bandRows);
            for (uint32_t i : _bands[static_cast<size_t>(band)])
                Execute(_ops[i], y0, y1);
        });
    }
    // Everything the bands read is cleared from here on, so Run must not return before the last
    // band is done.
    _ops.clear();
    _triangles.clear();
    _passing.clear();
    _passingBitmaps.clear();
}

// The compositor owns what it returns, except the bitmap itself at its own size. Use the result
// before the next Flush, which destroys the temporary ones. Any later frame counts as the second
// sighting, as long as Sweep hasn't removed the entry meanwhile.
const Bitmap* Compositor::Resized(const Bitmap& bitmap, int width, int height) {
    if (width == bitmap.Width() && height == bitmap.Height()) return &bitmap;
    if (width > 4096 || height > 4096) return nullptr;
    auto [it, inserted] = _resized.try_emplace(std::make_tuple(bitmap.Id(), width, height));
    ResizedEntry& entry = it->second;
    if (inserted) entry.firstSeen = _frame;
    if (entry.bitmap && entry.version != bitmap.Version()) {
        Freed(static_cast<size_t>(width) * height * 4);
        entry.bitmap.reset();
        entry.firstSeen = _frame;
    }
    entry.lastUsed = _now;
    if (entry.bitmap) return entry.bitmap.get();
    if (_frame == entry.firstSeen) return nullptr;
    // A large size may never fit: 4096 by 4096 takes 64 MiB against a budget of 8. It is then
    // resized anew on each call.
    if (!Room(static_cast<size_t>(width) * height * 4)) {
        _passingBitmaps.push_back(std::make_unique<Bitmap>(bitmap.Resized(width, height)));
        return _passingBitmaps.back().get();
    }
    entry.bitmap = std::make_unique<Bitmap>(bitmap.Resized(width, height));
    entry.version = bitmap.Version();
    _bytes += static_cast<size_t>(width) * height * 4;
    return entry.bitmap.get();
}

} // namespace Platform::Render
