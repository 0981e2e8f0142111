#include "foundation/initdata/LeagueDataContainer.hpp"

namespace Foundation::InitData {

void LeagueData::UpdateTrophyData(int32_t leagueLowestTrophies, int32_t leagueHighestTrophies,
                                  int32_t defaultWinTrophy, int32_t defaultLoseTrophyPenalty) {
    LeagueLowestTrophies = leagueLowestTrophies;
    LeagueHighestTrophies = leagueHighestTrophies;
    DefaultWinTrophy = defaultWinTrophy;
    DefaultLoseTrophyPenalty = defaultLoseTrophyPenalty;
}

LeagueData& LeagueDataContainer::GetDataById(int32_t id) {
    for (auto& league : _leaguesData)
        if (league.LeagueId == id) return league;
    return _defaultLeagueData;
}

LeagueData& LeagueDataContainer::GetDataByTrophy(int32_t trophies) {
    for (auto& league : _leaguesData)
        if (league.LeagueLowestTrophies <= trophies && trophies < league.LeagueHighestTrophies)
            return league;
    return _defaultLeagueData;
}

} // namespace Foundation::InitData
