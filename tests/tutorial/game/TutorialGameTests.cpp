// The scripted tutorial games through the app's own screens: a tutorial room opened as the menu
// opens it, the real table and the local controls, every forced choice answered by pressing the
// control the tutorial raised.
#include "controls/localseat/LocalPlayerView.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/async/Log.hpp"
#include "rooms/offline/OfflineGameRoom.hpp"
#include "tests/tutorial/game/TutorialGameFixture.hpp"
#include "tutorial/game/TutorialHandManager.hpp"

namespace {

using namespace Scenes::GameRoom;
using namespace TutorialTesting;
using Foundation::Settings::ClientOfflineDataContainer;
using Network::Game::Room::Commands::DataModel::EndGameReason;

struct ScriptedGameCase {
    int32_t scenario;
    const char* title;
};

TEST_F(TutorialGame, EachShortScenarioIsPlayedByTapsToItsEndOfStepDialog) {
    Variant(Tutorial::TutorialVariant::New);
    for (const auto& c :
         {ScriptedGameCase{0, "End of tutorial part 1"},
          ScriptedGameCase{1, "End of tutorial part 2"},
          ScriptedGameCase{2, "End of tutorial part 3"}}) {
        SCOPED_TRACE(c.scenario);
        Open(c.scenario);
        ASSERT_TRUE(PlayUntil([&] { return EndOfStepShown(); }))
            << "scenario " << c.scenario << " did not reach its end";
        auto* controller = Controller();
        ASSERT_NE(controller, nullptr);
        EXPECT_TRUE(controller->IsOver());
        EXPECT_EQ(controller->TurnIndex(),
                  static_cast<int32_t>(games->GetScenario(c.scenario).turnScenarios.size()));
        auto* dialog =
            TutorialTesting::TopDialog(*Table())->GetComponent<Tutorial::TutorialEndOfStepDialog>();
        EXPECT_EQ(dialog->_titleText->GetText(), c.title);
        // A finished scenario leaves nothing to resume.
        EXPECT_FALSE(ClientOfflineDataContainer::IsInGameTutorialLeftUnfinished());
    }
}

TEST_F(TutorialGame, TheLastScenarioIsAGamePlayedToItsEndAndLeavingItCongratulates) {
    Variant(Tutorial::TutorialVariant::New);
    auto& room = Open(3);
    auto* offline = room.FindComponent<OfflineGameRoom>();
    ASSERT_NE(offline, nullptr);
    auto finished = [&] {
        const auto& end = offline->EndCommand();
        return end && end->EndGameReason == EndGameReason::GameFinished;
    };
    ASSERT_TRUE(PlayUntil(finished));
    const auto& results = offline->EndCommand()->Data->EndUsersResult;
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results[0].MatchResult, NetworkAdapter::Entities::MatchResult::Winner);
    // The turn reports stay on the device in the offline configuration.
    EXPECT_EQ(InitData().User()->tutorial_step, 4);

    // The end panel's press.
    auto* controller = Controller();
    ASSERT_NE(controller, nullptr);
    controller->Presenter()->LeftGame.Raise();
    harness->StepFrames(3);
    EXPECT_TRUE(IsActive(SceneType::MainMenu));
    EXPECT_FALSE(ClientOfflineDataContainer::IsInGameTutorialLeftUnfinished());
    // The menu congratulates once: the flag the table set is spent.
    auto* dialog = TutorialTesting::TopDialog(*Active());
    ASSERT_NE(dialog, nullptr);
    auto* shown = dialog->GetComponent<Foundation::Dialogs::MessageDialog>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->_titleText->GetText(),
              Localization().GetLocalizedText("TutorialCongratulateDialogTitle", ""));
    EXPECT_FALSE(ClientOfflineDataContainer::FirstTimeEnteredMenuAfterTutorialFinished());
    Shot("tutorial-congratulations");
}

} // namespace

