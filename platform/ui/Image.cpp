/*
 * Turns an image's state into draw list entries, back to front: an additive glow halo, the picture
 * or shape itself, then a grey copy of the sprite when it is greyed out. Draw settles rectangle,
 * colour and transform first, then picks one route for all these layers: upright copies where the
 * transform and fill allow it, triangles otherwise. Shapes are computed in local units with y
 * pointing up and become world positions on their way into the list. The mesh builders share
 * per-thread buffers and count on AddTriangles having emptied them. Effects set by name land in
 * the struct Draw reads.
 */
#include "platform/ui/Image.hpp"

#include <cmath>
#include <vector>

#include "platform/render/Effects.hpp"

namespace Platform::UI {

namespace {

constexpr float kPi = 3.14159265358979f;

// Working storage for one mesh: `local` holds outline points before the transform, `vertices` the
// world-space result, and `indices` triples counted from the start of `vertices`.
struct Scratch {
    std::vector<Vector2> local;
    std::vector<Render::Vertex> vertices;
    std::vector<uint32_t> indices;
};
// One set per thread, kept between calls so the vectors reuse their capacity. A mesh has to be
// handed to the list before the next one is begun, because both use the same storage.
Scratch& Buffers() {
    static thread_local Scratch s;
    return s;
}

// Steps for half a circle; Outline doubles them. A radius of 90 gives 30 here and 60 points in
// all, and the clamp keeps circles between 16 and 128 points.
int Segments(float radiusUnits) { return std::clamp(static_cast<int>(radiusUnits / 3.0f), 8, 64); }

// The outline of the shape in local units, counter-clockwise.
void Outline(ShapeKind shape, const Rect& r, float radius, std::vector<Vector2>& out) {
    out.clear();
    if (shape == ShapeKind::Circle || shape == ShapeKind::Ring) {
        // The longer side sets the count, so a flat ellipse still has enough points along its long
        // axis. The last point stops one step short of the first; callers close the loop
        // themselves.
        const int n = Segments(std::max(r.width, r.height) / 2) * 2;
        const Vector2 c = r.Center();
        for (int i = 0; i < n; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
            out.push_back({c.x + std::cos(a) * r.width / 2, c.y + std::sin(a) * r.height / 2});
        }
        return;
    }
    // A radius above half the shorter side would push the corner centres past each other. A 40 by
    // 20 rectangle asked for 30 gets 10, which makes its short sides half circles.
    const float rad = std::min({radius, r.width / 2, r.height / 2});
    if (shape == ShapeKind::Rectangle || rad <= 0.5f) {
        out.insert(out.end(), {{r.xMin(), r.yMin()},
                               {r.xMax(), r.yMin()},
                               {r.xMax(), r.yMax()},
                               {r.xMin(), r.yMax()}});
        return;
    }
    // Steps per quarter circle, both ends included: a radius of 20 gives 10 steps, 11 points a
    // corner and 44 in all. The straight sides come from joining one corner's last point to the
    // next one's first.
    const int n = std::clamp(static_cast<int>(rad / 2), 4, 16);
    // Lower right, upper right, upper left, lower left. The order must match `start` below, which
    // begins straight down and moves on a quarter turn per corner; otherwise the outline crosses
    // itself.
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
    // The nearer of the two sides the ray meets wins. In a 100 by 50 rectangle at 45 degrees the
    // right side is about 70.7 away and the top about 35.4, so the ray leaves through the top. A
    // ray parallel to a side skips that division.
    float t = 1e9f;
    if (std::fabs(dx) > 1e-6f) t = std::min(t, hx / std::fabs(dx));
    if (std::fabs(dy) > 1e-6f) t = std::min(t, hy / std::fabs(dy));
    return {c.x + dx * t, c.y + dy * t};
}

// Position within `r` as 0..1 texture coordinates. Local y points up while v runs down the
// picture, hence the `1 -`; an empty side gives 0 instead of a division by zero.
Vector2 UvOf(const Rect& r, Vector2 p) {
    return {r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? 1 - (p.y - r.y) / r.height : 0};
}

// The sprite's shape fitted into `r` (when the image keeps the sprite's aspect).
Rect AspectFitted(const Rect& r, const Render::Sprite* sprite) {
    if (!sprite || sprite->Size().x <= 0 || sprite->Size().y <= 0) return r;
    const Vector2 s = sprite->Size();
    // The smaller ratio keeps both sides inside: a 50 by 50 sprite in 200 by 100 gets k = 2 and
    // becomes 100 by 100, centred.
    const float k = std::min(r.width / s.x, r.height / s.y);
    const Vector2 c = r.Center();
    return {c.x - s.x * k / 2, c.y - s.y * k / 2, s.x * k, s.y * k};
}

// Dissolve fades and shrinks towards the centre.
Rect Dissolved(const Rect& r, float dissolve) {
    if (dissolve <= 0) return r;
    // Full dissolve leaves 70% of the size, and 0.5 leaves 85%. Only the shrinking happens here;
    // Draw passes the same value to ApplyEffects along with the colour.
    const float k = 1 - 0.3f * std::clamp(dissolve, 0.0f, 1.0f);
    const Vector2 c = r.Center();
    return {c.x - r.width * k / 2, c.y - r.height * k / 2, r.width * k, r.height * k};
}

// The additive halo of the glow, a little larger than the image.
Rect GlowHalo(const Rect& r) {
    // Growth of the whole side, so half of it shows at each edge: a 100 wide image gets a 112 wide
    // halo, 6 units beyond it left and right.
    const float grow = 0.12f;
    const Vector2 c = r.Center();
    return {c.x - r.width * (1 + grow) / 2, c.y - r.height * (1 + grow) / 2, r.width * (1 + grow),
            r.height * (1 + grow)};
}

// A full radial fill is not counted, so it takes the ordinary route for its shape or picture and
// can still be drawn as a copy.
bool IsRadialFill(const Image& image) {
    return image.Type() == ImageType::Filled && image.GetFillMethod() == FillMethod::Radial360 &&
           image.FillAmount() < 1;
}

// The bitmap test has to come first: Draw gets the bitmap from the sprite, so having one means
// there is a sprite to ask for its border.
bool IsSliced(const Image& image, const Render::Bitmap* bitmap) {
    return bitmap && image.Type() == ImageType::Sliced && !image.GetSprite()->Border().IsZero();
}

// The part of `rect` a horizontal or vertical fill covers.
Rect FilledPart(const Image& image, const Rect& rect) {
    // The origin stays put and only the extent shrinks, so a horizontal fill grows from the left
    // and a vertical one from the bottom.
    Rect part = rect;
    if (image.Type() == ImageType::Filled && image.GetFillMethod() == FillMethod::Horizontal)
        part.width *= image.FillAmount();
    if (image.Type() == ImageType::Filled && image.GetFillMethod() == FillMethod::Vertical)
        part.height *= image.FillAmount();
    return part;
}

// Not turned: copies of cached pictures and masks (fast, anti-aliased), not triangles. Radial
// fills, slices and partly filled shapes are triangles either way.
bool DrawnAsCopies(const Image& image, const Render::Affine& m, const Render::Bitmap* bitmap) {
    const bool partial = image.Type() == ImageType::Filled && image.FillAmount() < 1;
    // `b` and `c` are the transform's cross terms, zero without turn or skew. A half turn or a
    // mirror also passes, since it only makes `a` or `d` negative, and AddCopy handles that with
    // flips.
    return std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f && !IsRadialFill(image) &&
           !IsSliced(image, bitmap) && !(partial && !bitmap);
}

// Circle maps to an ellipse because the rectangle need not be square. Ring is the fallback, so a
// new ShapeKind would be drawn as a ring until it gets its own case here.
Render::MaskShape MaskOf(ShapeKind shape) {
    return shape == ShapeKind::Rectangle          ? Render::MaskShape::Rectangle
           : shape == ShapeKind::RoundedRectangle ? Render::MaskShape::RoundedRectangle
           : shape == ShapeKind::Circle           ? Render::MaskShape::Ellipse
                                                  : Render::MaskShape::Ring;
}

// One upright copy of the bitmap (or of the shape's mask) over `rect`; a horizontal or vertical
// fill copies the filled part of the picture.
void AddCopy(const Image& image, DrawList& list, const Render::Affine& m, const Rect& rect,
             const Color& c, const Render::Bitmap* bm, Render::BlendMode blend) {
    const Rect local = FilledPart(image, rect);
    Rect source{0, 0, 1, 1};
    if (image.Type() == ImageType::Filled && image.GetFillMethod() == FillMethod::Horizontal) {
        source.width = image.FillAmount();
    } else if (image.Type() == ImageType::Filled && image.GetFillMethod() == FillMethod::Vertical) {
        // The picture's y runs downwards, so the bottom part starts at the far end: a fill of 0.25
        // copies from 0.75 with height 0.25, matching the lower quarter that FilledPart keeps.
        source.y = 1 - image.FillAmount();
        source.height = image.FillAmount();
    }
    Render::BlitItem item;
    const Vector2 a = m.Apply(local.Min()), b = m.Apply(local.Max());
    // With a negative scale the transformed corners swap places, so they are sorted again and the
    // mirroring is carried by the flip flags.
    item.world = Rect::FromMinMax({std::min(a.x, b.x), std::min(a.y, b.y)},
                                  {std::max(a.x, b.x), std::max(a.y, b.y)});
    item.flipX = m.a < 0;
    item.flipY = m.d < 0;
    item.bitmap = bm;
    item.source = source;
    item.color = c;
    if (!bm) {
        item.shape = MaskOf(image.Shape());
        // The radius is in local units and needs the scale; the ring thickness is a fraction of
        // the radius and does not.
        item.radius = image.CornerRadius() * std::fabs(m.a);
        item.thickness = image.RingThickness();
    }
    list.AddBlit(item, blend);
}

// Triangles in world space, built in the scratch buffers; `rect` gives the texture coordinates.
struct Mesh {
    // Holds references only, so the buffers, transform, rectangle and colour must outlive it.
    // `rect` is the whole image even for a partial fill, which crops the picture instead of
    // squeezing it.
    Scratch& s;
    const Render::Affine& m;
    const Rect& rect;
    const Color& color;

