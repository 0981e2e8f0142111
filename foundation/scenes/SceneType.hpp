#pragma once
// The app's screens; the value is the screen's number in the build's list of screens.

#include <cstdint>

namespace Foundation::SceneControl {

enum class SceneType : int32_t {
    Loading = 0,
    MainMenu = 1,
    GameRoom = 2,
    GuiEnvironment = 3,
    Environment = 4
};

} // namespace Foundation::SceneControl
