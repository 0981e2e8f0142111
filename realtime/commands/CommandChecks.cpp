/*
 * Tests a received deal or start for use in a match, and reads single facts, a seat or a type
 * name, out of other messages. The problem finders stop at the first failure and return its text,
 * so nullopt means that every test passed. FindStartProblem runs FindDealProblem first and then
 * compares the participants with the seats. In DecisionSeat and LeadingTypeName nullopt means
 * instead that there is no answer.
 */
#include "realtime/commands/CommandChecks.hpp"

#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace Network::Game::Room::Commands::Checks {

using namespace GameLogic::DataModel;
using namespace ClientCommands;

namespace {

std::string SeatText(size_t position) { return "seat record " + std::to_string(position); }

// Every index once in 0..count-1; `what` names the records in the answer.
template <typename Records, typename IndexOf>
std::optional<std::string> FindSeatingProblem(const Records& records, IndexOf indexOf,
                                              const std::string& what) {
    // With as many records as seats, every index in range and none repeated, no seat can be left
    // out, so gaps need no search. For three records, 0, 2, 2 fails at the second 2, and 0, 1, 3
    // fails at 3.
    std::set<int32_t> seen;
    for (const auto& record : records) {
        const int32_t index = indexOf(record);
        if (index < 0 || index >= static_cast<int32_t>(records.size()))
            return what + " names seat " + std::to_string(index) + " of a match of " +
                   std::to_string(records.size());
        if (!seen.insert(index).second)
            return what + " names seat " + std::to_string(index) + " twice";
    }
    return std::nullopt;
}

// Relies on the characters being contiguous in CardType; a value inserted between Duke and
// Contessa would count as a character.
bool IsCharacterCard(CardType type) { return type >= CardType::Duke && type <= CardType::Contessa; }

} // namespace

std::optional<std::string> FindDealProblem(const GameData& deal) {
    const size_t seats = deal.Players.size();
    if (seats < MinSeats || seats > MaxSeats)
        return "the deal has " + std::to_string(seats) + " seats, not " + std::to_string(MinSeats) +
               " to " + std::to_string(MaxSeats);
    if (auto problem = FindSeatingProblem(
            deal.Players, [](const PlayerData& p) { return p.Index; }, "the deal"))
        return problem;
    // A card is its number and type together: number 1 may occur once for each character, but not
    // twice for the same one.
    std::set<std::pair<int32_t, int32_t>> cards;
    std::map<CardType, size_t> perCharacter;
    size_t count = 0;
    // Hands and deck go through the same function, so a card present in both is found as a
    // duplicate. The type is tested first, which keeps anything but characters out of
    // perCharacter.
    auto take = [&](const Card& card) -> std::optional<std::string> {
        if (!IsCharacterCard(card.Type))
            return "card " + std::to_string(card.Number) + " names no character";
        if (!cards.emplace(card.Number, static_cast<int32_t>(card.Type)).second)
            return "card " + std::to_string(card.Number) + " is dealt twice";
        ++perCharacter[card.Type];
        ++count;
        return std::nullopt;
    };
    for (size_t i = 0; i < seats; ++i) {
        const auto& seat = deal.Players[i];
        if (seat.Cards.size() != CardsPerSeat)
            return SeatText(i) + " holds " + std::to_string(seat.Cards.size()) + " cards, not " +
                   std::to_string(CardsPerSeat);
        if (!seat.BurnedCard.empty() || seat.Fired) return SeatText(i) + " starts with a lost card";
        if (seat.Coins < 0)
            return SeatText(i) + " starts with " + std::to_string(seat.Coins) + " coins";
        for (const auto& card : seat.Cards)
            if (auto problem = take(card)) return problem;
    }
    for (const auto& card : deal.DeckCards)
        if (auto problem = take(card)) return problem;
    if (count != DeckSize)
        return "the deal holds " + std::to_string(count) + " cards, not " +
               std::to_string(DeckSize);
    // A character that never occurred has no entry here, yet cannot go unnoticed: the total is
    // already 15, and at three cards each that takes five characters.
    for (const auto& [type, n] : perCharacter)
        if (n != CardsPerCharacter)
            return "the deal holds " + std::to_string(n) + " cards of character " +
                   std::to_string(static_cast<int32_t>(type)) + ", not " +
                   std::to_string(CardsPerCharacter);
    return std::nullopt;
}

std::optional<std::string> FindStartProblem(const ServerCommands::StartGameCommand& start,
                                            std::string_view localUserId) {
    if (auto problem = FindDealProblem(start.Data)) return problem;
    const auto& participants = start.Participants;
    if (participants.size() != start.Data.Players.size())
        return std::to_string(participants.size()) + " participants for " +
               std::to_string(start.Data.Players.size()) + " seats";
    if (auto problem = FindSeatingProblem(
            participants, [](const DataModel::Participant& p) { return p.Index; }, "a participant"))
        return problem;
    // The views refer to the participants inside start, so the loop must bind them by reference
    // and not by copy.
    std::set<std::string_view> users;
    for (const auto& p : participants)
        if (!users.insert(p.UserId).second) return "two participants are one user";
    if (!users.count(localUserId)) return "the local user has no seat";
    // NaN compares false with everything, so the magnitude test alone would let it through. A
    // negative delay is accepted down to -3600, a start already past.
    if (!std::isfinite(start.DelayTime) || std::fabs(start.DelayTime) > MaxDelayTime)
        return "the start lies " + std::to_string(start.DelayTime) + " seconds away";
    return std::nullopt;
}

// A decision whose data pointer is null also gives nullopt, so callers cannot tell it from a kind
// that names no seat.
std::optional<int32_t> DecisionSeat(const ClientGameCommand& decision) {
    if (auto* main = dynamic_cast<const PickMainActionGameCommand*>(&decision))
        return main->Data ? std::optional(main->Data->PlayerIndex()) : std::nullopt;
    if (auto* counter = dynamic_cast<const PickCounterActionGameCommand*>(&decision))
        return counter->Data ? std::optional(counter->Data->PlayerIndex()) : std::nullopt;
    if (auto* challenge = dynamic_cast<const ChallengeGameCommand*>(&decision))
        return challenge->Data ? std::optional(challenge->Data->PlayerIndex()) : std::nullopt;
    if (auto* act = dynamic_cast<const PickCounterActGameCommand*>(&decision))
        return act->Data ? std::optional(act->Data->PlayerIndex()) : std::nullopt;
    return std::nullopt;
}

// Looks only at the opening: {"$type":"SyncRequestCommand" followed by broken text still gives
// SyncRequestCommand. An empty name comes back as an empty string, not as nullopt.
std::optional<std::string> LeadingTypeName(std::string_view text) {
    size_t at = 0;
    auto skipBlanks = [&] {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
            ++at;
    };
    auto expect = [&](std::string_view token) {
        skipBlanks();
        // The position never passes the end of the text, so substr does not throw; a text cut
        // short simply fails to match.
        if (text.substr(at, token.size()) != token) return false;
        at += token.size();
        return true;
    };
    if (!expect("{") || !expect("\"$type\"") || !expect(":") || !expect("\"")) return std::nullopt;
    const size_t end = text.find_first_of("\"\\", at);
    // A name with escapes is no name of ours.
    if (end == std::string_view::npos || text[end] != '"') return std::nullopt;
    return std::string(text.substr(at, end - at));
}

} // namespace Network::Game::Room::Commands::Checks
