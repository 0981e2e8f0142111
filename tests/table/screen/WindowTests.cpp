// The table in a real window, only when asked for: ZELK_WINDOW_TEST set, a display, and
// SDL_VIDEODRIVER=x11 (test processes default to SDL's dummy driver). Six seats play for
// ZELK_WINDOW_FRAMES frames on the steady clock; ZELK_WINDOW_PNG receives the last one.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/table/TableFixture.hpp"

namespace {

using namespace TableTesting;

struct TableInAWindow : MatchTable {
    std::unique_ptr<Platform::Host::ScreenHost> OpenWindow() override { return WindowIfAsked(); }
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
