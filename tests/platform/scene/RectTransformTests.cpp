/*
 * Builds nodes under a root that fills a 1080x1920 screen and checks the world placement their
 * transforms work out. The origin is at the bottom left with y pointing up, and a node with
 * untouched anchors and pivot sits at (540, 960). The tests go from single rectangles to nested
 * scale and rotation, then to changes of parent and edge offsets. Most comparisons allow 0.001 for
 * float rounding.
 */
#include <gtest/gtest.h>

#include "platform/scene/Node.hpp"
#include "platform/scene/SceneManager.hpp"
#include "tests/platform/scene/PersistentRoot.hpp"

namespace {

using namespace Platform::Scene;

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3);
    EXPECT_NEAR(r.y, y, 1e-3);
    EXPECT_NEAR(r.width, w, 1e-3);
    EXPECT_NEAR(r.height, h, 1e-3);
}

struct Placement {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Rect world; // expected, in a 1080x1920 screen
};

using RectTransformTest = PersistentRoot;

TEST_F(RectTransformTest, AnchorsPivotsAndOffsetsPlaceTheRectangle) {
    // Size is the anchor span plus sizeDelta, and the pivot lands on the anchor point plus the
    // anchored position. Top-right: the pivot is at (1080 - 10, 1920 - 20), less the full 100x50
    // gives (970, 1850). Stretched: 1080 - 40 = 1040 wide, centred, so x starts at 20.
    const Placement cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {490, 935, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"top-right, pivot top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -20},
         {100, 50},
         {970, 1850, 100, 50}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -80},
         {20, 40, 1040, 1840}},
        {"horizontal band at top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 200},
         {0, 1720, 1080, 200}},
        {"pivot moves the rectangle",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {0, 0},
         {100, 50},
         {540, 910, 100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node& n = root().CreateChild(c.name);
        auto& t = n.Transform();
        t.SetAnchors(c.anchorMin, c.anchorMax);
        t.SetPivot(c.pivot);
        t.SetAnchoredPosition(c.anchored);
        t.SetSizeDelta(c.sizeDelta);
        ExpectRect(t.WorldRect(), c.world.x, c.world.y, c.world.width, c.world.height);
        // Setting the world position back where it is changes nothing.
        const Vector2 before = t.AnchoredPosition();
        // The setter has to turn a world point back into an anchored position, so an inverse that
        // forgot the anchors or the pivot would show here.
        t.SetPosition(t.Position());
        EXPECT_NEAR(t.AnchoredPosition().x, before.x, 1e-3);
        EXPECT_NEAR(t.AnchoredPosition().y, before.y, 1e-3);
    }
}

TEST_F(RectTransformTest, NestedScaleRotationAndFlip) {
    Node& parent = root().CreateChild("Parent");
    parent.Transform().SetSizeDelta({400, 400});
    parent.Transform().SetLocalScale(2);
    Node& child = parent.CreateChild("Child");
    child.Transform().SetSizeDelta({50, 20});
    child.Transform().SetAnchoredPosition({10, 0});
    // The parent's scale of 2 doubles the child's offset from 10 to 20 as well as its size from
    // 50x20 to 100x40.
    EXPECT_NEAR(child.Transform().Position().x, 540 + 20, 1e-3);
    ExpectRect(child.Transform().WorldRect(), 560 - 50, 960 - 20, 100, 40);

    parent.Transform().SetLocalScale(1);
    parent.Transform().SetLocalRotationZ(90);
    // At scale 1 again, the quarter turn carries the offset (10, 0) to (0, 10), so y becomes 960 +
    // 10.
    EXPECT_NEAR(child.Transform().Position().x, 540, 1e-3);
    EXPECT_NEAR(child.Transform().Position().y, 970, 1e-3);
    EXPECT_NEAR(child.Transform().Rotation(), 90, 1e-3);

    // Turning a card about x: edge-on at 90 degrees, mirrored height at 180.
    parent.Transform().SetLocalRotationZ(0);
    child.Transform().SetLocalEulerAngles({90, 0, 0});
    EXPECT_NEAR(child.Transform().WorldRect().height, 0, 1e-3);
    child.Transform().SetLocalEulerAngles({180, 0, 0});
    const auto corners = child.Transform().WorldCorners();
    EXPECT_GT(corners.p[0].y, corners.p[1].y); // bottom and top swapped
    EXPECT_NEAR(child.Transform().WorldRect().height, 20, 1e-3);
}

TEST_F(RectTransformTest, ReparentKeepsWorldPlacementOrLocalValues) {
    Node& a = root().CreateChild("A");
    a.Transform().SetAnchoredPosition({100, 0});
    a.Transform().SetLocalScale(2);
    Node& b = root().CreateChild("B");
    b.Transform().SetAnchoredPosition({-200, 300});
    Node& item = a.CreateChild("Item");
    item.Transform().SetAnchoredPosition({10, 10});
    const Vector2 world = item.Transform().Position();
    const Vector2 lossy = item.Transform().LossyScale();

    item.SetParent(&b, true);
    EXPECT_EQ(item.Parent(), &b);
    EXPECT_NEAR(item.Transform().Position().x, world.x, 1e-3);
    EXPECT_NEAR(item.Transform().Position().y, world.y, 1e-3);
    EXPECT_NEAR(item.Transform().LossyScale().x, lossy.x, 1e-3);

    // Keeping local values lets the world position move with the new parent and leaves the
    // anchored position untouched, hence the exact comparison below.
    item.SetParent(&a, false);
    const Vector2 local = item.Transform().AnchoredPosition();
    item.SetParent(&b, false);
    EXPECT_EQ(item.Transform().AnchoredPosition(), local);
    // Under is created below A before the call runs, so A would become its own descendant; such a
    // cycle is refused.
    EXPECT_THROW(a.SetParent(&a.CreateChild("Under")), std::logic_error);
}

TEST_F(RectTransformTest, OffsetsAndSizeWithAnchors) {
    Node& n = root().CreateChild("N");
    auto& t = n.Transform();
    t.Stretch();
    t.SetOffsetMin({10, 20});
    t.SetOffsetMax({-30, -40});
    // The minimum offset insets left and bottom, the maximum right and top: 10 + 30 = 40 off the
    // width, 20 + 40 = 60 off the height.
    ExpectRect(t.WorldRect(), 10, 20, 1080 - 40, 1920 - 60);
    t.SetSizeWithCurrentAnchors(Axis::Horizontal, 500);
    // The request is the final width, not a delta: with anchors 1080 apart it takes a sizeDelta of
    // -580.
    EXPECT_NEAR(t.Size().x, 500, 1e-3);
}

} // namespace
