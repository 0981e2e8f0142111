/*
 * Checks that labels, countdown texts and pictures on a loaded screen follow the chosen language,
 * with English and Persian as the pair. The fixture fills a small term store, wraps it in a
 * container and gives that container to the localizer before any label is made, since a constant
 * label shows its term without a further call. The tests then write through a localizer, switch
 * the language on the container and read the outcome back from the Text widget. The localizer's
 * container and the current term store are static state, so the fixture clears both after each
 * test.
 */
#include <gtest/gtest.h>

#include "FoundationTestSupport.hpp"
#include "foundation/localization/LocalizationFilesContainer.hpp"
#include "foundation/localization/LocalizationImage.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/time/RemainTimeManager.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/scene/SceneManager.hpp"

using namespace Foundation::Localization;
using Platform::Async::Forget;
using Platform::Scene::Node;
using Platform::UI::HorizontalAlignment;
using Platform::UI::Text;
using Platform::UI::VerticalAlignment;
using Tavrosk::MultiBuild::LanguageType;

namespace {

struct RtlText : SettingsFolder {
    Platform::Async::MainLoop loop{std::make_shared<Platform::Async::ManualGameClock>()};
    std::shared_ptr<LocalizationFilesContainer> localization;
    std::unique_ptr<Platform::Scene::SceneManager> scenes;
    Platform::Scene::Screen* screen = nullptr;

    void SetUp() override {
        SettingsFolder::SetUp();
        auto store = std::make_shared<TermStore>();
        // The placeholders are filled by position, so "{0} of {1}" with 120 and the word for Gold
        // reads "120 of gold". Gold is a term itself, which lets an argument be translated along
        // with the sentence around it.
        store->LoadText(R"({"terms": {
            "Title": {"en": "Guide", "fa": "راهنما"},
            "TimerDays": {"en": "{0} days", "fa": "{0} روز"},
            "Coins": {"en": "{0} of {1}", "fa": "{0} از {1}"},
            "Gold": {"en": "gold", "fa": "طلا"}}})");
        localization = std::make_shared<LocalizationFilesContainer>(store);
        RtlTmpLocalizer::Init(localization);
        scenes =
            std::make_unique<Platform::Scene::SceneManager>(Platform::DI::Context::CreateProject());
        scenes->Register(0, Platform::Scene::ScreenDefinition{"Test", {}, {}});
        screen = &scenes->LoadSceneNow(0);
    }
    void TearDown() override {
        // The screen goes first, so its labels are destroyed while the localizer still has its
        // container. The two static resets then keep this test's terms from reaching the next one.
        scenes.reset();
        RtlTmpLocalizer::Init(nullptr);
        TermStore::SetCurrent(nullptr);
        SettingsFolder::TearDown();
    }
    // Builds a label while its node is detached and attaches it to the screen last, so the key,
    // the alignment and the digit flag are in place before the label goes live. The Text comes
    // before the localizer, which writes through it. The screen's tree owns the node afterwards,
    // so the returned reference is good only until the node is destroyed.
    RtlTmpLocalizer& Make(LocalizeTextMode mode, const std::string& key = {},
                          HorizontalAlignment align = HorizontalAlignment::Left,
                          bool digits = false) {
        auto node = Node::CreateDetached("Label");
        auto& text = node->AddComponent<Text>();
        text.SetAlignment(align, VerticalAlignment::Top);
        auto& localizer = node->AddComponent<RtlTmpLocalizer>(mode, key);
        localizer.forceModifyNumbers = digits;
        node->SetParent(&screen->Root(), false);
        return localizer;
    }
};

TEST_F(RtlText, AConstantKeyFollowsTheLanguage) {
    auto& label = Make(LocalizeTextMode::Constant, "Title");
    EXPECT_EQ(label.Widget().GetText(), "Guide");
    EXPECT_FALSE(label.Widget().RightToLeft());
    localization->ChangeLanguage(LanguageType::Fa);
    EXPECT_EQ(label.Widget().GetText(), "راهنما");
    EXPECT_TRUE(label.Widget().RightToLeft());
    // An unknown key still yields visible text, the word "Undefined", rather than an empty label.
    auto& missing = Make(LocalizeTextMode::Constant, "Nope");
    EXPECT_EQ(missing.Widget().GetText(), "Undefined");
}