namespace {

using Scenes::Environment::LocalPlayer::LocalPlayerView;

TEST_F(TutorialGame, OnlyTheScriptedControlRespondsWhileAChoiceIsForced) {
    Variant(Tutorial::TutorialVariant::New);
    Open(1);
    // Through the start message up to the raised Tax button.
    ASSERT_TRUE(
        PlayUntil([&] { return Table() && TutorialTesting::Look(*Table()) == Seen::Raised; }));
    auto* seat = Table()->FindComponent<LocalPlayerView>();
    ASSERT_NE(seat, nullptr);
    auto* income = seat->GetActionBar()->_mainActionBar->ButtonOf(
        GameLogic::GameActions::MainActionType::Income);
    ASSERT_NE(income, nullptr);
    EXPECT_FALSE(income->_button->IsInteractable());
    harness->Tap(income->GetNode());
    harness->StepSeconds(2);
    EXPECT_TRUE(seat->HasPendingDecision());
    EXPECT_EQ(Controller()->TurnIndex(), 0);
    EXPECT_FALSE(Controller()->IsOver());
    EXPECT_EQ(seat->ZelkPlayer()->Coins(), 2) << "no income was taken";
    Shot("tutorial-forced-tax");
    ASSERT_TRUE(PlayUntil([&] { return EndOfStepShown(); }));
    Shot("tutorial-end-of-step");
}

// Four seconds after the raise the hand fades in over the raised button, then taps it again
// and again: down onto it and back up, with a hold between two taps.
TEST_F(TutorialGame, TheHandTapsTheRaisedControl) {
    Variant(Tutorial::TutorialVariant::New);
    Open(1);
    ASSERT_TRUE(
        PlayUntil([&] { return Table() && TutorialTesting::Look(*Table()) == Seen::Raised; }));
    harness->StepSeconds(4.2);
    auto* hand = Table()->FindComponent<Tutorial::TutorialHand>();
    ASSERT_NE(hand, nullptr);
    ASSERT_TRUE(hand->GetNode().ActiveInHierarchy());
    EXPECT_STREQ(hand->CurrentAnimation(), Tutorial::TutorialHand::POINTING_ANIMATION);
    auto* image = hand->_image.Get();
    const float fading = image->GetColor().a;
    EXPECT_GT(fading, 0.f);
    EXPECT_LT(fading, 1.f) << "still fading in";
    harness->StepSeconds(1);
    EXPECT_FLOAT_EQ(image->GetColor().a, 1);

    // Two periods of the loop: two presses, each down onto the target and back up.
    const double period = Tutorial::TutorialHand::PressSeconds +
                          Tutorial::TutorialHand::LiftSeconds + hand->_holdAnimationTime;
    int presses = 0;
    bool down = false, shotPressed = false;
    float lowest = 1e9f, highest = -1e9f;
    for (int frame = 0; frame < static_cast<int>(2 * period * 60); ++frame) {
        harness->StepFrames(1);
        const float y = image->GetNode().Transform().AnchoredPosition().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        const bool pressed = y < Tutorial::TutorialHand::HoverHeight * 0.25f;
        if (pressed && !down) ++presses;
        if (pressed && !shotPressed) {
            Shot("tutorial-hand-pressed");
            shotPressed = true;
        }
        down = pressed;
    }
    EXPECT_EQ(presses, 2);
    EXPECT_NEAR(lowest, 0, 3);
    EXPECT_NEAR(highest, Tutorial::TutorialHand::HoverHeight, 0.5f);
    Shot("tutorial-hand-rest");
}

TEST_F(TutorialGame, AGameLeftMidwayResumesAtTheTurnOfItsLastMainAction) {
    Variant(Tutorial::TutorialVariant::New);
    Open(1);
    ASSERT_TRUE(PlayUntil([&] {
        return ClientOfflineDataContainer::IsInGameTutorialLeftUnfinished() &&
               ClientOfflineDataContainer::TutorialScenarioLastTurnIndex() == 1;
    }));
    // The app stops here; the next tutorial room of this scenario starts from the save.
    Open(1);
    harness->StepFrames(2);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(Controller()->TurnIndex(), 1);
    ASSERT_TRUE(PlayUntil([&] { return EndOfStepShown(); }));
    EXPECT_EQ(Controller()->TurnIndex(), 2);

    // A save of another scenario is not resumed.
    Tutorial::InGameTutorialController::SaveGame(0, games->GetScenario(0).gameData, 2);
    Open(1);
    harness->StepFrames(2);
    EXPECT_EQ(Controller()->TurnIndex(), 0);
}

TEST_F(TutorialGame, ASaveNestedTooDeepIsDroppedWithALogLineAndTheScenarioStartsAfresh) {
    Variant(Tutorial::TutorialVariant::New);
    const std::string open(100000, '['), close(100000, ']');
    for (const std::string& save :
         {open + close, R"({"Scenario":1,"Game":)" + open + close + "}"}) {
        ClientOfflineDataContainer::Store().SetString(
            ClientOfflineDataContainer::Keys::TutorialGameData, save);
        ClientOfflineDataContainer::SetTutorialScenarioLastTurnIndex(1);
        Platform::Log::ScopedCapture capture;
        Open(1);
        harness->StepFrames(2);
        ASSERT_NE(Controller(), nullptr);
        EXPECT_EQ(Controller()->TurnIndex(), 0);
        EXPECT_TRUE(capture.Sink().Contains("the saved game is unreadable and is dropped"));
        EXPECT_FALSE(ClientOfflineDataContainer::Store().GetString(
                         ClientOfflineDataContainer::Keys::TutorialGameData) == save)
            << "the save is still there";
    }
}

TEST_F(TutorialGame, TheOldVariantSavesAndReportsNothing) {
    Variant(Tutorial::TutorialVariant::Old);
    Open(0);
    ASSERT_TRUE(PlayUntil([&] { return EndOfStepShown(); }));
    EXPECT_FALSE(ClientOfflineDataContainer::IsInGameTutorialLeftUnfinished());
    EXPECT_EQ(InitData().User()->tutorial_step, 0);
}

// The end-of-step dialog's two buttons read in the language's order, as a message dialog's row
// does: "Watch again" first, at the left in English and at the right in Persian (also after a
// switch).
TEST_F(TutorialGame, TheEndOfStepButtonsStandInTheReadingOrder) {
    Variant(Tutorial::TutorialVariant::New);
    Localization().ChangeLanguage(Tavrosk::MultiBuild::LanguageType::Fa);
    Open(0);
    ASSERT_TRUE(PlayUntil([&] { return EndOfStepShown(); }));
    auto* dialog =
        TutorialTesting::TopDialog(*Table())->GetComponent<Tutorial::TutorialEndOfStepDialog>();
    ASSERT_NE(dialog, nullptr);
    for (auto language : {Tavrosk::MultiBuild::LanguageType::Fa,
                          Tavrosk::MultiBuild::LanguageType::En,
                          Tavrosk::MultiBuild::LanguageType::Fa}) {
        const bool rtl = language == Tavrosk::MultiBuild::LanguageType::Fa;
        SCOPED_TRACE(rtl ? "Persian" : "English");
        Localization().ChangeLanguage(language);
        harness->StepFrames(3);
        const float watch = dialog->_watchAgainButton->GetNode().Transform().WorldRect().Center().x;
        const float gotIt = dialog->_gotItButton->GetNode().Transform().WorldRect().Center().x;
        EXPECT_EQ(watch > gotIt, rtl) << watch << " " << gotIt;
    }
}

TEST_F(TutorialGame, WatchAgainReplaysTheScenarioAndGotItGoesToTheMenu) {
    Variant(Tutorial::TutorialVariant::New);
    Open(0);
    ASSERT_TRUE(PlayUntil([&] { return EndOfStepShown(); }));
    auto* dialog =
        TutorialTesting::TopDialog(*Table())->GetComponent<Tutorial::TutorialEndOfStepDialog>();
    ASSERT_TRUE(harness->Tap(dialog->_watchAgainButton->GetNode()));
    harness->StepFrames(5);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(Controller()->TurnIndex(), 0);
    EXPECT_EQ(games->GetActiveScenarioIndex(), 0);
    ASSERT_TRUE(PlayUntil([&] { return EndOfStepShown(); }));
    dialog =
        TutorialTesting::TopDialog(*Table())->GetComponent<Tutorial::TutorialEndOfStepDialog>();
    ASSERT_TRUE(harness->Tap(dialog->_gotItButton->GetNode()));
    harness->StepFrames(5);
    EXPECT_TRUE(IsActive(SceneType::MainMenu));
}

} // namespace

