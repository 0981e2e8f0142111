#pragma once
// The online room raises the player-exit hub when it goes back to the menu (BackToMenu). The hub
// lives with the screen switching, low enough for the performance handler that listens.

#include "foundation/scenes/PlayerExitHub.hpp"

namespace Scenes::GameRoom {

inline Platform::Core::Event<>& OnPlayerExit() {
    return Foundation::SceneControl::PlayerExitHub::OnPlayerExit();
}

} // namespace Scenes::GameRoom
