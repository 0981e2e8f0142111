#pragma once
// The table's invariants, checked after announcements by the soak and the resynchronisation
// tests.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/rules/Harness.hpp"

namespace RulesTest {

// The 15 cards are all there exactly once; coins are never negative; each seat's hand and
// burned cards add up to the two it was dealt; the fired flag follows the hand.
inline void CheckTable(const GameData& table, const std::string& where) {
    std::multiset<std::pair<int, int>> seen;
    for (const auto& p : table.Players) {
        ASSERT_GE(p.Coins, 0) << where;
        ASSERT_EQ(p.Cards.size() + p.BurnedCard.size(), 2u) << where << " seat " << p.Index;
        ASSERT_EQ(p.Fired, p.Cards.empty()) << where;
        for (const auto* list : {&p.Cards, &p.BurnedCard})
            for (const auto& c : *list)
                seen.insert({c.Number, static_cast<int>(c.Type)});
    }
    for (const auto& c : table.DeckCards)
        seen.insert({c.Number, static_cast<int>(c.Type)});
    std::multiset<std::pair<int, int>> all;
    for (const auto& c : FullDeck())
        all.insert({c.Number, static_cast<int>(c.Type)});
    ASSERT_EQ(seen, all) << where;
}

} // namespace RulesTest
