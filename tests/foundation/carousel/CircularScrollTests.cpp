/*
 * Tests a carousel at two levels: the handler that rotates a few containers between left, centre,
 * right and back positions, and the facade that swipes, raises ItemCentered and animates. Fake
 * items write a letter for each animation request, and two helpers turn the handler's state into
 * short strings that tables can compare. The instant tests need no scene, while the animated one
 * builds anchors and cards and steps a harness through the tween.
 */
#include <gtest/gtest.h>

#include "foundation/carousel/CircularScroll.hpp"
#include "platform/core/Errors.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "platform/tween/TweenManager.hpp"

using namespace _3rd_party::Quenbrol::Scripts::CircularScrollComponent;

namespace {

// Appends one letter per request, so `calls` shows the order as well as the kind. `node` stays
// null in the tests that run without a scene.
struct Item final : IHangeable {
    std::string calls;
    Platform::Scene::Node* node = nullptr;
    Platform::Scene::Node* GetTransform() override { return node; }
    void DoSwipeRightAnimation() override { calls += "R"; }
    void DoSwipeLeftAnimation() override { calls += "L"; }
    void DoOnCenterAnimation() override { calls += "+"; }
    void DoOutOfCenterAnimation() override { calls += "-"; }
    void DoRestingIdlePose() override { calls += "r"; }
    void DoActiveIdlePose() override { calls += "a"; }
};

// Positions of the containers (item order) as letters: L C R B.
std::string Places(const ContainerHandler& h) {
    // The letters are indexed by the numeric position, which relies on right being 0, centre 1,
    // left 2 and back 3.
    std::string s;
    for (const auto& c : h.Containers())
        s += "RCLB"[static_cast<int>(c._currentPosition)];
    return s;
}
// One digit per container, in container order, so it reads clearly only while indices stay below
// ten.
std::string Indices(const ContainerHandler& h) {
    std::string s;
    for (const auto& c : h.Containers())
        s += std::to_string(c._index);
    return s;
}

struct RotationCase {
    int items;
    std::vector<SwipeDirection> swipes;
    const char* places;
    const char* indices;
    int centre;
};

TEST(CarouselRotation, TableOfInstantSteps) {
    using D = SwipeDirection;
    // With three items, LCR turns into RLC on a left swipe: container 0 wraps from left to right,
    // 1 goes from centre to left and 2 becomes the centre. Three left swipes bring the places back
    // to LCR, but the indices read 130 instead of the initial 231, so places alone do not describe
    // the state.
    const RotationCase cases[] = {
        {2, {}, "CR", "23", 0},
        {2, {D::Left}, "LC", "01", 1},
        {2, {D::Left, D::Right}, "CR", "30", 0},
        {3, {}, "LCR", "231", 1},
        {3, {D::Right}, "CRL", "310", 0},
        {3, {D::Left}, "RLC", "013", 2},
        {3, {D::Left, D::Left, D::Left}, "LCR", "130", 1},
        {4, {}, "LCRB", "1320", 1},
        {4, {D::Right}, "CRBL", "3210", 0},
        {4, {D::Left}, "BLCR", "0230", 2},
        {4, {D::Right, D::Right, D::Right, D::Right}, "LCRB", "0321", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items << " items, " << c.swipes.size() << " swipes");
        Config config;
        config.itemCount = c.items;
        // Sized in full up front, because the handler keeps working through pointers to these
        // elements and growth of the vector would invalidate them.
        std::vector<Item> items(c.items);
        std::vector<IHangeable*> ptrs;
        for (auto& i : items)
            ptrs.push_back(&i);
        ContainerHandler handler(config, ptrs);
        for (auto d : c.swipes)
            handler.Rotate(d, true);
        EXPECT_EQ(Places(handler), c.places);
        EXPECT_EQ(Indices(handler), c.indices);
        EXPECT_EQ(handler.GetCenterIndex(), c.centre);
    }
}

TEST(CarouselRotation, OneItemIsRefusedAndTwoItemsJamAtTheEnds) {
    Config one;
    one.itemCount = 1;
    Item a, b;
    // A single item is refused in the constructor, before any rotation can be asked for.
    EXPECT_THROW(ContainerHandler(one, {&a}), Platform::Core::ArgumentOutOfRange);

    Config two;
    two.itemCount = 2;
    ContainerHandler handler(two, {&a, &b});
    std::vector<SwipeDirection> jams;
    handler.Jammed.Add([&](SwipeDirection d) { jams.push_back(d); });
    // Two items start as CR with nothing on the left to bring in, so this swipe raises Jammed and
    // moves nothing. It also leaves no letter in the items' strings, as the checks after the next
    // swipe show.
    handler.Rotate(SwipeDirection::Right, false);
    EXPECT_EQ(Places(handler), "CR") << "nothing left of the first item";
    handler.Rotate(SwipeDirection::Left, false);
    EXPECT_EQ(Places(handler), "LC");
    // The swipe animation is requested before the change of centre: `a` leaves to the left, then
    // loses the centre, while `b` moves left and gains it.
    EXPECT_EQ(a.calls, "L-");
    EXPECT_EQ(b.calls, "L+");
    handler.Rotate(SwipeDirection::Left, false);
    EXPECT_EQ(jams, (std::vector<SwipeDirection>{SwipeDirection::Right, SwipeDirection::Left}));
}

TEST(CarouselFacade, SwipeInstantlyCentresAndNeverHangsOnAnUnreachableIndex) {
    for (int count : {2, 3, 4, 6}) {
        SCOPED_TRACE(count);
        std::vector<Item> items(count);
        std::vector<IHangeable*> ptrs;
        for (auto& i : items)
            ptrs.push_back(&i);
        CircularScroll scroll;
        std::vector<int> centred;
        scroll.ItemCentered.Add([&](int i) { centred.push_back(i); });
        scroll.Initialize(ptrs);
        // Four containers at most serve any number of items.
        const int containers = std::min(count, 4);
        // Goes two past the last item to try indices that do not exist. With six items and four
        // containers, 5 ends at centre 5 % 4 = 1, so the swipe loop has to end even when the
        // wanted index cannot be a centre.
        for (int wanted = 0; wanted < count + 2; ++wanted) {
            scroll.SwipeInstantly(wanted);
            EXPECT_EQ(scroll.GetCenterIndex(), wanted % containers);
        }
        // One event from Initialize plus one for each of the count + 2 instant swipes. Two items
        // give 5, although the first swipe asks for the container already in the centre.
        EXPECT_EQ(centred.size(), static_cast<size_t>(count + 3));
    }
}

TEST(CarouselFacade, AnimatedStepMovesObjectsAndEndsAfterTheSwipeDuration) {
    Platform::Testing::ScreenHarness harness;
    Platform::Tween::TweenManager tweens{harness.Loop()};
    auto& root = harness.Scenes().Persistent().Root();
    auto& viewport = root.CreateChild("Viewport");
    auto anchor = [&](const char* name, float x) -> Platform::Scene::Node& {
        auto& n = viewport.CreateChild(name);
        n.Transform().SetPosition({x, 500});
        return n;
    };
    CircularScroll scroll;
    scroll.config.viewport = Platform::Scene::NodeRef(viewport);
    scroll.config.leftPosition = Platform::Scene::NodeRef(anchor("Left", 100));
    scroll.config.centerPosition = Platform::Scene::NodeRef(anchor("Centre", 540));
    scroll.config.rightPosition = Platform::Scene::NodeRef(anchor("Right", 980));
    std::vector<Item> items(3);
    std::vector<IHangeable*> ptrs;
    for (auto& i : items) {
        i.node = &root.CreateChild("Card");
        ptrs.push_back(&i);
    }
    std::vector<int> centred;
    // Subscribed before Initialize, which already centres index 1 and raises the event for it.
    scroll.ItemCentered.Add([&](int i) { centred.push_back(i); });
    scroll.Initialize(ptrs);
    ASSERT_EQ(centred, std::vector<int>{1});
    // Keeps hold of the container that starts in the centre, to follow the same node as it moves
    // to the left anchor.
    auto* second = scroll.Handler()->Containers()[1].node.Get();
    ASSERT_NE(second, nullptr);
    // The card was created under the root, so Initialize has moved it under its container. It then
    // takes part in the container's movement and scale.
    EXPECT_EQ(items[1].node->Parent(), second);
    EXPECT_NEAR(second->Transform().LocalScale().x, 1.8f, 1e-5);

    scroll.SwipeLeft();
    scroll.SwipeLeft(); // ignored while the first step runs
    // Long enough for one swipe to finish. A single new event, with the container going from x 540
    // to 100 and from scale 1.8 to 1, shows that one step ran and not two.
    harness.StepSeconds(0.6);
    EXPECT_EQ(centred, (std::vector<int>{1, 2}));
    EXPECT_NEAR(second->Transform().Position().x, 100, 1.0);
    EXPECT_NEAR(second->Transform().LocalScale().x, 1.0f, 1e-3);
    EXPECT_FALSE(scroll.IsSwiping());
}

} // namespace
