#pragma once
// A league of the table by its id and trophy range; the rest left as the server's defaults.

#include "foundation/initdata/LeagueDataContainer.hpp"

namespace InitDataTest {

inline Foundation::InitData::LeagueData League(int32_t id, int32_t low, int32_t high) {
    Foundation::InitData::LeagueData league;
    league.LeagueId = id;
    league.LeagueLowestTrophies = low;
    league.LeagueHighestTrophies = high;
    return league;
}

} // namespace InitDataTest
