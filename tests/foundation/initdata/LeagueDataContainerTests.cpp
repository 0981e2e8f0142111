// The league table's lookups at its edges: range bounds, overlaps, counts beyond the top league,
// unknown ids and the league after the top one; and levels of no league.
#include <gtest/gtest.h>

#include "Leagues.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "platform/async/Log.hpp"

using namespace Foundation::InitData;

namespace {

using InitDataTest::League;

// A range includes its lower bound but not its upper one, so 100 trophies belong to league 2.
// Beyond the last range the top league still holds, as for 600 and 90000, while a count below
// every range, such as -1, gives the default row.
TEST(LeagueTable, TrophiesFindTheirLeagueUpToTheTopAndBeyond) {
    LeagueDataContainer leagues({League(1, 0, 100), League(2, 100, 300), League(3, 300, 600)},
                                League(0, 0, 0));
    const struct {
        int32_t trophies;
        int32_t league;
    } cases[] = {{0, 1},   {99, 1},  {100, 2},   {299, 2}, {300, 3},
                 {599, 3}, {600, 3}, {90000, 3}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(leagues.GetDataByTrophy(c.trophies).LeagueId, c.league) << c.trophies;
}

// 60 trophies fit both ranges, and league 4 wins because its row comes first, not because of its
// id or bounds. 10 fits only league 1.
TEST(LeagueTable, OverlappingRangesGoToTheFirstInTableOrder) {
    LeagueDataContainer leagues({League(4, 50, 200), League(1, 0, 100)}, League(0, 0, 0));
    EXPECT_EQ(leagues.GetDataByTrophy(60).LeagueId, 4);
    EXPECT_EQ(leagues.GetDataByTrophy(10).LeagueId, 1);
}

TEST(LeagueTable, UnknownIdsAndTheTopLeagueHaveNoNextLeague) {
    LeagueDataContainer leagues({League(1, 0, 100), League(2, 100, 300)}, League(7, 0, 0));
    EXPECT_EQ(leagues.GetDataById(9).LeagueId, 7) << "the default row";
    // For an unknown id this lookup gives null where GetDataById gives the default row, so it is
    // the one that can tell whether a league exists.
    EXPECT_EQ(leagues.FindDataById(9), nullptr);
    ASSERT_NE(leagues.FindNextLeague(leagues.GetDataById(1)), nullptr);
    EXPECT_EQ(leagues.FindNextLeague(leagues.GetDataById(1))->LeagueId, 2);
    EXPECT_EQ(leagues.FindNextLeague(leagues.GetDataById(2)), nullptr)
        << "no default row in place of the league above the top one";
    LeagueDataContainer empty;
    // Comparing addresses shows that an empty table hands out the default row itself, not a copy.
    EXPECT_EQ(&empty.GetDataByTrophy(50), &empty.GetDefaultLeagueData());
}

TEST(LeagueTable, ALevelOfNoLeagueLeavesTheDefaultRowAlone) {
    auto leagues = std::make_shared<LeagueDataContainer>(std::vector<LeagueData>{League(1, 0, 100)},
                                                         League(0, 0, 0));
    ClientInitDataContainer data(leagues);
    NetworkAdapter::Entities::LevelDTO stray;
    // No row has id 42. The stray level's upper bound and win amount differ from the default row's
    // zeros, so writing them there by mistake would show.
    stray.id = 42;
    stray.from_amount = 5000;
    stray.to_amount = 9000;
    stray.lvl_meta = R"([{"Type":2,"Amount":"30"}])";
    NetworkAdapter::Entities::LevelDTO bronze;
    bronze.id = 1;
    bronze.from_amount = 0;
    bronze.to_amount = 120;
    Platform::Log::ScopedCapture log;
    // The stray level comes first, so the new bound of 120 on league 1 proves that the update goes
    // on after an unknown id.
    data.UpdateLevelsData({stray, bronze});
    EXPECT_EQ(leagues->DefaultLeague().LeagueHighestTrophies, 0);
    EXPECT_EQ(leagues->DefaultLeague().DefaultWinTrophy, 0);
    EXPECT_EQ(leagues->GetDataById(1).LeagueHighestTrophies, 120) << "later levels still apply";
    EXPECT_TRUE(log.Sink().Contains("level 42"));
}

TEST(LeagueTable, TheShippedTableHasConsecutiveIdsAndContiguousRanges) {
    auto leagues = LeagueDataContainer::MakeDefault();
    const auto& rows = leagues.Leagues();
    // Stops here on an empty table, where the loop below would pass without checking anything.
    ASSERT_FALSE(rows.empty());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].LeagueId, static_cast<int32_t>(i + 1));
        EXPECT_FALSE(rows[i].LeagueNameKey.empty());
        if (i > 0) {
            // Since an upper bound is exclusive, each league has to start exactly where the one
            // before ends; otherwise some trophy count would fit no league, or two.
            EXPECT_EQ(rows[i].LeagueLowestTrophies, rows[i - 1].LeagueHighestTrophies);
        }
    }
    // The default row leads on to the first league, unlike the top league, which has no next one.
    EXPECT_EQ(leagues.FindNextLeague(leagues.GetDefaultLeagueData())->LeagueId, 1);
}

} // namespace
