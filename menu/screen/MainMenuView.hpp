#pragma once
// The main menu's view: the background, the three pages between their hidden places (the
// shop and the friends page named only, for their own parts to fill), the main page with its
// profile bar, carousel, leaderboard button and float-button places, the top bar and the
// bottom bar. No logic: it hands the controller the widgets it drives.

#include "foundation/notice/UiNoticeCenter.hpp"
#include "menu/floatbuttons/FloatButtonsController.hpp"
#include "menu/screen/MainMenuController.hpp"
#include "platform/scene/Node.hpp"

namespace Scenes::MainMenu {

struct MainMenuView {
    MainMenuWidgets widgets;
    Platform::Scene::ComponentRef<FloatButtons::FloatButtonsController> floatButtons;
};

// Builds the view under `root`; the pages' hidden places mirror with the bottom bar in a
// right-to-left language.
// The badges (friendly invitations on the friends page's toggle, news and messages on the side
// menu's button) join `badges`' groups.
MainMenuView BuildMainMenuView(Platform::Scene::Node& root,
                               std::shared_ptr<Foundation::Notice::IUiNoticeGroupsManager> badges);

} // namespace Scenes::MainMenu
