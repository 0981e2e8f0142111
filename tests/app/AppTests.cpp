/*
 * Exercises the path from command line and script text to a finished run: ParseOptions and
 * ParseScript are checked on their own, then RunHeadless and App::Run are driven with a demo and
 * with the offline game. The runs are judged by their return value and the picture they leave
 * behind. Environment variables set by a test remain for later ones in the same process.
 */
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

TEST(AppOptions, ParsesTheCommandLineAndRejectsBadValues) {
    const auto o = ParseOptions(
        {"--headless", "--frames", "30", "--screenshot", "a.png", "--script", "s.txt"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.script, "s.txt");
    // A missing value, text, zero and trailing characters (5x) are all refused for the frame
    // count, so a number must fill the whole argument.
    const std::vector<std::vector<std::string>> bad = {{"--frames"},      {"--frames", "x"},
                                                       {"--frames", "0"}, {"--width", "10"},
                                                       {"--bogus"},       {"--frames", "5x"}};
    for (const auto& args : bad)
        EXPECT_THROW(ParseOptions(args), std::invalid_argument) << args[0];
}

TEST(AppOptions, ParsesScriptsAndNamesTheBadLine) {
    // The comment and the empty line yield no step, and the blanks before 20 are ignored, so four
    // lines give two steps.
    const auto steps = ParseScript("# comment\n\n10 tap Panel\n  20 hold Menu/Card 1.5\n");
    ASSERT_EQ(steps.size(), 2u);
    // A tap has no duration and leaves the last field at 0; a hold takes it from the fourth word,
    // here 1.5.
    EXPECT_EQ(steps[0], (ScriptStep{10, ScriptStep::Kind::Tap, "Panel", 0}));
    EXPECT_EQ(steps[1], (ScriptStep{20, ScriptStep::Kind::Hold, "Menu/Card", 1.5}));
    // In turn: a frame that is no number, an unknown action, a missing target and a hold without
    // its duration.
    for (const char* bad : {"x tap A", "5 jump A", "5 tap", "5 hold A"}) {
        try {
            ParseScript(std::string("1 tap ok\n") + bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos);
        }
    }
}

TEST(App, HeadlessRunReplaysTapsAndSavesTheLastFrame) {
    Testing::Support::TempFolder folder;
    const auto& dir = folder.Path();
    const auto shot = (dir / "zelk-app-test.png").string();
    const auto script = (dir / "zelk-app-test.txt").string();
    // The stream is a temporary, closed at the end of the statement, so the whole script is on
    // disk before the run opens it.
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
    // Restored for whatever opens a window later in this process.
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

} // namespace
