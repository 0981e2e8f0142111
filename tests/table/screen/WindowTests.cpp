// The table in a real window (only when ZELK_WINDOW_TEST is set and a display is there): six
// seats play for the given number of frames on the steady clock, taps reach the seats, and the
// last frame is saved.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/table/TableFixture.hpp"

namespace {

using namespace TableTesting;

struct TableInAWindow : MatchTable {
    std::unique_ptr<Platform::Host::ScreenHost> OpenWindow() override {
        if (!std::getenv("ZELK_WINDOW_TEST")) return nullptr;
        std::string error;
        auto host = Platform::Host::ScreenHost::OpenWindow({540, 960, 60, 7}, &error);
        if (!host) ADD_FAILURE() << "no window: " << error;
        return host;
    }
};

TEST_F(TableInAWindow, AMatchPlaysInARealWindow) {
    if (!window) GTEST_SKIP() << "set ZELK_WINDOW_TEST to open a window";
    Load({.seats = 6, .localIndex = 0});
    const char* frames = std::getenv("ZELK_WINDOW_FRAMES");
    window->RunWindow(frames ? std::atoi(frames) : 600);
    int holders = 0;
    for (const auto& [index, view] : Presenter().PlayerViews())
        holders += dynamic_cast<PlayerView&>(*view).TurnIndicatorShown() ? 1 : 0;
    EXPECT_LE(holders, 1) << "at most one seat holds the turn";
    if (const char* png = std::getenv("ZELK_WINDOW_PNG")) {
        EXPECT_TRUE(window->SavePng(png));
    }
}

} // namespace
