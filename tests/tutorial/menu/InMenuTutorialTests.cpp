// The in-menu tutorial of both variants over the real main menu, walked by taps: the pages, the
// step kept on the device, the scripted game it loads, the rules question, the congratulations.
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "menu/screen/InMenuTutorialManager.hpp"
#include "tests/rooms/RoomFixture.hpp"
#include "tests/tutorial/game/TutorialTaps.hpp"
#include "tutorial/game/InGameTutorialController.hpp"
#include "tutorial/game/TutorialContent.hpp"
#include "tutorial/menu/InMenuTutorialViews.hpp"
#include "tutorial/menu/TutorialProgressHandlers.hpp"

namespace {

using Foundation::Settings::ClientOfflineDataContainer;
using Tavrosk::MultiBuild::LanguageType;

struct InMenuTutorial : RoomFixture {
    void SetUp() override {
        RoomFixture::SetUp();
        // A new player.
        store->DeleteKey(Tutorial::OnlineTutorialHandler::InMenuTutorialStep);
    }
    void StartMenu(Tutorial::TutorialVariant variant, LanguageType language = LanguageType::En) {
        InitData().TutorialAOrBType = static_cast<int32_t>(variant);
        Foundation::Settings::ClientOfflineDataContainer::UnlockRoom(1);
        Localization().ChangeLanguage(language);
        app->Start();
        harness->StepSeconds(3);
        ASSERT_TRUE(IsActive(SceneType::MainMenu));
    }
    // "Message1" or "Message1/Next".
    Platform::Scene::Node* At(const std::string& path) {
        const auto slash = path.find('/');
        auto* message = harness->Find(path.substr(0, slash));
        if (!message || slash == std::string::npos) return message;
        return message->FindDeep(path.substr(slash + 1));
    }
    // A node of the tutorial's page (the menu has other nodes of the same names).
    Platform::Scene::Node* PageNode(const std::string& name) {
        auto* page = harness->Find("InMenuTutorial");
        return page ? page->FindDeep(name) : nullptr;
    }
    bool Shown(const std::string& path) {
        auto* node = At(path);
        return node && node->ActiveInHierarchy();
    }
    bool Tap(const std::string& path) {
        auto* node = At(path);
        bool tapped = node && harness->Tap(*node);
        // The messages' fades end.
        harness->StepSeconds(0.6);
        return tapped;
    }
    void Shot(const std::string& name) {
        for (auto language : {LanguageType::En, LanguageType::Fa}) {
            Localization().ChangeLanguage(language);
            harness->StepFrames(2);
            harness->SavePng(
                (ShotFolder() / (name + (language == LanguageType::En ? "-en" : "-fa") + ".png"))
                    .string());
        }
        Localization().ChangeLanguage(LanguageType::En);
    }
    Platform::UI::Button* FooterButton(const std::string& name) {
        auto* footer = harness->Find("Footer");
        auto* node = footer ? footer->Find(name) : nullptr;
        return node ? node->GetComponent<Platform::UI::Button>() : nullptr;
    }
    static int32_t CachedStep() {
        return Tutorial::OnlineTutorialHandler::CachedInMenuTutorialStep();
    }
};

TEST_F(InMenuTutorial, TheNewVariantWalksItsPagesAndLoadsTheGame) {
    StartMenu(Tutorial::TutorialVariant::New);
    ASSERT_TRUE(harness->IsActive("InMenuTutorial"));
    EXPECT_TRUE(Shown("Message0"));
    EXPECT_TRUE(Shown("Message0/Next"));
    EXPECT_TRUE(Shown("Message0/Skip"));
    EXPECT_FALSE(Shown("Message0/Previous"));
    Shot("tutorial-menu-new-page0");

    ASSERT_TRUE(Tap("Message0/Next"));
    EXPECT_TRUE(Shown("Message1"));
    EXPECT_FALSE(Shown("Message0"));
    EXPECT_EQ(CachedStep(), 1);
    Shot("tutorial-menu-new-cards");
    // Back and forward again: the page made before is reused and the step does not move.
    ASSERT_TRUE(Tap("Message1/Previous"));
    EXPECT_TRUE(Shown("Message0"));
    ASSERT_TRUE(Tap("Message0/Next"));
    EXPECT_TRUE(Shown("Message1"));
    EXPECT_EQ(CachedStep(), 1);
    ASSERT_TRUE(Tap("Message1/Next"));
    EXPECT_TRUE(Shown("Message2/GoToGame"));
    EXPECT_EQ(CachedStep(), 2);

    ASSERT_TRUE(Tap("Message2/GoToGame"));
    harness->StepFrames(5);
    EXPECT_TRUE(IsActive(SceneType::GameRoom));
    EXPECT_EQ(CachedStep(), 3);
    EXPECT_TRUE(ClientOfflineDataContainer::HasSeenTutorialStep(3));
    EXPECT_EQ(Tutorial::Content::InGame(1)->GetActiveScenarioIndex(), 3);
    EXPECT_EQ(*Active()->Context().Resolve<Scenes::GameRoom::RoomType>(),
              Scenes::GameRoom::RoomType::Tutorial);
}

// The cards are read in the order the message names them: from the reading side, row by row,
// in the language the page opened in and after a switch.
TEST_F(InMenuTutorial, TheCardsPageLaysItsCardsOutFromTheReadingSide) {
    StartMenu(Tutorial::TutorialVariant::New, LanguageType::Fa);
    ASSERT_TRUE(Tap("Message0/Next"));
    for (auto language : {LanguageType::Fa, LanguageType::En, LanguageType::Fa}) {
        Localization().ChangeLanguage(language);
        harness->StepFrames(3);
        const bool rtl = language == LanguageType::Fa;
        auto x = [&](const char* card) {
            auto* node = At(std::string("Message1/") + card);
            return node ? node->Transform().WorldRect().Center().x : -1.f;
        };
        // Before in reading order: right of it in Persian, left of it in English.
        auto before = [&](const char* a, const char* b) { return rtl ? x(a) > x(b) : x(a) < x(b); };
        EXPECT_TRUE(before("CardDuke", "CardAssassin")) << rtl;
        EXPECT_TRUE(before("CardAssassin", "CardAmbassador")) << rtl;
        EXPECT_NEAR(x("CardCaptain"), x("CardDuke"), 1) << "the second row starts under the first";
        EXPECT_TRUE(before("CardCaptain", "CardContessa")) << rtl;
        // Each name stands clear of its card's sides ("Ambassador" filled its card to the edges).
        for (const char* card :
             {"CardDuke", "CardAssassin", "CardAmbassador", "CardCaptain", "CardContessa"}) {
            auto* node = At(std::string("Message1/") + card);
            ASSERT_NE(node, nullptr) << card;
            auto* name = node->FindDeep("Name");
            auto* text = name ? name->GetComponent<Platform::UI::Text>() : nullptr;
            ASSERT_NE(text, nullptr) << card;
            EXPECT_LE(text->Layout().contentWidth,
                      node->Transform().Size().x - 2 * Tutorial::CardNameInset + 0.5f)
                << card << " " << rtl;
        }
    }
}

// The page buttons read in the language's order, as the cards and the other paged views do:
// "Previous" at the reading start (the left in English, the right in Persian), the way on at
// its end; in the language the page opened in and after a switch.
struct PageButtons : InMenuTutorial {
    // `buttons` from the reading start to its end.
    void ExpectReadingOrder(const std::vector<std::string>& buttons) {
        auto x = [&](const std::string& path) {
            auto* node = path.rfind("InMenuTutorial/", 0) == 0 ? harness->Find(path) : At(path);
            return node ? node->Transform().WorldRect().Center().x : -1.f;
        };
        for (auto language : {LanguageType::Fa, LanguageType::En, LanguageType::Fa}) {
            Localization().ChangeLanguage(language);
            harness->StepFrames(3);
            const bool rtl = language == LanguageType::Fa;
            for (size_t i = 0; i + 1 < buttons.size(); ++i) {
                const float a = x(buttons[i]), b = x(buttons[i + 1]);
                ASSERT_GE(a, 0) << buttons[i];
                ASSERT_GE(b, 0) << buttons[i + 1];
                EXPECT_TRUE(rtl ? a > b : a < b) << buttons[i] << " before " << buttons[i + 1]
                                                 << (rtl ? " in Persian" : " in English");
            }
        }
    }
};

TEST_F(PageButtons, OfTheNewMessagesStandInTheReadingOrder) {
    StartMenu(Tutorial::TutorialVariant::New, LanguageType::Fa);
    ASSERT_TRUE(Tap("Message0/Next"));
    ExpectReadingOrder({"Message1/Previous", "Message1/Next"});
    ASSERT_TRUE(Tap("Message1/Next"));
    ExpectReadingOrder({"Message2/Previous", "Message2/GoToGame"});
    ASSERT_TRUE(Tap("Message2/Previous"));
    ASSERT_TRUE(Tap("Message1/Previous"));
    ExpectReadingOrder({"Message0/Skip", "Message0/Next"});
}

TEST_F(PageButtons, OfTheOldFooterStandInTheReadingOrder) {
    StartMenu(Tutorial::TutorialVariant::Old, LanguageType::Fa);
    auto* dialog = TutorialTesting::TopDialog(*Active());
    ASSERT_NE(dialog, nullptr);
    auto* row = dialog->Find("SafeArea/Buttons");
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(harness->Tap(row->Child(1)));
    harness->StepSeconds(5);
    ExpectReadingOrder({"InMenuTutorial/Footer/Previous", "InMenuTutorial/Footer/Lower",
                        "InMenuTutorial/Footer/KnowRules"});
}

// A window of another shape than the phone's, or resized while the page shows: the page's dim
// still covers the whole screen, and its message and footer stay on it.
TEST_F(InMenuTutorial, ThePageCoversTheWholeScreenOfAnyShape) {
    StartMenu(Tutorial::TutorialVariant::New);
    ASSERT_TRUE(harness->IsActive("InMenuTutorial"));
    struct Size {
        int width, height;
    };
    for (Size size : {Size{600, 800}, Size{720, 1600}, Size{1280, 720}, Size{540, 960}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        // As the window's event pump does when the window's size changes.
        harness->Host().Output().Resize(size.width, size.height);
        harness->Scenes().SetCanvasSize(harness->Host().Output().CanvasSize());
        harness->StepFrames(2);
        const auto canvas = harness->Scenes().CanvasSize();
        const auto page = harness->WorldRect("InMenuTutorial");
        EXPECT_NEAR(page.x, 0, 0.5f);
        EXPECT_NEAR(page.y, 0, 0.5f);
        EXPECT_NEAR(page.width, canvas.x, 0.5f);
        EXPECT_NEAR(page.height, canvas.y, 0.5f);
        auto* message = harness->Find("InMenuTutorial/Messages/Message0");
        ASSERT_NE(message, nullptr);
        const auto r = message->Transform().WorldRect();
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.xMax() <= canvas.x && r.yMax() <= canvas.y)
            << "the message is off the screen";
    }
}

TEST_F(InMenuTutorial, SkippingTheNewVariantEndsItWithoutCongratulations) {
    StartMenu(Tutorial::TutorialVariant::New);
    ASSERT_TRUE(Tap("Message0/Skip"));
    EXPECT_FALSE(harness->IsActive("InMenuTutorial"));
    EXPECT_EQ(CachedStep(), 3);
    EXPECT_FALSE(ClientOfflineDataContainer::FirstTimeEnteredMenuAfterTutorialFinished());
}

TEST_F(InMenuTutorial, AFinishedTutorialIsCongratulatedOnceAndAnUnfinishedOneOffersToContinue) {
    ClientOfflineDataContainer::SetFirstTimeEnteredMenuAfterTutorialFinished(true);
    Tutorial::OnlineTutorialHandler::SetCachedInMenuTutorialStep(3);
    StartMenu(Tutorial::TutorialVariant::New);
    EXPECT_FALSE(harness->IsActive("InMenuTutorial"));
    EXPECT_NE(harness->DumpTree().find("Congratulations"), std::string::npos);
    EXPECT_FALSE(ClientOfflineDataContainer::FirstTimeEnteredMenuAfterTutorialFinished());
    Shot("tutorial-menu-congratulations");
}

TEST_F(InMenuTutorial, AnUnfinishedGameIsOfferedToContinue) {
    Tutorial::OnlineTutorialHandler::SetCachedInMenuTutorialStep(3);
    Tutorial::InGameTutorialController::SaveGame(0, Tutorial::Content::Scenarios()[0].gameData, 1);
    StartMenu(Tutorial::TutorialVariant::New);
    EXPECT_NE(harness->DumpTree().find("continue the tutorial"), std::string::npos);
}

// "Yes" goes on with the lesson that was left, whichever the tutorial list opened (it started
// the first lesson afresh instead).
TEST_F(InMenuTutorial, ContinuingResumesTheLessonThatWasLeft) {
    Tutorial::OnlineTutorialHandler::SetCachedInMenuTutorialStep(3);
    const auto scenarios = Tutorial::Content::Scenarios();
    for (int32_t left : {0, 1, 2, 3}) {
        SCOPED_TRACE(left);
        ClientOfflineDataContainer::SetUnfinishedInGameTutorialSkipped(false);
        Tutorial::InGameTutorialController::SaveGame(left, scenarios[left].gameData, 1);
        if (left == 0) StartMenu(Tutorial::TutorialVariant::New);
        else {
            harness->Load(SceneType::MainMenu, Platform::Scene::LoadSceneMode::Single);
            harness->StepSeconds(3);
        }
        auto* dialog = TutorialTesting::TopDialog(*Active());
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->GetComponent<Foundation::Dialogs::MessageDialog>(), nullptr);
        Platform::Scene::Node* row = dialog->Find("SafeArea/Buttons");
        ASSERT_NE(row, nullptr);
        auto* yes = TutorialTesting::FirstButton(*row);
        ASSERT_NE(yes, nullptr);
        ASSERT_TRUE(harness->Tap(yes->GetNode()));
        harness->StepFrames(5);
        ASSERT_TRUE(IsActive(SceneType::GameRoom));
        EXPECT_EQ(Tutorial::Content::InGame(1)->GetActiveScenarioIndex(), left);
        auto* table = harness->Scenes().FindScene(static_cast<int>(SceneType::Environment));
        ASSERT_NE(table, nullptr);
        harness->StepFrames(2);
        auto controller = table->Context().TryResolve<Tutorial::InGameTutorialController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->TurnIndex(), 1) << "the save was not resumed";
    }
}

