// The offline match through the app's own screens: the menu's offline button opens the game
// room as the carousel's offline room does, and the real table plays the match (every seat on
// a bot until the local controls exist) to the room's own end records.
#include "rooms/offline/OfflineGameRoom.hpp"
#include "tests/rooms/RoomFixture.hpp"

namespace {

using namespace Scenes::GameRoom;
using Network::Game::Room::Commands::DataModel::EndGameReason;
using NetworkAdapter::Entities::MatchResult;

struct OfflineMatchAtTheTable : RoomFixture {};

TEST_F(OfflineMatchAtTheTable, TheMenusButtonOpensAnOfflineRoomWhoseMatchTheTablePlaysToTheEnd) {
    app->Start();
    harness->StepSeconds(3);
    ASSERT_TRUE(IsActive(SceneType::MainMenu));
    auto user = InitData().User().value_or(NetworkAdapter::Entities::UserDto{});
    ASSERT_TRUE(harness->Tap("OfflineMatchButton"));
    harness->StepFrames(3);
    ASSERT_TRUE(IsActive(SceneType::GameRoom));
    auto& room = *Active();
    EXPECT_EQ(*room.Context().Resolve<RoomType>(), RoomType::Offline);
    EXPECT_EQ(*room.Context().Resolve<RoomMode>(), RoomMode::Classic);
    EXPECT_EQ(room.Context().Resolve<NormalRoomConfig>()->RoomId, -1);
    EXPECT_EQ(room.Context().Resolve<GameRoomConfigBase>()->RoomType, RoomType::Offline);
    EXPECT_NE(harness->Scenes().FindScene(static_cast<int>(SceneType::Environment)), nullptr);

    auto* offline = room.FindComponent<OfflineGameRoom>();
    ASSERT_NE(offline, nullptr);
    auto finished = [&] {
        const auto& end = offline->EndCommand();
        return end && end->EndGameReason == EndGameReason::GameFinished;
    };
    for (int i = 0; i < 3600 && !finished(); ++i)
        harness->StepSeconds(1);
    ASSERT_TRUE(finished()) << "the match did not end within an hour of game time";
    const auto& results = offline->EndCommand()->Data->EndUsersResult;
    ASSERT_EQ(results.size(), 4u);
    int winners = 0;
    for (const auto& r : results)
        winners += r.MatchResult == MatchResult::Winner;
    EXPECT_EQ(winners, 1);
    EXPECT_EQ(results[0].UserId, user.name.value_or(""));
    EXPECT_EQ(results[0].CoinsAfter, user.coins);
    EXPECT_EQ(InitData().User()->coins, user.coins);
    EXPECT_EQ(InitData().User()->trophy.value_or(0), user.trophy.value_or(0));
}

} // namespace
