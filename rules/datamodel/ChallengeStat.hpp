#pragma once
// One seat's reaction in a challenge window. Two statistics of one seat are equal whatever
// their flags: a window holds one entry per seat.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace GameLogic::DataModel {

struct ChallengeStat {
    int32_t PlayerIndex = 0;
    bool PlayerDecided = false;    // the seat has answered
    bool Challenged = false;       // its answer was to challenge
    bool IsFirstChallenge = false; // it challenged before any other seat of the window

    ChallengeStat() = default;
    explicit ChallengeStat(int32_t playerIndex) : PlayerIndex(playerIndex) {}
    ChallengeStat(int32_t playerIndex, bool decided, bool challenged, bool first)
        : PlayerIndex(playerIndex), PlayerDecided(decided), Challenged(challenged),
          IsFirstChallenge(first) {}

    bool operator==(const ChallengeStat& other) const { return PlayerIndex == other.PlayerIndex; }
    size_t GetHashCode() const { return std::hash<int32_t>{}(PlayerIndex); }
};

} // namespace GameLogic::DataModel

template <> struct std::hash<GameLogic::DataModel::ChallengeStat> {
    size_t operator()(const GameLogic::DataModel::ChallengeStat& s) const {
        return s.GetHashCode();
    }
};
