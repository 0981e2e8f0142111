// The rule logic checks every answer: a refused decision stops the step, a refused reaction
// counts as a pass; and a deal the deck cannot serve is refused.

#include <gtest/gtest.h>

#include "tests/rules/Harness.hpp"

using namespace RulesTest;
using Platform::Async::Seconds;

// Feeds the rule logic answers that break the rules, through a solver whose callbacks are replaced
// for each case. A refused decision ends up in the match's failures and leaves the hands
// untouched, while a refused reaction is logged and the turn goes on as if that seat had passed. A
// deal that is too large is refused earlier, through the start task.
TEST(RuleViolations, MainActionAnswersAreChecked) {
    struct Case {
        const char* name;
        int coins;
        // Receives the acting seat, so a case can build an action for that seat or deliberately
        // for another one.
        std::function<MainActionPtr(int32_t)> answer;
    };
    const Case cases[] = {
        {"a type not offered: Tax with 10 coins", 10,
         [](int32_t s) { return std::make_shared<Tax>(s, false); }},
        {"Zelk with 6 coins", 6, [](int32_t s) { return std::make_shared<Zelk>(s, 1); }},
        {"another seat's action", 2, [](int32_t) { return std::make_shared<Income>(2); }},
        {"a target that is the actor", 2,
         [](int32_t s) { return std::make_shared<Steal>(s, s, false); }},
        {"a target outside the table", 2,
         [](int32_t s) { return std::make_shared<Steal>(s, 9, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Match m(FourSeats(c.coins));
        m.solver->mainAction = [&c](int32_t s, auto&) { return c.answer(s); };
        m.Start();
        m.loop.Advance(Seconds(1));
        ASSERT_EQ(m.failures.size(), 1u);
        // The stored exception is rethrown to check its type; anything other than InvalidOperation
        // fails the case.
        EXPECT_THROW(std::rethrow_exception(m.failures[0]), InvalidOperation);
        EXPECT_TRUE(m.logger->Has("Phase step failed")) << "a stopped chain leaves a trace";
        // The start is the only line announced, so the answer was refused before any other seat
        // could hear of the action.
        EXPECT_EQ(m.bus->lines, std::vector<std::string>{"Start 0 0"});
    }
}

TEST(RuleViolations, CardAndExchangeAnswersAreChecked) {
    {
        SCOPED_TRACE("a card the seat does not hold");
        Match m(FourSeats(7));
        m.solver->mainAction = [](int32_t s, auto&) { return std::make_shared<Zelk>(s, 1); };
        // Seat 1 has to lose a card but holds 10 and 13, so answering with card 1 names one it
        // does not have.
        m.solver->cardToLose = [](int32_t, auto&) { return C(1); };
        m.Start();
        m.loop.Advance(Seconds(1));
        ASSERT_EQ(m.failures.size(), 1u);
        // The refusal comes before any card moves: both cards are still in hand and none is
        // burned.
        EXPECT_EQ(m.Seat(1).Cards(), (std::vector<Card>{C(10), C(13)}));
        EXPECT_TRUE(m.Seat(1).BurnedCards().empty());
    }
    {
        SCOPED_TRACE("three cards for a hand of two");
        Match m(FourSeats());
        m.solver->mainAction = [](int32_t s, auto&) {
            return std::make_shared<Exchange>(s, false);
        };
        m.solver->exchange = [](int32_t, const std::vector<Card>& offered) {
            // Card 4 from the hand plus both offered cards makes three, one more than the two the
            // seat held.
            return std::vector<Card>{C(4), offered[0], offered[1]};
        };
        m.Start(2);
        m.loop.Advance(Seconds(1));
        ASSERT_EQ(m.failures.size(), 1u);
        try {
            std::rethrow_exception(m.failures[0]);
        } catch (const InvalidOperation& e) {
            EXPECT_STREQ(
                e.what(),
                "The 2 must not pick cards more than they had, the player cards count is 2 "
                "while selected cards count is 3.");
        }
    }
    {
        SCOPED_TRACE("the same card twice");
        Match m(FourSeats());
        m.solver->mainAction = [](int32_t s, auto&) {
            return std::make_shared<Exchange>(s, false);
        };
        m.solver->exchange = [](int32_t, const std::vector<Card>& offered) {
            // The count of two is right, so only a check for repeats can catch this answer.
            // Accepting it would put one card in the hand twice.
            return std::vector<Card>{offered[0], offered[0]};
        };
        m.Start(2);
        m.loop.Advance(Seconds(1));
        ASSERT_EQ(m.failures.size(), 1u);
        EXPECT_EQ(m.Seat(2).Cards(), (std::vector<Card>{C(4), C(2)}));
    }
}

TEST(RuleViolations, RefusedReactionsCountAsPasses) {
    {
        SCOPED_TRACE("a challenge answered for another seat");
        Match m(FourSeats());
        m.solver->mainAction = [](int32_t s, auto&) { return std::make_shared<Tax>(s, false); };
        m.solver->challenge = [](int32_t s, auto&) {
            // Seat 1 signs its challenge with seat 3's number; the other seats answer for
            // themselves and pass.
            return std::make_shared<Challenge>(s == 1 ? 3 : s, s == 1);
        };
        m.Start();
        m.RunTurns(1);
        EXPECT_TRUE(m.failures.empty());
        // Index 2 follows the start and the main action. The -1 means that no challenge counted,
        // although seat 1 sent one.
        EXPECT_EQ(m.bus->lines[2], "MainChallenged -1");
        EXPECT_TRUE(m.logger->Has("Challenging main-action refused."));
    }
    {
        SCOPED_TRACE("a Steal's target answering with the wrong block");
        Match m(FourSeats());
        m.solver->mainAction = [](int32_t s, auto&) { return std::make_shared<Steal>(s, 1, true); };
        // The main action is a Steal, so a block meant for ForeignAid does not answer it and is
        // turned into a pass.
        m.solver->counterAct = [](int32_t s, auto&, auto) {
            return std::make_shared<BlockForeignAid>(s, false);
        };
        m.solver->challenge = [](int32_t s, auto&) {
            // Seat 3's challenge still decides the window, which shows that the target's refused
            // answer did not close it.
            return std::make_shared<Challenge>(s, s == 3);
        };
        m.Start();
        m.RunTurns(1);
        EXPECT_TRUE(m.logger->Has("does not answer this main action"));
        EXPECT_EQ(m.bus->lines[2], "MainChallenged 3");
    }
}

TEST(Start, RefusesADealTheDeckCannotServe) {
    std::vector<std::vector<int>> hands;
    // Seven hands of two use up cards 1 to 14, leaving a single card of the 15 for the deck.
    for (int i = 0; i < 7; ++i)
        hands.push_back({2 * i + 1, 2 * i + 2});
    Match m(MakeDeal(hands));
    m.Start();
    // Start itself returns normally; the refusal is held in the start task and is thrown when its
    // result is read.
    EXPECT_TRUE(m.startTask.IsFaulted());
    EXPECT_THROW(m.startTask.GetResult(), InvalidOperation);
}