TEST_F(RtlText, DynamicTextsKeepTheirKeyAndArgumentsAcrossASwitch) {
    auto& label = Make(LocalizeTextMode::Dynamic, {}, HorizontalAlignment::Left, true);
    // The second argument is flagged as a term key, so "Gold" is looked up again in each language,
    // while 120 only has its digits changed. The switch below calls nothing on the label: it must
    // rebuild the sentence from the key and arguments it kept.
    label.SetDynamicText("Coins", {LocalizeArg(120), LocalizeArg("Gold", true)});
    EXPECT_EQ(label.Widget().GetText(), "120 of gold");
    localization->ChangeLanguage(LanguageType::Fa);
    EXPECT_EQ(label.Widget().GetText(), "۱۲۰ از طلا");
    // A new dynamic text replaces the stored key and arguments, so the switch back to English
    // gives "3 days" and not the coins sentence.
    label.SetDynamicTextWithNumber("TimerDays", 3);
    EXPECT_EQ(label.Widget().GetText(), "۳ روز");
    localization->ChangeLanguage(LanguageType::En);
    EXPECT_EQ(label.Widget().GetText(), "3 days");
}

TEST_F(RtlText, APlainClockTextFollowsTheDigitsOfTheLanguage) {
    auto& clock = Make(LocalizeTextMode::Dynamic, {}, HorizontalAlignment::Left, true);
    localization->ChangeLanguage(LanguageType::Fa);
    // Text without a key is kept in its source form and converted for display, which is why
    // switching back restores "12:30" exactly. The colon is left as it is.
    clock.SetTextWithoutLocalization("12:30");
    EXPECT_EQ(clock.Widget().GetText(), "۱۲:۳۰");
    localization->ChangeLanguage(LanguageType::En);
    EXPECT_EQ(clock.Widget().GetText(), "12:30");
    // The marker "NoKey" stands in the key's place, telling plain text apart from a term that
    // could be looked up.
    EXPECT_EQ(clock.DynamicKey(), "NoKey");
}

TEST_F(RtlText, LeftAndRightAlignmentsMirrorAndCentredOnesStay) {
    auto& left = Make(LocalizeTextMode::Dynamic, {}, HorizontalAlignment::Left);
    auto& centre = Make(LocalizeTextMode::Dynamic, {}, HorizontalAlignment::Center);
    left.SetText("a");
    centre.SetText("b");
    localization->ChangeLanguage(LanguageType::Fa);
    // The texts are written again after the switch, so the alignments read below are those in
    // force after a write in Persian. Only the horizontal side flips; the vertical one stays at
    // Top.
    left.SetText("a");
    centre.SetText("b");
    EXPECT_EQ(left.Widget().Horizontal(), HorizontalAlignment::Right);
    EXPECT_EQ(left.Widget().Vertical(), VerticalAlignment::Top);
    EXPECT_EQ(centre.Widget().Horizontal(), HorizontalAlignment::Center);
    localization->ChangeLanguage(LanguageType::En);
    left.SetText("a");
    EXPECT_EQ(left.Widget().Horizontal(), HorizontalAlignment::Left);
}

TEST_F(RtlText, ACountdownWritesThroughTheTextComponent) {
    auto& label = Make(LocalizeTextMode::Dynamic, {}, HorizontalAlignment::Left, true);
    localization->ChangeLanguage(LanguageType::Fa);
    // The clock is frozen at the epoch, so 50 hours always remain. That is at least 48 hours, so
    // the countdown shows whole days: 50 / 24 gives 2, written through the TimerDays term in
    // Persian digits.
    Foundation::RemainTimeManager countdowns{[] { return Platform::Async::UtcTimePoint{}; }};
    Forget(countdowns.StartTimer(Platform::Async::UtcTimePoint{} + std::chrono::hours(50),
                                 label.AsCountdownText(), {}));
    EXPECT_EQ(label.Widget().GetText(), "۲ روز");
    countdowns.Cancel();
}