namespace {

// The exchange's message shown with the raised cards: every card of the choice stays in sight
// (the message stood over the middle of the row and hid a drawn card, the raised ones over
// its text), and its "Ok" is pressed above the dim, not under it.
TEST_F(TutorialGame, TheCardsMessageStandsClearOfTheCardsAndItsOkCanBePressed) {
    Variant(Tutorial::TutorialVariant::New);
    Open(2);
    auto cardsMessage = [&]() -> Node* {
        auto* table = Table();
        if (!table || TutorialTesting::Look(*table) != Seen::Raised) return nullptr;
        auto* raised = table->Root().Find("TutorialHighlight/Raised");
        if (!raised->Child(0).GetComponent<Scenes::Environment::CardToggle>()) return nullptr;
        auto* dialog = TutorialTesting::TopDialog(*table);
        return dialog && dialog->GetComponent<Foundation::Dialogs::MessageDialog>() ? dialog
                                                                                    : nullptr;
    };
    ASSERT_TRUE(PlayUntil([&] { return cardsMessage() != nullptr; }));
    harness->StepFrames(3);
    Node* dialog = cardsMessage();
    ASSERT_NE(dialog, nullptr);
    Shot("tutorial-exchange-message");
    const auto card = dialog->Find("SafeArea")->Transform().WorldRect();
    int cards = 0;
    for (auto* toggle : Table()->FindComponents<Scenes::Environment::CardToggle>(false)) {
        if (!toggle->GetNode().ActiveInHierarchy()) continue;
        ++cards;
        EXPECT_FALSE(card.Overlaps(toggle->GetNode().Transform().WorldRect()))
            << GameLogic::DataModel::ToString(toggle->GetCard().Type);
    }
    EXPECT_EQ(cards, 4) << "the two held and the two drawn";
    Node* ok = dialog->Find("SafeArea/Buttons");
    ASSERT_NE(ok, nullptr);
    auto* button = TutorialTesting::FirstButton(*ok);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(harness->Tap(button->GetNode())) << "the dim lies over the message";
    harness->StepFrames(2);
    EXPECT_EQ(TutorialTesting::Look(*Table()), Seen::Raised) << "the cards are still to choose";
    ASSERT_TRUE(PlayUntil([&] { return EndOfStepShown(); }));
}

} // namespace
