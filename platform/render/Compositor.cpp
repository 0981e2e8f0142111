#include "platform/render/Compositor.hpp"

#include <pixman.h>

#include <algorithm>
#include <utility>

#include "platform/render/Painter.hpp"

namespace Platform::Render {

namespace {

pixman_color_t ToPixman(uint32_t premultiplied) {
    auto wide = [](uint32_t v) { return static_cast<uint16_t>((v & 0xFF) * 257); };
    return {wide(premultiplied >> 16), wide(premultiplied >> 8), wide(premultiplied),
            wide(premultiplied >> 24)};
}

template <typename Map> void Sweep(Map& map, uint64_t now, uint64_t idle) {
    for (auto it = map.begin(); it != map.end();) {
        if (now - it->second.lastUsed > idle)
            it = map.erase(it);
        else
            ++it;
    }
}

} // namespace

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

PixelRect PixelRect::Union(const PixelRect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    const int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

Compositor::Image::Image(Image&& o) noexcept { *this = std::move(o); }

Compositor::Image& Compositor::Image::operator=(Image&& o) noexcept {
    std::swap(image, o.image);
    width = o.width, height = o.height, version = o.version;
    firstSeen = o.firstSeen, lastUsed = o.lastUsed;
    return *this;
}

Compositor::Image::~Image() {
    if (image) pixman_image_unref(image);
}

Compositor::Compositor() = default;

Compositor::~Compositor() {
    if (_frame) pixman_image_unref(_frame);
    if (_scratchImage) pixman_image_unref(_scratchImage);
}

void Compositor::Bind(uint32_t* pixels, int width, int height, int stride) {
    if (_frame) pixman_image_unref(_frame);
    _frame = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, pixels, stride);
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

void Compositor::SetClip(const PixelRect* clip) { _clip = clip ? clip->Intersect(_area) : _area; }

void Compositor::BeginFrame(uint64_t frame, uint64_t idleFrames) {
    _now = frame;
    _idle = idleFrames;
    if (_now % _idle != 0) return;
    Sweep(_sprites, _now, _idle);
    Sweep(_shapes, _now, _idle);
    Sweep(_glyphs, _now, _idle);
    Sweep(_coverage, _now, _idle);
    Sweep(_resized, _now, _idle);
}

void Compositor::Clear(uint32_t argb) {
    if (_frame && !_area.Empty())
        pixman_fill(_pixels, _stride / 4, 32, _area.x, _area.y, _area.w, _area.h, argb);
}

void Compositor::FillRect(const PixelRect& dst, const Modulation& c) {
    const PixelRect r = dst.Intersect(_clip);
    if (r.Empty() || !_frame) return;
    if (!c.add && c.a == 255) {
        pixman_fill(_pixels, _stride / 4, 32, r.x, r.y, r.w, r.h,
                    0xFF000000u | (c.Packed() & 0xFFFFFF));
        return;
    }
    // SDL blends a filled rectangle with its colour premultiplied by truncation.
    const pixman_color_t colour =
        ToPixman(PremultipliedPixel(c.r, c.g, c.b, 255, Modulation{255, 255, 255, c.a, c.add}));
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    pixman_image_composite32(c.add ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, solid, nullptr, _frame, 0, 0,
                             0, 0, r.x, r.y, r.w, r.h);
    pixman_image_unref(solid);
}

template <typename Fill>
pixman_image_t* Compositor::Tinted(Image& e, bool fresh, bool cacheNow, int w, int h,
                                   uint64_t version, Fill fill) {
    if (fresh) e.firstSeen = _now;
    if (e.image && (e.version != version || e.width != w || e.height != h)) {
        pixman_image_unref(e.image);
        e.image = nullptr;
        e.firstSeen = _now;
    }
    e.lastUsed = _now;
    if (e.image) return e.image;
    if (cacheNow || e.firstSeen != _now) {
        e.image = pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, w, h, nullptr, 0);
        if (!e.image) return nullptr;
        fill(pixman_image_get_data(e.image), pixman_image_get_stride(e.image) / 4);
        e.width = w;
        e.height = h;
        e.version = version;
        return e.image;
    }
    _scratch.resize(static_cast<size_t>(w) * h);
    fill(_scratch.data(), w);
    if (_scratchImage) pixman_image_unref(_scratchImage);
    _scratchImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, _scratch.data(), w * 4);
    return _scratchImage;
}

void Compositor::Composite(pixman_image_t* src, int sx, int sy, const PixelRect& dst, bool add) {
    const PixelRect r = dst.Intersect(_clip);
    if (r.Empty() || !src || !_frame) return;
    pixman_image_composite32(add ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, src, nullptr, _frame,
                             sx + r.x - dst.x, sy + r.y - dst.y, 0, 0, r.x, r.y, r.w, r.h);
}

