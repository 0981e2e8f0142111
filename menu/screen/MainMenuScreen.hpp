#pragma once
// The main menu screen as its folder composes it: InstallMainMenu binds the menu's services
// (the room catalog's factory, the prompt queue and the menu event, the advert manager, the
// in-menu tutorial's variant) and BuildMainMenu places the view (the pages with the main page,
// the top bar, the bottom bar) and the controller. The screen's installer file calls them.

#include "platform/di/Context.hpp"
#include "platform/scene/Screen.hpp"

namespace Scenes::MainMenu {

void InstallMainMenu(Platform::DI::Context& context);
void BuildMainMenu(Platform::Scene::Screen& screen);

} // namespace Scenes::MainMenu