TEST_F(RtlText, ADynamicTextNeverSetShowsUndefinedAfterASwitch) {
    auto& label = Make(LocalizeTextMode::Dynamic);
    // This writes to the widget directly, past the localizer, which therefore has no key to keep.
    // The text stands until the switch makes the localizer refresh, and the refresh overwrites it
    // with "Undefined".
    label.Widget().SetText("from the template");
    EXPECT_EQ(label.Widget().GetText(), "from the template");
    localization->ChangeLanguage(LanguageType::Fa);
    EXPECT_EQ(label.Widget().GetText(), "Undefined");
}

TEST_F(RtlText, ADestroyedTextStopsListening) {
    auto& label = Make(LocalizeTextMode::Constant, "Title");
    // The count is taken after the label exists, so it includes the label's own subscription and
    // must drop by exactly one. The language change at the end would reach the destroyed label if
    // it were still listening.
    const auto before = localization->LanguageChanged().ListenerCount();
    label.GetNode().Destroy();
    EXPECT_EQ(localization->LanguageChanged().ListenerCount(), before - 1);
    localization->ChangeLanguage(LanguageType::Fa);
}

TEST_F(RtlText, NumberedTextsConvertOnce) {
    localization->ChangeLanguage(LanguageType::Fa);
    auto node = Node::CreateDetached("Number");
    // Only the visible 25 is converted. The digits inside the colour tag have to stay as they are,
    // or the markup would no longer name a colour.
    node->AddComponent<Text>().SetText("<color=#ff0000>25</color>");
    node->AddComponent<NumberedTextModifier>();
    node->SetParent(&screen->Root(), false);
    EXPECT_EQ(node->GetComponent<Text>()->GetText(), "<color=#ff0000>۲۵</color>");
}

TEST_F(RtlText, LocalizationImagesPickTheLanguagesSprite) {
    auto node = Node::CreateDetached("Title");
    auto& image = node->AddComponent<LocalizationImage>(localization);
    node->SetParent(&screen->Root(), false);
    std::vector<std::string> shown;
    // Records the name of every sprite handed out, or "none" for a null one, so the test can check
    // what was shown and in which order.
    image.spriteSetters.Add([&](std::shared_ptr<Platform::Render::Sprite> s) {
        shown.push_back(s ? s->Name() : "none");
    });
    auto en = Platform::Render::Sprite::Create("title_en", Platform::Render::Bitmap(2, 2));
    auto fa = Platform::Render::Sprite::Create("title_fa", Platform::Render::Bitmap(2, 2));
    EXPECT_TRUE(image.SetData(LanguageType::En, en));
    EXPECT_EQ(shown, std::vector<std::string>{"title_en"})
        << "the current language's sprite is shown";
    // A second sprite for a language that already has one is refused, and false reports it.
    EXPECT_FALSE(image.SetData(LanguageType::En, en));
    localization->ChangeLanguage(LanguageType::Fa);
    // Persian is now current but has no sprite yet, so the whole node is hidden instead of keeping
    // the English picture. Once the Persian sprite is set, the next Initialize makes the node
    // active again.
    image.Initialize();
    EXPECT_FALSE(node->ActiveSelf()) << "no Persian picture: hidden";
    EXPECT_TRUE(image.SetData(LanguageType::Fa, fa));
    image.Initialize();
    EXPECT_TRUE(node->ActiveSelf());
    EXPECT_EQ(shown.back(), "title_fa");
    image.sprites.clear();
    // Starting from an emptied list, the check puts the language entries back, two in number.
    image.CheckLanguageInsert();
    EXPECT_EQ(image.sprites.size(), 2u);
}

} // namespace
