#include <gtest/gtest.h>

#include "Fixtures.hpp"
#include "client/players/SecondGenerationBot.hpp"

using namespace ClientTest;

namespace {

TEST(SecondGenBot, AimsAtTheWeakestHistoryFirst) {
    ManualLoop loop;
    FakeTable table(
        {{2, {Duke(), Assassin()}}, {3, {Duke(2), Captain()}}, {1, {Contessa(), Captain(11)}}});
    EventsOnly events;
    ClientGame::Players::SecondGenerationBot bot(table.GetIZelkPlayer(0), table, events);
    EXPECT_EQ(bot.GetBestTargetForKilling(), 2); // most cards, then fewest coins
    // Seat 2 has under two coins: never the history's choice for a steal.
    EXPECT_EQ(bot.GetBestTargetForStealing(), 1);
}

} // namespace
