/*
 * Checks that moving a child renumbers its siblings, under a parent built in the fixture's
 * persistent screen.
 */
#include <gtest/gtest.h>

#include "platform/scene/Node.hpp"
#include "platform/scene/SceneManager.hpp"
#include "tests/platform/scene/PersistentRoot.hpp"

namespace {

using namespace Platform::Scene;

using NodeTest = PersistentRoot;

TEST_F(NodeTest, SiblingOrder) {
    Node& p = root().CreateChild("P");
    Node& a = p.CreateChild("a");
    Node& b = p.CreateChild("b");
    Node& c = p.CreateChild("c");
    c.SetAsFirstSibling();
    EXPECT_EQ(c.SiblingIndex(), 0);
    EXPECT_EQ(a.SiblingIndex(), 1);
    a.SetAsLastSibling();
    EXPECT_EQ(p.Child(2).Name(), "a");
    // The order is c, b, a here; 99 is past the end, so b lands in the last place, 2.
    b.SetSiblingIndex(99);
    EXPECT_EQ(p.Child(2).Name(), "b");
}

} // namespace
