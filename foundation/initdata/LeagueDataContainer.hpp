#pragma once
// The leagues: their trophy ranges and default win and lose amounts (filled from the server's
// levels at start-up), name keys and pictures. A league id of no league, or a trophy count
// below every league, gives the container's default league data; a count at or above the top
// league's upper bound is the top league (the table has no league above it).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Color.hpp"

namespace Foundation::InitData {

struct LeagueData {
    int32_t LeagueId = 0;
    std::string LeagueNameKey;
    Platform::Render::Color LeagueNameTextColor;
    std::string LeagueSprite;
    int32_t LeagueLowestTrophies = 0;
    int32_t LeagueHighestTrophies = 0;
    int32_t DefaultWinTrophy = 0;
    int32_t DefaultLoseTrophyPenalty = 0;
    std::string LeagueHeaderSprite;
    std::string LeagueInfoHighlightSprite;

    void UpdateTrophyData(int32_t leagueLowestTrophies, int32_t leagueHighestTrophies,
                          int32_t defaultWinTrophy, int32_t defaultLoseTrophyPenalty);
};

class LeagueDataContainer {
public:
    LeagueDataContainer() = default;
    LeagueDataContainer(std::vector<LeagueData> leagues, LeagueData defaultLeague)
        : _leaguesData(std::move(leagues)), _defaultLeagueData(std::move(defaultLeague)) {}

    // The shipped league table: six leagues with consecutive ids from 1 and an unranked
    // default row of id 0 (the server's levels overwrite their numbers at start-up).
    static LeagueDataContainer MakeDefault();

    // The first league with that id, else the default league data.
    LeagueData& GetDataById(int32_t id);
    // The first league with that id, or nothing (the default row is never returned).
    LeagueData* FindDataById(int32_t id);
    // The first league with lowest <= trophies < highest; at or above the highest bound of the
    // table, the league that holds that bound; otherwise the default league data.
    LeagueData& GetDataByTrophy(int32_t trophies);
    // The league after `league` (id + 1), or nothing for the top league.
    LeagueData* FindNextLeague(const LeagueData& league);
    const std::vector<LeagueData>& Leagues() const { return _leaguesData; }
    std::vector<LeagueData>& GetLeaguesData() { return _leaguesData; }
    const LeagueData& DefaultLeague() const { return _defaultLeagueData; }
    LeagueData& GetDefaultLeagueData() { return _defaultLeagueData; }

private:
    std::vector<LeagueData> _leaguesData;
    LeagueData _defaultLeagueData;
};

} // namespace Foundation::InitData
