#pragma once
// The tutorial's content: the scripted games and the in-menu pages of both variants. The
// containers live for the whole run (the index of the game to play survives the change of
// screens), one pair per variant.

#include <memory>

#include "tutorial/game/TutorialScenarios.hpp"

namespace Tutorial::Content {

// The four scripted games: the first actions, a challenge and a block, the exchange and the
// Contessa, and a short game to its end.
std::vector<TutorialScenario> Scenarios();
// The New variant's three pages (the last one plays the game to its end) and the Old
// variant's eight (each game after the pages that introduce it).
std::vector<InMenuGameTutorialScenario> NewInMenuPages();
std::vector<InMenuGameTutorialScenario> OldInMenuPages();

// The run's containers of a variant (0 Old, 1 New).
std::shared_ptr<TutorialScenarioContainer> InGame(int32_t variant);
std::shared_ptr<InMenuGameTutorialScenarioContainer> InMenu(int32_t variant);
std::shared_ptr<SettingsTutorialHandlerDataContainer> ReplayStep();

} // namespace Tutorial::Content
