// The app's screens as their installers compose them: each registered and loadable with the
// bindings its callers give, the table screens below the game room's context.
#include <gtest/gtest.h>

#include <unistd.h>

#include "contracts/rooms/GameRoomBindings.hpp"
#include "contracts/rooms/PwfRoomConfig.hpp"
#include "contracts/rooms/RoomSignals.hpp"
#include "contracts/rooms/TableBindings.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/localization/TermStore.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/startup/Application.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "screens/LoadingInstaller.hpp"
#include "screens/Screens.hpp"
#include "table/devtable/GuiGameManager.hpp"
#include "testing/support/TempFolder.hpp"
#include "tests/foundation/settings/SettingsFolder.hpp"
#include "tests/screens/OfflineApp.hpp"

namespace {

using namespace Scenes::GameRoom;
using Foundation::SceneControl::SceneType;
using namespace Platform::Scene;

// Runs the offline application on a headless harness and loads its screens one by one, checking
// what each context resolves and where it resolves it from. Only the first test starts the app;
// the others load screens straight after SetUp, so constructing the application has to be enough
// to register them. A context finds its own bindings first and then those of its parent, which is
// how the table screens see the game room's configuration. Screens loaded in Single mode replace
// what was there, while Additive ones join it.
struct Screens : SettingsFolder {
    std::unique_ptr<Platform::Testing::ScreenHarness> harness;
    std::unique_ptr<Foundation::Startup::Application> app;

