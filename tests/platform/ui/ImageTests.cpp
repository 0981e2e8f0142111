/*
 * Draws single UI images off screen and compares chosen pixels with colours worked out by hand,
 * then checks that effect values can be set and read through string names. The drawing test is
 * driven by a table: a case configures a new image, and its probes name points around the image's
 * centre with the colour expected there. Every case runs upright and slightly turned with the same
 * probes, so both ways of drawing are held to one result. The cases share one scene and one
 * renderer, so a run has to remove its image before the next begins.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/render/Renderer.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/UiRuntime.hpp"

namespace {

using namespace Platform;
using namespace Render;

const Color kRed(1, 0, 0), kGreen(0, 1, 0), kBlue(0, 0, 1), kBlack = Color::Black();

// Two colours side by side (or one above the other), to see which part of a sprite is drawn.
std::shared_ptr<Render::Sprite> Halves(bool sideBySide, Color first, Color second) {
    // Starts out wholly in the first colour; the loop repaints columns or rows 10 to 19 in the
    // second. Row 0 is the top of the picture, so with sideBySide false the second colour is the
    // bottom half, which the vertical fill case relies on.
    Bitmap bm(20, 20, first);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if ((sideBySide ? x : y) >= 10) bm.SetPixel(x, y, second);
    return Render::Sprite::Create("halves", std::move(bm));
}

// A red frame 10 pixels wide around a blue middle, sliced on the frame.
std::shared_ptr<Render::Sprite> Framed() {
    // The picture is 30x30 and the loop paints only pixels 10 to 19 blue on both axes, so the four
    // border widths of 10 passed below fall exactly where the colours change.
    Bitmap bm(30, 30, kRed);
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            bm.SetPixel(x, y, kBlue);
    return Render::Sprite::Create("framed", std::move(bm), {10, 10, 10, 10});
}

struct Probe {
    // Positive y points up, so {0, 75} lies in the upper half of the image.
    Vector2 offset; // from the image's centre, design units
    Color expected;
};

struct Case {
    const char* name;
    // Receives a newly added image, which without further settings is a plain white 200x200
    // rectangle reaching 100 units from its centre each way. A case therefore states only what
    // differs from that.
    std::function<void(UI::Image&)> setup;
    std::vector<Probe> probes;
};

// Each kind of image on black, 200x200 units in the middle of the screen. Upright images are
// copies of cached pictures and turned ones are triangles: both must show the same.
TEST(Image, EachKindDrawsItsPixelsUprightAndTurned) {
    const Color orange(1, 0.5f, 0);
    const Color glow(1, 0.9f, 0.5f); // the default glow colour, added on black
    // A pure red pixel has no green or blue to contribute, so its grey value is just the weight of
    // red, the same in all three channels.
    const float luminanceOfRed = 0.299f;
    const std::vector<Case> cases = {
        {"tinted shape", [&](UI::Image& i) { i.Effects().tint = orange; }, {{{0, 0}, orange}}},
        {"tinted sprite",
         [&](UI::Image& i) {
             i.SetSprite(Halves(true, Color::White(), Color::White()));
             i.Effects().tint = orange;
         },
         {{{0, 0}, orange}}},
        {"shadowed sprite, tinted too",
         [&](UI::Image& i) {
             i.SetSprite(Halves(true, Color::White(), Color::White()));
             i.Effects().tint = orange;
             // The shadow multiplies on top of the tint: white times (1, 0.5, 0) times 0.5 gives
             // (0.5, 0.25, 0).
             i.Effects().shadow = Color(0.5f, 0.5f, 0.5f);
         },
         {{{0, 0}, Color(0.5f, 0.25f, 0)}}},
        {"grey shape",
         [](UI::Image& i) {
             i.SetColor(kRed);
             i.Effects().grey = 1;
         },
         {{{0, 0}, Color(luminanceOfRed, luminanceOfRed, luminanceOfRed)}}},
        {"grey sprite",
         [](UI::Image& i) {
             i.SetSprite(Halves(true, kRed, kRed));
             i.Effects().grey = 1;
         },
         {{{0, 0}, Color(luminanceOfRed, luminanceOfRed, luminanceOfRed)}}},
        {"transparent",
         [](UI::Image& i) {
             i.SetColor(kBlue);
             // Half of the blue remains over the black background, hence 0.5 in that channel.
             i.Effects().transparency = 0.5f;
         },
         {{{0, 0}, Color(0, 0, 0.5f)}}},
        {"dissolving: faded and shrunk",
         [](UI::Image& i) { i.Effects().dissolve = 0.5f; },
         {{{0, 0}, Color(0.5f, 0.5f, 0.5f)},
          {{80, 0}, Color(0.5f, 0.5f, 0.5f)},
          {{90, 0}, kBlack}}},
        {"glowing shape",
         [](UI::Image& i) {
             i.SetColor(kGreen);
             // The shape ends at 100, so 106 is just outside it and shows the halo alone, while
             // 120 is beyond the halo's reach. The centre must stay plain green: the glow may not
             // brighten the shape itself.
             i.Effects().glow = 1;
         },
         {{{0, 0}, kGreen}, {{106, 0}, glow}, {{0, -106}, glow}, {{0, 120}, kBlack}}},
        {"glowing sprite",
         [](UI::Image& i) {
             // The halo takes the sprite's shape and its colours times the glow's.
             i.SetSprite(Halves(true, Color::White(), Color::White()));
             i.SetColor(kGreen);
             i.Effects().glow = 1;
         },
         {{{0, 0}, kGreen}, {{106, 0}, glow}, {{0, 120}, kBlack}}},
        {"rounded rectangle",
         [](UI::Image& i) { i.SetShape(UI::ShapeKind::RoundedRectangle, 40); },
         {{{0, 0}, Color::White()}, {{95, 0}, Color::White()}, {{97, 97}, kBlack}}},
        {"ring",
         [](UI::Image& i) { i.SetShape(UI::ShapeKind::Ring); },
         {{{0, 90}, Color::White()},
          {{-90, 0}, Color::White()},
          {{0, 0}, kBlack},
          {{0, 70}, kBlack}}},
        {"ring filled a quarter, clockwise from the top",
         [](UI::Image& i) {
             i.SetShape(UI::ShapeKind::Ring);
             i.SetType(UI::ImageType::Filled);
             // The point (63, 63) is about 89 from the centre, so it lies on the band, and a
             // quarter turn clockwise from the top covers just its quadrant. The mirrored points
             // on the band must stay empty.
             i.SetFillAmount(0.25f);
         },
         {{{63, 63}, Color::White()}, {{-63, 63}, kBlack}, {{63, -63}, kBlack}, {{0, 0}, kBlack}}},
        {"rectangle filled a quarter, counter-clockwise",
         [](UI::Image& i) {
             i.SetType(UI::ImageType::Filled);
             i.SetFillAmount(0.25f);
             // The same quarter now runs the other way from the top, so the upper left quadrant is
             // filled instead of the upper right.
             i.SetFillClockwise(false);
         },
         {{{-50, 50}, Color::White()}, {{50, 50}, kBlack}, {{-50, -50}, kBlack}}},
        {"shape filled half, horizontally",
         [](UI::Image& i) {
             i.SetType(UI::ImageType::Filled);
             i.SetFillMethod(UI::FillMethod::Horizontal);
             i.SetFillAmount(0.5f);
         },
         {{{-50, 0}, Color::White()}, {{50, 0}, kBlack}}},
        {"sprite filled half, horizontally: its left half, not squeezed",
         [](UI::Image& i) {
             i.SetSprite(Halves(true, kGreen, kRed));
             i.SetType(UI::ImageType::Filled);
             i.SetFillMethod(UI::FillMethod::Horizontal);
             // The probe at -25 tells cropping from squeezing. A whole sprite squeezed into the
             // left half would change colour at -50 and show red there; a cropped one is green up
             // to the middle.
             i.SetFillAmount(0.5f);
         },
         {{{-75, 0}, kGreen}, {{-25, 0}, kGreen}, {{50, 0}, kBlack}}},
        {"sprite filled half, vertically: its bottom half",
         [](UI::Image& i) {
             i.SetSprite(Halves(false, kRed, kGreen));
             i.SetType(UI::ImageType::Filled);
             i.SetFillMethod(UI::FillMethod::Vertical);
             // The probe at -25 has the same role vertically: a squeezed sprite would already be
             // red above -50.
             i.SetFillAmount(0.5f);
         },
         {{{0, -75}, kGreen}, {{0, -25}, kGreen}, {{0, 50}, kBlack}}},
        {"filled nothing",
         [](UI::Image& i) {
             i.SetType(UI::ImageType::Filled);
             // An amount of zero must leave no trace, not even at the centre.
             i.SetFillAmount(0);
         },
         {{{0, 0}, kBlack}}},
        {"sliced sprite keeps its frame 10 units wide",
         [](UI::Image& i) {
             i.SetSprite(Framed());
             // Plain stretching would scale the 10 pixel frame by 200/30 to about 67 units, and
             // the probe at -60 would be red. Slicing keeps the frame between -100 and -90, so
             // that point is blue.
             i.SetType(UI::ImageType::Sliced);
         },
         {{{-95, 0}, kRed}, {{0, 95}, kRed}, {{-60, 0}, kBlue}, {{0, 0}, kBlue}}},
        {"sprite keeping its aspect",
         [&](UI::Image& i) {
             i.SetSprite(Render::Sprite::Create("wide", Bitmap(40, 20, Color::White())));
             i.SetColor(orange);
             // A 40x20 sprite fits the 200x200 box at 200x100, centred, so it covers y from -50 to
             // 50. The probes at 25 and -25 hit it and the one at 75 does not.
             i.SetPreserveAspect(true);
         },
         {{{0, 25}, orange}, {{95, -25}, orange}, {{0, 75}, kBlack}}},
    };

    // Declared before the runtime, which is given a raw pointer to it: locals are destroyed in
    // reverse order, so the renderer outlives its user.
    auto renderer = Render::Renderer::CreateOffscreen({});
    Async::MainLoop loop{std::make_shared<Async::ManualGameClock>()};
    Scene::SceneManager scenes{DI::Context::CreateProject()};
    UI::UiRuntime ui(loop, scenes);
    ui.SetRenderer(renderer.get());
    ui.SetClearColor(kBlack);
    const Vector2 center{540, 960};
    for (const auto& c : cases)
        for (const bool turned : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.name << (turned ? ", turned" : ", upright"));
            Scene::Node& n = scenes.Persistent().Root().CreateChild("Image");
            n.Transform().SetSizeDelta({200, 200});
            // Just enough to make the image count as turned. Even read as radians, it moves a
            // point 100 units out by about one unit, so the same probes remain valid.
            n.Transform().SetLocalRotationZ(turned ? 0.01f : 0);
            c.setup(n.AddComponent<UI::Image>());
            ui.DrawNow();
            ui.DrawNow(); // the second frame at a size uses the resized copy
            const auto frame = renderer->ReadPixels();
            for (const auto& probe : c.probes) {
                // Probes are in design units with y upwards, so they have to be converted before
                // they can index the bitmap that was read back.
                const Vector2 p = renderer->ToPixels(center + probe.offset);
                const Color actual = frame.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
                SCOPED_TRACE(::testing::Message()
                             << "at " << probe.offset.x << "," << probe.offset.y);
                // The tolerance is about 7 of 255 colour steps, leaving room for rounding in
                // blending and resampling.
                EXPECT_NEAR(actual.r, probe.expected.r, 0.03f);
                EXPECT_NEAR(actual.g, probe.expected.g, 0.03f);
                EXPECT_NEAR(actual.b, probe.expected.b, 0.03f);
            }
            // Without this the old image would stay under the persistent root and show through
            // wherever the next case expects black.
            n.Destroy();
        }
}

// The names the table's and the menu's views use for an image's effect values.
TEST(Image, EffectValuesByMaterialName) {
    Scene::SceneManager scenes{DI::Context::CreateProject()};
    auto& image = scenes.Persistent().Root().CreateChild("Card").AddComponent<UI::Image>();
    struct Case {
        const char* name;
        // A pointer to member lets one loop check whichever effect a name is meant to reach.
        float UI::ImageEffects::*field;
    };
    for (const auto& c : {Case{"_Grayout_Effect", &UI::ImageEffects::grey},
                          Case{"_GreyAmount", &UI::ImageEffects::grey},
                          Case{"_Transparency", &UI::ImageEffects::transparency},
                          Case{"_DissolveAmount", &UI::ImageEffects::dissolve},
                          Case{"_GlowIntensity", &UI::ImageEffects::glow}}) {
        SCOPED_TRACE(c.name);
        // Two of the names lead to the same field, so without a reset the value left by the first
        // would let the second pass even if it did nothing.
        image.Effects() = {};
        image.SetFloat(c.name, 0.7f);
        EXPECT_FLOAT_EQ(image.Effects().*c.field, 0.7f);
        EXPECT_FLOAT_EQ(image.GetFloat(c.name), 0.7f);
    }
    const Color half(0.5f, 0.5f, 0.5f, 1);
    image.SetMaterialColor("_TintColor", kRed);
    image.SetMaterialColor("_Shadow", half);
    EXPECT_EQ(image.Effects().tint, kRed);
    EXPECT_EQ(image.Effects().shadow, half);
    EXPECT_EQ(image.GetMaterialColor("_Shadow"), half);
    // This name has no effect field of its own, yet its colour must be readable again, whereas a
    // name that was never set reads as white. The final tint check shows that storing it left the
    // real effects alone.
    image.SetMaterialColor("_Outline", kGreen);
    EXPECT_EQ(image.GetMaterialColor("_Outline"), kGreen) << "other names are kept";
    EXPECT_EQ(image.GetMaterialColor("_Unset"), Color::White());
    EXPECT_EQ(image.Effects().tint, kRed);
}

} // namespace
