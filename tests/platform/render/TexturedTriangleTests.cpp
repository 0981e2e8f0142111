// Textured triangles drawn by the compositor against SDL's software renderer drawing the same
// ones: equal to the bit. Single triangles of every kind (corners off the frame, clipped, turning
// either way, one colour or three, translucent, added), drawn whole or in bands in any order;
// and whole screens of pictures SDL draws as triangles or as copies (sliced panels, turned and
// radially filled pictures, a panel across the frame's edge, one under a mask), composed by the
// compositor and by SDL alone.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "platform/render/Art.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/TexturedTriangle.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/UiRuntime.hpp"
#include "tests/platform/render/RenderRig.hpp"

namespace {

using namespace Platform;
using namespace Render;

// The same texels in two layouts: rgba goes to our rasteriser, native to SDL's ARGB8888 texture.
// They must hold the same values, or the comparison would fail for reasons unrelated to drawing.
struct Picture {
    int width, height;
    std::vector<uint8_t> rgba;
    std::vector<uint32_t> native; // as its texture holds it
};

Picture RandomPicture(std::mt19937& random, int width, int height) {
    Picture p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4), {}};
    for (auto& c : p.rgba)
        c = static_cast<uint8_t>(random());
    for (size_t i = 0; i < p.rgba.size(); i += 4) {
        // Kinds 3 and 4 keep the random alpha already there. 254 is the value next to opaque,
        // where a shortcut meant for 255 would show up as a wrong pixel.
        const uint32_t kind = random() % 5; // opaque, clear, nearly opaque and translucent texels
        if (kind == 0) p.rgba[i + 3] = 255;
        if (kind == 1) p.rgba[i + 3] = 0;
        if (kind == 2) p.rgba[i + 3] = 254;
        // Packed after the alpha is settled, so both layouts carry the final value. Red 0x11,
        // green 0x22, blue 0x33 with alpha 0xFF becomes 0xFF112233.
        p.native.push_back((uint32_t(p.rgba[i + 3]) << 24) | (uint32_t(p.rgba[i]) << 16) |
                           (uint32_t(p.rgba[i + 1]) << 8) | p.rgba[i + 2]);
    }
    return p;
}

