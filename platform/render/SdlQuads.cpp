// Textured triangles as SDL_RenderGeometry draws them on the software renderer, without its
// slow part. SDL takes two triangles in a row that make an upright rectangle in one colour as a
// copy of part of the picture (our meshes give such rectangles only mirrored); those still go to
// SDL, as SDL sends them. SDL checks only the corners, so a pair that merely shares them with a
// rectangle (a square turned by 45 degrees) would come out as parts of its bounding box: such a
// pair is drawn as its triangles, here and on the way to SDL (DrawSdlGeometry). Every other
// triangle SDL rasterizes pixel by pixel with 64-bit divisions; the compositor draws it as SDL
// does, in bands (TexturedTriangle.hpp).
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

// The corners of two triangles in a row that SDL takes as one upright rectangle.
struct SdlQuad {
    int a = -1, b = -1; // top-left and bottom-right
    int c = -1, c2 = -1; // the third corner of this triangle and of the one before
};

// Whether SDL's software renderer draws the triangle `k` (its vertices remapped onto `prev`)
// and the one before, `prev`, as one copy or fill of an upright rectangle. SDL looks at the
// corners only: the third corners need not be two different corners, so a square turned by
// 45 degrees (a fan from its centre) passes as two quarters of its bounding box.
bool SdlTakesAsQuad(const std::vector<SDL_Vertex>& v, const int prev[3], const int k[3],
                    SdlQuad& q) {
    const int k0 = k[0], k1 = k[1], k2 = k[2];
    int shared = 0;
    for (int j = 0; j < 3; ++j)
        shared += prev[j] == k0 || prev[j] == k1 || prev[j] == k2;
    if (shared != 2) return false;
    auto x = [&](int n) { return v[static_cast<size_t>(n)].position.x; };
    auto y = [&](int n) { return v[static_cast<size_t>(n)].position.y; };
    if (x(k0) <= x(k1) && y(k0) <= y(k1))
        q.a = x(k0) <= x(k2) && y(k0) <= y(k2) ? k0 : k2;
    else
        q.a = x(k1) <= x(k2) && y(k1) <= y(k2) ? k1 : k2;
    if (x(k0) >= x(k1) && y(k0) >= y(k1))
        q.b = x(k0) >= x(k2) && y(k0) >= y(k2) ? k0 : k2;
    else
        q.b = x(k1) >= x(k2) && y(k1) >= y(k2) ? k1 : k2;
    const int a = q.a, b = q.b;
    q.c = k0 != a && k0 != b ? k0 : (k1 != a && k1 != b ? k1 : k2);
    q.c2 = prev[0] != a && prev[0] != b ? prev[0]
                                        : (prev[1] != a && prev[1] != b ? prev[1] : prev[2]);
    auto upright = [&](int third) {
        return (x(a) == x(third) && y(b) == y(third)) || (y(a) == y(third) && x(b) == x(third));
    };
    if (!upright(q.c) || !upright(q.c2)) return false;
    const SDL_Color& ca = v[static_cast<size_t>(a)].color;
    return SameColour(ca, v[static_cast<size_t>(b)].color) &&
           SameColour(ca, v[static_cast<size_t>(q.c)].color) &&
           SameColour(ca, v[static_cast<size_t>(q.c2)].color);
}

// Whether the two triangles SDL takes as a rectangle are that rectangle: both halves hold its
// diagonal, their third corners are its two other corners, and the picture lies on it upright
// (mirrored at most), as SDL copies it.
bool IsUprightRectangle(const std::vector<SDL_Vertex>& v, const int prev[3], const SdlQuad& q) {
    auto holds = [&](int i) { return prev[0] == i || prev[1] == i || prev[2] == i; };
    if (!holds(q.a) || !holds(q.b)) return false;
    const SDL_Vertex &a = v[static_cast<size_t>(q.a)], &b = v[static_cast<size_t>(q.b)];
    // The corner below `a` (x of a, y of b) or the one beside it (x of b, y of a), in its
    // place and with the picture's matching corner.
    auto corner = [&](const SDL_Vertex& p, bool belowA) {
        const SDL_Vertex& xs = belowA ? a : b;
        const SDL_Vertex& ys = belowA ? b : a;
        return p.position.x == xs.position.x && p.position.y == ys.position.y &&
               p.tex_coord.x == xs.tex_coord.x && p.tex_coord.y == ys.tex_coord.y;
    };
    const SDL_Vertex &c = v[static_cast<size_t>(q.c)], &c2 = v[static_cast<size_t>(q.c2)];
    return (corner(c, true) && corner(c2, false)) || (corner(c, false) && corner(c2, true));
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
        const int k[3] = {k0, k1, k2};
        SdlQuad q;
        // A pair SDL would take wrongly is drawn as the two triangles it is.
        const bool quad = SdlTakesAsQuad(v, prev, k, q) && IsUprightRectangle(v, prev, q);
        const int a = q.a, b = q.b;
        auto x = [&](int n) { return v[static_cast<size_t>(n)].position.x; };
        auto y = [&](int n) { return v[static_cast<size_t>(n)].position.y; };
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

void Renderer::DrawSdlGeometry(SDL_Texture* picture, const std::vector<SDL_Vertex>& v) {
    const int count = static_cast<int>(v.size());
    // SDL pairs the triangles of one call as below: a pair it would take for a rectangle that
    // it is not starts a call of its own at its second triangle.
    int start = 0;
    int prev[3] = {-1, -1, -1};
    for (int i = 0; i + 2 < count; i += 3) {
        const int k[3] = {Remap(prev, i, v), Remap(prev, i + 1, v), Remap(prev, i + 2, v)};
        if (prev[0] == -1) {
            std::copy(k, k + 3, prev);
            continue;
        }
        SdlQuad q;
        if (!SdlTakesAsQuad(v, prev, k, q)) {
            std::copy(k, k + 3, prev);
            continue;
        }
        if (IsUprightRectangle(v, prev, q)) {
            prev[0] = -1;
            continue;
        }
        SDL_RenderGeometry(_renderer, picture, v.data() + start, i - start, nullptr, 0);
        start = i;
        prev[0] = i, prev[1] = i + 1, prev[2] = i + 2;
    }
    if (count > start)
        SDL_RenderGeometry(_renderer, picture, v.data() + start, count - start, nullptr, 0);
}

} // namespace Platform::Render
