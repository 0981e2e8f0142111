// The local seat's own buttons in a tutorial game: the guide button is off and shows no dot,
// and in the New variant the player may not leave (the Old variant's players may), which the
// leave button shows.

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
        // The leave button is in the seat's menu, drawn only while it is open.
        seat->OpenMenu();
        harness->StepSeconds(0.6);
        EXPECT_EQ(seat->_leaveButton->IsInteractable(), c.mayLeave);
        // A button that cannot leave does not look as if it could: its caption dims too.
        auto texts = seat->_leaveButton->GetNode().GetComponentsInChildren<Platform::UI::Text>();
        ASSERT_EQ(texts.size(), 1u);
        if (c.mayLeave)
            EXPECT_FLOAT_EQ(texts[0]->GetColor().a, 1);
        else
            EXPECT_LE(texts[0]->GetColor().a, 0.5f);
        EXPECT_FALSE(seat->_rightButton->IsInteractable());
        EXPECT_FALSE(seat->_rightButtonNotice->ActiveSelf()) << "no dot in a tutorial";
    }
}

} // namespace