TEST(TexturedTriangle, DrawsWhatSdlDraws) {
    constexpr int W = 97, H = 71;
    // A fixed seed, so the same build draws the same triangles on every run and a failing round
    // number can be reproduced.
    std::mt19937 random(5);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(frame, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(frame);
    ASSERT_NE(sdl, nullptr);
    const Picture picture = RandomPicture(random, 23, 17);
    SDL_Texture* texture = SDL_CreateTexture(
        sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
    SDL_UpdateTexture(texture, nullptr, picture.native.data(), picture.width * 4);
    // Gives a whole part from -30 to size + 29 plus a fraction in thousandths. For W = 97 that is
    // -30 up to just under 127, so corners fall on every side of the frame.
    auto coordinate = [&](int size) {
        return static_cast<float>(static_cast<int>(random() % (size + 60)) - 30) +
               static_cast<float>(random() % 1000) / 1000.0f;
    };
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE("triangle " + std::to_string(round));
        // Both renderers start from this same noise, so blending is compared over arbitrary
        // destination pixels, alpha included.
        std::vector<uint32_t> start(static_cast<size_t>(W) * H);
        for (auto& p : start)
            p = static_cast<uint32_t>(random());
        SDL_Vertex v[3];
        const bool uniform = random() % 2 == 0;
        const SDL_Color one{static_cast<Uint8>(random()), static_cast<Uint8>(random()),
                            static_cast<Uint8>(random()),
                            static_cast<Uint8>(random() % 3 == 0 ? 255 : random())};
        for (auto& x : v) {
            x.position = {coordinate(W), coordinate(H)};
            // Both ends are included: 1.0 times the width of 23 gives 23, one past the last texel
            // column, so the far edge of the picture is exercised too.
            x.tex_coord = {static_cast<float>(random() % 1001) / 1000.0f,
                           static_cast<float>(random() % 1001) / 1000.0f};
            x.color = uniform
                          ? one
                          : SDL_Color{static_cast<Uint8>(random()), static_cast<Uint8>(random()),
                                      static_cast<Uint8>(random()), static_cast<Uint8>(random())};
        }
        const bool add = random() % 4 == 0;
        const bool clipped = random() % 3 == 0;
        // The corner may lie up to 10 pixels outside the frame and the width or height may be 0,
        // so partly outside and empty clips both occur.
        const SDL_Rect clip{static_cast<int>(random() % W) - 10,
                            static_cast<int>(random() % H) - 10, static_cast<int>(random() % W),
                            static_cast<int>(random() % H)};
        // SDL.
        std::memcpy(frame->pixels, start.data(), start.size() * 4);
        SDL_SetTextureBlendMode(texture, add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        // The clip stays set on the renderer between rounds, so an unclipped round has to clear it
        // with a null pointer.
        SDL_RenderSetClipRect(sdl, clipped ? &clip : nullptr);
        SDL_RenderGeometry(sdl, texture, v, 3, nullptr, 0);
        // SDL may queue geometry until later; the flush makes it reach the surface before the
        // pixels are read.
        SDL_RenderFlush(sdl);
        // A copy, because the next round overwrites the surface. Like the memcpy above, it counts
        // on rows of exactly W * 4 = 388 bytes with no padding.
        const std::vector<uint32_t> expected(static_cast<uint32_t*>(frame->pixels),
                                             static_cast<uint32_t*>(frame->pixels) + W * H);
        // Ours, in two bands drawn lower one first.
        Render::TexturedTriangle t;
        // The casts drop the fraction towards zero: a corner at -4.7 becomes -4, and a texture
        // coordinate of 0.5 across 23 texels becomes 11.
        for (int i = 0; i < 3; ++i) {
            t.x[i] = static_cast<int>(v[i].position.x);
            t.y[i] = static_cast<int>(v[i].position.y);
            t.u[i] = static_cast<int>(v[i].tex_coord.x * static_cast<float>(picture.width));
            t.v[i] = static_cast<int>(v[i].tex_coord.y * static_cast<float>(picture.height));
            t.r[i] = v[i].color.r, t.g[i] = v[i].color.g, t.b[i] = v[i].color.b;
            t.a[i] = v[i].color.a;
        }
        t.rgba = picture.rgba.data();
        t.width = picture.width;
        t.height = picture.height;
        t.add = add;
        const Render::PixelRect all{0, 0, W, H};
        // Unlike the clip given to SDL, our area is first cut to the frame, so that no row or
        // column lies outside the buffer.
        const Render::PixelRect area =
            clipped ? Render::PixelRect{clip.x, clip.y, clip.w, clip.h}.Intersect(all) : all;
        std::vector<uint32_t> ours = start;
        Render::TriangleRaster raster;
        // When Prepare returns false nothing is drawn, and the untouched starting pixels must then
        // equal SDL's result.
        if (raster.Prepare(t, area)) {
            // The split falls between rows 35 and 41. Each band ends just before its last
            // argument, so the two meet without drawing a row twice, which would blend it twice.
            const int split = H / 2 + static_cast<int>(random() % 7);
            raster.DrawRows(ours.data(), W * 4, split, H);
            raster.DrawRows(ours.data(), W * 4, 0, split);
        }
        for (size_t i = 0; i < ours.size(); ++i)
            ASSERT_EQ(ours[i], expected[i]) << "at " << i % W << "," << i / W;
    }
    // The texture belongs to the renderer and the renderer draws into the surface, so they are
    // released in that order.
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(frame);
}

using RenderTesting::Rig;

// Both rigs build their screen with this one function, so any difference in the output comes from
// the compositing and not from the scene.
void PictureScreen(Scene::Screen& s) {
    using Scene::Node;
    Node& bg = s.Root().CreateChild("Bg");
    bg.Transform().Stretch();
    bg.AddComponent<UI::Image>().SetColor(Color::Hex(0x203040));
    auto image = [&](Node& parent, Render::Vector2 at, Render::Vector2 size) -> UI::Image& {
        Node& n = parent.CreateChild("Image");
        n.Transform().SetAnchoredPosition(at);
        n.Transform().SetSizeDelta(size);
        return n.AddComponent<UI::Image>();
    };
    // One row of the table below. Rows that leave out scale keep {1, 1} and are not mirrored.
    struct Sliced {
        Render::Vector2 at, size;
        Color colour;
        float turn;
        float glow;
        Render::Vector2 scale{1, 1}; // mirrored: SDL takes its rectangles as mirrored copies
    };
    // The rows mix fractional positions and sizes, translucent tints, turns, glows and mirroring
    // on either axis, since each can change how a panel's pieces are placed or blended.
    const Sliced sliced[] = {
        {{-300.3f, 700.6f}, {380, 600}, Color::White(), 0, 0},
        {{250.5f, 650.2f}, {321.7f, 131.3f}, Color(0.4f, 0.9f, 1, 0.7f), 0, 0},
        {{-200, 100}, {260, 12}, Color(1, 0.8f, 0.2f), 0, 0},
        {{200.7f, 150.1f}, {300, 140}, Color(0.9f, 0.3f, 0.5f, 0.5f), 17, 0},
        {{-250, -300}, {200, 200}, Color::White(), -40, 0.7f},
        {{380, -880}, {380, 600}, Color(0.6f, 0.6f, 1), 0, 0}, // across the frame's bottom
        {{-330.4f, -40.3f}, {250.3f, 170.8f}, Color(1, 1, 1, 0.6f), 0, 0, {-1, 1}},
        {{480, 300}, {300, 200}, Color(0.3f, 1, 0.5f), 0, 0.5f, {-1, 1}}, // and across the edge
        {{-40, 380}, {210, 90}, Color::White(), 0, 0, {1, -1}},
    };
    for (const Sliced& p : sliced) {
        auto& i = image(s.Root(), p.at, p.size);
        i.SetSprite(Render::Art::Panel(24));
        i.SetType(UI::ImageType::Sliced);
        i.SetColor(p.colour);
        i.GetNode().Transform().SetLocalRotationZ(p.turn);
        i.GetNode().Transform().SetLocalScale(p.scale);
        i.Effects().glow = p.glow;
    }
    auto& turned = image(s.Root(), {0, -600}, {184, 259});
    turned.SetSprite(Render::Art::Card(2, "Duke"));
    turned.GetNode().Transform().SetLocalRotationZ(23);
    turned.SetColor(Color(1, 1, 1, 0.8f));
    // A fill of 0.62 covers about 223 of 360 degrees, so its edge runs at a slant through the
    // picture instead of along an axis.
    auto& radial = image(s.Root(), {-350, -650}, {150, 150});
    radial.SetSprite(Render::Art::Coin());
    radial.SetType(UI::ImageType::Filled);
    radial.SetFillMethod(UI::FillMethod::Radial360);
    radial.SetFillAmount(0.62f);
    // A panel the mask cuts.
    Scene::Node& masked = s.Root().CreateChild("Masked");
    masked.Transform().SetAnchoredPosition({300, -300});
    masked.Transform().SetSizeDelta({200, 120});
    masked.AddComponent<UI::Mask>().SetShowMaskGraphic(false);
    masked.AddComponent<UI::Image>();
    // Each panel is 300 by 200 and the mask 200 by 120, so part of it has to be cut off. The
    // second one is shifted the other way and mirrored, to compare the cut for both orientations.
    for (const float mirror : {1.0f, -1.0f}) {
        auto& cut = image(masked, {30 * mirror, 0}, {300, 200});
        cut.SetSprite(Render::Art::Panel(24));
        cut.SetType(UI::ImageType::Sliced);
        cut.GetNode().Transform().SetLocalScale({mirror, 1});
    }
}

TEST(TexturedTriangle, ScreensOfPicturesSdlDrawsComeOutAsSdlAloneDrawsThem) {
    Rig ours(Render::Compositing::Pixman, 1080, 1920, PictureScreen);
    Rig sdl(Render::Compositing::Sdl, 1080, 1920, PictureScreen);
    // The same rigs are used for three frames, so anything a renderer carries over from one frame
    // to the next is compared as well.
    for (int frame = 1; frame <= 3; ++frame) {
        ours.renderer->Invalidate();
        sdl.renderer->Invalidate();
        const Bitmap a = ours.Frame(), b = sdl.Frame();
        ASSERT_EQ(a.Width(), b.Width());
        // Counts bytes, not pixels: one pixel wrong in all four channels adds 4. EXPECT lets the
        // remaining frames run after a mismatch.
        size_t differing = 0;
        for (size_t i = 0; i < static_cast<size_t>(a.Width()) * a.Height() * 4; ++i)
            differing += a.Data()[i] != b.Data()[i];
        EXPECT_EQ(differing, 0u) << "frame " << frame;
    }
}

} // namespace
