#include "screens/GameRoomInstaller.hpp"

#include "contracts/rooms/NormalRoomConfig.hpp"
#include "contracts/rooms/RoomSignals.hpp"
#include "foundation/dialogs/DialogTemplates.hpp"
#include "rooms/screen/GameRoomScreen.hpp"

namespace Scenes::Installers {

namespace {

using namespace Scenes::GameRoom;
using Platform::DI::Context;
using Platform::Scene::Screen;

// Opened without bindings (on its own): an offline classic room, with its configuration as
// NormalRoomConfig only.
void SetRoomType(Context& context) {
    if (context.HasBinding<RoomType>()) return;
    context.BindInstance(std::make_shared<RoomType>(RoomType::Offline));
    context.BindInstance(
        std::make_shared<NormalRoomConfig>(RoomType::Offline, NormalRoomConfig::NoTimeout,
                                           NormalRoomConfig::NoRoomId, RoomMode::Classic));
    context.BindInstance(std::make_shared<RoomMode>(RoomMode::Classic));
}

// One hook per folder: each holds that folder's one call.

// rooms/: the room object by room type, the online commands handler, the client game agent and
// logger, the waiting view and its factory.
void InstallGameRoom(Context& context) { Scenes::GameRoom::InstallGameRoom(context); }
// rooms/: the room's objects (the waiting view's parent).
void BuildGameRoom(Screen& screen) { Scenes::GameRoom::BuildGameRoom(screen); }

void InstallBindings(Context& context) {
    SetRoomType(context);
    DeclareRoomSignals(*context.Resolve<Platform::DI::SignalBus>());
    InstallGameRoom(context);
}

void Build(Screen& screen) {
    BuildGameRoom(screen);
    Foundation::Dialogs::AddDialogLayer(screen.Root(), screen.Context());
}

} // namespace

Platform::Scene::ScreenDefinition GameRoomScreen() { return {"GameRoom", InstallBindings, Build}; }

} // namespace Scenes::Installers
