/*
 * Fixes the log line of each client game command: the command's type name, then a short form of
 * its value.
 */
#include <gtest/gtest.h>

#include <memory>

#include "realtime/commands/ClientCommands.hpp"

using namespace Network::Game::Room::Commands::ClientCommands;
using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;
using namespace GameLogic::GameActions::CounterActions;

TEST(ClientCommands, DescribeThemselvesForTheLog) {
    EXPECT_EQ(PickMainActionGameCommand("u", std::make_shared<Steal>(2, 0, false)).ToString(),
              "PickMainActionGameCommand, Value :Steal");
    // The value is the kind of counteraction, so the Captain's block reads BlockStealing and the
    // card behind it is not named.
    EXPECT_EQ(PickCounterActionGameCommand("u", std::make_shared<BlockStealingCaptain>(0, false))
                  .ToString(),
              "PickCounterActionGameCommand, Value :BlockStealing");
    EXPECT_EQ(ChallengeGameCommand("u", std::make_shared<Challenge>(1, true)).ToString(),
              "ChallengeGameCommand, Value :True");
    // The same Challenge that reads True in the command above is written as a dash here.
    EXPECT_EQ(PickCounterActGameCommand("u", std::make_shared<Challenge>(1, true)).ToString(),
              "PickCounterActGameCommand, Value :-");
    // Cards are listed by character, in the order given and without their numbers.
    EXPECT_EQ(ExchangeCardsGameCommand("u", {Card(1, CardType::Duke), Card(13, CardType::Contessa)})
                  .ToString(),
              "ExchangeCardsGameCommand, Value :Duke, Contessa");
    EXPECT_EQ(ExpireCardGameCommand("u", Card(7, CardType::Assassin)).ToString(),
              "ExpireCardGameCommand, Value :Assassin");
}
