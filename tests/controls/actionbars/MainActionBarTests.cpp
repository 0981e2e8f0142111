// The main action bar at a real table: with ten coins or more only Zelk is offered and the
// character buttons say by their toast that Zelk is due; the rows leave more room at their sides in
// Classic rooms than in Plus rooms, where the Anarchist's button joins them; a showing reports
// one pick, however often the buttons are tapped.

#include <gtest/gtest.h>

#include "tests/controls/LocalControlsFixture.hpp"

namespace {

using namespace ControlsTesting;
using namespace GameLogic::DataModel;

struct MainBar : LocalControls {
    // The seats of a match whose play starts far ahead: the test shows the bar itself.
    void Start(Scenes::GameRoom::RoomMode mode = Scenes::GameRoom::RoomMode::Classic,
               LanguageType language = LanguageType::En) {
        Load({.seats = 3,
              .localIndex = 0,
              .seed = 5,
              .startDelay = 100000,
              .mode = mode,
              .language = language});
        harness->StepFrames(3);
        if (auto* message = harness->Find("FullscreenMessage")) message->SetActive(false);
    }
};

TEST_F(MainBar, TenCoinsOrMoreOfferOnlyZelkAndTheCharacterButtonsSayItIsDue) {
    for (int32_t coins : {10, 13}) {
        SCOPED_TRACE(std::to_string(coins) + " coins");
        // The local player's turn with that many coins, as a resynchronised match has it.
        Load({.seats = 3, .localIndex = 0, .seed = 5, .startDelay = 5});
        harness->StepSeconds(0.5);
        GamePhasesData snapshot;
        snapshot.Phase = GamePhase::GettingMainAction;
        snapshot.StartingTurnGameData = deal;
        snapshot.StartingTurnGameData.Players[0].Coins = coins;
        snapshot.TurnHolderIndex = 0;
        snapshot.DecisionRemainingTime = 8;
        bus->Fire(Scenes::GameRoom::SyncCommand(snapshot));
        ASSERT_TRUE(RunUntil([&] { return Seat().HasPendingDecision() && Shown(Main()); }, 10));
        harness->StepSeconds(1.2);
        EXPECT_TRUE(Main().ButtonOf(MainActionType::Zelk)->IsInteractable());
        for (auto type : {MainActionType::Income, MainActionType::ForeignAid})
            EXPECT_FALSE(Main().ButtonOf(type)->IsInteractable());
        // The character buttons say why.
        for (auto type : {MainActionType::Tax, MainActionType::Steal, MainActionType::Exchange,
                          MainActionType::Assassinate}) {
            auto& button = *Main().ButtonOf(type);
            EXPECT_FALSE(button.IsInteractable());
            EXPECT_EQ(button.ToastKey(), "MustZelk");
        }
        ASSERT_TRUE(harness->Tap(Main().ButtonOf(MainActionType::Tax)->GetNode()));
        EXPECT_TRUE(toast->IsVisible());
        EXPECT_EQ(toast->ShownText(), localization->GetLocalizedText("MustZelk", ""));
        EXPECT_TRUE(Seat().HasPendingDecision()) << "a dimmed button answers nothing";
    }
}

TEST_F(MainBar, ClassicRowsLeaveMoreRoomAtTheirSidesThanPlusRowsWithTheAnarchist) {
    struct Case {
        Scenes::GameRoom::RoomMode mode;
        float padding;
        bool anarchist;
    };
    const Case cases[] = {{Scenes::GameRoom::RoomMode::Classic, 100, false},
                          {Scenes::GameRoom::RoomMode::Plus, 45, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anarchist ? "Plus" : "Classic");
        Start(c.mode);
        ASSERT_FALSE(Main()._rowLayouts.empty());
        for (auto& row : Main()._rowLayouts) {
            EXPECT_FLOAT_EQ(row->GetPadding().left, c.padding);
            EXPECT_FLOAT_EQ(row->GetPadding().right, c.padding);
        }
        EXPECT_EQ(Main().ButtonOf(MainActionType::Anarchize)->GetNode().ActiveSelf(), c.anarchist);
        // Every button still fits on the screen.
        auto ct = std::make_shared<GameLogic::CancellationTokenSource>();
        auto pick = Seat().PickAnAction({MainActionType::Income}, ct);
        harness->StepSeconds(1.5);
        for (auto* button : Main().ActionButtons()) {
            if (!button->GetNode().ActiveInHierarchy()) continue;
            const auto rect = button->GetNode().Transform().WorldRect();
            EXPECT_GE(rect.x, -1) << button->GetNode().Name();
            EXPECT_LE(rect.x + rect.width, 1081) << button->GetNode().Name();
        }
        ct->Cancel();
        harness->StepFrames(2);
    }
}

// In Persian the local seat reads from the right: the profile stands at the right, the menu
// button at the left, and the actions run from the right in the order English reads them.
TEST_F(MainBar, TheProfileAndTheActionsStandInTheLanguagesReadingOrder) {
    for (auto language : {LanguageType::En, LanguageType::Fa}) {
        const bool rtl = language == LanguageType::Fa;
        SCOPED_TRACE(rtl ? "fa" : "en");
        Start(Scenes::GameRoom::RoomMode::Plus, language);
        auto ct = std::make_shared<GameLogic::CancellationTokenSource>();
        auto pick = Seat().PickAnAction({MainActionType::Income, MainActionType::ForeignAid,
                                         MainActionType::Tax, MainActionType::Steal},
                                        ct);
        harness->StepSeconds(1.5);
        auto x = [](Platform::Scene::Node& node) {
            return node.Transform().WorldRect().Center().x;
        };
        auto& seat = Seat().GetNode();
        ASSERT_NE(seat.FindDeep("AvatarPlate"), nullptr);
        ASSERT_NE(seat.FindDeep("MenuButton"), nullptr);
        EXPECT_EQ(x(*seat.FindDeep("AvatarPlate")) > 540, rtl);
        EXPECT_EQ(x(*seat.FindDeep("MenuButton")) < 540, rtl);
        // Income, Foreign aid, Zelk in a row; the characters' actions in the rows below.
        const float income = x(Main().ButtonOf(MainActionType::Income)->GetNode());
        const float aid = x(Main().ButtonOf(MainActionType::ForeignAid)->GetNode());
        EXPECT_EQ(income > aid, rtl) << income << " " << aid;
        auto y = [](Platform::Scene::Node& node) {
            return node.Transform().WorldRect().Center().y;
        };
        EXPECT_LT(y(Main().ButtonOf(MainActionType::Tax)->GetNode()),
                  y(Main().ButtonOf(MainActionType::Income)->GetNode()))
            << "below the general actions";
        ct->Cancel();
        harness->StepFrames(2);
    }
}

TEST_F(MainBar, AShowingReportsOnePickHoweverOftenItIsTapped) {
    struct Case {
        const char* what;
        MainActionType first, second;
    };
    const Case cases[] = {{"a double tap", MainActionType::Income, MainActionType::Income},
                          {"a tap on another button", MainActionType::Income,
                           MainActionType::Tax}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        std::vector<MainActionType> picks;
        Main().Show(agent->GetIZelkPlayer(0), {MainActionType::Income, MainActionType::Tax},
                    [&](MainActionType type) { picks.push_back(type); });
        harness->StepSeconds(1.2);
        ASSERT_TRUE(harness->Tap(Main().ButtonOf(c.first)->GetNode()));
        harness->Tap(Main().ButtonOf(c.second)->GetNode());
        harness->StepSeconds(2);
        EXPECT_EQ(picks, std::vector<MainActionType>{c.first});
    }
}

} // namespace
