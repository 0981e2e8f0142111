#pragma once
// The main menu's view: the background, the three pages between their hidden places (the
// shop and the friends page named only, for their own parts to fill), the main page with its
// profile bar, carousel, leaderboard button and float-button places, the top bar and the
// bottom bar. No logic: it hands the controller the widgets it drives.

#include "menu/floatbuttons/FloatButtonsController.hpp"
#include "menu/screen/MainMenuController.hpp"
#include "platform/scene/Node.hpp"

namespace Scenes::MainMenu {

struct MainMenuView {
    MainMenuWidgets widgets;
    Platform::Scene::ComponentRef<FloatButtons::FloatButtonsController> floatButtons;
};

// Builds the view under `root`; `rtl` mirrors the pages' hidden places with the bottom bar.
MainMenuView BuildMainMenuView(Platform::Scene::Node& root, bool rtl);

} // namespace Scenes::MainMenu
