#pragma once
// Until the menu's room carousel offers it, the menu screen's way into an offline match: one
// button that opens the game room as the carousel's offline room (room id -1) does.

#include "platform/scene/Screen.hpp"

namespace Scenes::GameRoom {

void AddOfflineMatchButton(Platform::Scene::Screen& menu);

} // namespace Scenes::GameRoom
