#pragma once
// Pieces of walks that both roads take: the menu's pages and what their buttons open, the side
// menu and its dialogs, and the language switched in the settings.

#include <string>

#include "foundation/scenes/SceneType.hpp"
#include "tests/tour/TourRun.hpp"

namespace Tour {

inline const std::string kMain = "MainMenu/Pages/PageRoot/MainPage/";
inline const std::string kDialog = "MainMenu/Dialogs/Container/Dialog/SafeArea/";

bool Showing(TourRun& run, Foundation::SceneControl::SceneType type);
// From the start to the menu at rest (its prompts answered).
void ToTheMenu(TourRun& run);
// The room card in the middle of the carousel.
std::string CentredCard(TourRun& run);
// Closes every dialog the menu shows on its own at its start (prompts of its queue).
void AnswerPrompts(TourRun& run);
// The main page, what its buttons open, the shop and the friends page.
void MenuPages(TourRun& run);
// The daily reward's card game played to its win.
void DailyRewardGame(TourRun& run);
// Every buy button of the shop page, and what it opens.
void ShopItems(TourRun& run);
// The side menu and every dialog its rows open.
void SideMenuDialogs(TourRun& run);
// The settings: the language switched to the other one, then the menu again in it.
void SwitchLanguage(TourRun& run);

} // namespace Tour
