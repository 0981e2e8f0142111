// Textured triangles (nine-sliced panels, turned pictures) are drawn by SDL's software renderer
// pixel by pixel, every frame they are composed. Once the same triangles (the same picture,
// colour and place, up to whole pixels) are drawn a second frame, SDL draws them once over
// nothing and the compositor lays that copy as SDL blends: the same pixels at the cost of a copy.
// Only where SDL draws them unclipped (inside the clip: SDL scales a clipped picture otherwise)
// and covers no pixel twice (a copy blends each pixel once).
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/Renderer.hpp"

namespace Platform::Render {

namespace {

constexpr Uint32 kNativeFormat = SDL_PIXELFORMAT_ARGB8888;

uint64_t Fnv(const void* data, size_t bytes, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

} // namespace

bool Renderer::LayTriangles(const Bitmap& bitmap, SDL_Texture* texture,
                            const std::vector<SDL_Vertex>& vertices, int blendMode) {
    if (vertices.size() < 3) return false;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const SDL_Vertex& v : vertices) {
        x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
    }
    // Left of or above the frame SDL truncates corners the other way.
    if (!(x0 >= 0 && y0 >= 0 && x1 < 1e6f && y1 < 1e6f)) return false;
    const int ox = static_cast<int>(std::floor(x0)), oy = static_cast<int>(std::floor(y0));
    // The pixels SDL may touch (their centres lie inside), and of them those in the frame.
    const PixelRect footprint{ox, oy, static_cast<int>(std::ceil(x1)) - ox,
                              static_cast<int>(std::ceil(y1)) - oy};
    const PixelRect visible = footprint.Intersect({0, 0, _width, _height});
    if (!(visible.Intersect(_clipNow) == visible)) return false;
    // Whole pixels apart, SDL draws them alike: it truncates each corner to a whole pixel.
    auto& relative = _laidScratch;
    relative = vertices;
    for (SDL_Vertex& v : relative) {
        v.position.x -= static_cast<float>(ox);
        v.position.y -= static_cast<float>(oy);
    }
    // The copy reaches as far as the frame where the triangles cross its edge: SDL scales a
    // picture that crosses the edge of what it draws on differently.
    const int width = x1 > static_cast<float>(_width) ? _width - ox : footprint.w + 1;
    const int height = y1 > static_cast<float>(_height) ? _height - oy : footprint.h + 1;
    if (width <= 0 || height <= 0) return false;
    const uint64_t id = bitmap.Id(), version = bitmap.Version();
    const int64_t size = (int64_t{width} << 32) | static_cast<uint32_t>(height);
    uint64_t hash = Fnv(relative.data(), relative.size() * sizeof(SDL_Vertex));
    hash = Fnv(&id, sizeof id, hash);
    hash = Fnv(&version, sizeof version, hash);
    hash = Fnv(&blendMode, sizeof blendMode, hash);
    hash = Fnv(&size, sizeof size, hash);
    auto [it, fresh] = _laid.try_emplace(hash);
    LaidEntry& e = it->second;
    const bool same =
        !fresh && e.bitmap == id && e.version == version && e.blend == blendMode &&
        e.size == size && e.vertices.size() == relative.size() &&
        std::memcmp(e.vertices.data(), relative.data(), relative.size() * sizeof(SDL_Vertex)) == 0;
    if (!same) {
        ForgetLaid(e);
        e = LaidEntry{};
        e.vertices = relative;
        e.bitmap = id;
        e.version = version;
        e.blend = blendMode;
        e.size = size;
        e.firstSeen = _frame;
    }
    e.lastUsed = _draws;
    if (e.refused) return false;
    if (e.pixels.empty()) {
        if (e.firstSeen == _frame) return false; // seen once: maybe a passing animation
        if (!MakeLaid(e, bitmap, texture, width, height)) {
            e.refused = true;
            return false;
        }
    }
    SyncSdl();
    _compositor->Laid(e.pixels.data(), e.width, e.height, ox, oy, blendMode == SDL_BLENDMODE_ADD);
    ++_laidCommands;
    return true;
}

bool Renderer::MakeLaid(LaidEntry& e, const Bitmap& bitmap, SDL_Texture* texture, int width,
                        int height) {
    SDL_Texture* target =
        SDL_CreateTexture(_renderer, kNativeFormat, SDL_TEXTUREACCESS_TARGET, width, height);
    SDL_Texture* white = SDL_CreateTexture(_renderer, kNativeFormat, SDL_TEXTUREACCESS_STATIC,
                                           bitmap.Width(), bitmap.Height());
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    bool ok = target && white;
    SyncSdl();
    if (ok) {
        const std::vector<uint32_t> opaque(static_cast<size_t>(bitmap.Width()) * bitmap.Height(),
                                           0xFFFFFFFFu);
        SDL_UpdateTexture(white, nullptr, opaque.data(), bitmap.Width() * 4);
        SDL_SetTextureBlendMode(white, SDL_BLENDMODE_ADD);
        SDL_SetRenderTarget(_renderer, target);
        SDL_RenderSetClipRect(_renderer, nullptr);
        auto draw = [&](SDL_Texture* picture, std::vector<SDL_Vertex>& vertices) {
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
            SDL_RenderClear(_renderer);
            SDL_RenderGeometry(_renderer, picture, vertices.data(),
                               static_cast<int>(vertices.size()), nullptr, 0);
            return SDL_RenderReadPixels(_renderer, nullptr, kNativeFormat, pixels.data(),
                                        width * 4) == 0;
        };
        // How often each pixel is drawn: white added in the smallest step of red. What SDL
        // draws does not depend on the picture's pixels, nor on the colours but for which of
        // them are alike: each colour keeps one of its own.
        std::vector<SDL_Vertex> counting = e.vertices;
        std::vector<SDL_Color> colours;
        for (SDL_Vertex& v : counting) {
            auto same = [&](const SDL_Color& c) {
                return std::memcmp(&c, &v.color, sizeof c) == 0;
            };
            size_t k = static_cast<size_t>(std::find_if(colours.begin(), colours.end(), same) -
                                           colours.begin());
            if (k == colours.size()) colours.push_back(v.color);
            v.color = {1, static_cast<Uint8>(k >> 8), static_cast<Uint8>(k), 255};
        }
        ok = colours.size() <= 0x10000;
        ok = ok && draw(white, counting) &&
             std::all_of(pixels.begin(), pixels.end(),
                         [](uint32_t p) { return ((p >> 16) & 0xFF) <= 1; });
        // Blended over nothing: SDL's premultiplied colour and its alpha (added: colour only).
        ok = ok && draw(texture, e.vertices);
        SDL_SetRenderTarget(_renderer, nullptr);
        ApplyClip();
    }
    if (white) SDL_DestroyTexture(white);
    if (target) SDL_DestroyTexture(target);
    if (!ok) return false;
    e.pixels = std::move(pixels);
    e.width = width;
    e.height = height;
    _textureBytes += e.pixels.size() * sizeof(uint32_t);
    return true;
}

void Renderer::ForgetLaid(LaidEntry& e) {
    _textureBytes -= std::min(e.pixels.size() * sizeof(uint32_t), _textureBytes);
    e.pixels = {};
}

} // namespace Platform::Render
