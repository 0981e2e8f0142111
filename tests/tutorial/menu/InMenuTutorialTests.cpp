// The in-menu tutorial of both variants over the real main menu, walked by taps: the pages, the
// step kept on the device, the scripted game it loads, the rules question, the congratulations.
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "tests/rooms/RoomFixture.hpp"
#include "tests/tutorial/game/TutorialTaps.hpp"
#include "tutorial/game/InGameTutorialController.hpp"
#include "tutorial/game/TutorialContent.hpp"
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
    void StartMenu(Tutorial::TutorialVariant variant) {
        InitData().TutorialAOrBType = static_cast<int32_t>(variant);
        Foundation::Settings::ClientOfflineDataContainer::UnlockRoom(1);
        Localization().ChangeLanguage(LanguageType::En);
        app->Start();
        harness->StepSeconds(3);
        ASSERT_TRUE(IsActive(SceneType::MainMenu));
    }
    // "Message1" or "Message1/Next".
    Platform::Scene::Node* At(const std::string& path) {
        const auto slash = path.find('/');
        auto* message = harness->Find(path.substr(0, slash));
        if (!message || slash == std::string::npos) return message;
        return message->Find(path.substr(slash + 1));
    }
    bool Shown(const std::string& path) {
        auto* node = At(path);
        return node && node->ActiveInHierarchy();
    }
    bool Tap(const std::string& path) {
        auto* node = At(path);
        bool tapped = node && harness->Tap(*node);
        harness->StepFrames(3);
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
    Shot("tutorial-menu-old-stack");
    ASSERT_TRUE(harness->Tap(FooterButton("Lower")->GetNode()));
    harness->StepFrames(3);
    EXPECT_TRUE(FooterButton("Previous")->IsInteractable());
    ASSERT_TRUE(harness->Tap(FooterButton("Lower")->GetNode()));
    harness->StepFrames(3);
    EXPECT_EQ(CachedStep(), 2);
    // Page 2 plays the first game.
    ASSERT_TRUE(harness->Tap(FooterButton("Lower")->GetNode()));
    harness->StepFrames(5);
    EXPECT_TRUE(IsActive(SceneType::GameRoom));
    EXPECT_EQ(Tutorial::Content::InGame(0)->GetActiveScenarioIndex(), 0);
}

} // namespace