TEST_F(InMenuTutorial, TheOldVariantAsksTheRulesThenWalksTheStackToTheFirstGame) {
    StartMenu(Tutorial::TutorialVariant::Old);
    ASSERT_NE(harness->DumpTree().find("Do you know the rules of Zelk?"), std::string::npos);
    Shot("tutorial-menu-old-question");
    // "Tutorial" is the second button of the question.
    auto* dialog = TutorialTesting::TopDialog(*Active());
    ASSERT_NE(dialog, nullptr);
    auto* row = dialog->Find("SafeArea/Buttons");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->ChildCount(), 2u);
    ASSERT_TRUE(harness->Tap(row->Child(1)));
    harness->StepFrames(3);
    EXPECT_TRUE(ClientOfflineDataContainer::ClosedTutorialAnnounce());
    ASSERT_TRUE(harness->IsActive("InMenuTutorial"));
    EXPECT_FALSE(FooterButton("Previous")->IsInteractable());
    // The start-up: the footer waits hidden, the first message comes after the title.
    auto alphaOf = [&](const char* name) {
        auto* node = PageNode(name);
        auto* group = node ? node->GetComponent<Platform::UI::CanvasGroup>() : nullptr;
        return group ? group->Alpha() : -1.f;
    };
    auto footerAlpha = [&] {
        return harness->Find("Footer")->GetComponent<Platform::UI::CanvasGroup>()->Alpha();
    };
    EXPECT_FLOAT_EQ(alphaOf("Title"), 0) << "the title fades in after a second";
    harness->StepSeconds(0.9);
    EXPECT_FLOAT_EQ(alphaOf("Title"), 0);
    harness->StepSeconds(0.1);
    EXPECT_FLOAT_EQ(footerAlpha(), 0);
    EXPECT_EQ(At("Message0"), nullptr);
    EXPECT_TRUE(PageNode("Logo")->ActiveSelf());
    harness->StepSeconds(2);
    ASSERT_NE(At("Message0"), nullptr);
    EXPECT_FLOAT_EQ(alphaOf("Title"), 1);
    harness->StepSeconds(2);
    EXPECT_FLOAT_EQ(footerAlpha(), 1);
    EXPECT_FLOAT_EQ(At("Message0")->Transform().LocalScale().x, 1);
    EXPECT_FLOAT_EQ(At("Message1")->Transform().LocalScale().x, 0.8f) << "the upcoming one";
    Shot("tutorial-menu-old-stack");
    ASSERT_TRUE(harness->Tap(FooterButton("Lower")->GetNode()));
    // Leaving the first page fades the logo and the title out, then hides them.
    harness->StepSeconds(0.25);
    EXPECT_GT(alphaOf("Logo"), 0.05f);
    EXPECT_LT(alphaOf("Logo"), 0.95f);
    harness->StepSeconds(0.26);
    EXPECT_FALSE(PageNode("Logo")->ActiveSelf());
    EXPECT_FALSE(PageNode("Title")->ActiveSelf());
    // Mid-move the buttons wait; the first message shrinks as the second grows.
    EXPECT_FALSE(FooterButton("Lower")->IsInteractable());
    const float shrinking = At("Message0")->Transform().LocalScale().x;
    EXPECT_GT(shrinking, 0.8f);
    EXPECT_LT(shrinking, 1.f);
    Shot("tutorial-menu-old-moving");
    harness->StepSeconds(0.6);
    EXPECT_TRUE(FooterButton("Previous")->IsInteractable());
    EXPECT_FLOAT_EQ(At("Message0")->Transform().LocalScale().x, 0.8f);
    EXPECT_FLOAT_EQ(At("Message0")->GetComponent<Platform::UI::CanvasGroup>()->Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(At("Message1")->Transform().LocalScale().x, 1);
    // Holding a card of the page shows what it does, clear of the footer's buttons; letting go
    // hides it.
    auto* duke = At("Message1/CardDuke");
    ASSERT_NE(duke, nullptr);
    harness->Press(*duke);
    harness->StepFrames(2);
    ASSERT_TRUE(PageNode("CardInfo")->ActiveSelf());
    EXPECT_NE(harness->DumpTree().find("Tax"), std::string::npos);
    const auto info = harness->WorldRect("InMenuTutorial/CardInfo");
    for (const char* button : {"Previous", "Lower", "KnowRules"})
        EXPECT_FALSE(info.Overlaps(harness->WorldRect(
            std::string("InMenuTutorial/Footer/") + button)))
            << button;
    harness->Release(*duke);
    harness->StepFrames(2);
    EXPECT_FALSE(PageNode("CardInfo")->ActiveSelf());
    ASSERT_TRUE(harness->Tap(FooterButton("Lower")->GetNode()));
    harness->StepSeconds(1.1);
    EXPECT_EQ(CachedStep(), 2);
    // Page 2 plays the first game.
    ASSERT_TRUE(harness->Tap(FooterButton("Lower")->GetNode()));
    harness->StepFrames(5);
    EXPECT_TRUE(IsActive(SceneType::GameRoom));
    EXPECT_EQ(Tutorial::Content::InGame(0)->GetActiveScenarioIndex(), 0);
}

