/*
 * Checks the rectangles that layout components give to real nodes under the persistent root, for
 * vertical, horizontal and grid groups and for a fitter that follows its text. Each test builds a
 * small tree, runs a layout pass and compares positions with sums worked out from padding, spacing
 * and item sizes. Changed settings take effect only when a layout runs again, so each change is
 * followed by another pass or an explicit rebuild before anything is measured.
 */
#include <gtest/gtest.h>

#include "platform/testing/ScreenHarness.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Text.hpp"

namespace {

using namespace Platform;
using Render::Vector2;
using Scene::Node;

class LayoutTest : public ::testing::Test {
protected:
    Node& root() { return h.Scenes().Persistent().Root(); }
    Node& Container(Vector2 size) {
        Node& c = root().CreateChild("C");
        c.Transform().SetSizeDelta(size);
        return c;
    }
    Node& Item(Node& parent, Vector2 size) {
        // The count is taken before the child is added, so names start at I0.
        Node& n = parent.CreateChild("I" + std::to_string(parent.ChildCount()));
        n.Transform().SetSizeDelta(size);
        n.AddComponent<UI::Image>();
        return n;
    }
    // The item's rectangle relative to the container's top-left corner, y downwards.
    Render::Rect FromTopLeft(Node& container, Node& item) {
        const auto c = container.Transform().WorldRect();
        const auto r = item.Transform().WorldRect();
        // World y grows upwards, so the distance from the top is the difference of the two upper
        // edges: a container top at 500 and an item top at 480 give 20.
        return {r.x - c.x, c.yMax() - r.yMax(), r.width, r.height};
    }
    Testing::ScreenHarness h;
};

TEST_F(LayoutTest, VerticalGroupStacksWithPaddingSpacingAndControlledWidth) {
    Node& c = Container({300, 500});
    auto& v = c.AddComponent<UI::VerticalLayoutGroup>();
    v.SetPadding({10, 10, 20, 0});
    v.SetSpacing(5);
    v.SetChildControl(true, true);
    v.SetChildForceExpand(true, false);
    Node& a = Item(c, {50, 40});
    Node& b = Item(c, {50, 60});
    Node& hidden = Item(c, {50, 60});
    // An inactive child takes neither a row nor a gap, so the next item follows directly after b.
    hidden.SetActive(false);
    Node& d = Item(c, {50, 30});
    // The element's preferred height wins over the item's own 30.
    d.AddComponent<UI::LayoutElement>().SetPreferredHeight(70);
    h.Ui().LayoutNow();
    const struct {
        Node* n;
        Render::Rect r;
    } expected[] = {{&a, {10, 20, 280, 40}}, {&b, {10, 65, 280, 60}}, {&d, {10, 130, 280, 70}}};
    // The width is 300 less 10 of padding on each side. Rows start at 20, then 20 + 40 + 5 = 65,
    // then 65 + 60 + 5 = 130.
    for (auto& e : expected) {
        auto r = FromTopLeft(c, *e.n);
        EXPECT_NEAR(r.x, e.r.x, 1e-3) << e.n->Name();
        EXPECT_NEAR(r.y, e.r.y, 1e-3) << e.n->Name();
        EXPECT_NEAR(r.width, e.r.width, 1e-3) << e.n->Name();
        EXPECT_NEAR(r.height, e.r.height, 1e-3) << e.n->Name();
    }
    EXPECT_NEAR(v.PreferredSize().y, 20 + 40 + 5 + 60 + 5 + 70, 1e-3);

    // A tweened preferred height moves the rows below at the next layout; a disabled group
    // leaves them where they are.
    d.GetComponent<UI::LayoutElement>()->SetPreferredHeight(10);
    a.AddComponent<UI::LayoutElement>().SetPreferredHeight(100);
    // Switched off before the new heights have been laid out, so the pass below must ignore them
    // and leave b at 65.
    v.SetEnabled(false);
    h.Ui().LayoutNow();
    EXPECT_NEAR(FromTopLeft(c, b).y, 65, 1e-3);
    v.SetEnabled(true);
    // Applies the pending heights at once, without a full layout pass: 20 + 100 + 5 puts b at 125.
    v.RebuildNow();
    EXPECT_NEAR(FromTopLeft(c, b).y, 125, 1e-3);
}

TEST_F(LayoutTest, HorizontalGroupAlignsAndReverses) {
    Node& c = Container({500, 100});
    auto& g = c.AddComponent<UI::HorizontalLayoutGroup>();
    // The row needs 100 + 10 + 80 = 190 of 500 units. Without expansion the other 310 stay free in
    // front of it, which is where a starts.
    g.SetChildForceExpand(false, false);
    g.SetSpacing(10);
    g.SetChildAlignment(UI::TextAnchor::MiddleRight);
    Node& a = Item(c, {100, 50});
    Node& b = Item(c, {80, 20});
    h.Ui().LayoutNow();
    EXPECT_NEAR(FromTopLeft(c, b).x, 500 - 80, 1e-3);
    EXPECT_NEAR(FromTopLeft(c, a).x, 500 - 80 - 10 - 100, 1e-3);
    EXPECT_NEAR(FromTopLeft(c, b).y, 40, 1e-3); // centred vertically
    // Only the order flips: a now comes last and touches the right edge, so it starts at 400.
    g.SetReverseArrangement(true);
    h.Ui().LayoutNow();
    EXPECT_NEAR(FromTopLeft(c, a).x, 500 - 100, 1e-3);
}

TEST_F(LayoutTest, GridFillsRowsFromTheStartCorner) {
    // Three cells and two gaps take 3 * 100 + 2 * 20 = 340, exactly this width; a fourth column
    // would need 460.
    Node& c = Container({340, 400});
    auto& g = c.AddComponent<UI::GridLayoutGroup>();
    g.SetCellSize({100, 50});
    g.SetSpacing({20, 10});
    std::vector<Node*> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(&Item(c, {1, 1}));
    h.Ui().LayoutNow();
    EXPECT_EQ(g.GridShape(5), (std::pair<int, int>{3, 2}));
    // Index 4 is the second column of the second row: x is 100 + 20 and y is 50 + 10. The cell
    // size also replaces the item's own 1x1.
    EXPECT_NEAR(FromTopLeft(c, *items[4]).x, 120, 1e-3);
    EXPECT_NEAR(FromTopLeft(c, *items[4]).y, 60, 1e-3);
    EXPECT_NEAR(items[4]->Transform().Size().x, 100, 1e-3);
    // Filling now starts at the right column of a block 220 wide. The block itself stays at the
    // container's left, so the first item is at 120, not at 240.
    g.SetStartCorner(UI::GridLayoutGroup::Corner::UpperRight);
    g.SetConstraint(UI::GridLayoutGroup::Constraint::FixedColumnCount, 2);
    h.Ui().LayoutNow();
    EXPECT_NEAR(FromTopLeft(c, *items[0]).x, 120, 1e-3);
    EXPECT_NEAR(FromTopLeft(c, *items[1]).x, 0, 1e-3);
}

TEST_F(LayoutTest, FitterSizesToTextAndGroups) {
    Node& label = root().CreateChild("Label");
    auto& text = label.AddComponent<UI::Text>();
    text.SetText("Hello");
    text.SetFontSize(40);
    // With wrapping off the preferred width is that of the whole line and does not depend on the
    // width being fitted.
    text.SetWordWrap(false);
    auto& fit = label.AddComponent<UI::ContentSizeFitter>();
    fit.SetHorizontalFit(UI::ContentSizeFitter::FitMode::PreferredSize);
    h.Ui().LayoutNow();
    EXPECT_NEAR(label.Transform().Size().x, text.PreferredWidth(), 1e-3);
    // Keeps the comparison above from passing merely because both widths are close to zero.
    EXPECT_GT(label.Transform().Size().x, 60);
    // Changing the text is enough for the next layout to fit the label again; the fitter is not
    // touched.
    text.SetText("Hello, longer text");
    h.Ui().LayoutNow();
    EXPECT_NEAR(label.Transform().Size().x, text.PreferredWidth(), 1e-3);
}

} // namespace
