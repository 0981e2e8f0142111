/*
 * Drives a recycling list of one hundred rows, each 100 units high, through a 450-unit view. Rows
 * answers the list's questions about count, size and content, and LoadedList wires it to a list
 * and loads it, so each test starts from a filled view. One test checks which rows exist and where
 * they lie, the other an animated jump, its events and the end of the scroll range.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetFixture.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/RecyclingList.hpp"
#include "platform/ui/Text.hpp"

namespace {

using namespace UiTests;
using ScrollTest = PersistentFixture;

class Rows : public UI::IRecyclingListDataSource {
public:
    int count = 100;
    // Counts the rows built from nothing, since the setup callback raises it; a row handed out
    // again leaves it alone.
    int made = 0;
    int GetNumberOfCells(UI::RecyclingList&) override { return count; }
    float GetCellViewSize(UI::RecyclingList&, int) override { return 100; }
    Node& GetCellView(UI::RecyclingList& list, int dataIndex, int) override {
        Node& row = list.GetCellView("Row", [this](Node& r) {
            ++made;
            r.AddComponent<UI::Image>();
            r.CreateChild("Label").AddComponent<UI::Text>();
        });
        // Set on each call, not in the setup callback, because a reused row still carries the
        // label of the index it showed before.
        row.Find("Label")->GetComponent<UI::Text>()->SetText("Row " + std::to_string(dataIndex));
        return row;
    }
};

// A list of `rows` in `view`, its rows under a "Content" child, loaded.
UI::RecyclingList& LoadedList(Node& view, Rows& rows) {
    Node& content = view.CreateChild("Content");
    auto& list = view.AddComponent<UI::RecyclingList>();
    // The content node and the data source go in before ReloadData, which needs both to build the
    // first rows.
    list.SetContent(&content);
    list.SetDataSource(&rows);
    list.ReloadData();
    return list;
}

TEST_F(ScrollTest, RecyclingListBuildsOnlyVisibleRowsAndReusesThem) {
    Node& view = Area(root(), "List", {600, 450});
    view.AddComponent<UI::Mask>();
    Rows rows;
    auto& list = LoadedList(view, rows);
    // Rows 0 to 3 fill 400 units and row 4 shows its upper 50.
    EXPECT_EQ(list.VisibleDataIndices(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_NEAR(list.ScrollSize(), 100 * 100 - 450, 1e-3);

    list.SetScrollPosition(1000);
    EXPECT_EQ(list.VisibleDataIndices(), (std::vector<int>{10, 11, 12, 13, 14}));
    EXPECT_LE(rows.made, 10); // rows that left the view were handed out again
    EXPECT_EQ(list.ViewForDataIndex(12)->Find("Label")->GetComponent<UI::Text>()->GetText(),
              "Row 12");
    // Row 12 sits 200 units below the viewport's top.
    h.Ui().LayoutNow();
    const float top = view.Transform().WorldRect().yMax();
    EXPECT_NEAR(top - list.ViewForDataIndex(12)->Transform().WorldRect().yMax(), 200, 1e-3);
}

TEST_F(ScrollTest, AnimatedJumpRaisesScrollingEventsAndCompletes) {
    Node& view = Area(root(), "List", {600, 450});
    Rows rows;
    auto& list = LoadedList(view, rows);
    std::string events;
    list.OnScrollingChanged().Add([&](bool on) { events += on ? "start " : "stop "; });
    bool done = false;
    // Row 40 starts at 40 * 100 = 4000. The jump lasts 0.25 s, so 0.1 s in it is under way and at
    // 0.3 s it is over.
    list.JumpToDataIndex(40, 0.25f, UI::ScrollEase::OutQuad, [&] { done = true; });
    h.StepSeconds(0.1);
    EXPECT_GT(list.ScrollPosition(), 0);
    EXPECT_LT(list.ScrollPosition(), 4000);
    EXPECT_FALSE(done);
    h.StepSeconds(0.2);
    EXPECT_TRUE(done);
    EXPECT_NEAR(list.ScrollPosition(), 4000, 1e-3);
    EXPECT_EQ(events, "start stop ");
    list.JumpToDataIndex(99); // past the end: clamped to the last screenful
    // Row 99 starts at 9900, but the last full view starts at 10000 - 450 = 9550.
    EXPECT_NEAR(list.ScrollPosition(), list.ScrollSize(), 1e-3);
    list.SetVerticalScrolling(false);
    const float before = list.ScrollPosition();
    h.Drag(view, {0, -300});
    EXPECT_EQ(list.ScrollPosition(), before);
}

} // namespace