    void SetUp() override {
        SettingsFolder::SetUp();
        harness = std::make_unique<Platform::Testing::ScreenHarness>();
        auto o = Testing::Screens::OfflineAppOptions();
        // The application is built on the harness's scene manager, so the harness has to exist
        // first, and the settings folder before both.
        app = std::make_unique<Foundation::Startup::Application>(harness->Scenes(), o);
    }
    void TearDown() override {
        // Teardown runs in reverse: the app goes while the scenes it was built on are still alive.
        // The current term store is global, so it is cleared to keep one test's texts out of the
        // next.
        app.reset();
        harness.reset();
        Foundation::Localization::TermStore::SetCurrent(nullptr);
        SettingsFolder::TearDown();
    }
    Screen& Load(SceneType type, LoadSceneMode mode = LoadSceneMode::Single,
                 Platform::DI::Installer bindings = {}) {
        return harness->Load(type, mode, std::move(bindings));
    }
    // The values are chosen to differ from the defaults of a room opened without bindings
    // (Offline, Classic, id -1), so a configuration that got lost would show.
    Platform::DI::Installer Online() {
        return GameRoomBindings(std::make_shared<NormalRoomConfig>(
            RoomType::Online, std::chrono::seconds(40), 12, RoomMode::Plus));
    }
};

TEST_F(Screens, TheOfflineStartReachesTheMenu) {
    app->Start();
    // Three seconds on the harness clock let the loading screen finish and hand over to the menu.
    harness->StepSeconds(3);
    ASSERT_NE(harness->Scenes().ActiveScene(), nullptr);
    EXPECT_EQ(harness->Scenes().ActiveScene()->Type(), static_cast<int>(SceneType::MainMenu));
    EXPECT_NE(
        harness->Scenes().ActiveScene()->FindComponent<Foundation::Dialogs::DialogsController>(),
        nullptr);
}

TEST_F(Screens, EveryScreenIsRegisteredAndTheGameRoomTakesItsCallersConfiguration) {
    for (auto type : {SceneType::Loading, SceneType::MainMenu, SceneType::GameRoom,
                      SceneType::GuiEnvironment, SceneType::Environment})
        EXPECT_TRUE(harness->Scenes().IsRegistered(static_cast<int>(type)));

    Screen& room = Load(SceneType::GameRoom, LoadSceneMode::Single, Online());
    auto& c = room.Context();
    EXPECT_EQ(*c.Resolve<RoomType>(), RoomType::Online);
    EXPECT_EQ(*c.Resolve<RoomMode>(), RoomMode::Plus);
    EXPECT_EQ(c.Resolve<NormalRoomConfig>()->RoomId, 12);
    auto bus = c.Resolve<Platform::DI::SignalBus>();
    EXPECT_TRUE(bus->IsDeclared<SyncCommand>());
    EXPECT_TRUE(bus->IsDeclared<EndGameCommand>());
    EXPECT_NE(room.FindComponent<Foundation::Dialogs::DialogsController>(), nullptr);

    // A friendly room has no NormalRoomConfig.
    Screen& pwf = Load(SceneType::GameRoom, LoadSceneMode::Single,
                       GameRoomBindings(std::make_shared<PwfRoomConfig>(
                           RoomType::Pwf, PwfMatchConfig{}, false, RoomMode::Classic)));
    // The second Single load has replaced the first room, so its references are not used from here
    // on. Code shared by both kinds of room should read RoomType or check HasBinding before it
    // resolves NormalRoomConfig.
    EXPECT_EQ(*pwf.Context().Resolve<RoomType>(), RoomType::Pwf);
    EXPECT_FALSE(pwf.Context().HasBinding<NormalRoomConfig>());
}

TEST_F(Screens, AGameRoomOpenedWithoutBindingsIsAnOfflineClassicRoom) {
    Screen& room = Load(SceneType::GameRoom);
    auto& c = room.Context();
    EXPECT_EQ(*c.Resolve<RoomType>(), RoomType::Offline);
    EXPECT_EQ(*c.Resolve<RoomMode>(), RoomMode::Classic);
    // The default room still binds a NormalRoomConfig, with -1 as its id, but no
    // GameRoomConfigBase. Code that needs the base type has to allow for its absence.
    EXPECT_EQ(c.Resolve<NormalRoomConfig>()->RoomId, -1);
    EXPECT_FALSE(c.HasBinding<GameRoomConfigBase>());
}

TEST_F(Screens, TheTableScreensResolveThroughTheGameRoomAndNotThroughASibling) {
    // A sibling screen that binds a room type of its own, added before the table.
    constexpr int kSibling = 9;
    // The sibling binds Pwf while the room is Online, so a table that took the wrong parent would
    // give itself away by the value it resolves.
    harness->Scenes().Register(kSibling,
                               Platform::Scene::ScreenDefinition{
                                   "Sibling",
                                   [](Platform::DI::Context& c) {
                                       c.BindInstance(std::make_shared<RoomType>(RoomType::Pwf));
                                   },
                                   {}});
    for (auto table : {SceneType::Environment, SceneType::GuiEnvironment}) {
        SCOPED_TRACE(static_cast<int>(table));
        Screen& room = Load(SceneType::GameRoom, LoadSceneMode::Single, Online());
        // Added before the table, so linking to the latest screen instead of the game room would
        // pick the sibling.
        harness->Load(kSibling, LoadSceneMode::Additive);
        // This installer gives the table a binding of its own, used below to see which context
        // receives it.
        Screen& screen = Load(table, LoadSceneMode::Additive, [](Platform::DI::Context& c) {
            c.BindInstance(std::make_shared<GameStartTime>());
        });
        EXPECT_EQ(screen.Parent(), &room);
        EXPECT_EQ(*screen.Context().Resolve<RoomType>(), RoomType::Online);
        // Compares pointers: the table must share the room's configuration object, not hold an
        // equal copy.
        EXPECT_EQ(screen.Context().Resolve<GameRoomConfigBase>(),
                  room.Context().Resolve<GameRoomConfigBase>());
        EXPECT_TRUE(screen.Context().HasLocalBinding<GameStartTime>());
        // What is bound for a child stays in the child and does not leak up to the room.
        EXPECT_FALSE(room.Context().HasLocalBinding<GameStartTime>());

        // Back to the menu: the room goes, and the table with it.
        Load(SceneType::MainMenu);
        // Room, sibling and table were all loaded, and one Single load leaves just the menu.
        EXPECT_EQ(harness->Scenes().Scenes().size(), 1u);
    }
    // The loop ended on the menu, so no game room is left to serve as parent and the load is
    // refused.
    EXPECT_THROW(Load(SceneType::Environment, LoadSceneMode::Additive), Platform::Scene::SceneError)
        << "a table without its game room";
}

TEST_F(Screens, TheTableHasADialogStackOfItsOwnAndTheDeveloperTableNone) {
    Screen& room = Load(SceneType::GameRoom, LoadSceneMode::Single, Online());
    Screen& table = Load(SceneType::Environment, LoadSceneMode::Additive);
    EXPECT_TRUE(table.Context().HasLocalBinding<Foundation::Dialogs::IDialogsController>());
    // Both contexts resolve a controller, but not the same one, so dialogs on the table stack
    // apart from the room's.
    EXPECT_NE(table.Context().Resolve<Foundation::Dialogs::IDialogsController>(),
              room.Context().Resolve<Foundation::Dialogs::IDialogsController>());
    // Starts over with a new room. The earlier room and table are gone, so their references must
    // not be used below.
    Load(SceneType::GameRoom, LoadSceneMode::Single, Online());
    Screen& developer = Load(SceneType::GuiEnvironment, LoadSceneMode::Additive);
    // Only the local binding is ruled out; a lookup can still go up to the room's controller.
    EXPECT_FALSE(developer.Context().HasLocalBinding<Foundation::Dialogs::IDialogsController>());
    EXPECT_NE(developer.FindComponent<Scenes::GuiEnvironment::GuiGameManager>(), nullptr);
}

TEST_F(Screens, ResumingARecordOpensAnOnlineRoomWithoutTimeoutForItsRoomAndMode) {
    Foundation::Startup::RecoveryRecord record;
    record.roomType = RoomType::Online;
    record.roomId = 31;
    record.roomMode = RoomMode::Plus;
    Screen& room = Load(SceneType::GameRoom, LoadSceneMode::Single,
                        Scenes::Installers::ResumeBindings(record));
    auto config = room.Context().Resolve<NormalRoomConfig>();
    EXPECT_EQ(config->RoomType, RoomType::Online);
    EXPECT_EQ(config->RoomId, 31);
    EXPECT_EQ(config->RoomMode, RoomMode::Plus);
    // The record carries no timeout, so the resumed room gets the NoTimeout value instead of a
    // limit like the 40 seconds used above.
    EXPECT_EQ(config->TimeoutDuration, NormalRoomConfig::NoTimeout);
    EXPECT_EQ(*room.Context().Resolve<RoomType>(), RoomType::Online);
    EXPECT_EQ(*room.Context().Resolve<RoomMode>(), RoomMode::Plus);
}

} // namespace