void Compositor::Copy(const Bitmap& bitmap, int sx, int sy, const PixelRect& dst,
                      const Modulation& m) {
    if (dst.Intersect(_clip).Empty()) return;
    auto [it, fresh] = _sprites.try_emplace(std::make_tuple(bitmap.Id(), m.Packed(), m.add));
    const int w = bitmap.Width(), h = bitmap.Height();
    pixman_image_t* src = Tinted(
        it->second, fresh, !m.add && m.Identity(), w, h, bitmap.Version(),
        [&](uint32_t* out, int stride) {
            for (int y = 0; y < h; ++y)
                PremultiplyRgba(bitmap.Data() + static_cast<size_t>(y) * w * 4,
                                static_cast<size_t>(w), m, out + static_cast<size_t>(y) * stride);
        });
    Composite(src, sx, sy, dst, m.add);
}

const std::vector<uint8_t>& Compositor::CoverageOf(const ShapeKey& key) {
    auto& entry = _coverage[key];
    entry.lastUsed = _now;
    if (!entry.coverage.empty() || key.width <= 0 || key.height <= 0) return entry.coverage;
    // Painted as the masks of SDL's path are (their alpha is this coverage).
    Bitmap mask(key.width, key.height);
    Painter p(mask);
    const Color ink = Color::White();
    const float w = static_cast<float>(key.width), h = static_cast<float>(key.height);
    switch (key.shape) {
    case MaskShape::Rectangle:
        p.FillRoundedRect({0, 0, w, h}, 0, ink);
        break;
    case MaskShape::RoundedRectangle:
        p.FillRoundedRect({0, 0, w, h}, static_cast<float>(key.radius), ink);
        break;
    case MaskShape::Ellipse:
        p.FillEllipse({w / 2, h / 2}, {w / 2, h / 2}, ink);
        break;
    case MaskShape::Ring: {
        const float r = std::min(w, h) / 2;
        const float t = r * key.ring;
        p.StrokeCircle({w / 2, h / 2}, r - t / 2, t, ink);
        break;
    }
    }
    entry.coverage.resize(static_cast<size_t>(key.width) * key.height);
    for (size_t i = 0; i < entry.coverage.size(); ++i)
        entry.coverage[i] = mask.Data()[i * 4 + 3];
    return entry.coverage;
}

void Compositor::Shape(const ShapeKey& key, const PixelRect& dst, uint8_t r, uint8_t g, uint8_t b,
                       const Modulation& m) {
    if (dst.Intersect(_clip).Empty()) return;
    const uint32_t rgb = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    auto [it, fresh] = _shapes.try_emplace(std::make_tuple(key, rgb, m.Packed(), m.add));
    pixman_image_t* src =
        Tinted(it->second, fresh, !m.add && m.Identity(), key.width, key.height, 1,
               [&](uint32_t* out, int stride) {
                   const auto& coverage = CoverageOf(key);
                   for (int y = 0; y < key.height; ++y)
                       PremultiplyCoverage(coverage.data() + static_cast<size_t>(y) * key.width,
                                           static_cast<size_t>(key.width), r, g, b, m,
                                           out + static_cast<size_t>(y) * stride);
               });
    Composite(src, 0, 0, dst, m.add);
}

void Compositor::Glyph(const Text::FontFace& face, uint32_t glyph, int pixelSize,
                       const Text::GlyphBitmap& bm, int x, int y, const Modulation& m) {
    const PixelRect dst{x, y, bm.width, bm.height};
    if (dst.Intersect(_clip).Empty()) return;
    auto [it, fresh] = _glyphs.try_emplace(std::make_tuple(&face, glyph, pixelSize, m.Packed()));
    pixman_image_t* src = Tinted(
        it->second, fresh, m.Identity(), bm.width, bm.height, 1, [&](uint32_t* out, int stride) {
            for (int row = 0; row < bm.height; ++row)
                PremultiplyCoverage(bm.coverage.data() + static_cast<size_t>(row) * bm.width,
                                    static_cast<size_t>(bm.width), 255, 255, 255, m,
                                    out + static_cast<size_t>(row) * stride);
        });
    Composite(src, 0, 0, dst, false);
}

const Bitmap* Compositor::Resized(const Bitmap& bitmap, int width, int height) {
    if (width == bitmap.Width() && height == bitmap.Height()) return &bitmap;
    if (width > 4096 || height > 4096) return nullptr;
    auto [it, inserted] = _resized.try_emplace(std::make_tuple(bitmap.Id(), width, height));
    ResizedEntry& entry = it->second;
    if (inserted) entry.firstSeen = _now;
    if (entry.bitmap && entry.version != bitmap.Version()) {
        entry.bitmap.reset();
        entry.firstSeen = _now;
    }
    entry.lastUsed = _now;
    if (entry.bitmap) return entry.bitmap.get();
    if (_now == entry.firstSeen) return nullptr;
    entry.bitmap = std::make_unique<Bitmap>(bitmap.Resized(width, height));
    entry.version = bitmap.Version();
    return entry.bitmap.get();
}

} // namespace Platform::Render
