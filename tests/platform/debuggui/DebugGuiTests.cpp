#include <gtest/gtest.h>

#include <functional>

#include "platform/debuggui/DebugGui.hpp"

using namespace Platform::DebugGui;

namespace {
// A software renderer over a memory surface: no window, no display.
struct DebugGuiTest : ::testing::Test {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<DebugGui> gui;

    void SetUp() override {
        ASSERT_NE(surface, nullptr);
        ASSERT_NE(renderer, nullptr);
        gui = std::make_unique<DebugGui>(renderer);
    }
    void TearDown() override {
        gui.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void Pass(const std::function<void()>& draw) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        gui->BeginFrame(1.0f / 60);
        draw();
        gui->EndFrame();
        SDL_RenderPresent(renderer);
    }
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
    Pass(panel);
    EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(DebugGuiTest, TogglesAndSolidBackgrounds) {
    bool ticked = false;
    SolidTexture turn{10, 10, {1, 0, 0, 1}};
    auto panel = [&] {
        gui->BeginArea({200, 150, 200, 150}, &turn);
        ticked = gui->Toggle(ticked, "Duke");
        gui->TextArea("Player 1.");
        gui->EndArea();
    };
    Pass(panel);
    uint32_t red = SDL_MapRGBA(surface->format, 255, 0, 0, 255);
    EXPECT_EQ(Pixel(390, 290), red);
    EXPECT_NE(Pixel(10, 10), red);
    ASSERT_TRUE(gui->ClickByLabel("Duke"));
    Pass(panel);
    Pass(panel);
    EXPECT_TRUE(ticked);
    EXPECT_EQ(gui->Labels().back(), "Player 1.");
}
