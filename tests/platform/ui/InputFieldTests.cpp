#include <gtest/gtest.h>

#include <string>

#include "WidgetFixture.hpp"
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
    h.Ui().TextInput("ignored");
    EXPECT_EQ(field.GetText(), "");
    h.Tap(f);
    EXPECT_TRUE(field.IsFocused());
    h.Ui().TextInput("a<b>c");
    EXPECT_EQ(field.GetText(), "abc");
    EXPECT_FALSE(text.RightToLeft());
    h.Ui().TextInput("دیگر");
    EXPECT_EQ(field.GetText(), "abcد"); // four characters, not four bytes
    EXPECT_FALSE(text.RightToLeft()) << "its first letter is Latin";
    field.SetText("سلام!");
    EXPECT_TRUE(text.RightToLeft()) << "a Persian entry reads right to left";
    field.SetText("abcد");
    h.Ui().KeyDown(8);
    EXPECT_EQ(field.GetText(), "abc");
    EXPECT_FALSE(text.RichText()); // what the user typed is shown as typed
    h.TapAt({100, 100});           // elsewhere: editing ends
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(ended, "abc");
}

} // namespace
