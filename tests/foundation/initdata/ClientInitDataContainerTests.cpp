/*
 * Feeds users, rooms and levels into a ClientInitDataContainer and checks what it stores, which
 * events it raises and which league values it works out. The container and the fixture share one
 * league table, so levels applied through the container can be read back from the table directly.
 * Tests of user updates first set a user, then subscribe, so that only the updates are heard.
 * League amounts combine the user's level metadata with the weight of a room.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Leagues.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "platform/async/Log.hpp"

using namespace Foundation::InitData;
using namespace NetworkAdapter::Entities;
using Scenes::GameRoom::RoomMode;

namespace {

using InitDataTest::League;

struct InitData : ::testing::Test {
    // Declared before the container because members are initialised in order and the container is
    // built from it. The default row has id 99, so a fallback cannot be mistaken for a real
    // league.
    std::shared_ptr<LeagueDataContainer> leagues = std::make_shared<LeagueDataContainer>(
        std::vector<LeagueData>{League(1, 0, 100), League(2, 100, 300)}, League(99, 0, 0));
    ClientInitDataContainer data{leagues};

    UserDto User() {
        UserDto user;
        user.user_id = "u-1";
        user.name = "Sara";
        user.wins = 12;
        user.loses = 30;
        user.coins = 500;
        // The level info is given a value before its fields are reached through the arrow. Its
        // metadata has a win amount but no lose amount, which the league amount test relies on.
        user.UserTrophyLevelInfo = UserLevelViewModel{};
        user.UserTrophyLevelInfo->LevelId = 1;
        user.UserTrophyLevelInfo->LevelTitle = "Bronze";
        user.UserTrophyLevelInfo->LevelMetaData = {{LevelMetaType::WinAmount, "15"}};
        return user;
    }
    static RoomsDTO Room(int32_t id, int32_t order, int32_t mode, double weight) {
        RoomsDTO room;
        room.id = id;
        room.display_order = order;
        room.room_mode = mode;
        room.casted_settings = RoomOtherSettings{weight};
        return room;
    }
};

TEST_F(InitData, TheSameUserTwiceRaisesOneChange) {
    int changes = 0;
    data.UserDtoChanged.Add([&](const UserDto&) { ++changes; });
    data.SetUser(User());
    // A separately built user with equal fields raises nothing, so users are compared by value;
    // one changed field, the coins below, is enough for a new event.
    data.SetUser(User());
    EXPECT_EQ(changes, 1);
    auto other = User();
    other.coins = 1;
    data.SetUser(other);
    EXPECT_EQ(changes, 2);
    // 12 wins and 30 losses.
    EXPECT_EQ(data.TotalGamesPlayed(), 42);
}

TEST_F(InitData, UserUpdatesRaiseTheirEvents) {
    data.SetUser(User());
    data.AppConfigDtoData.AllowedNameChanges = 3;
    // All the listeners write to one list, so the order of the events is checked along with their
    // values.
    std::vector<std::string> heard;
    data.UserCoinsChanged.Add(
        [&](int32_t b, int32_t a) { heard.push_back(fmt::format("coins {}>{}", b, a)); });
    data.UserXpChanged.Add(
        [&](int32_t b, int32_t a) { heard.push_back(fmt::format("xp {}>{}", b, a)); });
    data.UserTrophiesChanged.Add(
        [&](int32_t b, int32_t a) { heard.push_back(fmt::format("trophy {}>{}", b, a)); });
    data.UserAvatarChanged.Add([&](int32_t id) { heard.push_back(fmt::format("avatar {}", id)); });
    data.UsernameChanged.Add([&](const std::string& n) { heard.push_back("name " + n); });
    data.RemainingUsernameChangeTimesChanged.Add(
        [&](int32_t n) { heard.push_back(fmt::format("left {}", n)); });

    // The first number is the count before and the second the count after; listeners hear both,
    // and the user keeps the second.
    data.UpdateUserCoins(500, 450);
    data.UpdateUserXp(0, 20);
    data.UpdateUserTrophies(90, 150);
    data.UpdateUserAvatar(4);
    // An empty name is announced as the user id, "u-1".
    data.UpdateUsername("");
    data.UpdateUsername("Ali");
    // The argument is the number of changes used, while listeners hear the number left: 3 allowed
    // less 1 used is 2.
    data.UpdateTotalUsernameChangeTimes(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"coins 500>450", "xp 0>20", "trophy 90>150",
                                               "avatar 4", "name u-1", "name Ali", "left 2"}));
    const auto& user = *data.User();
    EXPECT_EQ(user.coins, 450);
    EXPECT_EQ(user.exp, 20);
    EXPECT_EQ(user.trophy, 150);
    EXPECT_EQ(user.UserTrophyLevelInfo->LevelId, 2) << "the league of 150 trophies";
    EXPECT_EQ(user.UserTrophyLevelInfo->LevelTitle, "Bronze") << "the title is not changed";
    EXPECT_EQ(user.avatar_enum, 4);
    // The avatar is held in two places, and an update has to change both.
    EXPECT_EQ(user.EquiptedItems->avatar, 4);
    data.UpdateUserTrophies(150, 5000);
    EXPECT_EQ(data.User()->UserTrophyLevelInfo->LevelId, 2)
        << "beyond the top league's bound: still the top league";
    data.UpdateUserTrophies(5000, -3);
    EXPECT_EQ(data.User()->UserTrophyLevelInfo->LevelId, 99) << "below every league: the default";
}

TEST_F(InitData, RemainingNameChanges) {
    data.AppConfigDtoData.AllowedNameChanges = 3;
    auto user = User();
    data.SetUser(user);
    // A user without a count is treated as having no changes left, even though 3 are allowed.
    EXPECT_FALSE(data.HasRemainingUsernameChange()) << "no count yet";
    user.name_changes = 3;
    data.SetUser(user);
    EXPECT_FALSE(data.HasRemainingUsernameChange());
    // 2 used of 3 allowed leaves one; at 3 of 3 above, none was left.
    user.name_changes = 2;
    data.SetUser(user);
    EXPECT_TRUE(data.HasRemainingUsernameChange());
}

TEST_F(InitData, RoomsAreKeptInDisplayOrderStably) {
    // Rooms 11 and 13 share display order 1 and stay in the order they were given, followed by 12
    // and then 10.
    data.SetRooms({Room(10, 3, 0, 1), Room(11, 1, 0, 1), Room(12, 2, 0, 1), Room(13, 1, 1, 1)});
    std::vector<int32_t> ids;
    for (const auto& room : data.Rooms())
        ids.push_back(room.id);
    EXPECT_EQ(ids, (std::vector<int32_t>{11, 13, 12, 10}));
    // Setting the sorted list again must not swap the tied rooms, so 13 stays second.
    data.SetRooms(data.Rooms());
    EXPECT_EQ(data.Rooms()[1].id, 13);
    EXPECT_TRUE(data.BuyableItems().empty());
}

TEST_F(InitData, LeagueAmountsAreWeightedByTheRoomMode) {
    data.SetUser(User());
    data.SetRooms({Room(1, 2, 0, 1.0), Room(2, 1, 1, 1.5), Room(3, 3, 1, 3.0)});
    struct Case {
        RoomMode mode;
        int32_t win;
    };
    // Plus takes the weight of its first room in display order, room 2: 15 × 1.5 = 22.5, kept as
    // 22. Room 3 has the same mode, but its weight of 3.0 would give 45. The other modes get the
    // plain 15, including the value 5, which no room here has.
    const Case cases[] = {{RoomMode::Plus, 22},
                          {RoomMode::None, 15},
                          {RoomMode::Classic, 15},
                          {static_cast<RoomMode>(5), 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        EXPECT_EQ(data.GetLeagueWinAmount(c.mode), c.win);
        EXPECT_EQ(data.GetLeagueLoseAmount(c.mode), 0) << "no lose entry";
    }
    EXPECT_EQ(data.GetLeagueId(), 1);
    EXPECT_EQ(data.GetLeagueTitle(), "Bronze");
    EXPECT_EQ(data.LocalUserLeagueData().LeagueId, 1);
}

TEST_F(InitData, LevelsFillTheirLeaguesAndABadMetaCountsAsNone) {
    LevelDTO silver;
    silver.id = 2;
    silver.from_amount = 100;
    silver.to_amount = 400;
    // Type 2 is read as the win amount and type 3 as the lose penalty. Of two entries of the same
    // type the first counts, so the penalty is 8, not 1.
    silver.lvl_meta =
        R"([{"Type":2,"Amount":"20"},{"Type":3,"Amount":"8"},{"Type":3,"Amount":"1"}])";
    LevelDTO broken;
    broken.id = 1;
    broken.from_amount = 0;
    broken.to_amount = 100;
    // Metadata that cannot be parsed costs the level only its amounts: its trophy range is still
    // applied, the win amount is 0, and the log names the level.
    broken.lvl_meta = "{oops";
    LevelDTO notNumbers;
    notNumbers.id = 7; // unknown: the default league
    notNumbers.lvl_meta = R"([{"Type":2,"Amount":"many"}])";
    // Has to exist before the update so that the messages logged by it are captured.
    Platform::Log::ScopedCapture log;
    data.UpdateLevelsData({silver, broken, notNumbers});
    const auto& s = leagues->GetDataById(2);
    EXPECT_EQ(s.LeagueHighestTrophies, 400);
    EXPECT_EQ(s.DefaultWinTrophy, 20);
    EXPECT_EQ(s.DefaultLoseTrophyPenalty, 8);
    const auto& b = leagues->GetDataById(1);
    EXPECT_EQ(b.LeagueHighestTrophies, 100);
    EXPECT_EQ(b.DefaultWinTrophy, 0);
    EXPECT_TRUE(log.Sink().Contains("level 1"));
    EXPECT_EQ(leagues->DefaultLeague().DefaultWinTrophy, 0);
    EXPECT_EQ(leagues->GetDataById(7).LeagueId, 99);
}

} // namespace
