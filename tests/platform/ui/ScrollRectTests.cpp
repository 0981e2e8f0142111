/*
 * Checks a vertical scroll rect and then a horizontal page snap in one harness, by dragging each
 * and reading back positions. The bar of pages sits 600 units above the middle, clear of the
 * 400-unit view, so a drag on one does not land on the other.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WidgetFixture.hpp"
#include "platform/ui/ScrollRect.hpp"

namespace {

using namespace UiTests;
using ScrollTest = PersistentFixture;

TEST_F(ScrollTest, ScrollRectClampsDragAndSnapSettlesOnOnePage) {
    Node& view = Area(root(), "View", {400, 400});
    Node& content = Area(view, "Content", {400, 1200});
    // Hung from its top edge, the content starts with its top on the view's top, which is
    // normalized y 1.
    content.Transform().SetAnchors({0.5f, 1}, {0.5f, 1});
    content.Transform().SetPivot({0.5f, 1});
    auto& scroll = view.AddComponent<UI::ScrollRect>();
    scroll.SetContent(&content);
    scroll.SetHorizontal(false);
    scroll.SetInertia(false);
    EXPECT_NEAR(scroll.NormalizedPosition().y, 1, 1e-3);
    h.Drag(view, {0, 300});
    // The content is 1200 high in a view of 400, which leaves 800 to scroll; a 300-unit drag gives
    // 1 - 0.375 = 0.625.
    EXPECT_NEAR(scroll.NormalizedPosition().y, 1 - 300.0f / 800.0f, 1e-3);
    h.Drag(view, {0, 2000}); // beyond the end: clamped
    EXPECT_NEAR(scroll.NormalizedPosition().y, 0, 1e-3);
    scroll.SetNormalizedPosition({0, 1});
    EXPECT_NEAR(content.Transform().WorldRect().yMax(), view.Transform().WorldRect().yMax(), 1e-3);

    Node& bar = Area(root(), "Bar", {300, 300});
    bar.Transform().SetAnchoredPosition({0, 600});
    Node& pages = bar.CreateChild("Pages");
    auto& snap = bar.AddComponent<UI::HorizontalScrollSnap>();
    snap.SetContent(&pages);
    for (int i = 0; i < 4; ++i)
        Area(pages, "Page", {250, 250});
    snap.SetStartingScreen(2);
    std::vector<int> selected;
    snap.OnSelectionChanged().Add([&](int page) { selected.push_back(page); });
    h.StepFrames(1);
    EXPECT_EQ(snap.CurrentPage(), 2);
    EXPECT_NEAR(pages.Child(2).Transform().WorldRect().Center().x, 540, 1e-3);
    // The 200-unit drag is more than half of a 250-unit page, so the snap moves on from page 2 to
    // page 3.
    h.Drag(bar, {-200, 0}, 20); // slow, past the middle of the page
    h.StepSeconds(0.5);
    EXPECT_EQ(snap.CurrentPage(), 3);
    EXPECT_NEAR(pages.Child(3).Transform().WorldRect().Center().x, 540, 1e-3);
    snap.GoToScreen(0, false);
    EXPECT_EQ(selected.back(), 0);
}

} // namespace
