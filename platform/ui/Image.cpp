#include "platform/ui/Image.hpp"

#include <cmath>
#include <vector>

#include "platform/render/Effects.hpp"

namespace Platform::UI {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Scratch {
    std::vector<Vector2> local;
    std::vector<Render::Vertex> vertices;
    std::vector<uint32_t> indices;
};
Scratch& Buffers() {
    static thread_local Scratch s;
    return s;
}

int Segments(float radiusUnits) { return std::clamp(static_cast<int>(radiusUnits / 3.0f), 8, 64); }

// The outline of the shape in local units, counter-clockwise.
void Outline(ShapeKind shape, const Rect& r, float radius, std::vector<Vector2>& out) {
    out.clear();
    if (shape == ShapeKind::Circle || shape == ShapeKind::Ring) {
        const int n = Segments(std::max(r.width, r.height) / 2) * 2;
        const Vector2 c = r.Center();
        for (int i = 0; i < n; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
            out.push_back({c.x + std::cos(a) * r.width / 2, c.y + std::sin(a) * r.height / 2});
        }
        return;
    }
    const float rad = std::min({radius, r.width / 2, r.height / 2});
    if (shape == ShapeKind::Rectangle || rad <= 0.5f) {
        out.insert(out.end(), {{r.xMin(), r.yMin()},
                               {r.xMax(), r.yMin()},
                               {r.xMax(), r.yMax()},
                               {r.xMin(), r.yMax()}});
        return;
    }
    const int n = std::clamp(static_cast<int>(rad / 2), 4, 16);
    const Vector2 centers[4] = {{r.xMax() - rad, r.yMin() + rad},
                                {r.xMax() - rad, r.yMax() - rad},
                                {r.xMin() + rad, r.yMax() - rad},
                                {r.xMin() + rad, r.yMin() + rad}};
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -kPi / 2 + corner * kPi / 2;
        for (int i = 0; i <= n; ++i) {
            const float a = start + (kPi / 2) * static_cast<float>(i) / static_cast<float>(n);
            out.push_back(
                {centers[corner].x + std::cos(a) * rad, centers[corner].y + std::sin(a) * rad});
        }
    }
}

// Where a ray from the centre at `angle` leaves the rectangle.
Vector2 RayToRect(const Rect& r, float angle) {
    const Vector2 c = r.Center();
    const float dx = std::cos(angle), dy = std::sin(angle);
    const float hx = r.width / 2, hy = r.height / 2;
    float t = 1e9f;
    if (std::fabs(dx) > 1e-6f) t = std::min(t, hx / std::fabs(dx));
    if (std::fabs(dy) > 1e-6f) t = std::min(t, hy / std::fabs(dy));
    return {c.x + dx * t, c.y + dy * t};
}

Vector2 UvOf(const Rect& r, Vector2 p) {
    return {r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? 1 - (p.y - r.y) / r.height : 0};
}

} // namespace

void Image::SetFloat(std::string_view name, float value) {
    if (name == "_GreyAmount" || name == "_Grey" || name == "grey")
        _effects.grey = value;
    else if (name == "_Dissolve" || name == "_DissolveAmount" || name == "dissolve")
        _effects.dissolve = value;
    else if (name == "_Glow" || name == "_GlowIntensity" || name == "glow")
        _effects.glow = value;
    else if (name == "_Transparency" || name == "transparency")
        _effects.transparency = value;
    else
        _otherFloats[std::string(name)] = value;
}

float Image::GetFloat(std::string_view name) const {
    if (name == "_GreyAmount" || name == "_Grey" || name == "grey") return _effects.grey;
    if (name == "_Dissolve" || name == "_DissolveAmount" || name == "dissolve")
        return _effects.dissolve;
    if (name == "_Glow" || name == "_GlowIntensity" || name == "glow") return _effects.glow;
    if (name == "_Transparency" || name == "transparency") return _effects.transparency;
    auto it = _otherFloats.find(name);
    return it == _otherFloats.end() ? 0.0f : it->second;
}

void Image::SetNativeSize() {
    if (_sprite) Transform().SetSize(_sprite->Size());
}

Vector2 Image::PreferredSize() const { return _sprite ? _sprite->Size() : Vector2{-1, -1}; }

bool Image::HitTest(Vector2 world) const {
    const Vector2 local = Transform().InverseTransformPoint(world);
    const Rect r = Transform().LocalRect();
    if (!r.Contains(local)) return false;
    if (!_sprite && (_shape == ShapeKind::Circle || _shape == ShapeKind::Ring)) {
        const Vector2 c = r.Center();
        const float nx = (local.x - c.x) / (r.width / 2), ny = (local.y - c.y) / (r.height / 2);
        return nx * nx + ny * ny <= 1.0f;
    }
    return true;
}

