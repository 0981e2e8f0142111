#pragma once
// The leagues: their trophy ranges and default win and lose amounts (filled from the server's
// levels at start-up), name keys and pictures. A league id or trophy count of no league gives
// the container's default league data.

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

    // The first league with that id, else the default league data.
    LeagueData& GetDataById(int32_t id);
    // The first league with lowest <= trophies < highest, else the default league data.
    LeagueData& GetDataByTrophy(int32_t trophies);
    const std::vector<LeagueData>& Leagues() const { return _leaguesData; }
    const LeagueData& DefaultLeague() const { return _defaultLeagueData; }

private:
    std::vector<LeagueData> _leaguesData;
    LeagueData _defaultLeagueData;
};

} // namespace Foundation::InitData
