// The offline match through the app's own screens: the carousel's offline classic room opens the
// game room, and the real table plays the match to the room's own end records, the local seat
// answered by the plainest taps on its controls.
#include "controls/localseat/LocalPlayerView.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "menu/catalog/GameCatalogsPanel.hpp"
#include "rooms/offline/OfflineGameRoom.hpp"
#include "tests/controls/PlainTaps.hpp"
#include "table/endmatch/EndPanels.hpp"
#include "tests/rooms/RoomFixture.hpp"

namespace {

using namespace Scenes::GameRoom;
using Network::Game::Room::Commands::DataModel::EndGameReason;
using NetworkAdapter::Entities::MatchResult;

struct OfflineMatchAtTheTable : RoomFixture {
    // A button of the knocked-out player's choice, while it is shown.
    static Platform::Scene::Node* Choice(Platform::Scene::Screen& table, const char* name) {
        auto* bar = table.Root().FindDeep("LeaveGameBar");
        auto* button = bar ? bar->Find(name) : nullptr;
        return button && button->ActiveInHierarchy() ? button : nullptr;
    }
    Platform::Scene::Screen* Table() const {
        return harness->Scenes().FindScene(static_cast<int>(SceneType::Environment));
    }
    // Opens the offline classic room from the carousel.
    void OpenOfflineRoom() {
        Foundation::Settings::ClientOfflineDataContainer::UnlockRoom(1);
        app->Start();
        harness->StepSeconds(3);
        ASSERT_TRUE(IsActive(SceneType::MainMenu));
        auto* catalog = Active()->FindComponent<Scenes::MainMenu::Catalog::GameCatalogsPanel>();
        ASSERT_NE(catalog, nullptr);
        ASSERT_TRUE(harness->Tap(*catalog->Cards().at(0)->GetButtonTransform()));
        harness->StepFrames(3);
        ASSERT_NE(Table(), nullptr);
    }
    // Plays the plainest answers until `done` holds (at most an hour of game time).
    template <typename F> bool PlayUntil(F done) {
        for (int frame = 0; frame < 60 * 3600; ++frame) {
            if (done()) return true;
            harness->StepFrames(1);
            if (frame % 20 != 0) continue;
            auto* table = Table();
            auto* seat = table
                             ? table->FindComponent<Scenes::Environment::LocalPlayer::LocalPlayerView>()
                             : nullptr;
            if (seat)
                ControlsTesting::TapPlainAnswer(
                    *harness, *seat,
                    table->FindComponent<Scenes::Environment::CardPanelPresenter>());
        }
        return done();
    }
};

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

    // The room's last end command, kept while the room is there: the plain taps play on to the
    // end, a knocked-out player watching.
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
        if (!seat) continue;
        if (auto* watch = Choice(*table, "Watch")) harness->Tap(*watch);
        ControlsTesting::TapPlainAnswer(
            *harness, *seat, table->FindComponent<Scenes::Environment::CardPanelPresenter>());
    }
    ASSERT_TRUE(last) << "the match did not end within an hour of game time";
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

// Knocked out offline, the player meets what an online loser meets: the choice to watch the rest
// or leave, and the losing panel (at once on leaving, at the end when watching), whose button
// brings the menu back.
TEST_F(OfflineMatchAtTheTable, AKnockedOutPlayerWatchesOrLeavesAndTheLosingPanelLeadsToTheMenu) {
    for (const bool watch : {true, false}) {
        SCOPED_TRACE(watch ? "watch" : "leave");
        // The first deal that knocks the plain player out while two others still play.
        Platform::Scene::Screen* table = nullptr;
        Scenes::Environment::LosingView* losing = nullptr;
        for (uint64_t seed = 1; seed <= 20; ++seed) {
            TearDown();
            SetUp();
            Platform::Async::Random::SeedGlobal(seed);
            OpenOfflineRoom();
            table = Table();
            ASSERT_NE(table, nullptr);
            losing = table->FindComponent<Scenes::Environment::LosingView>();
            ASSERT_NE(losing, nullptr);
            ASSERT_TRUE(PlayUntil([&] { return Choice(*table, "Watch") || losing->IsShown(); }));
            if (Choice(*table, "Watch")) break;
            // Out last: the losing panel came with the end, as online.
        }
        ASSERT_NE(Choice(*table, "Watch"), nullptr) << "no deal knocked the player out early";
        harness->StepSeconds(5);
        ASSERT_EQ(Table(), table) << "the table stays while the player chooses";
        ASSERT_NE(Choice(*table, "Leave"), nullptr);
        EXPECT_FALSE(losing->IsShown());

        ASSERT_TRUE(harness->Tap(*Choice(*table, watch ? "Watch" : "Leave")));
        harness->StepSeconds(1);
        if (watch) {
            EXPECT_FALSE(losing->IsShown()) << "the rest of the match plays on";
            ASSERT_TRUE(PlayUntil([&] { return losing->IsShown(); }));
        }
        ASSERT_TRUE(losing->IsShown());
        const auto winner = losing->_winnerText.Get()->GetText();
        if (watch) {
            EXPECT_NE(winner, InitData().User()->name.value_or("")) << "the winner is named";
        }
        harness->StepSeconds(2);
        ASSERT_TRUE(harness->Tap(losing->_button.Get()->GetNode()));
        harness->StepFrames(3);
        EXPECT_TRUE(IsActive(SceneType::MainMenu));
        EXPECT_EQ(harness->Scenes().Scenes().size(), 1u) << "room and table gone";
    }
}

} // namespace
