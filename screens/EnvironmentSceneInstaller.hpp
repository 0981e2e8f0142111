#pragma once
// The table screen, added to the game room when a match starts: its context hangs below the
// game room's, so the room type and mode, the room's signals and the match the room binds
// (contracts/rooms/TableBindings.hpp) resolve through it.

#include "platform/scene/SceneManager.hpp"

namespace Scenes::Installers {

Platform::Scene::ScreenDefinition EnvironmentScreen();

} // namespace Scenes::Installers
