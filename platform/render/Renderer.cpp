#include "platform/render/Renderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/async/Log.hpp"
#include "platform/render/Painter.hpp"

namespace Platform::Render {

namespace {
std::vector<SDL_Vertex>& VertexScratch() {
    static thread_local std::vector<SDL_Vertex> v;
    return v;
}
SDL_Color ToSdl(const Color& c) { return {c.R8(), c.G8(), c.B8(), c.A8()}; }
constexpr uint64_t kTextureIdleFrames = 600;
// The software renderer's blitters are fastest between surfaces of this format.
constexpr Uint32 kNativeFormat = SDL_PIXELFORMAT_ARGB8888;

// Bitmaps are RGBA bytes; textures take native pixels.
void UploadBitmap(SDL_Texture* texture, const SDL_Rect* rect, const uint8_t* rgba, int width,
                  int height) {
    static thread_local std::vector<uint32_t> native;
    native.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < native.size(); ++i) {
        const uint8_t* p = rgba + i * 4;
        native[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    SDL_UpdateTexture(texture, rect, native.data(), width * 4);
}
} // namespace

Renderer::~Renderer() {
    for (auto& [id, entry] : _textures)
        SDL_DestroyTexture(entry.texture);
    if (_atlas) SDL_DestroyTexture(_atlas);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    if (_window) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

std::unique_ptr<Renderer> Renderer::CreateWindowed(const RendererOptions& options,
                                                   std::string* error) {
    auto fail = [&](const char* what) -> std::unique_ptr<Renderer> {
        if (error) *error = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no video");
    std::unique_ptr<Renderer> r(new Renderer());
    r->_window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!r->_window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("no window");
    }
    Uint32 flags = options.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    r->_renderer = SDL_CreateRenderer(r->_window, -1, flags);
    if (!r->_renderer && !options.software)
        r->_renderer = SDL_CreateRenderer(r->_window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->_renderer) return fail("no renderer");
    int w = options.width, h = options.height;
    SDL_GetRendererOutputSize(r->_renderer, &w, &h);
    r->_width = w;
    r->_height = h;
    r->Init(options);
    return r;
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(const RendererOptions& options) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->_surface =
        SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, kNativeFormat);
    if (!r->_surface) throw std::runtime_error(std::string("offscreen surface: ") + SDL_GetError());
    r->_renderer = SDL_CreateSoftwareRenderer(r->_surface);
    if (!r->_renderer)
        throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
    r->_width = options.width;
    r->_height = options.height;
    r->Init(options);
    return r;
}

void Renderer::Init(const RendererOptions& options) {
    _design = options.designSize;
    Resize(_width, _height);
    _atlas = SDL_CreateTexture(_renderer, kNativeFormat, SDL_TEXTUREACCESS_STATIC, _atlasSize,
                               _atlasSize);
    if (_atlas) SDL_SetTextureBlendMode(_atlas, SDL_BLENDMODE_BLEND);
}

void Renderer::Resize(int width, int height) {
    _width = std::max(1, width);
    _height = std::max(1, height);
    _scale = std::min(_width / _design.x, _height / _design.y);
    if (_scale <= 0) _scale = 1;
}

SDL_Texture* Renderer::TextureFor(const Bitmap& bitmap) {
    auto& entry = _textures[bitmap.Id()];
    if (entry.texture && entry.version != bitmap.Version()) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    if (!entry.texture && !bitmap.Empty()) {
        entry.texture = SDL_CreateTexture(_renderer, kNativeFormat, SDL_TEXTUREACCESS_STATIC,
                                          bitmap.Width(), bitmap.Height());
        if (entry.texture) {
            UploadBitmap(entry.texture, nullptr, bitmap.Data(), bitmap.Width(), bitmap.Height());
            SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
        }
        entry.version = bitmap.Version();
    }
    entry.lastUsed = _frame;
    return entry.texture;
}

SDL_Texture* Renderer::ScaledTextureFor(const Bitmap& bitmap, int width, int height) {
    if (width == bitmap.Width() && height == bitmap.Height()) return TextureFor(bitmap);
    if (width > 4096 || height > 4096) return nullptr;
    auto [it, inserted] = _scaled.try_emplace(std::make_tuple(bitmap.Id(), width, height));
    ScaledEntry& entry = it->second;
    if (inserted) entry.firstSeen = _frame;
    if (entry.texture && entry.version != bitmap.Version()) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
        entry.firstSeen = _frame;
    }
    entry.lastUsed = _frame;
    if (entry.texture) return entry.texture;
    if (_frame == entry.firstSeen) return nullptr; // a size seen once may be a passing animation
    const Bitmap resized = bitmap.Resized(width, height);
    entry.texture =
        SDL_CreateTexture(_renderer, kNativeFormat, SDL_TEXTUREACCESS_STATIC, width, height);
    if (entry.texture) {
        UploadBitmap(entry.texture, nullptr, resized.Data(), width, height);
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
    entry.version = bitmap.Version();
    return entry.texture;
}

void Renderer::ApplyClip() {
    if (_clips.empty()) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    const Rect& r = _clips.back();
    const int x0 = static_cast<int>(std::floor(r.x * _scale));
    const int x1 = static_cast<int>(std::ceil(r.xMax() * _scale));
    const int y0 = static_cast<int>(std::floor(_height - r.yMax() * _scale));
    const int y1 = static_cast<int>(std::ceil(_height - r.y * _scale));
    // An empty clip draws nothing: a 1-pixel rectangle outside the target does that in SDL.
    SDL_Rect rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (rect.w == 0 || rect.h == 0) rect = {-10, -10, 1, 1};
    SDL_RenderSetClipRect(_renderer, &rect);
}

void Renderer::Draw(const DrawList& list, const Color& clear) {
    ++_frame;
    _clips.clear();
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, clear.R8(), clear.G8(), clear.B8(), clear.A8());
    SDL_RenderClear(_renderer);
    for (const auto& cmd : list.Commands()) {
        switch (cmd.kind) {
        case DrawCommand::Kind::Triangles:
            DrawTriangles(list, cmd);
            break;
        case DrawCommand::Kind::Blits:
            DrawBlits(list, cmd);
            break;
        case DrawCommand::Kind::Glyphs:
            DrawGlyphs(list, cmd);
            break;
        case DrawCommand::Kind::PushClip:
            _clips.push_back(_clips.empty() ? cmd.clip : _clips.back().Intersect(cmd.clip));
            ApplyClip();
            break;
        case DrawCommand::Kind::PopClip:
            if (!_clips.empty()) _clips.pop_back();
            ApplyClip();
            break;
        }
    }
    if (_frame % kTextureIdleFrames == 0) {
        auto sweep = [this](auto& textures) {
            for (auto it = textures.begin(); it != textures.end();) {
                if (_frame - it->second.lastUsed > kTextureIdleFrames) {
                    SDL_DestroyTexture(it->second.texture);
                    it = textures.erase(it);
                } else {
                    ++it;
                }
            }
        };
        sweep(_textures);
        sweep(_masks);
        sweep(_scaled);
    }
}

void Renderer::DrawTriangles(const DrawList& list, const DrawCommand& cmd) {
    if (cmd.count == 0) return;
    SDL_Texture* texture = cmd.bitmap ? TextureFor(*cmd.bitmap) : nullptr;
    if (cmd.bitmap && !texture) return;
    auto& verts = VertexScratch();
    verts.clear();
    auto& indices = _indexScratch;
    indices.clear();
    const auto& vs = list.Vertices();
    const auto& is = list.Indices();
    // Indices of the list are global; copy the vertices this command uses, in index order.
    for (uint32_t i = cmd.first; i < cmd.first + cmd.count; ++i) {
        const Vertex& v = vs[is[i]];
        const Vector2 p = ToPixels(v.position);
        verts.push_back({{p.x, p.y}, ToSdl(v.color), {v.uv.x, v.uv.y}});
    }
    const SDL_BlendMode blend =
        cmd.blend == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (texture)
        SDL_SetTextureBlendMode(texture, blend);
    else
        SDL_SetRenderDrawBlendMode(_renderer, blend);
    SDL_RenderGeometry(_renderer, texture, verts.data(), static_cast<int>(verts.size()), nullptr,
                       0);
    if (texture && blend != SDL_BLENDMODE_BLEND)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

const Renderer::AtlasEntry* Renderer::GlyphEntry(const Text::FontFace& face, uint32_t glyph,
                                                 int pixelSize) {
    const auto key = std::make_tuple(&face, glyph, pixelSize);
    auto it = _atlasEntries.find(key);
    if (it != _atlasEntries.end()) return &it->second;
    const Text::GlyphBitmap& bm = _rasterizer.Get(face, glyph, pixelSize);
    AtlasEntry entry;
    entry.w = bm.width;
    entry.h = bm.height;
    entry.left = bm.left;
    entry.top = bm.top;
    if (bm.width > 0 && bm.height > 0) {
        if (bm.width + 2 > _atlasSize || bm.height + 2 > _atlasSize) return nullptr;
        if (_shelfX + bm.width + 1 > _atlasSize) {
            _shelfX = 0;
            _shelfY += _shelfHeight + 1;
            _shelfHeight = 0;
        }
        if (_shelfY + bm.height + 1 > _atlasSize) return nullptr; // full
        entry.x = _shelfX;
        entry.y = _shelfY;
        _shelfX += bm.width + 1;
        _shelfHeight = std::max(_shelfHeight, bm.height);
        std::vector<uint8_t> rgba(static_cast<size_t>(bm.width) * bm.height * 4);
        for (size_t i = 0; i < bm.coverage.size(); ++i) {
            rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
            rgba[i * 4 + 3] = bm.coverage[i];
        }
        SDL_Rect rect{entry.x, entry.y, bm.width, bm.height};
        if (_atlas) UploadBitmap(_atlas, &rect, rgba.data(), bm.width, bm.height);
    }
    return &_atlasEntries.emplace(key, entry).first->second;
}

void Renderer::DrawGlyphs(const DrawList& list, const DrawCommand& cmd) {
    if (!_atlas) return;
    auto& verts = VertexScratch();
    verts.clear();
    auto flush = [&] {
        if (verts.empty()) return;
        SDL_RenderGeometry(_renderer, _atlas, verts.data(), static_cast<int>(verts.size()), nullptr,
                           0);
        verts.clear();
    };
    const float inv = 1.0f / static_cast<float>(_atlasSize);
    for (uint32_t i = cmd.first; i < cmd.first + cmd.count; ++i) {
        const GlyphItem& g = list.Glyphs()[i];
        if (!g.face || g.size <= 0) continue;
        const float unit = std::sqrt(g.axisY.x * g.axisY.x + g.axisY.y * g.axisY.y);
        const int px = std::max(1, static_cast<int>(std::lround(g.size * unit * _scale)));
        const AtlasEntry* e = GlyphEntry(*g.face, g.glyphId, px);
        if (!e) {
            // The atlas is full: draw what is batched, start the atlas afresh, try once more.
            flush();
            _atlasEntries.clear();
            _shelfX = _shelfY = _shelfHeight = 0;
            e = GlyphEntry(*g.face, g.glyphId, px);
            if (!e) continue;
        }
        if (e->w == 0 || e->h == 0) continue;
        const float u = g.size / static_cast<float>(px);
        if (std::fabs(g.axisX.y) < 1e-6f && std::fabs(g.axisY.x) < 1e-6f && g.axisX.x > 0 &&
            g.axisY.y > 0) {
            // Upright glyphs are copied from the atlas: much faster than triangles in software.
            flush();
            const Vector2 o = ToPixels(g.origin);
            const float k = g.axisX.x * _scale * u; // output pixels per atlas pixel
            const SDL_FRect dst{o.x + e->left * k, o.y - e->top * k, e->w * k, e->h * k};
            const SDL_Rect src{e->x, e->y, e->w, e->h};
            const SDL_Color c = ToSdl(g.color);
            SDL_SetTextureColorMod(_atlas, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(_atlas, c.a);
            SDL_RenderCopyF(_renderer, _atlas, &src, &dst);
            continue;
        }
        auto corner = [&](float gx, float gy) {
            const Vector2 world = g.origin + g.axisX * gx + g.axisY * gy;
            return ToPixels(world);
        };
        const Vector2 tl = corner(e->left * u, e->top * u);
        const Vector2 tr = corner((e->left + e->w) * u, e->top * u);
        const Vector2 br = corner((e->left + e->w) * u, (e->top - e->h) * u);
        const Vector2 bl = corner(e->left * u, (e->top - e->h) * u);
        const float u0 = e->x * inv, v0 = e->y * inv, u1 = (e->x + e->w) * inv,
                    v1 = (e->y + e->h) * inv;
        const SDL_Color c = ToSdl(g.color);
        const SDL_Vertex quad[6] = {{{tl.x, tl.y}, c, {u0, v0}}, {{tr.x, tr.y}, c, {u1, v0}},
                                    {{br.x, br.y}, c, {u1, v1}}, {{tl.x, tl.y}, c, {u0, v0}},
                                    {{br.x, br.y}, c, {u1, v1}}, {{bl.x, bl.y}, c, {u0, v1}}};
        verts.insert(verts.end(), quad, quad + 6);
    }
    flush();
    SDL_SetTextureColorMod(_atlas, 255, 255, 255);
    SDL_SetTextureAlphaMod(_atlas, 255);
}

SDL_Texture* Renderer::MaskFor(const BlitItem& blit, int width, int height) {
    const int radius = static_cast<int>(std::lround(blit.radius * _scale));
    const int thickness = static_cast<int>(std::lround(blit.thickness * 1000));
    // Painted in its colour (alpha aside): copies without colour modulation take SDL's fast path.
    const SDL_Color c = ToSdl(blit.color);
    const uint32_t rgb = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    const auto key =
        std::make_tuple(static_cast<int>(blit.shape), width, height, radius, thickness, rgb);
    auto& entry = _masks[key];
    entry.lastUsed = _frame;
    if (entry.texture) return entry.texture;
    Bitmap mask(width, height);
    Painter p(mask);
    const Color ink = Color::FromRgba8(c.r, c.g, c.b, 255);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    switch (blit.shape) {
    case MaskShape::Rectangle:
        p.FillRoundedRect({0, 0, w, h}, 0, ink);
        break;
    case MaskShape::RoundedRectangle:
        p.FillRoundedRect({0, 0, w, h}, static_cast<float>(radius), ink);
        break;
    case MaskShape::Ellipse:
        p.FillEllipse({w / 2, h / 2}, {w / 2, h / 2}, ink);
        break;
    case MaskShape::Ring: {
        const float r = std::min(w, h) / 2;
        const float t = r * blit.thickness;
        p.StrokeCircle({w / 2, h / 2}, r - t / 2, t, ink);
        break;
    }
    }
    entry.texture =
        SDL_CreateTexture(_renderer, kNativeFormat, SDL_TEXTUREACCESS_STATIC, width, height);
    if (entry.texture) {
        UploadBitmap(entry.texture, nullptr, mask.Data(), width, height);
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
    return entry.texture;
}

void Renderer::DrawOpaqueShape(SDL_Texture* mask, const BlitItem& b, const SDL_Rect& dst,
                               const SDL_Color& c) {
    // The inset of the part that is fully covered: the corner radius, or for an ellipse the
    // corners outside its inscribed rectangle (1 - 1/sqrt 2 of the half size), plus a pixel.
    int insetX = 0, insetY = 0;
    if (b.shape == MaskShape::RoundedRectangle) {
        const int r =
            std::min({static_cast<int>(std::ceil(b.radius * _scale)), dst.w / 2, dst.h / 2});
        insetX = insetY = r + 1;
    } else {
        insetX = static_cast<int>(std::ceil(dst.w * 0.5f * 0.2929f)) + 1;
        insetY = static_cast<int>(std::ceil(dst.h * 0.5f * 0.2929f)) + 1;
    }
    insetX = std::min(insetX, dst.w / 2);
    insetY = std::min(insetY, dst.h / 2);
    SDL_SetTextureAlphaMod(mask, 255);
    SDL_SetTextureBlendMode(mask, SDL_BLENDMODE_BLEND);
    auto copy = [&](int x, int y, int w, int h) {
        if (w <= 0 || h <= 0) return;
        const SDL_Rect src{x, y, w, h};
        const SDL_Rect to{dst.x + x, dst.y + y, w, h};
        SDL_RenderCopy(_renderer, mask, &src, &to);
    };
    if (b.shape == MaskShape::RoundedRectangle) {
        // Four corners blended; the cross between them filled.
        copy(0, 0, insetX, insetY);
        copy(dst.w - insetX, 0, insetX, insetY);
        copy(0, dst.h - insetY, insetX, insetY);
        copy(dst.w - insetX, dst.h - insetY, insetX, insetY);
    } else {
        // Four bands around the inscribed rectangle blended.
        copy(0, 0, dst.w, insetY);
        copy(0, dst.h - insetY, dst.w, insetY);
        copy(0, insetY, insetX, dst.h - 2 * insetY);
        copy(dst.w - insetX, insetY, insetX, dst.h - 2 * insetY);
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
    if (b.shape == MaskShape::RoundedRectangle) {
        const SDL_Rect middle{dst.x, dst.y + insetY, dst.w, dst.h - 2 * insetY};
        const SDL_Rect top{dst.x + insetX, dst.y, dst.w - 2 * insetX, insetY};
        const SDL_Rect bottom{dst.x + insetX, dst.y + dst.h - insetY, dst.w - 2 * insetX, insetY};
        for (const SDL_Rect& r : {middle, top, bottom})
            if (r.w > 0 && r.h > 0) SDL_RenderFillRect(_renderer, &r);
    } else {
        const SDL_Rect inner{dst.x + insetX, dst.y + insetY, dst.w - 2 * insetX,
                             dst.h - 2 * insetY};
        if (inner.w > 0 && inner.h > 0) SDL_RenderFillRect(_renderer, &inner);
    }
}

void Renderer::DrawBlits(const DrawList& list, const DrawCommand& cmd) {
    const SDL_BlendMode blend =
        cmd.blend == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    for (uint32_t i = cmd.first; i < cmd.first + cmd.count; ++i) {
        const BlitItem& b = list.Blits()[i];
        const Vector2 tl = ToPixels({b.world.x, b.world.yMax()});
        const Vector2 br = ToPixels({b.world.xMax(), b.world.y});
        // Whole pixels: copies of shapes and sprites land on the same grid in every output.
        const int x0 = static_cast<int>(std::lround(tl.x)),
                  y0 = static_cast<int>(std::lround(tl.y));
        const int x1 = static_cast<int>(std::lround(br.x)),
                  y1 = static_cast<int>(std::lround(br.y));
        if (x1 <= x0 || y1 <= y0) continue;
        const SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
        const SDL_Color c = ToSdl(b.color);
        if (c.a == 0) continue;
        if (!b.bitmap && b.shape == MaskShape::Rectangle) {
            SDL_SetRenderDrawBlendMode(
                _renderer, c.a == 255 && blend == SDL_BLENDMODE_BLEND ? SDL_BLENDMODE_NONE : blend);
            SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRect(_renderer, &dst);
            continue;
        }
        SDL_Texture* texture = b.bitmap ? TextureFor(*b.bitmap) : MaskFor(b, dst.w, dst.h);
        if (!texture) continue;
        if (!b.bitmap && c.a == 255 && blend == SDL_BLENDMODE_BLEND &&
            (b.shape == MaskShape::RoundedRectangle || b.shape == MaskShape::Ellipse)) {
            // An opaque shape's inside needs no blending: fill it, blend only its rim.
            DrawOpaqueShape(texture, b, dst, c);
            continue;
        }
        SDL_Rect src{0, 0, dst.w, dst.h};
        if (b.bitmap) {
            const float bw = static_cast<float>(b.bitmap->Width()),
                        bh = static_cast<float>(b.bitmap->Height());
            src = {static_cast<int>(std::lround(b.source.x * bw)),
                   static_cast<int>(std::lround(b.source.y * bh)),
                   std::max(1, static_cast<int>(std::lround(b.source.width * bw))),
                   std::max(1, static_cast<int>(std::lround(b.source.height * bh)))};
        }
        if (b.bitmap && b.source == Rect{0, 0, 1, 1} && (src.w != dst.w || src.h != dst.h)) {
            if (SDL_Texture* scaled = ScaledTextureFor(*b.bitmap, dst.w, dst.h)) {
                texture = scaled;
                src = {0, 0, dst.w, dst.h};
            }
        }
        if (b.bitmap) SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        SDL_SetTextureBlendMode(texture, blend);
        if (b.flipX || b.flipY) {
            const int flip =
                (b.flipX ? SDL_FLIP_HORIZONTAL : 0) | (b.flipY ? SDL_FLIP_VERTICAL : 0);
            SDL_RenderCopyEx(_renderer, texture, &src, &dst, 0, nullptr,
                             static_cast<SDL_RendererFlip>(flip));
        } else {
            // The plain copy: the software renderer's Ex path goes through a temporary surface.
            SDL_RenderCopy(_renderer, texture, &src, &dst);
        }
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
}

void Renderer::Present() { SDL_RenderPresent(_renderer); }

Bitmap Renderer::ReadPixels() const {
    Bitmap out(_width, _height);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.Data(), out.Pitch()) !=
        0)
        Log::Warning("reading pixels failed: {}", SDL_GetError());
    out.MarkChanged();
    return out;
}

} // namespace Platform::Render