void Image::Draw(DrawList& list, float groupAlpha) const {
    Rect r = Transform().LocalRect();
    if (r.width <= 0 || r.height <= 0) return;
    if (_preserveAspect && _sprite && _sprite->Size().x > 0 && _sprite->Size().y > 0) {
        const Vector2 s = _sprite->Size();
        const float k = std::min(r.width / s.x, r.height / s.y);
        const Vector2 c = r.Center();
        r = {c.x - s.x * k / 2, c.y - s.y * k / 2, s.x * k, s.y * k};
    }
    // Dissolve fades and shrinks towards the centre.
    if (_effects.dissolve > 0) {
        const float k = 1 - 0.3f * std::clamp(_effects.dissolve, 0.0f, 1.0f);
        const Vector2 c = r.Center();
        r = {c.x - r.width * k / 2, c.y - r.height * k / 2, r.width * k, r.height * k};
    }
    Color color =
        Render::ApplyEffects(DrawColor(groupAlpha), _effects.tint, _sprite ? 0 : _effects.grey,
                             _effects.transparency, _effects.dissolve);
    if (color.a <= 0.001f && _effects.glow <= 0) return;
    const Render::Affine m = Transform().LocalToWorld();
    const Render::Bitmap* bitmap = _sprite ? _sprite->GetBitmap().get() : nullptr;

    auto emit = [&](const Rect& rect, const Color& c, const Render::Bitmap* bm,
                    Render::BlendMode blend) {
        auto& s = Buffers();
        s.vertices.clear();
        s.indices.clear();
        const bool radial =
            _type == ImageType::Filled && _fillMethod == FillMethod::Radial360 && _fillAmount < 1;
        Rect fillRect = rect;
        if (_type == ImageType::Filled && _fillMethod == FillMethod::Horizontal)
            fillRect.width *= _fillAmount;
        if (_type == ImageType::Filled && _fillMethod == FillMethod::Vertical)
            fillRect.height *= _fillAmount;
        if (_type == ImageType::Filled && _fillAmount <= 0) return;
        const ShapeKind shape = bm ? ShapeKind::Rectangle : _shape;
        auto vertex = [&](Vector2 p) {
            s.vertices.push_back({m.Apply(p), c, UvOf(rect, p)});
            return static_cast<uint32_t>(s.vertices.size() - 1);
        };
        if (radial) {
            // A fan from the top, clockwise (or counter-clockwise), over the filled share.
            const int n = std::max(4, static_cast<int>(64 * _fillAmount));
            const float sweep = 2 * kPi * _fillAmount * (_fillClockwise ? -1.0f : 1.0f);
            const Vector2 c0 = rect.Center();
            auto edge = [&](float a, float scale) {
                if (shape == ShapeKind::Circle || shape == ShapeKind::Ring)
                    return Vector2{c0.x + std::cos(a) * rect.width / 2 * scale,
                                   c0.y + std::sin(a) * rect.height / 2 * scale};
                const Vector2 p = RayToRect(rect, a);
                return c0 + (p - c0) * scale;
            };
            const float inner = shape == ShapeKind::Ring ? 1 - _ringThickness : 0;
            for (int i = 0; i <= n; ++i) {
                const float a = kPi / 2 + sweep * static_cast<float>(i) / static_cast<float>(n);
                vertex(edge(a, 1));
                vertex(inner > 0 ? edge(a, inner) : c0);
            }
            for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
                const uint32_t o = i * 2;
                s.indices.insert(s.indices.end(), {o, o + 1, o + 2, o + 1, o + 3, o + 2});
            }
        } else if (shape == ShapeKind::Ring) {
            Outline(ShapeKind::Circle, fillRect, 0, s.local);
            const Vector2 c0 = fillRect.Center();
            const float inner = 1 - _ringThickness;
            const auto n = static_cast<uint32_t>(s.local.size());
            for (auto& p : s.local) {
                vertex(p);
                vertex(c0 + (p - c0) * inner);
            }
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t o = i * 2, q = ((i + 1) % n) * 2;
                s.indices.insert(s.indices.end(), {o, o + 1, q, o + 1, q + 1, q});
            }
        } else if (bm && _type == ImageType::Sliced && !_sprite->Border().IsZero()) {
            const auto& b = _sprite->Border();
            const Vector2 size = _sprite->Size();
            const float xs[4] = {fillRect.xMin(), fillRect.xMin() + b.left,
                                 fillRect.xMax() - b.right, fillRect.xMax()};
            const float ys[4] = {fillRect.yMin(), fillRect.yMin() + b.bottom,
                                 fillRect.yMax() - b.top, fillRect.yMax()};
            const float us[4] = {0, b.left / size.x, 1 - b.right / size.x, 1};
            const float vs[4] = {1, 1 - b.bottom / size.y, b.top / size.y, 0};
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                    s.vertices.push_back({m.Apply({xs[i], ys[j]}), c, {us[i], vs[j]}});
            for (uint32_t j = 0; j < 3; ++j)
                for (uint32_t i = 0; i < 3; ++i) {
                    const uint32_t o = j * 4 + i;
                    s.indices.insert(s.indices.end(), {o, o + 4, o + 5, o, o + 5, o + 1});
                }
        } else {
            Outline(shape, fillRect, _cornerRadius, s.local);
            const uint32_t center = vertex(fillRect.Center());
            const auto n = static_cast<uint32_t>(s.local.size());
            for (auto& p : s.local)
                vertex(p);
            for (uint32_t i = 0; i < n; ++i)
                s.indices.insert(s.indices.end(),
                                 {center, center + 1 + i, center + 1 + (i + 1) % n});
        }
        list.AddTriangles(s.vertices.data(), s.vertices.size(), s.indices.data(), s.indices.size(),
                          bm, blend);
    };

    // Not turned: copies of cached pictures and masks (fast, anti-aliased), not triangles.
    const bool radial =
        _type == ImageType::Filled && _fillMethod == FillMethod::Radial360 && _fillAmount < 1;
    const bool partial = _type == ImageType::Filled && _fillAmount < 1;
    const bool sliced = bitmap && _type == ImageType::Sliced && !_sprite->Border().IsZero();
    if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && !radial && !sliced &&
        !(partial && !bitmap)) {
        if (_type == ImageType::Filled && _fillAmount <= 0) return;
        auto blit = [&](const Rect& rect, const Color& c, const Render::Bitmap* bm,
                        Render::BlendMode blend) {
            Render::BlitItem item;
            Rect local = rect;
            Rect source{0, 0, 1, 1};
            if (partial && _fillMethod == FillMethod::Horizontal) {
                local.width *= _fillAmount;
                source.width = _fillAmount;
            } else if (partial && _fillMethod == FillMethod::Vertical) {
                local.height *= _fillAmount;
                source.y = 1 - _fillAmount;
                source.height = _fillAmount;
            }
            const Vector2 a = m.Apply(local.Min()), b = m.Apply(local.Max());
            item.world = Rect::FromMinMax({std::min(a.x, b.x), std::min(a.y, b.y)},
                                          {std::max(a.x, b.x), std::max(a.y, b.y)});
            item.flipX = m.a < 0;
            item.flipY = m.d < 0;
            item.bitmap = bm;
            item.source = source;
            item.color = c;
            if (!bm) {
                item.shape = _shape == ShapeKind::Rectangle ? Render::MaskShape::Rectangle
                             : _shape == ShapeKind::RoundedRectangle
                                 ? Render::MaskShape::RoundedRectangle
                             : _shape == ShapeKind::Circle ? Render::MaskShape::Ellipse
                                                           : Render::MaskShape::Ring;
                item.radius = _cornerRadius * std::fabs(m.a);
                item.thickness = _ringThickness;
            }
            list.AddBlit(item, blend);
        };
        if (_effects.glow > 0) {
            const float grow = 0.12f;
            const Vector2 c = r.Center();
            const Rect halo{c.x - r.width * (1 + grow) / 2, c.y - r.height * (1 + grow) / 2,
                            r.width * (1 + grow), r.height * (1 + grow)};
            Color g = _effects.glowColor;
            g.a *= std::clamp(_effects.glow, 0.0f, 1.0f) * groupAlpha;
            blit(halo, g, bitmap, Render::BlendMode::Add);
        }
        if (color.a <= 0.001f) return;
        blit(r, color, bitmap, Render::BlendMode::Alpha);
        if (bitmap && _effects.grey > 0) {
            Color over = color;
            over.a *= std::clamp(_effects.grey, 0.0f, 1.0f);
            blit(r, over, Render::GreyscaleOf(*_sprite->GetBitmap()), Render::BlendMode::Alpha);
        }
        return;
    }

    if (_effects.glow > 0) {
        const float grow = 0.12f;
        const Vector2 c = r.Center();
        const Rect halo{c.x - r.width * (1 + grow) / 2, c.y - r.height * (1 + grow) / 2,
                        r.width * (1 + grow), r.height * (1 + grow)};
        Color g = _effects.glowColor;
        g.a *= std::clamp(_effects.glow, 0.0f, 1.0f) * groupAlpha;
        emit(halo, g, bitmap, Render::BlendMode::Add);
    }
    if (color.a <= 0.001f) return;
    emit(r, color, bitmap, Render::BlendMode::Alpha);
    // A sprite greys out by drawing its grey copy over it.
    if (bitmap && _effects.grey > 0) {
        Color over = color;
        over.a *= std::clamp(_effects.grey, 0.0f, 1.0f);
        emit(r, over, Render::GreyscaleOf(*_sprite->GetBitmap()), Render::BlendMode::Alpha);
    }
}

} // namespace Platform::UI