// A New message shows its content, then its buttons, a quarter second each; it hides both at
// once and is deactivated at the end; a show during a hide ends the hide and fades in afresh.
TEST_F(InMenuTutorial, TheNewMessagesFade) {
    StartMenu(Tutorial::TutorialVariant::New);
    auto* view = At("Message0")->GetComponent<Tutorial::NewTutorialMessageView>();
    ASSERT_NE(view, nullptr);
    auto content = [&] { return view->_canvasGroup->Alpha(); };
    auto buttons = [&] { return view->_pageChangerButtonsCanvasGroup->Alpha(); };
    EXPECT_FLOAT_EQ(content(), 1);
    EXPECT_FLOAT_EQ(buttons(), 1);

    view->SetActive(false);
    EXPECT_FLOAT_EQ(content(), 1);
    harness->StepSeconds(0.125);
    EXPECT_GT(content(), 0.05f);
    EXPECT_LT(content(), 0.95f);
    EXPECT_FLOAT_EQ(buttons(), content()) << "both fade out together";
    EXPECT_TRUE(view->GetNode().ActiveSelf());
    harness->StepSeconds(0.15);
    EXPECT_FALSE(view->GetNode().ActiveSelf());

    view->SetActive(true);
    EXPECT_TRUE(view->GetNode().ActiveSelf());
    EXPECT_FLOAT_EQ(content(), 0);
    EXPECT_FLOAT_EQ(buttons(), 0);
    harness->StepSeconds(0.125);
    EXPECT_GT(content(), 0.05f);
    EXPECT_LT(content(), 0.95f);
    EXPECT_FLOAT_EQ(buttons(), 0) << "the buttons wait for the content";
    harness->StepSeconds(0.25);
    EXPECT_FLOAT_EQ(content(), 1);
    EXPECT_GT(buttons(), 0.05f);
    EXPECT_LT(buttons(), 0.95f);
    harness->StepSeconds(0.2);
    EXPECT_FLOAT_EQ(buttons(), 1);
    Shot("tutorial-menu-new-rest");

    view->SetActive(false);
    harness->StepSeconds(0.1);
    view->SetActive(true);
    EXPECT_TRUE(view->GetNode().ActiveSelf());
    EXPECT_FLOAT_EQ(content(), 0) << "the interrupted hide ends at once, the show starts clear";
    harness->StepSeconds(0.1);
    Shot("tutorial-menu-new-fading");
    harness->StepSeconds(0.6);
    EXPECT_TRUE(view->GetNode().ActiveSelf()) << "the ended hide does not deactivate it later";
    EXPECT_FLOAT_EQ(content(), 1);
    EXPECT_FLOAT_EQ(buttons(), 1);
}

