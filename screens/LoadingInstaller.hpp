#pragma once
// The loading screen: the start-up's controller, its view and its dialogs; and the game room's
// bindings for resuming an interrupted match from it.

#include "foundation/startup/IStartupServer.hpp"
#include "platform/scene/SceneManager.hpp"

namespace Scenes::Installers {

Platform::Scene::ScreenDefinition LoadingScreen();

// NormalRoomConfig(Online, no timeout, the record's room, the record's mode) as the game room's
// configuration, with RoomType Online and the record's RoomMode.
Platform::DI::Installer ResumeBindings(const Foundation::Startup::RecoveryRecord& record);

} // namespace Scenes::Installers
