/*
 * Checks how ParseOptions turns a list of argument strings into AppOptions, and that unusable
 * input is refused with std::invalid_argument instead of being replaced by a default.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/AppOptions.hpp"

namespace {

using namespace App;

TEST(AppOptions, ParsesTheCommandLineAndRejectsBadValues) {
    const auto o = ParseOptions(
        {"--headless", "--frames", "30", "--screenshot", "a.png", "--script", "s.txt"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(ParseOptions({"--server=offline", "--gui-game-view"}).gameArgs,
              (std::vector<std::string>{"--server=offline", "--gui-game-view"}))
        << "the game's own switches pass through";
    EXPECT_FALSE(ParseOptions({}).acceleratedWindow) << "SDL's software renderer by default";
    EXPECT_TRUE(ParseOptions({"--renderer", "accelerated"}).acceleratedWindow);
    EXPECT_FALSE(ParseOptions({"--renderer", "software"}).acceleratedWindow);
    // The lists cover a switch with no value after it, text that is no number, a number with
    // trailing characters (5x), a frame count of zero, a width of 10, an unknown switch and an
    // unknown renderer.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"}, {"--frames", "x"},  {"--frames", "0"},        {"--width", "10"},
        {"--bogus"},  {"--frames", "5x"}, {"--renderer", "opengl"}, {"--renderer"}};
    for (const auto& args : bad)
        EXPECT_THROW(ParseOptions(args), std::invalid_argument) << args[0];
}

} // namespace
