/*
 * Paints the rounded, sliced pictures of the room cards and groups them into three sets, which are
 * built on the first call and then shared by later callers. Rooms with their own colours are
 * listed by name in a set; the picture passed after that list is the default.
 */
#include "menu/catalog/CatalogArt.hpp"

#include <functional>
#include <string>

#include "platform/render/Art.hpp"
#include "platform/render/Painter.hpp"

namespace Scenes::MainMenu::Catalog {

using namespace Platform::Render;

namespace {

constexpr float Radius = 48;
constexpr int Size = 160;

// A sliced square of `border`, painted by `paint`. Each name always paints the same picture, so
// later starts read it from the cache file.
std::shared_ptr<Sprite> Tile(const char* name, float border,
                             const std::function<void(Painter&)>& paint) {
    // The name is the cache key as well, so two pictures must not share one, and new colours under
    // an old name could still show the cached picture.
    Bitmap bm = Platform::Render::Art::Painted(std::string("catalog/") + name, Size, Size, paint);
    return Sprite::Create(name, std::move(bm), SpriteBorder{border, border, border, border});
}

std::shared_ptr<Sprite> Gradient(const char* name, Color top, Color bottom) {
    // The border of 52 exceeds the corner radius of 48, so the curves stay out of the stretched
    // middle, which is 160 - 2 * 52 = 56 wide.
    return Tile(name, Radius + 4, [&](Painter& p) {
        p.FillRoundedRectGradient({0, 0, Size, Size}, Radius, top, bottom);
    });
}

std::shared_ptr<Sprite> Ring(const char* name, Color color) {
    return Tile(name, Radius + 6, [&](Painter& p) {
        // The inset of 4 is half the stroke's width of 8, so a line centred on this path stays
        // inside the picture.
        p.StrokeRoundedRect({4, 4, Size - 8, Size - 8}, Radius, 8, color);
    });
}

} // namespace

const CatalogSprites& MakeCatalogSprites() {
    static const CatalogSprites sprites = [] {
        using namespace Foundation::UiKit;
        const Color green = Color::Hex(0x2E9E62), greenDeep = Color::Hex(0x1D6B42);
        const Color plusTop = Color::Hex(0x5B3A8E), plusBottom = Color::Hex(0x2A1B47);
        const Color classicTop = Color::Hex(0x2D5C8F), classicBottom = Color::Hex(0x18304F);
        CatalogSprites s;
        s.entryButtons = std::make_shared<IdSpriteContainer>(
            std::vector<IdSprite>{}, Gradient("catalog-entry", green, greenDeep));
        s.backgrounds = std::make_shared<IdSpriteContainer>(
            std::vector<IdSprite>{{"Offline Plus", Gradient("catalog-plus", plusTop, plusBottom)}},
            Gradient("catalog-classic", classicTop, classicBottom));
        s.frames = std::make_shared<IdSpriteContainer>(
            std::vector<IdSprite>{
                {"Offline Plus", Ring("catalog-frame-plus", Color::Hex(0xC39BD3))}},
            Ring("catalog-frame", Color::Hex(0xF4C653)));
        return s;
    }();
    return sprites;
}

} // namespace Scenes::MainMenu::Catalog
