// The local seat's own buttons in a tutorial game: the guide button is off and shows no dot,
// and in the New variant the player may not leave (the Old variant's players may).

#include <gtest/gtest.h>

#include "controls/localseat/LocalPlayerView.hpp"
#include "tests/tutorial/game/TutorialGameFixture.hpp"

namespace {

using namespace TutorialTesting;

TEST_F(TutorialGame, TheGuideIsOffAndOnlyTheOldVariantMayLeave) {
    struct Case {
        Tutorial::TutorialVariant variant;
        bool mayLeave;
    };
    const Case cases[] = {{Tutorial::TutorialVariant::New, false},
                          {Tutorial::TutorialVariant::Old, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mayLeave ? "Old" : "New");
        Variant(c.variant);
        Open(0);
        Scenes::Environment::LocalPlayer::LocalPlayerView* seat = nullptr;
        ASSERT_TRUE(PlayUntil([&] {
            seat = Table() ? Table()->FindComponent<Scenes::Environment::LocalPlayer::LocalPlayerView>()
                           : nullptr;
            return seat != nullptr;
        }));
        harness->StepFrames(2);
        EXPECT_EQ(seat->_leaveButton->IsInteractable(), c.mayLeave);
        EXPECT_FALSE(seat->_rightButton->IsInteractable());
        EXPECT_FALSE(seat->_rightButtonNotice->ActiveSelf()) << "no dot in a tutorial";
    }
}

} // namespace
