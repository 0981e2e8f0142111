// The table in a window of another shape than the phone's: the canvas keeps the design's height
// or width and grows along the other, and the table (the other seats, the ring, the centre
// overlay) stays in the middle of it, the local seat on the bottom edge in its middle, opened so
// or resized in the middle of a match. The overlay's hiding places stay beyond the screen's
// edges.

#include <gtest/gtest.h>

#include "tests/controls/LocalControlsFixture.hpp"

namespace {

using namespace ControlsTesting;
using Platform::Render::Rect;

struct Size {
    int width, height;
};

struct Case {
    const char* what;
    Size opened;
    Size resized; // {0, 0}: not resized
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

struct TableWidth : LocalControls, ::testing::WithParamInterface<Case> {
    void SetUp() override {
        harnessOptions.width = GetParam().opened.width;
        harnessOptions.height = GetParam().opened.height;
        LocalControls::SetUp();
    }
    // As the window's event pump does when the window's size changes.
    void Resize(Size size) {
        Host().Output().Resize(size.width, size.height);
        Host().Scenes().SetCanvasSize(Host().Output().CanvasSize());
    }
    float CanvasWidth() { return Host().Scenes().CanvasSize().x; }
    float CanvasHeight() { return Host().Scenes().CanvasSize().y; }
    Rect At(const char* path) {
        auto* node = harness->Find(path);
        EXPECT_NE(node, nullptr) << path;
        return node ? node->Transform().WorldRect() : Rect{};
    }
};

TEST_P(TableWidth, TheTableStaysInTheMiddleAndItsHidingPlacesOffScreen) {
    Load({.seats = 6, .localIndex = 0, .seed = 3});
    UntilOwnTurn();
    if (GetParam().resized.width) {
        Resize(GetParam().resized);
        harness->StepFrames(2);
    }
    const float middle = CanvasWidth() / 2;

    // The table's middle lies 90 units above the screen's (1050 of the design's 1920).
    const float tableY = CanvasHeight() / 2 + 90;
    const Rect ring = At("Background/Ring");
    EXPECT_NEAR(ring.Center().x, middle, 1) << "the ring";
    EXPECT_NEAR(ring.Center().y, tableY, 1) << "the ring";

    const Rect panel = At("LocalPlayer/Seat0/LowerPanel");
    EXPECT_NEAR(panel.Center().x, middle, 1) << "the local seat";
    EXPECT_NEAR(panel.y, 0, 1) << "the local seat";
    EXPECT_GE(panel.x, -1);
    EXPECT_LE(panel.xMax(), CanvasWidth() + 1);

    auto* others = harness->Find("OtherPlayers");
    ASSERT_NE(others, nullptr);
    ASSERT_EQ(others->ChildCount(), 5u);
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (size_t i = 0; i < others->ChildCount(); ++i) {
        const Rect seat = others->Child(i).Transform().WorldRect();
        left = std::min(left, seat.x);
        right = std::max(right, seat.xMax());
        bottom = std::min(bottom, seat.y);
        top = std::max(top, seat.yMax());
    }
    EXPECT_NEAR((left + right) / 2, middle, 1) << "the other seats";
    EXPECT_GE(left, 0);
    EXPECT_LE(right, CanvasWidth());
    // Above the raised lower panel, below the screen's top, as far from each as at the phone's
    // shape.
    EXPECT_NEAR(bottom - (CanvasHeight() - 1920) / 2, 765, 1) << "the other seats";
    EXPECT_LE(top, CanvasHeight());

    const float overlayLeft = At("Announcement/Left").x;
    const float overlayRight = At("Announcement/Right").x;
    EXPECT_NEAR((overlayLeft + overlayRight) / 2, middle, 1) << "the centre overlay";
    EXPECT_NEAR(At("Announcement/Left").y, tableY, 1) << "the centre overlay";
    EXPECT_NEAR(At("Announcement/WtfStates").Center().x, middle, 1);
    EXPECT_NEAR(At("Announcement/WtfStates").y, (CanvasHeight() - 1920) / 2, 1);
    // A parked token (150 units wide) is not seen.
    EXPECT_LT(At("Announcement/LeftHidden").x + 75, 0);
    EXPECT_GT(At("Announcement/RightHidden").x - 75, CanvasWidth());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, TableWidth,
    ::testing::Values(Case{"phone", {540, 960}, {}}, Case{"squarer", {600, 800}, {}},
                      Case{"taller", {720, 1600}, {}}, Case{"landscape", {1280, 720}, {}},
                      Case{"phone_made_squarer", {540, 960}, {600, 800}},
                      Case{"landscape_made_phone", {1280, 720}, {540, 960}},
                      Case{"phone_made_taller", {540, 960}, {720, 1600}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

} // namespace
