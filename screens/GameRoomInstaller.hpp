#pragma once
// The game-room screen: it takes the room's configuration from the caller's bindings
// (contracts/rooms/GameRoomBindings.hpp), declares the room's signals and binds its room
// object, waiting view and dialogs. The table screens are added to it and resolve through its
// context.

#include "platform/scene/SceneManager.hpp"

namespace Scenes::Installers {

Platform::Scene::ScreenDefinition GameRoomScreen();

} // namespace Scenes::Installers
