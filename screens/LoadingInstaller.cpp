/*
 * Composes the loading screen from the start-up's own install and build functions, and turns a
 * recovery record into bindings for the game room.
 */
#include "screens/LoadingInstaller.hpp"

#include "contracts/rooms/GameRoomBindings.hpp"
#include "foundation/startup/LoadingScreen.hpp"

namespace Scenes::Installers {

Platform::Scene::ScreenDefinition LoadingScreen() {
    // Both functions are passed uncalled, so nothing is bound here.
    return {"Loading", Foundation::Startup::InstallLoading, Foundation::Startup::BuildLoading};
}

Platform::DI::Installer ResumeBindings(const Foundation::Startup::RecoveryRecord& record) {
    using namespace Scenes::GameRoom;
    return GameRoomBindings(std::make_shared<NormalRoomConfig>(
        RoomType::Online, NormalRoomConfig::NoTimeout, record.roomId, record.roomMode));
}

} // namespace Scenes::Installers
