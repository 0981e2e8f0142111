#pragma once
// What a received room command must hold beyond what reading it checks: the reader builds any
// command whose values fit their types, the room asks these before it lets one drive a match.
// Each check answers why the command cannot be used, or nothing when it can.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "realtime/commands/ClientCommands.hpp"
#include "realtime/commands/ServerCommands.hpp"

namespace Network::Game::Room::Commands::Checks {

// Seats a match has: every seat holds two cards and an exchange draws two from the deck.
inline constexpr size_t MinSeats = 2;
inline constexpr size_t MaxSeats = 6;
// The deck: three cards of each of the five characters (the Anarchist is never a card).
inline constexpr size_t DeckSize = 15;
inline constexpr size_t CardsPerCharacter = 3;
inline constexpr size_t CardsPerSeat = 2;
// Seconds a start may lie away from its command; a longer delay is no start.
inline constexpr float MaxDelayTime = 3600;

// Why `deal` cannot be a match's first table: one record per seat with the seat indices
// 0..n-1 each once, two cards in hand, nothing burned, nobody out, no negative coins, and the
// fifteen cards of the deck each once in the hands and the deck.
std::optional<std::string> FindDealProblem(const GameLogic::DataModel::GameData& deal);

// Why `start` cannot start a match for `localUserId`: its deal (above), one participant per
// seat with distinct user ids, the local user among them, and a delay within an hour.
std::optional<std::string> FindStartProblem(const ServerCommands::StartGameCommand& start,
                                            std::string_view localUserId);

// The seat a decision names for itself (main actions, counteractions and challenges carry
// their seat); nothing for the decisions that name none (exchanges, lost cards).
std::optional<int32_t> DecisionSeat(const ClientCommands::ClientGameCommand& decision);

// The "$type" a room message opens with, also when the rest of it cannot be read: a plain
// string right after the opening brace, as the serializer requires it.
std::optional<std::string> LeadingTypeName(std::string_view text);

} // namespace Network::Game::Room::Commands::Checks
