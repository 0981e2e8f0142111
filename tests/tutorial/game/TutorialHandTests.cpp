// The pointing hand on a screen of its own: a later request cancels a pending one (logged as
// "Canceled tutorial hand", the first target never gets the hand), a hide cancels a pending
// show, and a target on the right half of the screen gets the hand mirrored.

#include <gtest/gtest.h>

#include "platform/async/Log.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "tutorial/game/TutorialHandManager.hpp"

namespace {

// SetUp builds a one-screen scene holding two bare targets, and the tests drive the hand manager
// against them by stepping the harness's clock. Cancellations are observed only through the log,
// so a capture sink is registered for the length of each test and taken out again in TearDown.
struct Hand : ::testing::Test {
    Platform::Testing::ScreenHarness harness;
    std::shared_ptr<Platform::Log::CaptureSink> sink = std::make_shared<Platform::Log::CaptureSink>();
    Tutorial::TutorialHandManager hands;
    // Both stay null until the screen's build callback runs during Load.
    Platform::Scene::Node* left = nullptr;
    Platform::Scene::Node* right = nullptr;

    void SetUp() override {
        Platform::Log::AddSink(sink);
        harness.Scenes().Register(0, Platform::Scene::ScreenDefinition{
                                         "Targets", {}, [this](Platform::Scene::Screen& s) {
                                             left = &Target(s.Root(), "Left", {200, 900});
                                             right = &Target(s.Root(), "Right", {880, 900});
                                         }});
        harness.Load(0);
    }
    void TearDown() override { Platform::Log::RemoveSink(sink); }
    static Platform::Scene::Node& Target(Platform::Scene::Node& root, const char* name,
                                         Platform::Render::Vector2 at) {
        auto& node = root.CreateChild(name);
        // With both anchors on one point the size delta is the target's full size, 160 by 120,
        // whatever the parent measures.
        node.Transform().SetAnchors({0, 0}, {0, 0});
        node.Transform().SetSizeDelta({160, 120});
        node.Transform().SetPosition(at);
        return node;
    }
    // The count runs from SetUp and is never reset, so expectations within a test add up: 1 after
    // the first cancellation, 2 after the second.
    size_t Cancellations() const {
        size_t n = 0;
        for (const auto& entry : sink->Entries())
            n += entry.line.find("Canceled tutorial hand") != std::string::npos;
        return n;
    }
};

TEST_F(Hand, OnlyTheLastRequestPlacesTheHandAndAHideCancelsAPendingOne) {
    hands.ShowHand(Platform::Scene::NodeRef(*left), {0, 0}, 1000);
    harness.StepSeconds(0.5);
    hands.ShowHand(Platform::Scene::NodeRef(*right), {0, 0}, 1000);
    harness.StepFrames(1);
    EXPECT_EQ(Cancellations(), 1u);
    // About 1.1 s after the first request but only 0.6 s into the second's 1000 ms wait, so a hand
    // here could only come from the cancelled request.
    harness.StepSeconds(0.6);
    EXPECT_EQ(hands.ShownHand(), nullptr) << "the first request's time has passed: nothing";
    harness.StepSeconds(0.5);
    auto* hand = hands.ShownHand();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->GetNode().Parent(), right);
    EXPECT_EQ(Cancellations(), 1u);

    // This request finds the hand already on display, so it also checks that a new wait takes the
    // old hand away at once.
    hands.ShowHand(Platform::Scene::NodeRef(*left), {0, 0}, 1000);
    harness.StepFrames(1);
    EXPECT_EQ(hands.ShownHand(), nullptr) << "hidden while it waits";
    hands.HideHand();
    harness.StepFrames(1);
    EXPECT_EQ(Cancellations(), 2u);
    // Longer than the 1000 ms wait, so a show that survived the hide would have appeared by now.
    harness.StepSeconds(1.5);
    EXPECT_EQ(hands.ShownHand(), nullptr);
}

TEST_F(Hand, ATargetOnTheRightHalfGetsTheHandMirrored) {
    struct Case {
        const char* what;
        Platform::Scene::Node** target;
        Platform::Render::Vector2 offset;
        bool mirrored;
    };
    // The offset counts towards the side: 200 + 400 = 600 is mirrored, while 880 - 400 = 480 is
    // not. The cases share one manager, so the last one also proves that a mirrored hand turns
    // back.
    const Case cases[] = {{"left", &left, {0, 0}, false},
                          {"right", &right, {0, 0}, true},
                          {"left, moved past the middle", &left, {400, 0}, true},
                          {"right, moved back before the middle", &right, {-400, 0}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hands.ShowHand(Platform::Scene::NodeRef(**c.target), c.offset, 0);
        harness.StepFrames(2);
        auto* hand = hands.ShownHand();
        ASSERT_NE(hand, nullptr);
        EXPECT_EQ(hand->Mirrored(), c.mirrored);
        EXPECT_FLOAT_EQ(hand->GetNode().Transform().LocalScale().x, c.mirrored ? -1 : 1);
        EXPECT_FLOAT_EQ(hand->GetNode().Transform().LocalScale().y, 1);
        // The offset is applied unflipped even when the hand is mirrored, here to within one unit.
        EXPECT_NEAR(hand->GetNode().Transform().Position().x,
                    (*c.target)->Transform().Position().x + c.offset.x, 1);
    }
}

} // namespace
