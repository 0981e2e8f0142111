#pragma once
// The look of the action bar and its sub-bars on the portrait screen (1080 design units wide):
// the hand, coins and header in the upper strip; below it, seen only while the seat's lower
// panel is raised, the sub-bars, every button at least 104 units high and every label at the
// readable size.

#include <functional>
#include <memory>

#include "platform/scene/SceneManager.hpp"
#include "table/cards/CardVisuals.hpp"

namespace Scenes::Environment::LocalPlayer {

// The height of the upper strip and of the sub-bars' band below it.
inline constexpr float kActionBarStrip = 420;
inline constexpr float kSubBarBand = 340;

class ActionBar;
// `addBar` adds the bar component (the tutorial's bar); none adds the plain bar.
Platform::Scene::Template
MakeActionBarTemplate(std::function<ActionBar&(Platform::Scene::Node&)> addBar = {});
// A per-character block button ("I have the ...").
Platform::Scene::Template MakeCounterActionButtonTemplate();

} // namespace Scenes::Environment::LocalPlayer
