// The tutorial's messages at the table: every scripted game played by taps in both languages; at
// each forced choice the open message names the raised button by the label the button shows,
// and every message card is as tall as its text and buttons, with no title band of its own.
#include "controls/actionbars/ActionButtons.hpp"
#include "controls/actionbars/SelectingTargetsBar.hpp"
#include "foundation/dialogs/GenericDialogs.hpp"
#include "foundation/topbar/TextBasedButton.hpp"
#include "rooms/offline/OfflineGameRoom.hpp"
#include "tests/tutorial/game/TutorialGameFixture.hpp"
#include "tutorial/game/TutorialDialogs.hpp"

namespace {

using namespace TutorialTesting;
using Platform::Scene::Node;
using Tavrosk::MultiBuild::LanguageType;

// The label of a raised control of the action bar, or nothing for what is no button (a seat, a
// card, a target token, which the messages describe rather than name).
std::optional<std::string> ButtonLabel(Node& raised) {
    using namespace Scenes::Environment::LocalPlayer;
    if (raised.GetComponent<PlayerToken>()) return std::nullopt;
    const bool button = raised.GetComponent<Platform::UI::Button>() ||
                        raised.GetComponent<Foundation::TopBar::TextBasedButton>() ||
                        raised.GetComponent<CounterActionButton>();
    Node* label = raised.Find("Text");
    auto* text = label ? label->GetComponent<Platform::UI::Text>() : nullptr;
    if (!button || !text || text->GetText().empty()) return std::nullopt;
    return text->GetText();
}

struct TutorialTexts : TutorialGame {
    // Every (message, label) met while a button was raised under an open message.
    std::vector<std::pair<std::string, std::string>> named;

    std::vector<std::string> looked;
    std::string shotPrefix;

    // The card around the text: nothing above it but the padding (no title was given), below
    // it only the padding and the buttons when there are any.
    void ExpectFitted(Foundation::Dialogs::MessageDialog& message) {
        using Fit = Tutorial::TutorialMessageFit;
        const std::string shown = message._descriptionText->GetText();
        if (std::find(looked.begin(), looked.end(), shown) != looked.end()) return;
        looked.push_back(shown);
        Node* card = message._safeAreaRect.Get();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->Find("Divider"), nullptr);
        if (Node* title = card->Find("Title")) {
            EXPECT_FALSE(title->ActiveSelf()) << shown;
        }
        bool buttons = false;
        for (const auto& b : message._buttonsContainer.Get()->Children())
            buttons = buttons || b->ActiveSelf();
        const float padding =
            Fit::Top + (buttons ? Fit::Gap + Fit::ButtonRow + Fit::ButtonsBottom : Fit::Bottom);
        const float fitted =
            std::max(Fit::Least, message._descriptionText->Layout().contentHeight + padding);
        EXPECT_LE(card->Transform().Size().y, fitted + 2.f)
            << "\"" << shown << "\" leaves " << card->Transform().Size().y - fitted
            << " px of its card empty";
        if (!shotPrefix.empty() && looked.size() <= 3)
            harness->SavePng(
                (ShotFolder() / (shotPrefix + "-" + std::to_string(looked.size()) + ".png"))
                    .string());
    }
    void Look() {
        auto* table = Table();
        if (!table) return;
        Node* dialog = TopDialog(*table);
        auto* message = dialog ? dialog->GetComponent<Foundation::Dialogs::MessageDialog>() : nullptr;
        if (message && message->_descriptionText->GetText().size() > 0) ExpectFitted(*message);
        Node* raised = table->Root().Find("TutorialHighlight/Raised");
        if (!message || !raised) return;
        const std::string shown = message->_descriptionText->GetText();
        for (size_t i = 0; i < raised->ChildCount(); ++i)
            if (auto label = ButtonLabel(raised->Child(i))) {
                const std::pair<std::string, std::string> seen{shown, *label};
                if (std::find(named.begin(), named.end(), seen) == named.end())
                    named.push_back(seen);
            }
    }
    bool PlayLooking(const std::function<bool()>& done) {
        for (int frame = 0; frame < 60 * 3600; ++frame) {
            if (done()) return true;
            harness->StepFrames(1);
            if (frame % 15 != 0) continue;
            Look();
            if (auto* table = Table()) Follow(*harness, *table);
        }
        return done();
    }
};

TEST_F(TutorialTexts, EveryForcedChoiceNamesTheRaisedButtonByItsLabelInBothLanguages) {
    Variant(Tutorial::TutorialVariant::Old);
    for (auto language : {LanguageType::En, LanguageType::Fa})
        for (int32_t scenario = 0; scenario < games->GetTutorialsCount(); ++scenario) {
            SCOPED_TRACE(testing::Message() << "scenario " << scenario << " in "
                                            << (language == LanguageType::En ? "en" : "fa"));
            Localization().ChangeLanguage(language);
            named.clear();
            looked.clear();
            if (std::getenv("ZELK_SCREENSHOT_DIR"))
                shotPrefix = "tutorial-message-" + std::to_string(scenario) +
                             (language == LanguageType::En ? "-en" : "-fa");
            Open(scenario);
            auto* room = harness->Scenes().FindScene(static_cast<int>(SceneType::GameRoom));
            auto* offline = room ? room->FindComponent<OfflineGameRoom>() : nullptr;
            ASSERT_NE(offline, nullptr);
            ASSERT_TRUE(PlayLooking([&] { return EndOfStepShown() || offline->EndCommand(); }));
            EXPECT_FALSE(named.empty()) << "no forced button was met";
            for (const auto& [message, label] : named)
                EXPECT_NE(message.find(label), std::string::npos)
                    << "\"" << message << "\" does not name the button \"" << label << "\"";
        }
}

} // namespace
