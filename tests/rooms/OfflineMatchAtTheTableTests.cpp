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
    using Network::Game::Room::Commands::ServerCommands::EndGameCommand;
    EXPECT_EQ(*room.Context().Resolve<RoomType>(), RoomType::Offline);
    EXPECT_EQ(*room.Context().Resolve<RoomMode>(), RoomMode::Classic);
    EXPECT_EQ(room.Context().Resolve<NormalRoomConfig>()->RoomId, -1);
    EXPECT_EQ(room.Context().Resolve<GameRoomConfigBase>()->RoomType, RoomType::Offline);
    EXPECT_NE(harness->Scenes().FindScene(static_cast<int>(SceneType::Environment)), nullptr);

    // The room's last end command, kept while the room is there: a local player knocked out
    // leaves the table (Leaving) and the menu comes back, the winner sees the match's end.
    std::shared_ptr<EndGameCommand> last;
    auto roomNow = [&]() -> OfflineGameRoom* {
        auto* scene = harness->Scenes().FindScene(static_cast<int>(SceneType::GameRoom));
        return scene ? scene->FindComponent<OfflineGameRoom>() : nullptr;
    };
    ASSERT_NE(roomNow(), nullptr);
    auto bus = room.Context().Resolve<Platform::DI::SignalBus>();
    const auto heard = bus->Subscribe<EndGameCommand>(
        [&](const EndGameCommand& command) { last = std::make_shared<EndGameCommand>(command); });
    struct Unsubscribe {
        std::shared_ptr<Platform::DI::SignalBus> bus;
        decltype(heard) id;
        ~Unsubscribe() { bus->Unsubscribe<EndGameCommand>(id); }
    } unsubscribe{bus, heard};
    auto finished = [&] {
        return last && (last->EndGameReason == EndGameReason::GameFinished || !roomNow());
    };
    for (int frame = 0; frame < 60 * 3600 && !finished() && roomNow(); ++frame) {
        harness->StepFrames(1);
        if (frame % 20 != 0) continue;
        auto* table = harness->Scenes().FindScene(static_cast<int>(SceneType::Environment));
        auto* seat = table
                         ? table->FindComponent<Scenes::Environment::LocalPlayer::LocalPlayerView>()
                         : nullptr;
        if (seat)
            ControlsTesting::TapPlainAnswer(
                *harness, *seat, table->FindComponent<Scenes::Environment::CardPanelPresenter>());
    }
    ASSERT_TRUE(last) << "the match did not end within an hour of game time";
    if (last->EndGameReason == EndGameReason::Leaving) {
        // Knocked out offline: straight back to the menu, nothing won or lost.
        harness->StepSeconds(1);
        EXPECT_TRUE(IsActive(SceneType::MainMenu));
        ASSERT_EQ(last->Data->EndUsersResult.size(), 1u);
        EXPECT_EQ(last->Data->EndUsersResult[0].MatchResult, MatchResult::Looser);
        EXPECT_EQ(InitData().User()->coins, user.coins);
        return;
    }
    ASSERT_EQ(last->EndGameReason, EndGameReason::GameFinished);
    const auto& results = last->Data->EndUsersResult;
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
