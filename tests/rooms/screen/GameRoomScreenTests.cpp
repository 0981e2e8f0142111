// The game-room screen as its callers open it: the room object, the waiting view and the
// services each room type gets from the caller's bindings, and the defaults without bindings.
#include "client/ClientGameAgent.hpp"
#include "client/GameLogger.hpp"
#include "client/OnlineCommandsHandler.hpp"
#include "contracts/rooms/IConnectionEvent.hpp"
#include "contracts/rooms/IOfflineGameRoom.hpp"
#include "contracts/rooms/RoomSignals.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "platform/core/Errors.hpp"
#include "rooms/offline/OfflineGameRoom.hpp"
#include "rooms/waiting/MatchMakingView.hpp"
#include "rooms/waiting/PwfMatchMakingView.hpp"
#include "tests/rooms/RoomFixture.hpp"

namespace {

using namespace Scenes::GameRoom;

// Adds nothing to the base; it gives these tests a suite name of their own.
struct GameRoomScreen : RoomFixture {};

// The two flags are independent: the tutorial has the offline room object with the normal view,
// and the friendly match has the online room object with its own view.
struct Case {
    const char* name;
    std::shared_ptr<GameRoomConfigBase> config;
    bool offlineRoom;
    bool friendlyView;
};

TEST_F(GameRoomScreen, EveryRoomTypeGetsItsRoomObjectAndWaitingViewFromTheCallersBindings) {
    const Case cases[] = {
        {"offline", Normal(RoomType::Offline, -1, RoomMode::Plus), true, false},
        {"online", Normal(RoomType::Online, 12, RoomMode::Classic, std::chrono::seconds(40)), false,
         false},
        {"tutorial", Normal(RoomType::Tutorial), true, false},
        {"friendly",
         std::make_shared<PwfRoomConfig>(RoomType::Pwf, PwfMatchConfig{}, true, RoomMode::Classic),
         false, true},
    };
    // Each round opens a new screen, so the references taken from its context are good for that
    // round only.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen& room = OpenRoom(c.config);
        auto& ctx = room.Context();
        EXPECT_EQ(*ctx.Resolve<RoomType>(), c.config->RoomType);
        EXPECT_EQ(*ctx.Resolve<RoomMode>(), c.config->RoomMode);
        // The friendly match brings its own config type, so code that resolves NormalRoomConfig
        // has to check for it first.
        EXPECT_EQ(ctx.HasBinding<NormalRoomConfig>(), !c.friendlyView);

        // The room object: the offline room under all its interfaces, or the online room's
        // command buffer.
        EXPECT_EQ(ctx.HasBinding<IOfflineGameRoom>(), c.offlineRoom);
        EXPECT_EQ(ctx.HasBinding<ClientGame::OnlineCommandsHandler>(), !c.offlineRoom);
        if (c.offlineRoom) {
            auto offline = ctx.Resolve<OfflineGameRoom>();
            // One object is bound under several interfaces. With multiple inheritance their
            // addresses can differ, so the pointer is cast to the interface before comparing;
            // equality then proves there is no second room.
            EXPECT_EQ(ctx.Resolve<IGameRoom>().get(), static_cast<IGameRoom*>(offline.get()));
            EXPECT_EQ(ctx.Resolve<IConnectionEvent>().get(),
                      static_cast<IConnectionEvent*>(offline.get()));
            EXPECT_EQ(room.FindComponent<OfflineGameRoom>(), offline.get()) << "placed on screen";
        }

        // One agent and one logger for the screen, under their interfaces too.
        auto agent = ctx.Resolve<ClientGame::ClientGameAgent>();
        // Were the mediator bound to another instance, the game logic would talk to an agent that
        // the screen does not use. The logger is checked in the same way.
        EXPECT_EQ(ctx.Resolve<GameLogic::Agents::IGameManagerMediator>().get(),
                  static_cast<GameLogic::Agents::IGameManagerMediator*>(agent.get()));
        EXPECT_EQ(ctx.Resolve<GameLogic::Agents::IGameLogger>().get(),
                  static_cast<GameLogic::Agents::IGameLogger*>(
                      ctx.Resolve<ClientGame::GameLogger>().get()));

        // The waiting view the room type asks for, made under its parent.
        auto* view = View(room);
        // A null view has to stop the test here, since the view's node is read without a check
        // below.
        ASSERT_NE(view, nullptr);
        // Both types are tested for each row, so a view of the wrong kind fails twice and one of
        // neither kind cannot pass.
        EXPECT_EQ(dynamic_cast<PwfMatchMakingView*>(view) != nullptr, c.friendlyView);
        EXPECT_EQ(dynamic_cast<MatchMakingView*>(view) != nullptr, !c.friendlyView);
        EXPECT_EQ(view->GetNode().Parent()->Name(), "MatchMakingParent");

        auto bus = ctx.Resolve<Platform::DI::SignalBus>();
        // Declared for all four room types, the offline ones included.
        EXPECT_TRUE(bus->IsDeclared<SyncCommand>());
        EXPECT_TRUE(bus->IsDeclared<EndGameCommand>());
        EXPECT_NE(room.FindComponent<Foundation::Dialogs::DialogsController>(), nullptr);
    }
}

TEST_F(GameRoomScreen, OpenedWithoutBindingsItIsAnOfflineClassicRoomOfNoCatalogRoom) {
    Screen& room = harness->Load(SceneType::GameRoom);
    auto& ctx = room.Context();
    EXPECT_EQ(*ctx.Resolve<RoomType>(), RoomType::Offline);
    EXPECT_EQ(*ctx.Resolve<RoomMode>(), RoomMode::Classic);
    // The default room id is -1, the same value the offline row above passes by hand.
    EXPECT_EQ(ctx.Resolve<NormalRoomConfig>()->RoomId, -1);
    // The defaults bind a normal config under its own type and leave the base type unbound, so the
    // base binding tells whether a caller supplied a config.
    EXPECT_FALSE(ctx.HasBinding<GameRoomConfigBase>());
    EXPECT_TRUE(ctx.HasBinding<IOfflineGameRoom>());
    EXPECT_NE(View<MatchMakingView>(room), nullptr);
}

TEST_F(GameRoomScreen, ARoomTypeOutsideTheKnownOnesDoesNotStartTheScreen) {
    // The cast makes a value that has no enumerator. The error has to come out of opening the
    // screen, before any room object could be picked for it.
    auto config = Normal(static_cast<RoomType>(3));
    EXPECT_THROW(OpenRoom(config), Platform::Core::ArgumentOutOfRange);
}

} // namespace