// An Old message grows from nothing to its scale; a zero duration sets it at once.
TEST_F(InMenuTutorial, TheOldMessageScalesUp) {
    Tutorial::OnlineTutorialHandler::SetCachedInMenuTutorialStep(1);
    ClientOfflineDataContainer::SetClosedTutorialAnnounce(true);
    StartMenu(Tutorial::TutorialVariant::Old);
    ASSERT_NE(At("Message0"), nullptr);
    EXPECT_FALSE(PageNode("Logo")->ActiveSelf()) << "past the first page it is hidden at once";
    auto& probe = Platform::Scene::Instantiate(Tutorial::OldTutorialMessageTemplate(),
                                               *At("Message0")->Parent(), "Probe");
    auto& view = *probe.GetComponent<Tutorial::OldTutorialMessageView>();
    view.ScaleUp(0.8f, 0);
    EXPECT_FLOAT_EQ(probe.Transform().LocalScale().x, 0.8f);
    EXPECT_FLOAT_EQ(view.GetScaledHeight(), 0.8f * view.GetHeight());

    view.ScaleUp(0.6f, 1);
    EXPECT_FLOAT_EQ(probe.Transform().LocalScale().x, 0);
    EXPECT_FLOAT_EQ(view.GetScaledHeight(), 0.6f * view.GetHeight());
    harness->StepSeconds(0.5);
    EXPECT_GT(probe.Transform().LocalScale().x, 0.05f);
    EXPECT_LT(probe.Transform().LocalScale().x, 0.6f);
    harness->StepSeconds(0.6);
    EXPECT_FLOAT_EQ(probe.Transform().LocalScale().x, 0.6f);
    EXPECT_FLOAT_EQ(probe.Transform().LocalScale().y, 0.6f);
}

