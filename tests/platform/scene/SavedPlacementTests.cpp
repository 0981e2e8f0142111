/*
 * Records where a node sits, moves it under another parent and checks that restoring brings back
 * its parent, its place among the siblings and its world x. Restoring reports failure once the
 * recorded parent is destroyed.
 */
#include <gtest/gtest.h>

#include "platform/scene/Node.hpp"
#include "platform/scene/SavedPlacement.hpp"
#include "platform/scene/SceneManager.hpp"
#include "tests/platform/scene/PersistentRoot.hpp"

namespace {

using namespace Platform::Scene;

using SavedPlacementTest = PersistentRoot;

TEST_F(SavedPlacementTest, LiftedObjectGoesBackWhereItWas) {
    Node& panel = root().CreateChild("Panel");
    panel.CreateChild("a");
    Node& b = panel.CreateChild("b");
    panel.CreateChild("c");
    Node& overlay = root().CreateChild("Overlay");
    const Vector2 world = b.Transform().Position();
    // Taken before the move, while b still has its old parent and index.
    const auto saved = SavedPlacement::Of(b);
    b.SetParent(&overlay);
    EXPECT_EQ(panel.ChildCount(), 2u);
    EXPECT_TRUE(saved.Restore(b));
    EXPECT_EQ(b.Parent(), &panel);
    EXPECT_EQ(b.SiblingIndex(), 1);
    EXPECT_NEAR(b.Transform().Position().x, world.x, 1e-3);
    // b is under the panel again, so the failing restore is tried on a fresh node.
    panel.Destroy();
    EXPECT_FALSE(saved.Restore(overlay.CreateChild("x")));
}

} // namespace
