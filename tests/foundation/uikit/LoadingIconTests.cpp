/*
 * Runs a LoadingIcon on a harness clock and reads its progress as the node's turn about z. The
 * tests start and stop it directly, through the node's active state and by destroying the node,
 * and check that the spin task completes each time it was kept. The expected angles build on the
 * time stepped so far, so inserting a step shifts the later ones.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/uikit/LoadingIcon.hpp"
#include "platform/async/Forget.hpp"
#include "platform/testing/ScreenHarness.hpp"

using Foundation::UiKit::LoadingIcon;
using Platform::Scene::Node;

namespace {

struct Spinner : ::testing::Test {
    // The harness is declared first because the node and the icon below are initialised from it,
    // in declaration order.
    Platform::Testing::ScreenHarness harness;
    Node& node = harness.Scenes().Persistent().Root().CreateChild("Icon");
    LoadingIcon& icon = node.AddComponent<LoadingIcon>();
    // The turn in [0, 360).
    float Z() const { return std::fmod(node.Transform().LocalEulerAngles().z, 360.0f); }
};

TEST_F(Spinner, TurnsTenStepsAWhileLoadingAndFollowsTheTimeScale) {
    // A little under six frames at 60 frames a second: one step every sixth frame.
    icon._loadingRotationDelayInMilliseconds = 95;
    auto spin = icon.StartRotation();
    EXPECT_TRUE(icon.IsLoading());
    // Steps fall at 0.1, 0.2 and so on up to 0.5 seconds, which makes five; stopping at 0.55 keeps
    // the check between two steps.
    harness.StepSeconds(0.55);
    EXPECT_FLOAT_EQ(Z(), 5 * 36);
    harness.StepSeconds(0.5);
    EXPECT_NEAR(Z(), 0, 1e-3) << "ten steps make a turn";
    harness.Loop().Frames().SetTimeScale(0.5f);
    harness.StepSeconds(0.4);
    EXPECT_NEAR(Z(), 2 * 36, 1e-3) << "game time: half as fast at half the time scale";
    harness.Loop().Frames().SetTimeScale(1);

    icon.StopRotation();
    // The stop is requested above; the poll lets the waiting spin run on to its end before its
    // completion is checked.
    harness.Poll();
    EXPECT_TRUE(spin.IsCompleted());
    EXPECT_NO_THROW(spin.GetResult()) << "stopping ends the spin without an error";
    EXPECT_FALSE(node.ActiveSelf());
    EXPECT_FALSE(icon.IsLoading());

    auto again = icon.StartRotation();
    EXPECT_TRUE(node.ActiveSelf());
    // A restart goes on from the angle already reached, so the expected turn is measured from
    // here.
    const float before = Z();
    harness.StepSeconds(0.25);
    EXPECT_NEAR(Z(), before + 2 * 36, 1e-3) << "a fresh source after a stop";
    EXPECT_FALSE(again.IsCompleted());
    node.Destroy();
    harness.StepFrames(2);
    EXPECT_TRUE(again.IsCompleted()) << "destroying the icon ends its spin";
}

TEST_F(Spinner, PlaysOnEnableAndStopsWhenHidden) {
    icon._playOnEnable = true;
    icon._loadingRotationDelayInMilliseconds = 95;
    // The node was active before the flag was set, so it is switched off and on again to pass
    // through enabling.
    node.SetActive(false);
    EXPECT_FALSE(icon.IsLoading());
    node.SetActive(true);
    EXPECT_TRUE(icon.IsLoading());
    harness.StepSeconds(0.15);
    EXPECT_FLOAT_EQ(Z(), 36);
    node.SetActive(false);
    EXPECT_FALSE(icon.IsLoading());
    harness.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(Z(), 36);
}

} // namespace