    uint32_t Vertex(Vector2 p) {
        s.vertices.push_back({m.Apply(p), color, UvOf(rect, p)});
        return static_cast<uint32_t>(s.vertices.size() - 1);
    }
    void Triangles(std::initializer_list<uint32_t> indices) {
        s.indices.insert(s.indices.end(), indices);
    }
};

// A fan from the top, clockwise (or counter-clockwise), over the filled share.
void RadialFan(Mesh& mesh, ShapeKind shape, float fillAmount, bool clockwise, float ringThickness) {
    const Rect& rect = mesh.rect;
    // A quarter fill takes 16 steps and, clockwise, sweeps from the top to the right-hand side.
    // The minimum of 4 keeps a tiny share from collapsing into too few triangles.
    const int n = std::max(4, static_cast<int>(64 * fillAmount));
    const float sweep = 2 * kPi * fillAmount * (clockwise ? -1.0f : 1.0f);
    const Vector2 c0 = rect.Center();
    auto edge = [&](float a, float scale) {
        if (shape == ShapeKind::Circle || shape == ShapeKind::Ring)
            return Vector2{c0.x + std::cos(a) * rect.width / 2 * scale,
                           c0.y + std::sin(a) * rect.height / 2 * scale};
        const Vector2 p = RayToRect(rect, a);
        return c0 + (p - c0) * scale;
    };
    const float inner = shape == ShapeKind::Ring ? 1 - ringThickness : 0;
    for (int i = 0; i <= n; ++i) {
        const float a = kPi / 2 + sweep * static_cast<float>(i) / static_cast<float>(n);
        // Vertices go in as pairs, outer then inner, so pair i sits at 2i and 2i + 1. This assumes
        // an empty vertex buffer, as the returned indices are not used.
        mesh.Vertex(edge(a, 1));
        mesh.Vertex(inner > 0 ? edge(a, inner) : c0);
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
        const uint32_t o = i * 2;
        // Two triangles join neighbouring pairs. When the inner point is the centre, the second
        // one has no area and the strip becomes a plain fan.
        mesh.Triangles({o, o + 1, o + 2, o + 1, o + 3, o + 2});
    }
}

// A strip between the outline of the ellipse and its inner copy.
void RingStrip(Mesh& mesh, const Rect& fillRect, float ringThickness) {
    Outline(ShapeKind::Circle, fillRect, 0, mesh.s.local);
    const Vector2 c0 = fillRect.Center();
    const float inner = 1 - ringThickness;
    const auto n = static_cast<uint32_t>(mesh.s.local.size());
    // Vertex appends to `vertices`, not to `local`, so the loop's iterators stay valid.
    for (auto& p : mesh.s.local) {
        mesh.Vertex(p);
        mesh.Vertex(c0 + (p - c0) * inner);
    }
    for (uint32_t i = 0; i < n; ++i) {
        // The modulo joins the last pair back to the first and closes the ring.
        const uint32_t o = i * 2, q = ((i + 1) % n) * 2;
        mesh.Triangles({o, o + 1, q, o + 1, q + 1, q});
    }
}

// Nine parts: the borders keep their size in units, the middle stretches.
void NineSlice(Mesh& mesh, const Rect& fillRect, const Render::Sprite& sprite) {
    const auto& b = sprite.Border();
    const Vector2 size = sprite.Size();
    // Positions take the borders in units while the texture coordinates take them as shares of the
    // sprite, which must have a non-zero size. With borders of 10, a 30 wide sprite over 100 units
    // is cut at 0, 10, 90, 100 and at u = 0, 1/3, 2/3, 1.
    const float xs[4] = {fillRect.xMin(), fillRect.xMin() + b.left, fillRect.xMax() - b.right,
                         fillRect.xMax()};
    const float ys[4] = {fillRect.yMin(), fillRect.yMin() + b.bottom, fillRect.yMax() - b.top,
                         fillRect.yMax()};
    const float us[4] = {0, b.left / size.x, 1 - b.right / size.x, 1};
    const float vs[4] = {1, 1 - b.bottom / size.y, b.top / size.y, 0};
    // UvOf would stretch the borders with the rest, so the 16 grid points are written directly,
    // row by row from the bottom. Point (i, j) is then index 4j + i, provided the buffer starts
    // empty.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            mesh.s.vertices.push_back({mesh.m.Apply({xs[i], ys[j]}), mesh.color, {us[i], vs[j]}});
    for (uint32_t j = 0; j < 3; ++j)
        for (uint32_t i = 0; i < 3; ++i) {
            const uint32_t o = j * 4 + i;
            mesh.Triangles({o, o + 4, o + 5, o, o + 5, o + 1});
        }
}

// A fan from the centre over the shape's outline.
void OutlineFan(Mesh& mesh, ShapeKind shape, const Rect& fillRect, float cornerRadius) {
    // A fan from the centre covers the outline without overlaps because the shapes that get here
    // are convex.
    Outline(shape, fillRect, cornerRadius, mesh.s.local);
    const uint32_t center = mesh.Vertex(fillRect.Center());
    const auto n = static_cast<uint32_t>(mesh.s.local.size());
    for (auto& p : mesh.s.local)
        mesh.Vertex(p);
    for (uint32_t i = 0; i < n; ++i)
        mesh.Triangles({center, center + 1 + i, center + 1 + (i + 1) % n});
}

void AddTriangles(const Image& image, DrawList& list, const Render::Affine& m, const Rect& rect,
                  const Color& c, const Render::Bitmap* bm, Render::BlendMode blend) {
    auto& s = Buffers();
    s.vertices.clear();
    s.indices.clear();
    Mesh mesh{s, m, rect, c};
    const Rect fillRect = FilledPart(image, rect);
    // A picture brings its own outline, so the shape setting counts only without a bitmap.
    const ShapeKind shape = bm ? ShapeKind::Rectangle : image.Shape();
    // Radial comes first because that fan also handles rings; the ring test follows, since a ring
    // cannot be drawn as a fan over its outline.
    if (IsRadialFill(image))
        RadialFan(mesh, shape, image.FillAmount(), image.FillClockwise(), image.RingThickness());
    else if (shape == ShapeKind::Ring)
        RingStrip(mesh, fillRect, image.RingThickness());
    else if (IsSliced(image, bm))
        NineSlice(mesh, fillRect, *image.GetSprite());
    else
        OutlineFan(mesh, shape, fillRect, image.CornerRadius());
    list.AddTriangles(s.vertices.data(), s.vertices.size(), s.indices.data(), s.indices.size(), bm,
                      blend);
}

// The effect a material property's name stands for (the shaders' names and ours), or none.
template <typename Effects> auto* FloatSlot(Effects& e, std::string_view name) {
    if (name == "_GreyAmount" || name == "_Grayout_Effect" || name == "_Grey" || name == "grey")
        return &e.grey;
    if (name == "_Dissolve" || name == "_DissolveAmount" || name == "dissolve") return &e.dissolve;
    if (name == "_Glow" || name == "_GlowIntensity" || name == "glow") return &e.glow;
    if (name == "_Transparency" || name == "transparency") return &e.transparency;
    return static_cast<decltype(&e.grey)>(nullptr);
}

template <typename Effects> auto* ColorSlot(Effects& e, std::string_view name) {
    if (name == "_TintColor" || name == "tint") return &e.tint;
    if (name == "_Shadow" || name == "shadow") return &e.shadow;
    return static_cast<decltype(&e.tint)>(nullptr);
}

} // namespace

// Aliases share one slot, so a value set as "_Glow" reads back as "glow". It is stored as given;
// Draw clamps glow and grey when it uses them.
void Image::SetFloat(std::string_view name, float value) {
    if (auto* slot = FloatSlot(_effects, name))
        *slot = value;
    else
        _otherFloats[std::string(name)] = value;
}

float Image::GetFloat(std::string_view name) const {
    if (const auto* slot = FloatSlot(_effects, name)) return *slot;
    auto it = _otherFloats.find(name);
    return it == _otherFloats.end() ? 0.0f : it->second;
}

void Image::SetMaterialColor(std::string_view name, const Color& value) {
    if (auto* slot = ColorSlot(_effects, name))
        *slot = value;
    else
        _otherColors[std::string(name)] = value;
}

Color Image::GetMaterialColor(std::string_view name) const {
    if (const auto* slot = ColorSlot(_effects, name)) return *slot;
    auto it = _otherColors.find(name);
    return it == _otherColors.end() ? Color::White() : it->second;
}

void Image::SetNativeSize() {
    if (_sprite) Transform().SetSize(_sprite->Size());
}

Vector2 Image::PreferredSize() const { return _sprite ? _sprite->Size() : Vector2{-1, -1}; }

bool Image::HitTest(Vector2 world) const {
    const Vector2 local = Transform().InverseTransformPoint(world);
    const Rect r = Transform().LocalRect();
    if (!r.Contains(local)) return false;
    // Points are scaled so the ellipse becomes a unit circle: in a 100 by 50 circle shape, an
    // offset of (40, 20) gives 0.64 + 0.64 = 1.28, a miss inside the rectangle. A ring's hole
    // counts as a hit, and so do unfilled parts.
    if (!_sprite && (_shape == ShapeKind::Circle || _shape == ShapeKind::Ring)) {
        const Vector2 c = r.Center();
        const float nx = (local.x - c.x) / (r.width / 2), ny = (local.y - c.y) / (r.height / 2);
        return nx * nx + ny * ny <= 1.0f;
    }
    return true;
}

void Image::Draw(DrawList& list, float groupAlpha) const {
    const Rect local = Transform().LocalRect();
    if (local.width <= 0 || local.height <= 0) return;
    const Rect r = Dissolved(AspectFitted(local, _preserveAspect ? _sprite.get() : nullptr),
                             _effects.dissolve);
    // Grey goes into the colour only for shapes. With a sprite it is passed as 0, because the grey
    // copy drawn last does that job.
    const Color color =
        Render::ApplyEffects(DrawColor(groupAlpha), _effects.tint * _effects.shadow,
                             _sprite ? 0 : _effects.grey, _effects.transparency, _effects.dissolve);
    // A glow can still show around an invisible image, so this exit needs both to be absent; the
    // second alpha test comes after the halo.
    if (color.a <= 0.001f && _effects.glow <= 0) return;
    if (_type == ImageType::Filled && _fillAmount <= 0) return;
    const Render::Affine m = Transform().LocalToWorld();
    const Render::Bitmap* bitmap = _sprite ? _sprite->GetBitmap().get() : nullptr;

    // Decided once from the sprite's own bitmap, so halo, picture and grey copy take the same
    // route and line up.
    const bool copies = DrawnAsCopies(*this, m, bitmap);
    auto add = [&](const Rect& rect, const Color& c, const Render::Bitmap* bm,
                   Render::BlendMode blend) {
        if (copies)
            AddCopy(*this, list, m, rect, c, bm, blend);
        else
            AddTriangles(*this, list, m, rect, c, bm, blend);
    };
    if (_effects.glow > 0) {
        Color g = _effects.glowColor;
        // The halo follows the glow and the canvas groups, not the image's own alpha: glow 0.5
        // under a group at 0.5 leaves a quarter of the glow colour's alpha.
        g.a *= std::clamp(_effects.glow, 0.0f, 1.0f) * groupAlpha;
        add(GlowHalo(r), g, bitmap, Render::BlendMode::Add);
    }
    if (color.a <= 0.001f) return;
    add(r, color, bitmap, Render::BlendMode::Alpha);
    // A sprite greys out by drawing its grey copy over it.
    if (bitmap && _effects.grey > 0) {
        // The copy's alpha is the mix: on an opaque image, grey 0.25 blends a quarter of the grey
        // picture over the coloured one.
        Color over = color;
        over.a *= std::clamp(_effects.grey, 0.0f, 1.0f);
        add(r, over, Render::GreyscaleOf(_sprite->GetBitmap()), Render::BlendMode::Alpha);
    }
}

} // namespace Platform::UI
