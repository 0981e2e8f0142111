// The offline match through the app's own screens: the carousel's offline classic room opens the
// game room, and the real table plays the match to the room's own end records, the local seat
// answered by the plainest taps on its controls.
#include "controls/localseat/LocalPlayerView.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "menu/catalog/GameCatalogsPanel.hpp"
#include "rooms/offline/OfflineGameRoom.hpp"
#include "tests/controls/PlainTaps.hpp"
#include "tests/rooms/RoomFixture.hpp"

namespace {

using namespace Scenes::GameRoom;
using Network::Game::Room::Commands::DataModel::EndGameReason;
using NetworkAdapter::Entities::MatchResult;

struct OfflineMatchAtTheTable : RoomFixture {};

TEST_F(OfflineMatchAtTheTable, TheCarouselsOfflineRoomOpensARoomWhoseMatchTheTablePlaysToTheEnd) {
    // The Plus room was freed on an earlier visit: the classic room stays in the centre.
    Foundation::Settings::ClientOfflineDataContainer::UnlockRoom(1);
    app->Start();
    harness->StepSeconds(3);
    ASSERT_TRUE(IsActive(SceneType::MainMenu));
    auto user = InitData().User().value_or(NetworkAdapter::Entities::UserDto{});
    auto* catalog = Active()->FindComponent<Scenes::MainMenu::Catalog::GameCatalogsPanel>();
    ASSERT_NE(catalog, nullptr);
    ASSERT_TRUE(harness->Tap(*catalog->Cards().at(0)->GetButtonTransform()));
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
    auto* table = harness->Scenes().FindScene(static_cast<int>(SceneType::Environment));
    for (int frame = 0; frame < 60 * 3600 && !finished(); ++frame) {
        harness->StepFrames(1);
        if (frame % 20 != 0) continue;
        auto* seat = table->FindComponent<Scenes::Environment::LocalPlayer::LocalPlayerView>();
        if (seat)
            ControlsTesting::TapPlainAnswer(
                *harness, *seat, table->FindComponent<Scenes::Environment::CardPanelPresenter>());
    }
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
