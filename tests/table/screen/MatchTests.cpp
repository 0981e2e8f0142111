// A match at the table from its start to its end: the seats in seat order with their contents,
// a scripted local seat playing an offline match to its end, resynchronisations that re-lay the
// seats (also during the start countdown), and screenshots at the start, mid-turn and the end.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/table/TableFixture.hpp"

namespace {

using namespace TableTesting;
using namespace GameLogic::DataModel;
using LanguageType = Tavrosk::MultiBuild::LanguageType;

// Every seat shows what the rules engine holds: coins, hand, lost cards, elimination.
void ExpectSeatsMatchTheModel(MatchTable& t) {
    for (const auto& [index, view] : t.Presenter().PlayerViews()) {
        auto player = t.agent->GetIZelkPlayer(index);
        auto& seat = t.SeatOf(index);
        // EXPECT failures do not stop the loop, so the trace tells which seat a mismatch belongs
        // to.
        SCOPED_TRACE("seat " + std::to_string(index));
        EXPECT_EQ(seat.ShownGems(), player->Coins());
        // The same cards (a changed card keeps its place on the seat).
        std::vector<int32_t> shown, held;
        for (const auto& card : seat.LiveCards())
            shown.push_back(card->GetCard().Number);
        for (const auto& card : player->Cards())
            held.push_back(card.Number);
        // Sorting both lists takes the order out of the comparison but keeps duplicates: {3, 3, 7}
        // still differs from {3, 7}.
        std::sort(shown.begin(), shown.end());
        std::sort(held.begin(), held.end());
        EXPECT_EQ(shown, held);
        // Lost cards are compared by number of cards, not by which cards they are.
        EXPECT_EQ(seat.BurnedCards().size(), player->BurnedCards().size());
        EXPECT_EQ(seat.LoserShown(), player->IsFired());
    }
}

TEST_F(MatchTable, AScriptedFourSeatOfflineMatchRunsToItsEnd) {
    Load({.seats = 4, .localIndex = 1});
    // A counter instead of a flag, so that a second end announcement makes the later check for
    // exactly one fail.
    int ended = 0;
    GameLogic::DataModel::PlayerData winner;
    View().GameEnded().Add([&](const GameLogic::DataModel::PlayerData& w, float) {
        ++ended;
        winner = w;
    });
    int turns = 0;
    View().TurnHolderChanged().Add([&](int32_t, float) { ++turns; });
    // The limit keeps a match that hangs from running on. The checks below need a winner, hence
    // ASSERT, and the turn count in the message tells a stalled match from a slow one.
    ASSERT_TRUE(RunUntil([&] { return ended > 0; }, 1200)) << "turns so far: " << turns;
    // The extra time lets a repeated end announcement arrive and be counted, and lets the seats
    // settle before they are compared with the engine.
    harness->StepSeconds(2);
    EXPECT_EQ(ended, 1);
    EXPECT_GT(turns, 3);
    ASSERT_TRUE(local);
    EXPECT_NE(std::find(local->asked.begin(), local->asked.end(), "PickAnAction"),
              local->asked.end())
        << "the local seat took its turns through its handler";
    EXPECT_FALSE(agent->IsPLayerFired(winner.Index));
    // The announced winner has to be the one player the engine still holds in the game, which also
    // rules out a match that ended with several left.
    EXPECT_EQ(agent->GetInGamePlayersIndexes(), std::vector<int32_t>{winner.Index});
    ExpectSeatsMatchTheModel(*this);
}

// Loads a new table for each pair of seat count and local index, 2 + 3 + 4 + 5 + 6 = 20 in all,
// and compares the order, contents and position of its seats.
TEST_F(MatchTable, SeatsAreLaidOutInSeatOrderFromTheLocalSeatForEveryCount) {
    for (int32_t seats = 2; seats <= 6; ++seats)
        for (int32_t localIndex = 0; localIndex < seats; ++localIndex) {
            SCOPED_TRACE(std::to_string(seats) + " seats, local " + std::to_string(localIndex));
            Load({.seats = seats, .localIndex = localIndex});
            harness->StepFrames(2);
            std::vector<int32_t> expected;
            // The order starts at the local seat and wraps round: with 4 seats and local index 2
            // it is 2, 3, 0, 1.
            for (int32_t i = 0; i < seats; ++i)
                expected.push_back((localIndex + i) % seats);
            std::vector<int32_t> order;
            for (const auto& view : Presenter().SeatsInOrder())
                order.push_back(view->ZelkPlayer()->GetIndex());
            EXPECT_EQ(order, expected);
            // The slots cover the other players only, so there is one fewer than there are seats,
            // and the seat at place i of the order sits in slot i - 1.
            const auto slots = SeatLayout::Slots(static_cast<size_t>(seats - 1));
            for (size_t i = 0; i < order.size(); ++i) {
                auto& seat = SeatOf(order[i]);
                // The participants and the deal are indexed by player index, not by place in the
                // order, hence order[i] here and i for the slots.
                EXPECT_EQ(seat.ShownName(), participants[order[i]].Username);
                EXPECT_EQ(seat.ShownGems(), 2);
                // ASSERT, because the next lines index both cards.
                ASSERT_EQ(seat.LiveCards().size(), 2u);
                EXPECT_EQ(seat.LiveCards()[0]->GetCard(), deal.Players[order[i]].Cards[0]);
                EXPECT_EQ(seat.LiveCards()[1]->IsFaceShown(), i == 0)
                    << "only the local hand shows";
                if (i == 0) {
                    EXPECT_EQ(seat.GetNode().Parent()->Name(), "LocalPlayer");
                } else {
                    EXPECT_EQ(seat.GetNode().Parent()->Name(), "OtherPlayers");
                    const auto centre = seat.GetNode().Transform().WorldRect().Center();
                    EXPECT_NEAR(centre.x, slots[i - 1].x, 1);
                    EXPECT_NEAR(centre.y, slots[i - 1].y, 1);
                }
            }
            EXPECT_EQ(Presenter().UserIdBasePlayerViews().size(), static_cast<size_t>(seats));
        }
}

// Holds the match at an open question, edits a copy of the engine's own state and sends it back as
// a resynchronisation. Seats, engine, running operation and question then have to follow the
// snapshot.
TEST_F(MatchTable, AResynchronisationMidTurnLaysTheSeatsOutFromTheSnapshot) {
    Load({.seats = 4, .localIndex = 0});
    // The local player holds the turn's first question open.
    ASSERT_TRUE(RunUntil([&] { return local != nullptr; }, 1));
    // Set before the first question arrives; otherwise the scripted seat would answer it and the
    // match would move on.
    local->holdMainAction = true;
    ASSERT_TRUE(RunUntil([&] { return !local->asked.empty(); }, 30));
    harness->StepSeconds(0.5);
    // Kept so that the old operation can still be examined after the controller has replaced it:
    // it has to be cancelled, and the current one has to be another object.
    const auto before = Controller().CurrentOperation();
    ASSERT_TRUE(before);
    GamePhasesData snapshot = agent->GetGamePhasesData();
    ASSERT_EQ(snapshot.Phase, GamePhase::GettingMainAction);
    // This edit makes the snapshot differ from the running engine, so nine coins on the seat and
    // in the engine show that both took their state from it.
    snapshot.StartingTurnGameData.Players[2].Coins = 9;
    snapshot.DecisionRemainingTime = 8;
    // The list of questions grows with each one asked, so a longer list after the
    // resynchronisation means the question was put again.
    const size_t asked = local->asked.size();
    int synced = 0;
    View().Synced().Add([&] { ++synced; });

    bus->Fire(Scenes::GameRoom::SyncCommand(snapshot));
    harness->StepFrames(3);

    EXPECT_EQ(synced, 1);
    EXPECT_TRUE(before->IsCancellationRequested()) << "the previous operation is cancelled";
    EXPECT_NE(Controller().CurrentOperation(), before);
    EXPECT_EQ(SeatOf(2).ShownGems(), 9);
    EXPECT_EQ(agent->GetIZelkPlayer(2)->Coins(), 9);
    ExpectSeatsMatchTheModel(*this);
    EXPECT_TRUE(SeatOf(snapshot.TurnHolderIndex).TurnIndicatorShown());
    EXPECT_GT(local->asked.size(), asked) << "the open question is asked again";
    // Every card on the table is one pooled view; the old ones went back to the pool.
    auto pool = table->Context().Resolve<CardView::Factory>();
    // Four seats with two cards each need eight views. Had the eight from before the
    // resynchronisation stayed out, sixteen would be active.
    EXPECT_EQ(pool->NumActive(), 8u);
    EXPECT_EQ(pool->NumTotal(), 13u);
}

TEST_F(MatchTable, AResynchronisationDuringTheStartCountdownIsApplied) {
    Load({.seats = 3, .localIndex = 0, .startDelay = 5});
    // After 1.2 of the 5 seconds 3.8 are left, which the countdown rounds up to "4".
    harness->StepSeconds(1.2);
    auto* message = table->FindComponent<FullscreenMessageView>();
    ASSERT_TRUE(message->IsShown());
    EXPECT_EQ(message->ShownText(), "4");
    EXPECT_TRUE(Controller().Starting());

    // The match has not begun, so the snapshot is built by hand from the deal. Seat 1 holds the
    // turn and has five coins instead of two, which sets it apart from the plain start.
    GamePhasesData snapshot;
    snapshot.Phase = GamePhase::GettingMainAction;
    snapshot.StartingTurnGameData = deal;
    snapshot.StartingTurnGameData.Players[1].Coins = 5;
    snapshot.TurnHolderIndex = 1;
    snapshot.DecisionRemainingTime = 8;
    int mainActions = 0;
    View().MainActionHappened().Add([&](const GameLogic::GameActions::MainActions::MainActionPtr&,
                                        const auto&, float) { ++mainActions; });
    bus->Fire(Scenes::GameRoom::SyncCommand(snapshot));
    // Three frames are far less than the 3.8 seconds left, so a start that has ended by now was
    // ended by the snapshot and not by the clock.
    harness->StepFrames(3);

    EXPECT_FALSE(Controller().Starting()) << "the start ended at once";
    EXPECT_FALSE(message->IsShown()) << "the countdown stopped with it";
    EXPECT_EQ(SeatOf(1).ShownGems(), 5);
    EXPECT_TRUE(SeatOf(1).TurnIndicatorShown());
    // The match goes on from the snapshot instead of standing still.
    ASSERT_TRUE(RunUntil([&] { return mainActions > 0; }, 20));
}

TEST_F(MatchTable, NamesAreShownAsTypedAndTheStartCountsDown) {
    Load({.seats = 2,
          .localIndex = 0,
          .startDelay = 3.2,
          .names = {"me", "<color=red>Bob</color>"}});
    harness->StepFrames(2);
    EXPECT_EQ(SeatOf(1).ShownName(), "<color=red>Bob</color>");
    const auto& text = *SeatOf(1)._nameText;
    // With rich text off the tags are drawn as plain characters. The laid-out text is checked as
    // well, since the stored string alone would not show whether the tag had been swallowed.
    EXPECT_FALSE(text.RichText());
    EXPECT_NE(text.Layout().visibleText.find("<color"), std::string::npos);
    auto* message = table->FindComponent<FullscreenMessageView>();
    std::vector<std::string> shown;
    // Single steps for 300 frames, about five seconds at sixty frames a second, outlast the
    // 3.2-second delay and catch each change of the message.
    for (int i = 0; i < 5 * 60; ++i) {
        // A text is recorded only when it differs from the last one, so a number that stays up for
        // many frames counts once. The empty check comes first because back() needs an element.
        if (message->IsShown() && (shown.empty() || shown.back() != message->ShownText()))
            shown.push_back(message->ShownText());
        harness->StepFrames(1);
    }
    // The remaining time is rounded up: 3.2 gives "4", and the message goes away after "1" without
    // showing a zero.
    EXPECT_EQ(shown, (std::vector<std::string>{"4", "3", "2", "1"}));
    EXPECT_FALSE(message->IsShown());
}

// Screenshots to look at: the table at the start, mid-turn and at the end, in both languages,
// with two and with six seats.
TEST_F(MatchTable, ScreenshotsAtTheStartMidTurnAndTheEnd) {
    // Without the variable the pictures go to the fixture's temporary folder, so the test also
    // runs where nobody wants to keep them.
    const char* dir = std::getenv("ZELK_SCREENSHOT_DIR");
    const std::filesystem::path folder = dir ? dir : temp.Path();
    std::filesystem::create_directories(folder);
    for (int32_t seats : {2, 6})
        for (auto language : {LanguageType::En, LanguageType::Fa}) {
            const std::string name =
                std::to_string(seats) + "seats-" + (language == LanguageType::Fa ? "fa" : "en");
            Load({.seats = seats,
                  .localIndex = 0,
                  .language = language,
                  .names = {"Sara", "Kian Mehr", "Ali", "نازنین", "Reza", "Mina"}});
            harness->StepSeconds(0.5);
            EXPECT_TRUE(harness->SavePng((folder / ("table-start-" + name + ".png")).string()));
            // The flags and their handlers are made after each Load, so they belong to the table
            // of this pass.
            bool mid = false;
            View().MainActionHappened().Add([&](const auto&, const auto&, float) { mid = true; });
            ASSERT_TRUE(RunUntil([&] { return mid; }, 60));
            // A short wait after the announcement, so that the picture shows the seats already
            // reacting to the action.
            harness->StepSeconds(0.2);
            EXPECT_TRUE(harness->SavePng((folder / ("table-midturn-" + name + ".png")).string()));
            bool ended = false;
            View().GameEnded().Add([&](const auto&, float) { ended = true; });
            ASSERT_TRUE(RunUntil([&] { return ended; }, 1500));
            harness->StepSeconds(0.5);
            EXPECT_TRUE(harness->SavePng((folder / ("table-end-" + name + ".png")).string()));
        }
}

} // namespace
