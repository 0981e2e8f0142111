#include <gtest/gtest.h>

#include "foundation/rewards/RewardWidgets.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "platform/tween/TweenManager.hpp"

using namespace Foundation::Rewards;
using Platform::Scene::Node;

namespace {

struct Widgets : ::testing::Test {
    Platform::Testing::ScreenHarness harness;
    Platform::Tween::TweenManager tweens{harness.Loop()};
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
    view.DoNumberSequence(30);
    harness.StepSeconds(1.2);
    EXPECT_EQ(view.CurrentAmount, 180);
    EXPECT_EQ(label.GetText(), "180");
}

TEST_F(Widgets, CoinFlightClampsToTwentyAndPlaysOneVolleyPerThree) {
    auto& collector = Root().CreateChild("Collector").AddComponent<CoinCollector>();
    collector.delayBeforeForceField = 0.3f;
    int completed = 0;
    auto none = collector.AnimateParticles(0, {}, {}, {}, [&] { ++completed; });
    EXPECT_DOUBLE_EQ(none->FullDuration(), 0);
    auto sequence = collector.AnimateParticles(45, {0, 0}, {100, 100}, {}, [&] { ++completed; });
    EXPECT_NEAR(sequence->FullDuration(), 0.3 + 0.2 + 7 * 0.2 + 2, 1e-6);
    auto one = collector.AnimateParticles(1, {0, 0}, {100, 100}, {}, [&] { ++completed; });
    EXPECT_NEAR(one->FullDuration(), 0.3 + 0.2 + 0.2 + 2, 1e-6);
    harness.StepSeconds(3);
    EXPECT_EQ(completed, 1) << "only the last run completes";
}

TEST_F(Widgets, BubbleHidesOnce) {
    auto& node = Root().CreateChild("Bubble");
    node.Transform().SetSizeDelta({300, 120});
    auto& bubble = node.AddComponent<BubbleButton>();
    bubble.bubble = Platform::Scene::NodeRef(node.CreateChild("Body"));
    EXPECT_TRUE(bubble.TryHide(0)) << "open when made";
    EXPECT_FALSE(bubble.TryHide(0));
    EXPECT_FALSE(bubble.bubble->ActiveSelf());
    int clicks = 0;
    bubble.Show(
        "Top", [&] { ++clicks; }, 0.2f);
    harness.StepSeconds(0.3);
    EXPECT_NEAR(node.Transform().SizeDelta().y, 120, 1e-3);
    bubble.Click();
    EXPECT_TRUE(bubble.TryHide(0.2f));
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
    const Platform::Render::Vector2 off[] = {{100, 0}, {0, 100}, {-100, 0}, {0, -100}};
    const auto base = basement.Transform().LocalPosition();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(items[i]->Transform().LocalPosition().x - base.x, off[i].x, 1e-3);
        EXPECT_NEAR(items[i]->Transform().LocalPosition().y - base.y, off[i].y, 1e-3);
    }
    circle._magnetFirstTransformAtStartDegree = true;
    circle.Decorate(items);
    EXPECT_NEAR(items[0]->Transform().LocalPosition().y - base.y, -100, 1e-3) << "straight below";

    PerspectiveDecorator perspective;
    perspective._basement = Platform::Scene::NodeRef(basement);
    perspective._distanceScaleFactor = 0.01f;
    items[1]->Transform().SetPosition({0, 5000});
    perspective.Decorate(items);
    EXPECT_FLOAT_EQ(items[1]->Transform().LocalScale().x, 0) << "never negative";
}

} // namespace
