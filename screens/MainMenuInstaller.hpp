#pragma once
// The main menu screen, built anew at every load: the menu's services, its dialogs, the in-menu
// tutorial, the float buttons and the friends page, each bound by its own folder.

#include "platform/scene/SceneManager.hpp"

namespace Scenes::Installers {

Platform::Scene::ScreenDefinition MainMenuScreen();

} // namespace Scenes::Installers
