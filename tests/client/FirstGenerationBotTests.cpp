/*
 * Checks two choices of the bot in seat 0: which seat it aims at when killing, and how it answers
 * an assassination while holding a Contessa, including the pause before that answer.
 */
#include <gtest/gtest.h>

#include "Fixtures.hpp"
#include "client/players/FirstGenerationBot.hpp"

using namespace ClientTest;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;

namespace {

TEST(FirstGenBot, AimsAtMostCardsThenFewestCoinsInSeatOrder) {
    ManualLoop loop;
    FakeTable table({{2, {Duke(), Assassin()}},
                     {7, {Duke(2), Captain()}},
                     {3, {Contessa(), Captain(11)}},
                     {3, {Contessa(14), Captain(12)}}});
    ClientGame::Players::FirstGenerationBot bot(table.GetIZelkPlayer(0), table);
    // All three rivals hold two cards, so coins decide: seat 1 drops out with 7, seats 2 and 3 tie
    // at 3, and the lower seat wins.
    EXPECT_EQ(bot.GetBestTargetForKilling(), 2);
    table.Set({{2, {Duke(), Assassin()}},
               {7, {Duke(2), Captain()}},
               {3, {Contessa()}, {Contessa(15)}},
               {3, {Contessa(14), Captain(12)}}});
    // Seat 2 is down to one card, so seat 3 wins on cards.
    EXPECT_EQ(bot.GetBestTargetForKilling(), 3);
}

TEST(FirstGenBot, AlwaysBlocksWithAContessaAndWaitsFourSeconds) {
    ManualLoop loop;
    FakeTable table({{2, {Contessa(), Duke()}}, {5, {Duke(2), Assassin()}}});
    ClientGame::Players::FirstGenerationBot bot(table.GetIZelkPlayer(0), table);
    auto block = bot.PickACounterAction(std::make_shared<Assassinate>(1, 0, false),
                                        CounterActionType::BlockAssassination, nullptr);
    loop.Advance(3.999);
    EXPECT_FALSE(block.IsCompleted());
    loop.Advance(0.001);
    ASSERT_TRUE(block.IsCompleted());
    EXPECT_EQ(block.GetResult()->CounterActionType(), CounterActionType::BlockAssassination);
}

} // namespace