// Moving on from the last page (its game already played) finishes the in-menu tutorial with the
// buttons off; a replay from its first page makes the lower button work again.
TEST_F(InMenuTutorial, AReplayOfTheOldVariantAfterItsLastPageCanMoveOn) {
    Tutorial::OnlineTutorialHandler::SetCachedInMenuTutorialStep(7);
    ClientOfflineDataContainer::SetClosedTutorialAnnounce(true);
    ClientOfflineDataContainer::SetTutorialStepAsSeen(3);
    StartMenu(Tutorial::TutorialVariant::Old);
    ASSERT_TRUE(harness->IsActive("InMenuTutorial"));
    ASSERT_TRUE(FooterButton("Lower")->IsInteractable());
    ASSERT_TRUE(harness->Tap(FooterButton("Lower")->GetNode()));
    harness->StepFrames(3);
    EXPECT_FALSE(harness->IsActive("InMenuTutorial"));

    auto manager = Active()->Context().Resolve<Scenes::MainMenu::InMenuTutorialManager>();
    manager->ResetInMenuTutorialToStepAndShow(0);
    harness->StepSeconds(5);
    ASSERT_TRUE(harness->IsActive("InMenuTutorial"));
    EXPECT_TRUE(FooterButton("Lower")->IsInteractable());
    EXPECT_FALSE(FooterButton("Previous")->IsInteractable());
    ASSERT_TRUE(harness->Tap(FooterButton("Lower")->GetNode()));
    harness->StepSeconds(1.1);
    EXPECT_EQ(manager->IsPlayedFromSettings(), true);
    EXPECT_TRUE(FooterButton("Previous")->IsInteractable()) << "it moved to the second page";
}

} // namespace
