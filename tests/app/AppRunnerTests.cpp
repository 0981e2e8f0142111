#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>

#include "app/AppOptions.hpp"
#include "app/AppRunner.hpp"
#include "platform/render/Bitmap.hpp"
#include "testing/support/TempFolder.hpp"

namespace {

using namespace App;

TEST(App, HeadlessRunReplaysTapsAndSavesTheLastFrame) {
    Testing::Support::TempFolder folder;
    const auto& dir = folder.Path();
    const auto shot = (dir / "zelk-app-test.png").string();
    const auto script = (dir / "zelk-app-test.txt").string();
    std::ofstream(script) << "5 tap Panel\n8 tap Panel/Label\n";
    AppOptions o;
    o.demo = true;
    o.headless = true;
    o.frames = 20;
    o.screenshot = shot;
    o.script = script;
    EXPECT_EQ(RunHeadless(o), 0);
    const auto png = Platform::Render::Bitmap::LoadPng(shot);
    EXPECT_EQ(png.Width(), 540);
    EXPECT_EQ(png.Height(), 960);

    // A window (the dummy video driver has one) runs the frame loop on the real clock.
    AppOptions windowed;
    windowed.demo = true;
    windowed.frames = 3;
    EXPECT_EQ(App::Run(windowed), 0);
    // Without a display the windowed run falls back to headless instead of failing.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    EXPECT_EQ(App::Run(windowed), 0);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

TEST(App, TheGameStartsOfflineHeadlessAndReachesItsMenu) {
    Testing::Support::TempFolder folder;
    const auto& dir = folder.Path();
    setenv("XDG_DATA_HOME", dir.string().c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.string().c_str(), 1);
    const auto options = ParseOptions({"--headless", "--frames", "30", "--server=offline",
                                       "--screenshot", (dir / "menu.png").string()});
    EXPECT_FALSE(options.demo);
    EXPECT_EQ(options.gameArgs, std::vector<std::string>{"--server=offline"});
    EXPECT_EQ(RunHeadless(options), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "menu.png"));
    EXPECT_THROW(RunHeadless(ParseOptions({"--headless", "--server=nowhere"})),
                 std::invalid_argument);
}

TEST(App, AScreenshotThatCannotBeWrittenFailsTheRun) {
    // Headless the picture is drawn offscreen; in a window it is the last frame shown.
    for (const bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        AppOptions o;
        o.demo = true;
        o.headless = headless;
        o.frames = 2;
        o.screenshot = "/nonexistent-folder/shot.png";
        EXPECT_EQ(App::Run(o), 1);
    }
}

} // namespace
