#pragma once
// The developer table, added to the game room instead of the table when the game configuration
// asks for it: the same match drawn with the debug GUI, without artwork or dialogs.

#include "platform/scene/SceneManager.hpp"

namespace Scenes::Installers {

Platform::Scene::ScreenDefinition GuiEnvironmentScreen();

} // namespace Scenes::Installers
