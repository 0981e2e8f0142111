/*
 * Drives DebugGui without a window, drawing into a memory surface whose pixels can be read back.
 * Panels are drawn afresh in every pass, and input given between passes shows its effect in later
 * ones. Some tests frame their drawing by hand through the fixture's Pass, while others register
 * listeners on OnGui and let the gui's own Pass call them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/async/Log.hpp"
#include "platform/debuggui/DebugGui.hpp"

using namespace Platform::DebugGui;

namespace {
// A software renderer over a memory surface: no window, no display.
struct DebugGuiTest : ::testing::Test {
    // Must stay above the renderer: members are initialised in the order declared, and the
    // renderer is created on this surface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<DebugGui> gui;

    void SetUp() override {
        ASSERT_NE(surface, nullptr);
        ASSERT_NE(renderer, nullptr);
        gui = std::make_unique<DebugGui>(renderer);
    }
    // Tears down in reverse order of creation, since the gui uses the renderer and the renderer
    // draws into the surface.
    void TearDown() override {
        gui.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // One complete frame around the given drawing. Presenting at the end makes the renderer carry
    // out its queued drawing, so that Pixel sees the result.
    void Pass(const std::function<void()>& draw) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        gui->BeginFrame(1.0f / 60);
        draw();
        gui->EndFrame();
        SDL_RenderPresent(renderer);
    }
    // The pitch is the length of a row in bytes, padding included; divided by 4 it gives the row
    // length in 32-bit pixels.
    uint32_t Pixel(int x, int y) const {
        return static_cast<uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
    }
};
} // namespace

TEST_F(DebugGuiTest, ButtonsReportAClickInThePassThatDrawsThem) {
    std::vector<std::string> clicked;
    auto panel = [&] {
        gui->BeginArea({0, 0, 200, 150});
        gui->BeginVertical();
        gui->Box("1 player");
        for (const char* label : {"Income", "Tax", "Steal"})
            if (gui->Button(label)) clicked.push_back(label);
        gui->EndVertical();
        gui->EndArea();
    };
    Pass(panel);
    EXPECT_EQ(gui->Labels(), (std::vector<std::string>{"1 player", "Income", "Tax", "Steal"}));
    EXPECT_EQ(gui->ScreenWidth(), 400);
    EXPECT_FALSE(gui->ClickByLabel("Zelk"));
    ASSERT_TRUE(gui->ClickByLabel("Tax"));
    Pass(panel); // pressed
    EXPECT_TRUE(clicked.empty());
    Pass(panel); // released: the click
    EXPECT_EQ(clicked, (std::vector<std::string>{"Tax"}));
    // One more pass shows that the click is reported once and not repeated.
    Pass(panel);
    EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(DebugGuiTest, TogglesAndSolidBackgrounds) {
    bool ticked = false;
    SolidTexture turn{10, 10, {1, 0, 0, 1}};
    auto panel = [&] {
        gui->BeginArea({200, 150, 200, 150}, &turn);
        // The caller keeps the state: each pass hands in the current value and stores the one
        // returned.
        ticked = gui->Toggle(ticked, "Duke");
        gui->TextArea("Player 1.");
        gui->EndArea();
    };
    Pass(panel);
    uint32_t red = SDL_MapRGBA(surface->format, 255, 0, 0, 255);
    // This point is near the far corner of the area, which spans x 200 to 400 and y 150 to 300.
    // The point (10, 10) lies outside it.
    EXPECT_EQ(Pixel(390, 290), red);
    EXPECT_NE(Pixel(10, 10), red);
    ASSERT_TRUE(gui->ClickByLabel("Duke"));
    Pass(panel);
    Pass(panel);
    EXPECT_TRUE(ticked);
    EXPECT_EQ(gui->Labels().back(), "Player 1.");
}

TEST_F(DebugGuiTest, AReleasedKeyIsReportedInTheNextPassOnly) {
    std::vector<bool> sawS;
    gui->OnGui().Add([&](DebugGui& g) { sawS.push_back(g.KeyReleased('s')); });
    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.keysym.sym = SDLK_s;
    up.key.keysym.scancode = SDL_SCANCODE_S;
    EXPECT_FALSE(gui->ProcessEvent(up)) << "the screens hear a release too";
    gui->Pass(1.0f / 60);
    // The release was used up by the pass before, so this one sees nothing. ReleaseKey then brings
    // "s" back for the third pass, and releasing "x" as well does not hide it.
    gui->Pass(1.0f / 60);
    gui->ReleaseKey('s');
    gui->ReleaseKey('x');
    gui->Pass(1.0f / 60);
    EXPECT_EQ(sawS, (std::vector<bool>{true, false, true}));
}

TEST_F(DebugGuiTest, APassRunsOnlyWhileSomeoneDrawsAndALaidOutPassCanBeDrawnLater) {
    // The false argument asks for layout without drawing, which DrawLastPass can make up for
    // later.
    gui->Pass(1.0f / 60, false);
    EXPECT_FALSE(gui->DrawLastPass()) << "nobody listens: no pass";
    SolidTexture green{10, 10, {0, 1, 0, 1}};
    auto id = gui->OnGui().Add([&](DebugGui& g) {
        g.BeginArea({0, 0, 100, 100}, &green);
        g.Box("panel");
        g.EndArea();
    });
    // Clears to black so that a green pixel can come only from the panel.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    gui->Pass(1.0f / 60, false);
    SDL_RenderPresent(renderer);
    const uint32_t greenPixel = SDL_MapRGBA(surface->format, 0, 255, 0, 255);
    EXPECT_NE(Pixel(50, 90), greenPixel) << "laid out, not drawn";
    EXPECT_EQ(gui->Labels(), (std::vector<std::string>{"panel"}));
    ASSERT_TRUE(gui->DrawLastPass());
    SDL_RenderPresent(renderer);
    EXPECT_EQ(Pixel(50, 90), greenPixel);

    gui->OnGui().Remove(id);
    // With its listener gone, this call leaves nothing to draw, not even the pass laid out
    // earlier.
    gui->Pass(1.0f / 60, false);
    EXPECT_FALSE(gui->DrawLastPass());
}

TEST_F(DebugGuiTest, ATextFieldTakesTypedTextAndAFailingPanelDoesNotEndThePasses) {
    Platform::Log::ScopedCapture log;
    std::string json;
    int changes = 0;
    bool fail = true;
    gui->OnGui().Add([&](DebugGui& g) {
        g.BeginArea({0, 0, 200, 200});
        if (g.TextField("json", json, 100)) ++changes;
        g.EndArea();
    });
    // Throws inside the pass. The error is logged instead of leaving Pass, and the text field in
    // the other listener goes on working in later passes.
    gui->OnGui().Add([&](DebugGui&) {
        if (fail) throw std::runtime_error("broken panel");
    });
    gui->Pass(1.0f / 60);
    EXPECT_TRUE(log.Sink().Contains("broken panel"));
    fail = false;
    ASSERT_TRUE(gui->TypeByLabel("json", "{\"a\":1}"));
    // Typing by label is not finished in a single step, so several passes run before the text is
    // compared.
    gui->Pass(1.0f / 60);
    gui->Pass(1.0f / 60);
    gui->Pass(1.0f / 60);
    EXPECT_EQ(json, "{\"a\":1}");
    // Just a lower bound, as the text may arrive in more than one change.
    EXPECT_GE(changes, 1);
    EXPECT_FALSE(gui->TypeByLabel("nothing", "x"));
}
