// Textured triangles as SDL_RenderGeometry draws them on the software renderer, without its
// slow part. SDL takes two triangles in a row that make an upright rectangle in one colour as a
// copy of part of the picture (our meshes give such rectangles only mirrored); those still go to
// SDL, as SDL sends them. Every other triangle SDL rasterizes pixel by pixel with 64-bit
// divisions; the compositor draws it as SDL does, in bands (TexturedTriangle.hpp).
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/render/Renderer.hpp"
#include "platform/render/TexturedTriangle.hpp"

namespace Platform::Render {

namespace {

bool SameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y &&
           a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y &&
           std::memcmp(&a.color, &b.color, sizeof a.color) == 0;
}

// The earlier triangle's vertex this one repeats, else itself (SDL matches repeated vertices
// against the three of the triangle before).
int Remap(const int prev[3], int k, const std::vector<SDL_Vertex>& v) {
    if (prev[0] == -1) return k;
    for (int i = 0; i < 3; ++i)
        if (SameVertex(v[static_cast<size_t>(prev[i])], v[static_cast<size_t>(k)])) return prev[i];
    return k;
}

bool SameColour(const SDL_Color& a, const SDL_Color& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

void Renderer::DrawTexturedTriangles(const Bitmap& bitmap, LazyTexture& texture,
                                     const std::vector<SDL_Vertex>& v, int blendMode) {
    const int count = static_cast<int>(v.size());
    const bool refused =
        count % 3 != 0 || count < 3 || std::any_of(v.begin(), v.end(), [](const SDL_Vertex& x) {
            return !(x.tex_coord.x >= 0 && x.tex_coord.y >= 0 && x.tex_coord.x <= 1 &&
                     x.tex_coord.y <= 1);
        });
    if (refused) {
        // What SDL refuses or draws nothing of, it is given as it is.
        if (!texture.Get()) return;
        SdlDraws();
        SDL_RenderGeometry(_renderer, texture.Get(), v.data(), count, nullptr, 0);
        return;
    }
    SDL_BlendMode drawBlend = SDL_BLENDMODE_NONE;
    Uint8 dr = 0, dg = 0, db = 0, da = 0;
    SDL_GetRenderDrawBlendMode(_renderer, &drawBlend);
    SDL_GetRenderDrawColor(_renderer, &dr, &dg, &db, &da);
    const int texw = bitmap.Width(), texh = bitmap.Height();
    auto triangle = [&](const int k[3]) {
        TexturedTriangle t;
        for (int i = 0; i < 3; ++i) {
            const SDL_Vertex& p = v[static_cast<size_t>(k[i])];
            t.x[i] = static_cast<int>(p.position.x);
            t.y[i] = static_cast<int>(p.position.y);
            t.u[i] = static_cast<int>(p.tex_coord.x * static_cast<float>(texw));
            t.v[i] = static_cast<int>(p.tex_coord.y * static_cast<float>(texh));
            t.r[i] = p.color.r, t.g[i] = p.color.g, t.b[i] = p.color.b, t.a[i] = p.color.a;
        }
        t.rgba = bitmap.Data();
        t.width = texw;
        t.height = texh;
        t.add = blendMode == SDL_BLENDMODE_ADD;
        SyncSdl();
        _compositor->Triangle(t);
    };
    int prev[3] = {-1, -1, -1};
    for (int i = 0; i < count; i += 3) {
        const int k0 = Remap(prev, i, v), k1 = Remap(prev, i + 1, v), k2 = Remap(prev, i + 2, v);
        if (prev[0] == -1) {
            prev[0] = k0, prev[1] = k1, prev[2] = k2;
            continue;
        }
        int shared = 0;
        for (int j = 0; j < 3; ++j)
            shared += prev[j] == k0 || prev[j] == k1 || prev[j] == k2;
        bool quad = shared == 2;
        int a = -1, b = -1, c = -1, c2 = -1;
        auto x = [&](int k) { return v[static_cast<size_t>(k)].position.x; };
        auto y = [&](int k) { return v[static_cast<size_t>(k)].position.y; };
        if (quad) {
            // The top-left and bottom-right corners, and the third corner of each triangle.
            if (x(k0) <= x(k1) && y(k0) <= y(k1))
                a = x(k0) <= x(k2) && y(k0) <= y(k2) ? k0 : k2;
            else
                a = x(k1) <= x(k2) && y(k1) <= y(k2) ? k1 : k2;
            if (x(k0) >= x(k1) && y(k0) >= y(k1))
                b = x(k0) >= x(k2) && y(k0) >= y(k2) ? k0 : k2;
            else
                b = x(k1) >= x(k2) && y(k1) >= y(k2) ? k1 : k2;
            c = k0 != a && k0 != b ? k0 : (k1 != a && k1 != b ? k1 : k2);
            c2 = prev[0] != a && prev[0] != b ? prev[0]
                                              : (prev[1] != a && prev[1] != b ? prev[1] : prev[2]);
            auto upright = [&](int third) {
                return (x(a) == x(third) && y(b) == y(third)) ||
                       (y(a) == y(third) && x(b) == x(third));
            };
            quad = upright(c) && upright(c2);
        }
        if (quad) {
            const SDL_Color& ca = v[static_cast<size_t>(a)].color;
            quad = SameColour(ca, v[static_cast<size_t>(b)].color) &&
                   SameColour(ca, v[static_cast<size_t>(c)].color) &&
                   SameColour(ca, v[static_cast<size_t>(c2)].color);
        }
        if (!quad) {
            triangle(prev);
            prev[0] = k0, prev[1] = k1, prev[2] = k2;
            continue;
        }
        const SDL_Color colour = v[static_cast<size_t>(k0)].color;
        const SDL_FPoint& uva = v[static_cast<size_t>(a)].tex_coord;
        const SDL_FPoint& uvb = v[static_cast<size_t>(b)].tex_coord;
        SDL_Rect s;
        s.x = static_cast<int>(uva.x * static_cast<float>(texw));
        s.y = static_cast<int>(uva.y * static_cast<float>(texh));
        s.w = static_cast<int>(uvb.x * static_cast<float>(texw) - static_cast<float>(s.x));
        s.h = static_cast<int>(uvb.y * static_cast<float>(texh) - static_cast<float>(s.y));
        SDL_FRect d;
        d.x = x(a);
        d.y = y(a);
        d.w = x(b) - d.x;
        d.h = y(b) - d.y;
        if (s.w != 0 && s.h != 0) {
            SDL_Texture* picture = texture.Get();
            if (!picture) {
                prev[0] = -1;
                continue;
            }
            SDL_SetTextureAlphaMod(picture, colour.a);
            SDL_SetTextureColorMod(picture, colour.r, colour.g, colour.b);
            if (s.w > 0 && s.h > 0) {
                SdlDraws();
                SDL_RenderCopyF(_renderer, picture, &s, &d);
            } else {
                int flip = 0;
                if (s.w < 0) {
                    flip |= SDL_FLIP_HORIZONTAL;
                    s.w *= -1;
                    s.x -= s.w;
                }
                if (s.h < 0) {
                    flip |= SDL_FLIP_VERTICAL;
                    s.h *= -1;
                    s.y -= s.h;
                }
                SdlDraws();
                SDL_RenderCopyExF(_renderer, picture, &s, &d, 0, nullptr,
                                  static_cast<SDL_RendererFlip>(flip));
            }
        } else if (d.w != 0.0f && d.h != 0.0f) {
            SdlDraws();
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(_renderer, colour.r, colour.g, colour.b, colour.a);
            SDL_RenderFillRectF(_renderer, &d);
        }
        prev[0] = -1;
    }
    if (prev[0] != -1) triangle(prev);
    SDL_SetRenderDrawBlendMode(_renderer, drawBlend);
    SDL_SetRenderDrawColor(_renderer, dr, dg, db, da);
}

} // namespace Platform::Render
