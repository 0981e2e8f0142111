#pragma once
// Raised when an online room goes back to the main menu, before it refreshes the room list and
// loads the menu; the performance handler listens (the end-of-game panel, the log back on). A
// static hub, so the listener needs no reference to the room: listeners add themselves while
// they live and remove themselves when destroyed.

#include "platform/core/Event.hpp"

namespace Foundation::SceneControl {

struct PlayerExitHub {
    static Platform::Core::Event<>& OnPlayerExit() {
        static Platform::Core::Event<> event;
        return event;
    }
};

} // namespace Foundation::SceneControl
