/*
 * Builds the league table and finds rows in it by id or by trophy count. Lookups scan the rows in
 * order and hand out references or pointers into the container, so a caller's write changes the
 * table itself, and adding or removing rows can leave earlier results dangling. The default row is
 * kept apart from the list and is what GetDataById and GetDataByTrophy return when no league fits.
 */
#include "foundation/initdata/LeagueDataContainer.hpp"

namespace Foundation::InitData {

void LeagueData::UpdateTrophyData(int32_t leagueLowestTrophies, int32_t leagueHighestTrophies,
                                  int32_t defaultWinTrophy, int32_t defaultLoseTrophyPenalty) {
    LeagueLowestTrophies = leagueLowestTrophies;
    LeagueHighestTrophies = leagueHighestTrophies;
    DefaultWinTrophy = defaultWinTrophy;
    DefaultLoseTrophyPenalty = defaultLoseTrophyPenalty;
}

LeagueDataContainer LeagueDataContainer::MakeDefault() {
    using Platform::Render::Color;
    struct Row {
        int32_t id;
        const char* key;
        uint32_t color;
        int32_t low, high, win, lose;
    };
    // Each upper bound equals the next lower bound because ranges exclude their upper end: 100
    // trophies belong to id 2, not id 1.
    static const Row rows[] = {
        {1, "LeagueBronze", 0xCD7F32, 0, 100, 10, 5},
        {2, "LeagueSilver", 0xC0C7D1, 100, 300, 10, 6},
        {3, "LeagueGold", 0xF4C653, 300, 600, 12, 8},
        {4, "LeaguePlatinum", 0x6FD6C8, 600, 1000, 12, 10},
        {5, "LeagueDiamond", 0x7FB2FF, 1000, 1600, 14, 12},
        {6, "LeagueChampion", 0xD46AE0, 1600, 2500, 15, 15},
    };
    auto make = [](int32_t id, const char* key, uint32_t color, int32_t low, int32_t high,
                   int32_t win, int32_t lose) {
        LeagueData league;
        league.LeagueId = id;
        league.LeagueNameKey = key;
        league.LeagueNameTextColor = Color::Hex(color);
        // Picture names derive from the id: 3 gives "league-3", "league-3-header" and
        // "league-3-highlight".
        const std::string name = "league-" + std::to_string(id);
        league.LeagueSprite = name;
        league.LeagueHeaderSprite = name + "-header";
        league.LeagueInfoHighlightSprite = name + "-highlight";
        league.UpdateTrophyData(low, high, win, lose);
        return league;
    };
    std::vector<LeagueData> leagues;
    for (const auto& r : rows)
        leagues.push_back(make(r.id, r.key, r.color, r.low, r.high, r.win, r.lose));
    return LeagueDataContainer(std::move(leagues), make(0, "LeagueUnranked", 0x8A93A6, 0, 0, 0, 0));
}

LeagueData& LeagueDataContainer::GetDataById(int32_t id) {
    auto* league = FindDataById(id);
    return league ? *league : _defaultLeagueData;
}

LeagueData* LeagueDataContainer::FindDataById(int32_t id) {
    for (auto& league : _leaguesData)
        if (league.LeagueId == id) return &league;
    return nullptr;
}

LeagueData& LeagueDataContainer::GetDataByTrophy(int32_t trophies) {
    LeagueData* top = nullptr;
    for (auto& league : _leaguesData) {
        if (league.LeagueLowestTrophies <= trophies && trophies < league.LeagueHighestTrophies)
            return league;
        // Rows with an empty range, such as 0 to 0, can't be the top league. If no row has a real
        // range, top stays null and the default row is returned.
        if (league.LeagueHighestTrophies > league.LeagueLowestTrophies &&
            (!top || league.LeagueHighestTrophies > top->LeagueHighestTrophies))
            top = &league;
    }
    // A count beyond the table's last bound still belongs to its top league.
    if (top && trophies >= top->LeagueHighestTrophies) return *top;
    return _defaultLeagueData;
}

// Relies on consecutive ids. In the table of MakeDefault, the default row (0) leads to league 1,
// and league 6 finds no 7 and gives null.
LeagueData* LeagueDataContainer::FindNextLeague(const LeagueData& league) {
    return FindDataById(league.LeagueId + 1);
}

} // namespace Foundation::InitData
