/*
 * Checks how a text label reacts when the language changes after its text was set. A constant
 * label looks up its fixed key, and a dynamic one keeps its last key and arguments, or its plain
 * text, and builds the result again. Most tests therefore set a text, switch the language on the
 * shared container and read the widget without setting the text again. Digits, alignment,
 * countdowns and the removal of listeners are covered as well.
 */
#include <gtest/gtest.h>

#include "foundation/time/RemainTimeManager.hpp"
#include "platform/async/Forget.hpp"
#include "tests/foundation/localization/RtlTextFixture.hpp"

using namespace Foundation::Localization;
using Platform::Async::Forget;
using Platform::Scene::Node;
using namespace Platform::UI;
using Tavrosk::MultiBuild::LanguageType;

namespace {

TEST_F(RtlText, AConstantKeyFollowsTheLanguage) {
    auto& label = Make(LocalizeTextMode::Constant, "Title");
    EXPECT_EQ(label.Widget().GetText(), "Guide");
    EXPECT_FALSE(label.Widget().RightToLeft());
    localization->ChangeLanguage(LanguageType::Fa);
    EXPECT_EQ(label.Widget().GetText(), "راهنما");
    EXPECT_TRUE(label.Widget().RightToLeft());
    auto& missing = Make(LocalizeTextMode::Constant, "Nope");
    EXPECT_EQ(missing.Widget().GetText(), "Undefined");
}

TEST_F(RtlText, DynamicTextsKeepTheirKeyAndArgumentsAcrossASwitch) {
    auto& label = Make(LocalizeTextMode::Dynamic, {}, HorizontalAlignment::Left, true);
    // The second argument is itself a key, so "Gold" is translated again on each switch, while 120
    // changes just its digits.
    label.SetDynamicText("Coins", {LocalizeArg(120), LocalizeArg("Gold", true)});
    EXPECT_EQ(label.Widget().GetText(), "120 of gold");
    localization->ChangeLanguage(LanguageType::Fa);
    EXPECT_EQ(label.Widget().GetText(), "۱۲۰ از طلا");
    label.SetDynamicTextWithNumber("TimerDays", 3);
    EXPECT_EQ(label.Widget().GetText(), "۳ روز");
    localization->ChangeLanguage(LanguageType::En);
    EXPECT_EQ(label.Widget().GetText(), "3 days");
}

// A sign does not matter: "1", "+1" and "-1" all take TimerDaysOne in English. The whole number is
// compared and not its last digit, so "21" gives "21 days".
TEST_F(RtlText, ACountOfOneTakesTheOneFormWhereTheLanguageHasIt) {
    auto& label = Make(LocalizeTextMode::Dynamic);
    struct Case {
        const char* count;
        const char* en;
        const char* fa;
    };
    const Case cases[] = {{"1", "1 day", "۱ روز"},      {"+1", "+1 day", "+۱ روز"},
                          {"-1", "-1 day", "-۱ روز"},   {"21", "21 days", "۲۱ روز"},
                          {"10", "10 days", "۱۰ روز"}, {"0", "0 days", "۰ روز"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        localization->ChangeLanguage(LanguageType::En);
        label.SetDynamicText("TimerDays", {LocalizeArg(std::string(c.count))});
        EXPECT_EQ(label.Widget().GetText(), c.en);
        // Persian has no one form: the key's own text, the language's digits.
        localization->ChangeLanguage(LanguageType::Fa);
        // The flag makes the label write the language's digits. It is set before the text and
        // cleared afterwards, so the next case starts with it off.
        label.forceModifyNumbers = true;
        label.SetDynamicText("TimerDays", {LocalizeArg(std::string(c.count))});
        label.forceModifyNumbers = false;
        EXPECT_EQ(label.Widget().GetText(), c.fa);
    }
    // A text of no count keeps its own key.
    localization->ChangeLanguage(LanguageType::En);
    // The first argument is 1, but the store holds no one form for Coins, so "{0} of {1}" is used.
    label.SetDynamicText("Coins", {LocalizeArg(1), LocalizeArg("Gold", true)});
    EXPECT_EQ(label.Widget().GetText(), "1 of gold");
}

// The clock text is set under Persian and kept in the label, so the switch to English writes it
// again with Latin digits. A text without a key reports "NoKey".
TEST_F(RtlText, APlainClockTextFollowsTheDigitsOfTheLanguage) {
    auto& clock = Make(LocalizeTextMode::Dynamic, {}, HorizontalAlignment::Left, true);
    localization->ChangeLanguage(LanguageType::Fa);
    clock.SetTextWithoutLocalization("12:30");
    EXPECT_EQ(clock.Widget().GetText(), "۱۲:۳۰");
    localization->ChangeLanguage(LanguageType::En);
    EXPECT_EQ(clock.Widget().GetText(), "12:30");
    EXPECT_EQ(clock.DynamicKey(), "NoKey");
}

TEST_F(RtlText, LeftAndRightAlignmentsMirrorAndCentredOnesStay) {
    auto& left = Make(LocalizeTextMode::Dynamic, {}, HorizontalAlignment::Left);
    auto& centre = Make(LocalizeTextMode::Dynamic, {}, HorizontalAlignment::Center);
    left.SetText("a");
    centre.SetText("b");
    localization->ChangeLanguage(LanguageType::Fa);
    left.SetText("a");
    centre.SetText("b");
    EXPECT_EQ(left.Widget().Horizontal(), HorizontalAlignment::Right);
    EXPECT_EQ(left.Widget().Vertical(), VerticalAlignment::Top);
    EXPECT_EQ(centre.Widget().Horizontal(), HorizontalAlignment::Center);
    // Returning to English brings back Left, although SetText ran several times. The side follows
    // from the drawn alignment and the language, not from flipping whatever the widget has now.
    localization->ChangeLanguage(LanguageType::En);
    left.SetText("a");
    EXPECT_EQ(left.Widget().Horizontal(), HorizontalAlignment::Left);
}

TEST_F(RtlText, ACountdownWritesThroughTheTextComponent) {
    auto& label = Make(LocalizeTextMode::Dynamic, {}, HorizontalAlignment::Left, true);
    localization->ChangeLanguage(LanguageType::Fa);
    // The clock is fixed at the zero time point, so the 50 hours left do not shrink. They make two
    // whole days and two hours, shown as TimerDays with 2.
    Foundation::Time::RemainTimeManager countdowns{[] { return Platform::Async::UtcTimePoint{}; }};
    // The loop is not run here, so the text checked below must be written by StartTimer itself
    // before it first waits.
    Forget(countdowns.StartTimer(Platform::Async::UtcTimePoint{} + std::chrono::hours(50),
                                 label.AsCountdownText(), {}));
    EXPECT_EQ(label.Widget().GetText(), "۲ روز");
    // The countdown still has its 50 hours to go, so it is stopped before countdowns leaves scope.
    countdowns.Cancel();
}

// Writing straight to the widget passes the localizer by, so it holds no key for that text. The
// switch builds the text from what the localizer holds and replaces the template's words.
TEST_F(RtlText, ADynamicTextNeverSetShowsUndefinedAfterASwitch) {
    auto& label = Make(LocalizeTextMode::Dynamic);
    label.Widget().SetText("from the template");
    EXPECT_EQ(label.Widget().GetText(), "from the template");
    localization->ChangeLanguage(LanguageType::Fa);
    EXPECT_EQ(label.Widget().GetText(), "Undefined");
}

TEST_F(RtlText, ADestroyedTextStopsListening) {
    auto& label = Make(LocalizeTextMode::Constant, "Title");
    // Counted after the label is made, so its own subscription is included and must be gone as
    // soon as Destroy returns.
    const auto before = localization->LanguageChanged().ListenerCount();
    label.GetNode().Destroy();
    EXPECT_EQ(localization->LanguageChanged().ListenerCount(), before - 1);
    // Changing the language now would reach the destroyed label if it were still subscribed.
    localization->ChangeLanguage(LanguageType::Fa);
}

TEST_F(RtlText, NumberedTextsConvertOnce) {
    // Persian is chosen before the node joins the screen, because the modifier is not called by
    // hand and no later switch follows. The digits in the colour tag must stay as they are.
    localization->ChangeLanguage(LanguageType::Fa);
    auto node = Node::CreateDetached("Number");
    node->AddComponent<Text>().SetText("<color=#ff0000>25</color>");
    node->AddComponent<NumberedTextModifier>();
    node->SetParent(&screen->Root(), false);
    EXPECT_EQ(node->GetComponent<Text>()->GetText(), "<color=#ff0000>۲۵</color>");
}

} // namespace
