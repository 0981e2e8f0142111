/*
 * Checks the tests a start command must pass before it is played, and the quick look at a
 * message's leading type. Deal makes a sound first table and Start wraps it in a command, so a
 * case can spoil one thing and see it refused. A check that finds no problem returns an empty
 * optional, otherwise a text.
 */
#include <gtest/gtest.h>

#include "realtime/commands/CommandChecks.hpp"

using namespace Network::Game::Room::Commands;
using namespace Network::Game::Room::Commands::Checks;
using namespace GameLogic::DataModel;

namespace {

// The deck in order, two cards a seat from the top.
GameData Deal(size_t seats) {
    // Fifteen cards numbered from 1, three of each of the five types. That serves at most seven
    // seats; an eighth would read past the end of the deck.
    std::vector<Card> deck;
    int32_t number = 1;
    for (int32_t type = 0; type < 5; ++type)
        for (int i = 0; i < 3; ++i)
            deck.emplace_back(number++, static_cast<CardType>(type));
    GameData deal;
    for (size_t seat = 0; seat < seats; ++seat)
        deal.Players.push_back(PlayerData{
            static_cast<int32_t>(seat), 2, {deck[2 * seat], deck[2 * seat + 1]}, {}, false});
    // What the seats did not take stays in the deck: for four seats, 8 cards are dealt and 7
    // remain.
    deal.DeckCards.assign(deck.begin() + static_cast<std::ptrdiff_t>(2 * seats), deck.end());
    return deal;
}

ServerCommands::StartGameCommand Start(GameData deal) {
    std::vector<DataModel::Participant> participants;
    // Seat 0 is the human player "u0" and the other seats are bots. The loop reads the deal, so
    // the deal is moved into the command after it.
    for (const auto& seat : deal.Players)
        participants.push_back(
            {seat.Index != 0, "u" + std::to_string(seat.Index), "n", 0, seat.Index, 0, 0, 0});
    return {std::move(deal), std::move(participants), {}, {}, 3, {}};
}

TEST(CommandChecks, EveryMatchSizeTheDeckServesIsAMatchAndNoOther) {
    // Runs from no seats to seven, so sizes on both sides of the allowed range are tried.
    for (size_t seats = 0; seats <= 7; ++seats) {
        SCOPED_TRACE(seats);
        const bool holds = seats >= MinSeats && seats <= MaxSeats;
        EXPECT_EQ(!FindDealProblem(Deal(seats)), holds)
            << FindDealProblem(Deal(seats)).value_or("");
        EXPECT_EQ(!FindStartProblem(Start(Deal(seats)), "u0"), holds);
    }
    // The seats in any order, as long as each is there once.
    auto shuffled = Start(Deal(3));
    std::swap(shuffled.Data.Players[0].Index, shuffled.Data.Players[2].Index);
    std::swap(shuffled.Participants[0], shuffled.Participants[1]);
    EXPECT_EQ(FindStartProblem(shuffled, "u0"), std::nullopt);
}

TEST(CommandChecks, ATableThatIsNoFirstTableIsRefused) {
    const struct {
        const char* name;
        std::function<void(GameData&)> edit;
    } cases[] = {
        {"a burned card", [](GameData& d) { d.Players[0].BurnedCard.push_back(d.DeckCards[0]); }},
        {"a seat already out", [](GameData& d) { d.Players[1].Fired = true; }},
        {"negative coins", [](GameData& d) { d.Players[0].Coins = -1; }},
        {"a card of no character", [](GameData& d) { d.DeckCards[0].Type = CardType::None; }},
        {"a sixteenth card", [](GameData& d) { d.DeckCards.emplace_back(16, CardType::Duke); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh deal for each case, so the edit is the one thing that sets it apart from a valid
        // table.
        auto deal = Deal(4);
        c.edit(deal);
        EXPECT_NE(FindDealProblem(deal), std::nullopt);
    }
}

// The type must be the first member and a plain string that is closed. What follows may be cut off
// or hold a number too large for its field, since it is not read.
TEST(CommandChecks, TheLeadingTypeIsReadWithoutTheRest) {
    const struct {
        const char* text;
        std::optional<std::string> type;
    } cases[] = {
        {R"({"$type":"StartGameCommand","Data":{"Players":[{"Coins":4294967296}]}})",
         "StartGameCommand"},
        {"\n {\n  \"$type\" : \"StartGameCommand\",", "StartGameCommand"},
        {R"({"Data":1,"$type":"StartGameCommand"})", std::nullopt},
        {R"({"$type":"Start\u0047ameCommand"})", std::nullopt},
        {R"({"$type":7})", std::nullopt},
        {R"({"$type":"StartGame)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingTypeName(c.text), c.type) << c.text;
}

} // namespace
