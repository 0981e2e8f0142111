/*
 * Tests the small animated parts around rewards: the running count, the glow, the wiggling trail,
 * the speech bubble and the two layout decorators. Animations run on the harness clock, so the
 * tests either step whole frames or pause a sequence and move it to an exact time. The decorators
 * work at once on a list of nodes and need no frames.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/rewards/RewardWidgets.hpp"
#include "platform/testing/ScreenHarness.hpp"

using namespace Foundation::Rewards;
using Platform::Scene::Node;

namespace {

struct Widgets : ::testing::Test {
    Platform::Testing::ScreenHarness harness;
    Node& Root() { return harness.Scenes().Persistent().Root(); }
};

TEST_F(Widgets, ANewCountStopsTheRunningOneAndGoesOnFromTheTotal) {
    auto& node = Root().CreateChild("Reward");
    auto& label = node.CreateChild("Amount").AddComponent<Platform::UI::Text>();
    auto& view = node.AddComponent<AnimatedRewardView>();
    view._rewardAmountText2 = Platform::Scene::ComponentRef<Platform::UI::Text>(label);
    view.CurrentAmount = 100;
    view.DoNumberSequence(50);
    harness.StepSeconds(0.5);
    // The first count is stopped halfway, yet its whole 50 has to be kept: 100 + 50 + 30 = 180.
    // Going on from the number on show would end at a smaller total.
    view.DoNumberSequence(30);
    harness.StepSeconds(1.2);
    EXPECT_EQ(view.CurrentAmount, 180);
    EXPECT_EQ(label.GetText(), "180");
}

TEST_F(Widgets, TheGlowSwellsAndFadesWhileTheIconDipsAndPops) {
    auto& node = Root().CreateChild("Reward");
    auto& icon = node.CreateChild("Icon");
    auto& glow = node.CreateChild("Glow").AddComponent<Platform::UI::Image>();
    auto& view = node.AddComponent<AnimatedRewardView>();
    view.iconTransform = Platform::Scene::NodeRef(icon);
    view.iconGlowImage = Platform::Scene::ComponentRef(glow);
    EXPECT_EQ(view.GetIconTransform(), &icon);
    EXPECT_EQ(view.GetGlowImage(), &glow);
    // Scales of 3 and 2 are far from the starting values, so the first moment below shows that the
    // sequence resets both to 1.
    icon.Transform().SetLocalScale(3);
    glow.GetNode().Transform().SetLocalScale(2);
    view.DoGlowSequence(); // a running glow is replaced
    auto sequence = view.DoGlowSequence();
    harness.StepFrames(1); // it starts on the next frame
    // Paused so that only Goto moves the time from here on.
    sequence->Pause();
    EXPECT_NEAR(sequence->FullDuration(), 2, 1e-6);
    struct Moment {
        double at;
        float iconScale, glowScale, glowAlpha;
    };
    // A value of -1 means not checked at that moment. The icon goes 1, 0.5, 1.5 and back to 1 by
    // 0.7 s, while the glow grows from 1 to 5 and fades out over the full 2 s.
    for (const auto& m : {Moment{0.0001, 1, 1, 1}, Moment{0.2, 0.5f, -1, -1},
                          Moment{0.4, 1.5f, -1, -1}, Moment{0.7, 1, -1, -1}, Moment{2, 1, 5, 0}}) {
        SCOPED_TRACE(m.at);
        sequence->Goto(m.at);
        EXPECT_NEAR(icon.Transform().LocalScale().x, m.iconScale, 0.02);
        if (m.glowScale >= 0) {
            EXPECT_NEAR(glow.GetNode().Transform().LocalScale().x, m.glowScale, 0.01);
        }
        if (m.glowAlpha >= 0) {
            EXPECT_NEAR(glow.GetColor().a, m.glowAlpha, 0.01);
        }
    }
    // Goes back to the start because the glow has faded by the end; this also needs the sequence
    // to play backwards correctly.
    sequence->Goto(0.0001);
    EXPECT_NEAR(glow.GetColor().g, 0.8f, 0.01) << "the glow starts light blue";
    EXPECT_NEAR(glow.GetColor().b, 0.9f, 0.01);
}

TEST_F(Widgets, TrailPathWigglesOnAFixedLoop) {
    auto& node = Root().CreateChild("Trail");
    // Offsets are measured from the resting height, so the result does not depend on where the
    // node was placed.
    const float base = node.Transform().LocalPosition().y;
    node.AddComponent<TrailPath>();
    std::vector<float> ys;
    for (int frame = 0; frame < 60; ++frame) {
        harness.StepFrames(1);
        ys.push_back(node.Transform().LocalPosition().y - base);
    }
    // Positions are sampled once a frame and can miss the exact peak, hence the wide tolerance.
    EXPECT_NEAR(*std::max_element(ys.begin(), ys.end()), 70, 12);
    EXPECT_NEAR(*std::min_element(ys.begin(), ys.end()), -70, 12);
    // At 60 frames a second 0.4 s is 24 frames, so samples 24 apart have to agree. The first three
    // are skipped as start-up, and the bound keeps i + 24 inside the 60 samples.
    for (size_t i = 3; i + 24 < ys.size(); ++i)
        EXPECT_NEAR(ys[i], ys[i + 24], 0.5) << "a pass every 0.4 s, from the start again";
    // The loop has no end of its own, so it has to stop with its node. The two frames after this
    // would reach a destroyed node if it went on.
    node.Destroy();
    harness.StepFrames(2);
}

TEST_F(Widgets, BubbleHidesOnce) {
    auto& node = Root().CreateChild("Bubble");
    node.Transform().SetSizeDelta({300, 120});
    auto& bubble = node.AddComponent<BubbleButton>();
    bubble.bubble = Platform::Scene::NodeRef(node.CreateChild("Body"));
    // The result tells whether this call did the hiding, so the second call returns false. A
    // duration of 0 takes effect without a frame.
    EXPECT_TRUE(bubble.TryHide(0)) << "open when made";
    EXPECT_FALSE(bubble.TryHide(0));
    EXPECT_FALSE(bubble.bubble->ActiveSelf());
    int clicks = 0;
    bubble.Show(
        "Top", [&] { ++clicks; }, 0.2f);
    harness.StepSeconds(0.3);
    // The bubble has to open to the height it had before the component was added, even after being
    // hidden in between.
    EXPECT_NEAR(node.Transform().SizeDelta().y, 120, 1e-3);
    bubble.Click();
    EXPECT_TRUE(bubble.TryHide(0.2f));
    // No frame has passed, so the bubble is still closing; the action is dropped when the hide
    // starts, not when it ends.
    bubble.Click();
    EXPECT_EQ(clicks, 1) << "the click action goes with the hide";
}

TEST_F(Widgets, CircleAndPerspectiveDecorators) {
    auto& basement = Root().CreateChild("Basement");
    std::vector<Node*> items;
    for (int i = 0; i < 4; ++i)
        items.push_back(&Root().CreateChild("Item"));
    CircleDecorator circle;
    circle._basement = Platform::Scene::NodeRef(basement);
    circle.Decorate(items);
    // Four items share the circle in steps of 360 / 4 = 90 degrees, counterclockwise from the
    // right, at a radius of 100.
    const Platform::Render::Vector2 off[] = {{100, 0}, {0, 100}, {-100, 0}, {0, -100}};
    const auto base = basement.Transform().LocalPosition();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(items[i]->Transform().LocalPosition().x - base.x, off[i].x, 1e-3);
        EXPECT_NEAR(items[i]->Transform().LocalPosition().y - base.y, off[i].y, 1e-3);
    }
    // Without this flag the first item stands to the right of the center, as checked above.
    circle._magnetFirstTransformAtStartDegree = true;
    circle.Decorate(items);
    EXPECT_NEAR(items[0]->Transform().LocalPosition().y - base.y, -100, 1e-3) << "straight below";

    PerspectiveDecorator perspective;
    perspective._basement = Platform::Scene::NodeRef(basement);
    perspective._distanceScaleFactor = 0.01f;
    // Far enough that shrinking with distance would pass zero. The scale has to stop there,
    // because a negative one would mirror the item.
    items[1]->Transform().SetPosition({0, 5000});
    perspective.Decorate(items);
    EXPECT_FLOAT_EQ(items[1]->Transform().LocalScale().x, 0) << "never negative";
}

} // namespace
