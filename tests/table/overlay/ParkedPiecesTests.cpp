// A window resized in the middle of a turn: what the centre overlay keeps waiting beyond a side
// of the screen (the target's token and the bomb chain's packs before the action, the tokens
// and the claim after a challenge hid them) stays beyond that side, as far from it as before,
// what stands on the screen keeps its place about the screen's middle, and what comes back
// after the challenge comes back to its place about the new screen's middle.

#include <gtest/gtest.h>

#include "table/overlay/ClaimViews.hpp"
#include "table/overlay/OverlayPieces.hpp"
#include "table/overlay/PlayerTokenView.hpp"
#include "tests/table/overlay/OverlayTable.hpp"

namespace {

using namespace OverlayTesting;

struct Size {
    int width, height;
};

struct Case {
    const char* what;
    Size opened, resized;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

// Where a piece stands: beyond the left side (its right edge's distance left of 0), beyond the
// right side (its left edge's distance right of the screen), or on the screen (its middle's
// offset from the screen's middle).
struct Place {
    enum Side { Left, On, Right } side;
    float distance;
};

struct ParkedPieces : ScriptedTurns, ::testing::WithParamInterface<Case> {
    void SetUp() override {
        harnessOptions.width = GetParam().opened.width;
        harnessOptions.height = GetParam().opened.height;
        ScriptedTurns::SetUp();
    }
    // As the window's event pump does when the window's size changes.
    void Resize(Size size) {
        Host().Output().Resize(size.width, size.height);
        Host().Scenes().SetCanvasSize(Host().Output().CanvasSize());
    }
    Place PlaceOf(const Platform::Scene::Node& node) {
        const float width = Host().Scenes().CanvasSize().x;
        const auto rect = node.Transform().WorldRect();
        if (rect.xMax() <= 0) return {Place::Left, -rect.xMax()};
        if (rect.x >= width) return {Place::Right, rect.x - width};
        return {Place::On, rect.Center().x - width / 2};
    }
    // The overlay's tokens, claims and chain packs.
    std::vector<Platform::Scene::Node*> Pieces() {
        std::vector<Platform::Scene::Node*> pieces;
        auto& states = harness->Get("Announcement/WtfStates");
        for (auto* token : states.GetComponentsInChildren<PlayerTokenView>(true))
            pieces.push_back(&token->GetNode());
        for (auto* claim : states.GetComponentsInChildren<ActionClaimView>(true))
            pieces.push_back(&claim->GetNode());
        for (auto* pack : states.GetComponentsInChildren<TokenArrowPack>(true))
            pieces.push_back(&pack->GetNode());
        return pieces;
    }
    // Resizes the window and checks that every piece keeps its place; returns how many
    // pieces were beyond a side.
    int ResizeAndCompare() {
        const auto pieces = Pieces();
        std::vector<Place> before;
        for (auto* piece : pieces)
            before.push_back(PlaceOf(*piece));
        Resize(GetParam().resized);
        harness->StepFrames(2);
        int parked = 0;
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Place after = PlaceOf(*pieces[i]);
            EXPECT_EQ(after.side, before[i].side) << pieces[i]->Path();
            EXPECT_NEAR(after.distance, before[i].distance, 1) << pieces[i]->Path();
            if (before[i].side != Place::On) ++parked;
        }
        return parked;
    }
};

TEST_P(ParkedPieces, StayBeyondTheirSideWhenTheWindowIsResized) {
    LoadScripted(Scenes::GameRoom::RoomMode::Plus);
    Finish(View().AnnounceTurnChanged(1, 1, nullptr));
    // The target's token and the chain's packs wait beyond the right side.
    EXPECT_GE(ResizeAndCompare(), 2) << "before the action";

    Resize(GetParam().opened);
    harness->StepFrames(2);
    auto tax = std::make_shared<MainActions::Tax>(1, false);
    Finish(View().AnnounceMainAction(
        std::make_shared<MainActionResult>(tax, std::vector<ActionEffects::ActionEffectPtr>{}), 1,
        nullptr));
    auto* state = Overlay().MainState();
    ASSERT_NE(state, nullptr);
    ASSERT_NE(state->ClaimView(), nullptr);
    const Place claim = PlaceOf(state->ClaimView()->GetNode());
    const Place holder = PlaceOf(state->GetPlayerTokenView().GetNode());
    Finish(View().AnnounceMainActionChallenged(std::make_shared<Challenge>(2, true), 1, nullptr));
    // The challenge hid the turn holder's token and its claim beyond the sides.
    EXPECT_GE(ResizeAndCompare(), 3) << "under the challenge";

    // After the challenge they come back to their places about the middle of the new screen.
    Finish(TaxChallengeResult(false, 1));
    for (auto [piece, was] : {std::pair{&state->ClaimView()->GetNode(), claim},
                              std::pair{&state->GetPlayerTokenView().GetNode(), holder}}) {
        const Place now = PlaceOf(*piece);
        EXPECT_EQ(now.side, Place::On) << piece->Path();
        EXPECT_NEAR(now.distance, was.distance, 1) << piece->Path();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ParkedPieces,
    ::testing::Values(Case{"phone_made_landscape", {540, 960}, {1280, 720}},
                      Case{"phone_made_squarer", {540, 960}, {600, 800}},
                      Case{"landscape_made_phone", {1280, 720}, {540, 960}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.what); });

} // namespace
