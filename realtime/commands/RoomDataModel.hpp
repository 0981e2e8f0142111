#pragma once
// The payload records of the room protocol itself: who sits where, the match's options and
// why a match ended.

#include <cstdint>
#include <string>

namespace Network::Game::Room::Commands::DataModel {

// A seat of the match as the server lists it. A match's participants have distinct user ids.
struct Participant {
    bool Bot = false;
    std::string UserId;
    std::string Username;
    int32_t AvatarId = 0;
    int32_t Index = 0;
    int32_t Trophy = 0;
    int32_t Wins = 0;
    int32_t Loses = 0;

    bool operator==(const Participant&) const = default;
};

struct MatchConfig {
    bool ActiveChat = false;

    bool operator==(const MatchConfig&) const = default;
};

enum class EndGameReason : int32_t {
    StartingMatchError = 0,
    Leaving = 1,
    GameFinished = 2,
    Lose = 3,
    Timeout = 4,
};

} // namespace Network::Game::Room::Commands::DataModel
