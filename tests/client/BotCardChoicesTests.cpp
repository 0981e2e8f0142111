/*
 * Puts the same questions to four kinds of decision handler over a fake table and checks that the
 * cards they answer with are ones they may choose. No match is played: each answer is a task that
 * Finish carries to its result on a manual loop. A second test compares the seat sort used by the
 * bots with the standard library's stable sort on many small lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "Fixtures.hpp"
#include "client/ai/BotSupport.hpp"
#include "client/players/DummyPlayerDecisionsHandler.hpp"
#include "client/players/FirstGenerationBot.hpp"
#include "client/players/SecondGenerationBot.hpp"
#include "client/players/ThirdGenerationBot.hpp"
#include "platform/async/Random.hpp"

using namespace ClientTest;

namespace {

// Every bot's exchange and loss of a card.
TEST(Bots, KeepDistinctCardsAndLoseTheirOwn) {
    // Seeded once, before the rounds: the random sequence runs on from round to round, so the
    // rounds can differ while a rerun repeats them.
    Platform::Async::Random::SeedGlobal(5);
    for (int round = 0; round < 20; ++round) {
        ManualLoop loop;
        FakeTable table({{2, {Duke(), Contessa()}}, {2, {Captain()}}});
        EventsOnly events;
        std::vector<std::shared_ptr<AI::IPlayerDecisionsHandler>> bots = {
            std::make_shared<ClientGame::Players::ThirdGenerationBot>(table.GetIZelkPlayer(0),
                                                                      table, events, Bots(2)),
            std::make_shared<ClientGame::Players::SecondGenerationBot>(table.GetIZelkPlayer(0),
                                                                       table, events),
            std::make_shared<ClientGame::Players::FirstGenerationBot>(table.GetIZelkPlayer(0),
                                                                      table),
            std::make_shared<ClientGame::Players::DummyPlayerDecisionsHandler>(
                table.GetIZelkPlayer(0), table)};
        for (auto& bot : bots) {
            auto kept = Finish(
                loop, bot->ExchangeCardsWithAdditionalCards({Ambassador(), Duke(2)}, nullptr));
            ASSERT_EQ(kept.size(), 2u);
            EXPECT_NE(kept[0], kept[1]);
            // The numbers of the cards on offer: Duke 1 and Contessa 13 from the hand, Ambassador
            // 4 and Duke 2 as the additional ones.
            std::set<int32_t> pool = {1, 13, 4, 2};
            for (const auto& c : kept)
                EXPECT_TRUE(pool.contains(c.Number));
            // The exchange only returned a choice and left the table as it was, so the card to
            // lose must still come from the Duke and Contessa in the hand, whatever was kept
            // above.
            auto lost = Finish(loop, bot->PickOneCardForExpiring(nullptr, nullptr));
            EXPECT_TRUE(lost == Duke() || lost == Contessa());
        }
        // With one card: exactly one kept, and the card lost is that one.
        table.Set({{2, {Captain(12)}}, {2, {Captain()}}});
        // The same bots are asked again after the table has changed, so they must answer from the
        // present hand and not from one remembered at construction.
        for (auto& bot : bots) {
            EXPECT_EQ(Finish(loop, bot->ExchangeCardsWithAdditionalCards({Ambassador(), Duke(2)},
                                                                         nullptr))
                          .size(),
                      1u);
            EXPECT_EQ(Finish(loop, bot->PickOneCardForExpiring(nullptr, nullptr)), Captain(12));
        }
    }
}

// The bots' target order breaks ties as std::stable_sort does (the seeded matches depend on it).
TEST(Bots, SortSeatsStablyAsTheLibraryDoes) {
    // The standard fixes the output of mt19937 for a given seed, so every platform tests the same
    // lists, each of 0 to 6 seats.
    std::mt19937 draw(7);
    for (int round = 0; round < 300; ++round) {
        std::vector<int32_t> seats(draw() % 7);
        for (auto& seat : seats)
            seat = static_cast<int32_t>(draw() % 6);
        // Seats compared by a coarse key only, so that most lists hold ties.
        const auto less = [](int32_t a, int32_t b) { return a / 2 > b / 2; };
        // Halving puts 0 and 1, 2 and 3, and 4 and 5 into the same class, highest class first. For
        // example 1, 4, 0, 5 must become 4, 5, 1, 0: within a class the order of arrival stays.
        auto expected = seats;
        std::stable_sort(expected.begin(), expected.end(), less);
        AI::StableSortSeats(seats, less);
        EXPECT_EQ(seats, expected);
    }
}

} // namespace
