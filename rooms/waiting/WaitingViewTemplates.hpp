#pragma once
// The look of the waiting views on the portrait screen: the top bar, the room's name and size,
// the seats around the centre, the countdown, the tips, the close button, the return-to-game
// panel and, for a friendly match, the join code with its share and quick-start buttons.

#include "platform/scene/SceneManager.hpp"

namespace Scenes::GameRoom {

// The most seats a room has, so the templates hold a token for each.
inline constexpr int MaxSeats = 6;

Platform::Scene::Template MakeMatchMakingViewTemplate();
Platform::Scene::Template MakePwfMatchMakingViewTemplate();

} // namespace Scenes::GameRoom
