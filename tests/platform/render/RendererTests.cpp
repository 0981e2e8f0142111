/*
 * Small scenes are drawn through the UI runtime, read back as bitmaps and probed at points given
 * in design units. The screen's centre is {540, 960} with y pointing up, and At turns such a point
 * into a pixel. Some tests check known colours, others compare two ways of drawing the same scene.
 * Each scene needs its renderer set and its nodes built before DrawNow, and ReadPixels comes after
 * the draw it is meant to show.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/render/Art.hpp"
#include "platform/render/Renderer.hpp"
#include "tests/platform/render/RenderRig.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiRuntime.hpp"
#include "testing/support/TempFolder.hpp"

namespace {

using namespace Platform;
using namespace Render;
using Scene::Node;

// A reference screen: plain and rounded shapes, a sprite, text in both languages, effects.
void BuildReference(Node& root) {
    // Created before the shapes so that they are drawn over it; the tests look for this colour
    // wherever a shape leaves its square uncovered.
    Node& bg = root.CreateChild("Bg");
    bg.Transform().Stretch();
    bg.AddComponent<UI::Image>().SetColor(Color::Hex(0x203040));
    // Positions are offsets from the screen's centre, so a test finds the same shape by adding the
    // same offset to {540, 960}. The image is returned by reference for the caller to set up
    // further.
    auto add = [&](const char* name, Vector2 pos, Vector2 size) -> UI::Image& {
        Node& n = root.CreateChild(name);
        n.Transform().SetAnchoredPosition(pos);
        n.Transform().SetSizeDelta(size);
        return n.AddComponent<UI::Image>();
    };
    add("Red", {-300, 600}, {200, 200}).SetColor(Color(1, 0, 0, 1));
    // The same red as its neighbour, so any difference between the two comes from the grey effect
    // alone.
    auto& grey = add("Grey", {0, 600}, {200, 200});
    grey.SetColor(Color(1, 0, 0, 1));
    grey.Effects().grey = 1;
    auto& faded = add("Faded", {300, 600}, {200, 200});
    faded.SetColor(Color(0, 0, 1, 1));
    faded.Effects().transparency = 0.5f;
    auto& round = add("Round", {-300, 300}, {200, 200});
    round.SetShape(UI::ShapeKind::Circle);
    round.SetColor(Color::Hex(0x58D68D));
    auto& quarter = add("Quarter", {0, 300}, {200, 200});
    quarter.SetType(UI::ImageType::Filled);
    quarter.SetFillAmount(0.25f);
    quarter.SetColor(Color::White());
    add("Card", {300, 300}, {184, 259}).SetSprite(Render::Art::Card(0, "Duke"));
    Node& t = root.CreateChild("Text");
    t.Transform().SetAnchoredPosition({0, -100});
    t.Transform().SetSizeDelta({1000, 200});
    auto& text = t.AddComponent<UI::Text>();
    // Mixes right-to-left words, a Latin word and Persian digits, so one line goes through both
    // directions.
    text.SetText("سلام دنیا Hello ۱۲۳");
    text.SetFontSize(80);
    text.SetRightToLeft(true);
    text.SetAlignment(UI::HorizontalAlignment::Center, UI::VerticalAlignment::Middle);
}

// Shows the reference screen on a renderer the caller owns. That renderer is passed as a plain
// pointer and must outlive the rig, so tests declare it first.
struct Rig {
    explicit Rig(Render::Renderer* r) : ui(loop, scenes) {
        ui.SetRenderer(r);
        scenes.Register(0, Scene::ScreenDefinition{
                               "Ref", {}, [](Scene::Screen& s) { BuildReference(s.Root()); }});
        scenes.LoadSceneNow(0);
    }
    Async::MainLoop loop{std::make_shared<Async::ManualGameClock>()};
    Scene::SceneManager scenes{DI::Context::CreateProject()};
    // Last member, because it is built from loop and scenes; it is also destroyed before them.
    UI::UiRuntime ui;
};

// An offscreen renderer over an empty persistent screen on a black ground.
struct Blank {
    Blank() {
        ui.SetRenderer(renderer.get());
        ui.SetClearColor(Color::Black());
    }
    // First member, so it is destroyed last, after the runtime that was given its raw pointer.
    std::unique_ptr<Render::Renderer> renderer = Render::Renderer::CreateOffscreen({});
    Async::MainLoop loop{std::make_shared<Async::ManualGameClock>()};
    Scene::SceneManager scenes{DI::Context::CreateProject()};
    UI::UiRuntime ui{loop, scenes};
};

// Reads the one pixel under a point in design units, dropping the fraction. Probes therefore sit
// some units away from edges, where rounding or smoothing could change the answer.
Color At(const Render::Bitmap& bm, const Render::Renderer& r, Vector2 world) {
    const Vector2 p = r.ToPixels(world);
    return bm.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

// Alpha is not compared. The default tolerance of 0.03 is between seven and eight levels out of
// 255.
void ExpectColor(Color actual, Color expected, float tolerance = 0.03f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

TEST(Renderer, OffscreenFrameShowsShapesEffectsAndText) {
    auto renderer = Render::Renderer::CreateOffscreen({});
    Rig rig(renderer.get());
    ASSERT_TRUE(rig.ui.DrawNow());
    const auto frame = renderer->ReadPixels();
    const Vector2 c{540, 960};
    ExpectColor(At(frame, *renderer, c + Vector2{-300, 600}), Color(1, 0, 0));
    const Color grey = At(frame, *renderer, c + Vector2{0, 600});
    EXPECT_NEAR(grey.r, grey.g, 0.02f); // greyed: no hue left
    // Pure red turns into its luma weight, 0.299, rather than a plain average of 0.333.
    EXPECT_NEAR(grey.r, 0.299f, 0.03f);
    const Color faded = At(frame, *renderer, c + Vector2{300, 600});
    const Color bg = Color::Hex(0x203040);
    // Half of the background plus half of blue: 0x203040 is about (0.125, 0.188, 0.251), so
    // roughly (0.06, 0.09, 0.63) is expected.
    ExpectColor(faded, Color::Lerp(bg, Color(0, 0, 1), 0.5f));
    // The circle leaves its corners to the background.
    ExpectColor(At(frame, *renderer, c + Vector2{-300 - 95, 300 + 95}), bg);
    // The centre is filled, while the corner probe above lies about 134 units out, past the radius
    // of 100.
    ExpectColor(At(frame, *renderer, c + Vector2{-300, 300}), Color::Hex(0x58D68D));
    // A quarter fill clockwise from the top covers the upper right quarter only.
    ExpectColor(At(frame, *renderer, c + Vector2{50, 350}), Color::White());
    // Upper left and lower right of the same square: either would be white if the fill started
    // elsewhere or ran the other way.
    ExpectColor(At(frame, *renderer, c + Vector2{-50, 350}), bg);
    ExpectColor(At(frame, *renderer, c + Vector2{50, 250}), bg);
    // Text draws glyph pixels inside its box and nothing far outside it.
    int lit = 0;
    // The text box is centred at y 860 and 200 high, so these rows are its lower half. Larger y is
    // higher on the screen but a smaller pixel row, hence the loop from 860 to 760. Asking for
    // high red and high blue leaves out the dark background.
    for (int x = 0; x < frame.Width(); ++x)
        for (int y = static_cast<int>(renderer->ToPixels({0, 860}).y);
             y < renderer->ToPixels({0, 760}).y; ++y)
            if (frame.GetPixel(x, y).r > 0.8f && frame.GetPixel(x, y).b > 0.8f) ++lit;
    EXPECT_GT(lit, 200);
}

// Draws the reference screen once offscreen and once in a window, and allows small rounding
// differences but no visible ones.
TEST(Renderer, WindowAndOffscreenAgreeOnTheReferenceScreen) {
    auto offscreen = Render::Renderer::CreateOffscreen({});
    Rig a(offscreen.get());
    a.ui.DrawNow();
    const auto expected = offscreen->ReadPixels();

    Render::RendererOptions options;
    options.software = true;
    std::string error;
    auto window = Render::Renderer::CreateWindowed(options, &error);
    // A machine without a display cannot open a window, so the test is skipped there with the
    // reported reason instead of failing.
    if (!window) GTEST_SKIP() << "no window: " << error;
    // Sizes must match before pixels are compared, as both bitmaps are read with the same
    // coordinates.
    ASSERT_EQ(window->PixelWidth(), expected.Width());
    Rig b(window.get());
    b.ui.DrawNow();
    const auto actual = window->ReadPixels();
    ASSERT_EQ(actual.Height(), expected.Height());
    size_t different = 0;
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x) {
            const Color p = actual.GetPixel(x, y), q = expected.GetPixel(x, y);
            // A pixel counts as different when any channel is more than two levels off.
            if (std::abs(p.R8() - q.R8()) > 2 || std::abs(p.G8() - q.G8()) > 2 ||
                std::abs(p.B8() - q.B8()) > 2)
                ++different;
        }
    // Fewer than one pixel in a thousand may differ; for 540 by 960 the integer division gives a
    // limit of 518.
    EXPECT_LT(different, static_cast<size_t>(actual.Width() * actual.Height() / 1000));
}

TEST(Renderer, ScreenshotRoundTripsThroughPng) {
    auto renderer = Render::Renderer::CreateOffscreen({});
    Rig rig(renderer.get());
    rig.ui.DrawNow();
    ::Testing::Support::TempFolder folder;
    const auto path = (folder.Path() / "shot.png").string();
    ASSERT_TRUE(renderer->SaveScreenshot(path));
    const auto loaded = Render::Bitmap::LoadPng(path);
    // Nothing is drawn between the save and this read, so both hold the same frame. PNG is
    // lossless, which is why the pixels below are compared exactly.
    const auto frame = renderer->ReadPixels();
    ASSERT_EQ(loaded.Width(), frame.Width());
    EXPECT_EQ(loaded.GetPixel(100, 100), frame.GetPixel(100, 100));
    EXPECT_EQ(loaded.GetPixel(270, 500), frame.GetPixel(270, 500));
    std::filesystem::remove(path);
    EXPECT_FALSE(Render::Bitmap().SavePng(path)); // nothing to save is a failure, not a crash
}

TEST(Renderer, UprightCopiesAgreeWithTurnedTriangles) {
    // Upright images take the copy path, turned ones the triangles: the same picture either way.
    Blank blank;
    struct Shape {
        const char* name;
        UI::ShapeKind kind;
        bool sprite;
        Vector2 inside, outside; // offsets from the centre
    };
    // Every outside point misses its shape but is near it. With half a side of 100 and radius 40,
    // {98, 98} is about 54 from the corner's centre at {60, 60}; {90, 90} is about 127 from the
    // circle's centre; {0, 120} is above the sprite.
    const Shape shapes[] = {
        {"rounded", UI::ShapeKind::RoundedRectangle, false, {95, 0}, {98, 98}},
        {"circle", UI::ShapeKind::Circle, false, {0, 95}, {90, 90}},
        {"sprite", UI::ShapeKind::Rectangle, true, {0, 0}, {0, 120}},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        Bitmap frames[2];
        for (int turned = 0; turned < 2; ++turned) {
            Node& n = blank.scenes.Persistent().Root().CreateChild("N");
            n.Transform().SetSizeDelta({200, 200});
            // A hundredth of a degree moves a corner by about 0.02 units, too little to see, yet
            // the rotation is no longer zero and so takes the other path.
            n.Transform().SetLocalRotationZ(turned ? 0.01f : 0);
            auto& img = n.AddComponent<UI::Image>();
            img.SetShape(shape.kind, 40);
            img.SetColor(shape.sprite ? Color::White() : Color(1, 0.5f, 0));
            if (shape.sprite) img.SetSprite(Render::Art::Coin());
            blank.ui.DrawNow();
            blank.ui.DrawNow(); // the second frame at a size uses the resized copy
            frames[turned] = blank.renderer->ReadPixels();
            // Removed before the next pass, or the following shape would be drawn together with
            // this one.
            n.Destroy();
        }
        for (Vector2 offset : {shape.inside, shape.outside}) {
            const Color a = At(frames[0], *blank.renderer, Vector2{540, 960} + offset);
            const Color b = At(frames[1], *blank.renderer, Vector2{540, 960} + offset);
            ExpectColor(a, b, 0.08f);
        }
        // Agreement alone would also hold if both paths painted too far, so the upright frame is
        // checked against the black ground as well.
        ExpectColor(At(frames[0], *blank.renderer, Vector2{540, 960} + shape.outside),
                    Color::Black());
    }
}

TEST(Renderer, TextBetweenTwoPixelSizesKeepsItsStemsWhole) {
    // At 41 design units on a half-size screen a glyph is 20.5 pixels: rasterized at 21 and
    // copied scaled, its stems blurred across two columns (a grey "l").
    Blank blank;
    Node& n = blank.scenes.Persistent().Root().CreateChild("T");
    n.Transform().SetSizeDelta({1000, 200});
    auto& text = n.AddComponent<UI::Text>();
    text.SetText("l l l l l l l l");
    text.SetFontSize(41);
    text.SetColor(Color::White());
    text.SetAlignment(UI::HorizontalAlignment::Center, UI::VerticalAlignment::Middle);
    blank.ui.DrawNow();
    const auto frame = blank.renderer->ReadPixels();
    const int y = static_cast<int>(blank.renderer->ToPixels({540, 960}).y);
    int stems = 0, whole = 0;
    float peak = 0;
    // Walks one pixel row through the middle of the letters, treating each stretch brighter than
    // 0.1 as a stem. The extra step past the right edge reads as dark, which closes a stem that
    // touches the edge.
    for (int x = 0; x <= frame.Width(); ++x) {
        const float v = x < frame.Width() ? frame.GetPixel(x, y).r : 0;
        if (v > 0.1f) {
            peak = std::max(peak, v);
        } else if (peak > 0) {
            ++stems;
            // Adds one only for a stem with a nearly full column. A stem split evenly over two
            // columns peaks near 0.5, so it is counted in stems but not here.
            whole += peak > 0.9f;
            peak = 0;
        }
    }
    EXPECT_EQ(stems, 8);
    EXPECT_EQ(whole, 8);
}

TEST(Renderer, MaskClipsChildren) {
    Blank blank;
    Node& mask = blank.scenes.Persistent().Root().CreateChild("Mask");
    mask.Transform().SetSizeDelta({200, 200});
    mask.AddComponent<UI::Mask>().SetShowMaskGraphic(false);
    mask.AddComponent<UI::Image>();
    Node& child = mask.CreateChild("Wide");
    // Reaches 300 units to each side while the mask reaches 100, so the probe 200 units right of
    // the centre lies on the child but outside the mask.
    child.Transform().SetSizeDelta({600, 100});
    child.AddComponent<UI::Image>().SetColor(Color(0, 1, 0));
    blank.ui.DrawNow();
    const auto frame = blank.renderer->ReadPixels();
    ExpectColor(At(frame, *blank.renderer, {540, 960}), Color(0, 1, 0));
    ExpectColor(At(frame, *blank.renderer, {540 + 200, 960}), Color::Black());
}

} // namespace

namespace {

// A square turned by 45 degrees, drawn by itself or inside a mask (as a chat bubble's pointer
// inside its scrolled list), covers the diamond between its corners and nothing outside.
struct TurnedCase {
    const char* name;
    Render::Compositing compositing;
    // The mask is 600 units wide and the square's corners stay far inside it, so masked and
    // unmasked cases expect the same coverage.
    bool masked;
    bool sprite;
};

TEST(Renderer, ATurnedSquareCoversItsDiamondUnderAMaskToo) {
    const TurnedCase cases[] = {
        {"pixman", Render::Compositing::Pixman, false, false},
        {"pixman, masked", Render::Compositing::Pixman, true, false},
        {"pixman, masked sprite", Render::Compositing::Pixman, true, true},
        {"sdl", Render::Compositing::Sdl, false, false},
        {"sdl, masked", Render::Compositing::Sdl, true, false},
        {"sdl, masked sprite", Render::Compositing::Sdl, true, true},
    };
    constexpr float side = 80;
    const float half = side * std::sqrt(2.0f) / 2; // centre to corner
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The builder captures the case by reference, which is fine because the rig lives no
        // longer than this pass of the loop.
        RenderTesting::Rig rig(c.compositing, 540, 960, [&](Scene::Screen& s) {
            Node& bg = s.Root().CreateChild("Bg");
            bg.Transform().Stretch();
            bg.AddComponent<UI::Image>().SetColor(Color::Black());
            Node* parent = &s.Root();
            if (c.masked) {
                Node& mask = s.Root().CreateChild("Mask");
                mask.Transform().SetSizeDelta({600, 600});
                // Fully transparent and not shown, so any light found by the probes comes from the
                // square.
                mask.AddComponent<UI::Image>().SetColor(Color(0, 0, 0, 0));
                mask.AddComponent<UI::Mask>().SetShowMaskGraphic(false);
                parent = &mask;
            }
            Node& square = parent->CreateChild("Square");
            square.Transform().SetSizeDelta({side, side});
            square.Transform().SetLocalRotationZ(45);
            auto& image = square.AddComponent<UI::Image>();
            image.SetColor(c.sprite ? Color::White() : Color(0, 1, 0));
            if (c.sprite) image.SetSprite(Render::Art::Card(0, "Duke"));
        });
        const auto frame = rig.Frame();
        auto lit = [&](Vector2 offset) {
            const Color p = At(frame, *rig.renderer, Vector2{540, 960} + offset);
            return p.r + p.g + p.b > 0.3f;
        };
        // Inside the diamond, near each of its four corners and at its middle.
        const float in = half - 14;
        for (Vector2 p : {Vector2{0, 0}, Vector2{in, 0}, Vector2{-in, 0}, Vector2{0, in},
                          Vector2{0, -in}})
            EXPECT_TRUE(lit(p)) << "unlit inside at " << p.x << "," << p.y;
        // Outside it: the upright square's corners, which a turned square does not reach.
        const float out = side / 2 - 4;
        for (Vector2 p : {Vector2{out, out}, Vector2{-out, out}, Vector2{out, -out},
                          Vector2{-out, -out}})
            EXPECT_FALSE(lit(p)) << "lit outside at " << p.x << "," << p.y;
    }
}

} // namespace
