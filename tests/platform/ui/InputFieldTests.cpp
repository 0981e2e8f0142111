/*
 * Drives a text field through the harness as a user would, with taps, typed text and a key press,
 * and reads back both the field's text and how the attached text component presents it. One test
 * follows an edit from focus to its end, with filtering, a length limit and reading direction on
 * the way. The other measures glyph positions to see which end of an overlong text stays visible.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "WidgetFixture.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"

namespace {

using namespace UiTests;
using InputFieldTest = PersistentFixture;

TEST_F(InputFieldTest, TakesTypedTextWithinItsLimitAsTypedAndEndsOnATapElsewhere) {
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
    // Nothing has been tapped yet, so the field has no focus and the typed text must not reach it.
    h.Ui().TextInput("ignored");
    EXPECT_EQ(field.GetText(), "");
    h.Tap(f);
    EXPECT_TRUE(field.IsFocused());
    // The content type drops the angle brackets, leaving three characters of the four allowed.
    h.Ui().TextInput("a<b>c");
    EXPECT_EQ(field.GetText(), "abc");
    EXPECT_FALSE(text.RightToLeft());
    // Only one place is left, so the first of these four letters is taken and the rest are
    // dropped.
    h.Ui().TextInput("دیگر");
    EXPECT_EQ(field.GetText(), "abcد"); // four characters, not four bytes
    EXPECT_FALSE(text.RightToLeft()) << "its first letter is Latin";
    field.SetText("سلام!");
    EXPECT_TRUE(text.RightToLeft()) << "a Persian entry reads right to left";
    field.SetText("abcد");
    // The last letter takes two bytes in UTF-8; the key must remove it whole, not leave half a
    // character behind.
    h.Ui().KeyDown(8);
    EXPECT_EQ(field.GetText(), "abc");
    EXPECT_FALSE(text.RichText()); // what the user typed is shown as typed
    h.TapAt({100, 100});           // elsewhere: editing ends
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ended, "abc");
}

// A sideways-scrolling field: a text wider than the box stays one line at its own size with its
// end (where typing goes on) at the box's edge, its start running out of the clipped field; a
// text that fits is aligned as the text says.
TEST_F(InputFieldTest, AScrollingFieldKeepsTheEndOfALongTextInSight) {
    Node& f = Area(root(), "Field", {300, 80});
    Node& label = f.CreateChild("Text");
    label.Transform().Stretch();
    auto& text = label.AddComponent<UI::Text>();
    text.SetFontSize(40);
    text.SetAlignment(UI::HorizontalAlignment::Center);
    // Auto sizing would be free to shrink a long text down to 10, which is why the size of 40 is
    // checked again below.
    text.SetAutoSize(true, 10);
    auto& field = f.AddComponent<UI::InputField>();
    field.SetTextComponent(&text);
    field.SetHorizontalScroll(true);
    EXPECT_NE(f.GetComponent<UI::Mask>(), nullptr) << "the field clips what runs out";
    // Finds the leftmost and rightmost glyph edges, in coordinates where the text's box runs from
    // 0 to 300. Scanning all glyphs makes the result independent of their order, which matters for
    // right-to-left text.
    auto extent = [&] {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& g : text.Layout().glyphs) {
            lo = std::min(lo, g.x);
            hi = std::max(hi, g.x + g.advance);
        }
        return std::pair{lo, hi};
    };
    const struct {
        const char* text;
        bool rtl;
    } cases[] = {{"Alexandria Konstantinopel", false}, {"ابوالفضل محمدحسین رضایی نیک", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        field.SetText(c.text);
        const auto& layout = text.Layout();
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_EQ(text.UsedFontSize(), 40) << "read at its own size";
        // Guards the checks below: a text that fitted would never need to scroll.
        ASSERT_GT(layout.contentWidth, 300);
        const auto [lo, hi] = extent();
        if (c.rtl) {
            // The end of a right-to-left text is its left side, so that side sits at 0 and the
            // start runs out past 300.
            EXPECT_NEAR(lo, 0, 1) << "a Persian text ends on the left";
            EXPECT_GT(hi, 300);
        } else {
            EXPECT_NEAR(hi, 300, 1) << "a Latin text ends on the right";
            EXPECT_LT(lo, 0);
        }
    }
    field.SetText("Sara");
    // The same field must return to the text's own alignment once the content fits, so the glyphs'
    // midpoint is half of 300.
    const auto [lo, hi] = extent();
    EXPECT_NEAR((lo + hi) / 2, 150, 1) << "a text that fits is centred as the text says";
}

} // namespace
