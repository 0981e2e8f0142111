/*
 * Tests the scrolling widgets, the slider and the input field on a screen harness, with objects
 * placed straight under its persistent root. Area makes the sized image nodes that take drags and
 * taps, and Rows feeds the recycling list. The tests follow one pattern: build the nodes, connect
 * the widget to its parts, send input or step time through the harness, then compare positions,
 * values and recorded events.
 */
#include <gtest/gtest.h>

#include "platform/testing/ScreenHarness.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/RecyclingList.hpp"
#include "platform/ui/ScrollRect.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"

namespace {

using namespace Platform;
using Render::Vector2;
using Scene::Node;

Node& Area(Node& parent, const char* name, Vector2 size) {
    Node& n = parent.CreateChild(name);
    n.Transform().SetSizeDelta(size);
    // The image gives the node something for a drag or tap to hit.
    n.AddComponent<UI::Image>();
    return n;
}

// Supplies one hundred rows of equal height. It asks the list for a row and then fills it, so the
// same code serves new and reused rows.
class Rows : public UI::IRecyclingListDataSource {
public:
    int count = 100;
    int made = 0;
    int GetNumberOfCells(UI::RecyclingList&) override { return count; }
    float GetCellViewSize(UI::RecyclingList&, int) override { return 100; }
    Node& GetCellView(UI::RecyclingList& list, int dataIndex, int) override {
        Node& row = list.GetCellView("Row", [this](Node& r) {
            // Runs while a row is being built, so the count tells new rows from reused ones.
            ++made;
            r.AddComponent<UI::Image>();
            r.CreateChild("Label").AddComponent<UI::Text>();
        });
        // The label is found by name and rewritten for each index; without this a reused row would
        // show its old number.
        row.Find("Label")->GetComponent<UI::Text>()->SetText("Row " + std::to_string(dataIndex));
        return row;
    }
};

// The test framework makes a new fixture for each test, so no nodes, focus or scroll position
// carry over from one test to the next.
class ScrollTest : public ::testing::Test {
protected:
    Node& root() { return h.Scenes().Persistent().Root(); }
    Testing::ScreenHarness h;
};

TEST_F(ScrollTest, RecyclingListBuildsOnlyVisibleRowsAndReusesThem) {
    Node& view = Area(root(), "List", {600, 450});
    view.AddComponent<UI::Mask>();
    Node& content = view.CreateChild("Content");
    auto& list = view.AddComponent<UI::RecyclingList>();
    list.SetContent(&content);
    // The list is handed the address of this object and asks it for cells again when it scrolls,
    // so it has to live as long as the list is being moved.
    Rows rows;
    list.SetDataSource(&rows);
    list.ReloadData();
    EXPECT_EQ(list.VisibleDataIndices(), (std::vector<int>{0, 1, 2, 3, 4}));
    // The rows are 10000 units high together; less the 450 in view, 9550 remain to scroll.
    EXPECT_NEAR(list.ScrollSize(), 100 * 100 - 450, 1e-3);

    // Position 1000 puts row 10 at the top, and none of rows 0 to 4 stays in view. Five first rows
    // and at most five more give the limit of 10 on rows built.
    list.SetScrollPosition(1000);
    EXPECT_EQ(list.VisibleDataIndices(), (std::vector<int>{10, 11, 12, 13, 14}));
    EXPECT_LE(rows.made, 10); // rows that left the view were handed out again
    EXPECT_EQ(list.ViewForDataIndex(12)->Find("Label")->GetComponent<UI::Text>()->GetText(),
              "Row 12");
    // Row 12 sits 200 units below the viewport's top.
    h.Ui().LayoutNow();
    const float top = view.Transform().WorldRect().yMax();
    // Row 12 starts at 1200, which is 200 past the scroll position of 1000. Y grows upward, so the
    // row's top is subtracted from the view's.
    EXPECT_NEAR(top - list.ViewForDataIndex(12)->Transform().WorldRect().yMax(), 200, 1e-3);
}

TEST_F(ScrollTest, AnimatedJumpRaisesScrollingEventsAndCompletes) {
    Node& view = Area(root(), "List", {600, 450});
    Node& content = view.CreateChild("Content");
    auto& list = view.AddComponent<UI::RecyclingList>();
    list.SetContent(&content);
    Rows rows;
    list.SetDataSource(&rows);
    list.ReloadData();
    std::string events;
    // The words are joined in order, so a missing, doubled or swapped event changes the string.
    list.OnScrollingChanged().Add([&](bool on) { events += on ? "start " : "stop "; });
    bool done = false;
    list.JumpToDataIndex(40, 0.25f, UI::ScrollEase::OutQuad, [&] { done = true; });
    // 0.1 s of a 0.25 s jump leaves it between the two ends; the next 0.2 s carries it past its
    // end.
    h.StepSeconds(0.1);
    EXPECT_GT(list.ScrollPosition(), 0);
    EXPECT_LT(list.ScrollPosition(), 4000);
    EXPECT_FALSE(done);
    h.StepSeconds(0.2);
    EXPECT_TRUE(done);
    EXPECT_NEAR(list.ScrollPosition(), 4000, 1e-3);
    EXPECT_EQ(events, "start stop ");
    // Without a duration the jump is done at once, so the position is read with no step between.
    list.JumpToDataIndex(99); // past the end: clamped to the last screenful
    EXPECT_NEAR(list.ScrollPosition(), list.ScrollSize(), 1e-3);
    list.SetVerticalScrolling(false);
    const float before = list.ScrollPosition();
    h.Drag(view, {0, -300});
    // An exact comparison fits here, because with vertical scrolling off the position must not be
    // touched at all.
    EXPECT_EQ(list.ScrollPosition(), before);
}

TEST_F(ScrollTest, ScrollRectClampsDragAndSnapSettlesOnOnePage) {
    Node& view = Area(root(), "View", {400, 400});
    Node& content = Area(view, "Content", {400, 1200});
    content.Transform().SetAnchors({0.5f, 1}, {0.5f, 1});
    // Anchor and pivot both at the top centre make the content grow downward from the view's top
    // edge.
    content.Transform().SetPivot({0.5f, 1});
    auto& scroll = view.AddComponent<UI::ScrollRect>();
    scroll.SetContent(&content);
    scroll.SetHorizontal(false);
    // With inertia off the content stops where the drag ends, so the position can be worked out
    // from the drag alone.
    scroll.SetInertia(false);
    EXPECT_NEAR(scroll.NormalizedPosition().y, 1, 1e-3);
    h.Drag(view, {0, 300});
    // 300 of the 800 hidden units have passed, which leaves 0.625.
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
    // Set before the first frame, so the bar opens on page 2 and not on the first page.
    snap.SetStartingScreen(2);
    std::vector<int> selected;
    snap.OnSelectionChanged().Add([&](int page) { selected.push_back(page); });
    h.StepFrames(1);
    EXPECT_EQ(snap.CurrentPage(), 2);
    // 540 is the x of the bar's centre, where the selected page must come to rest.
    EXPECT_NEAR(pages.Child(2).Transform().WorldRect().Center().x, 540, 1e-3);
    h.Drag(bar, {-200, 0}, 20); // slow, past the middle of the page
    // The half second gives the snap time to bring page 3 to the centre after the drag is let go.
    h.StepSeconds(0.5);
    EXPECT_EQ(snap.CurrentPage(), 3);
    EXPECT_NEAR(pages.Child(3).Transform().WorldRect().Center().x, 540, 1e-3);
    snap.GoToScreen(0, false);
    EXPECT_EQ(selected.back(), 0);
}

TEST_F(ScrollTest, SliderAndInputField) {
    Node& s = Area(root(), "Slider", {400, 40});
    Node& fill = s.CreateChild("Fill");
    fill.AddComponent<UI::Image>();
    auto& slider = s.AddComponent<UI::Slider>();
    slider.SetFillRect(&fill);
    // Starts outside the slider's range of 0 to 1, so it cannot be mistaken for a reported value.
    float heard = -1;
    slider.OnValueChanged().Add([&](float v) { heard = v; });
    slider.SetValue(0.25f);
    EXPECT_EQ(heard, 0.25f);
    // A quarter of the slider's 400 units.
    EXPECT_NEAR(fill.Transform().WorldRect().width, 100, 1e-3);
    h.Tap(s); // the middle
    EXPECT_NEAR(slider.Value(), 0.5f, 1e-3);
    slider.SetValueWithoutNotify(2);
    // The silent setter still clamps, so 2 becomes 1, while the listener keeps the 0.5 it heard
    // from the tap.
    EXPECT_EQ(slider.Value(), 1);
    EXPECT_NEAR(heard, 0.5f, 1e-3);

    Node& f = Area(root(), "Field", {400, 80});
    f.Transform().SetAnchoredPosition({0, 300});
    Node& label = f.CreateChild("Text");
    label.Transform().Stretch();
    auto& text = label.AddComponent<UI::Text>();
    auto& field = f.AddComponent<UI::InputField>();
    field.SetTextComponent(&text);
    field.SetCharacterLimit(4);
    field.SetContentType(UI::InputField::ContentType::Alphanumeric);
    std::string ended;
    field.OnEndEdit().Add([&](const std::string& t) { ended = t; });
    // Typed text goes to the focused field, and before the tap there is none.
    h.Ui().TextInput("ignored");
    EXPECT_EQ(field.GetText(), "");
    h.Tap(f);
    EXPECT_TRUE(field.IsFocused());
    h.Ui().TextInput("a<b>c");
    // The two angle brackets are dropped by the content type and the letters around them are kept.
    EXPECT_EQ(field.GetText(), "abc");
    h.Ui().TextInput("دیگر");
    // Three letters leave room for one more, so the first of the four typed letters is taken. It
    // is two bytes long in UTF-8, which makes five bytes in all.
    EXPECT_EQ(field.GetText(), "abcد"); // four characters, not four bytes
    h.Ui().KeyDown(8);
    // The key takes away the whole last letter, both of its bytes.
    EXPECT_EQ(field.GetText(), "abc");
    EXPECT_FALSE(text.RichText()); // what the user typed is shown as typed
    h.TapAt({100, 100});           // elsewhere: editing ends
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ended, "abc");
}

} // namespace
