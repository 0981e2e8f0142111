#pragma once
// The rooms' part of the game-room screen, which screens/GameRoomInstaller composes after it
// has taken the room type from the caller's bindings (an offline classic room without them)
// and declared the room's signals:
//   InstallGameRoom  the room object by room type (the offline room for Offline and Tutorial,
//                    the commands buffer for Online and Pwf), the match's client agent and
//                    logger, and the waiting view's factory with the view for the room type;
//   BuildGameRoom    places the room's object and the waiting view's parent, which makes the
//                    view and hands it to the room.
// A room type outside -1..2 is an ArgumentOutOfRange: the screen does not start.

#include <memory>

#include "platform/di/Context.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/scene/Screen.hpp"

namespace Scenes::GameRoom {

// The templates the screen makes its room and waiting views from. The installer uses the
// shipped ones unless the context already holds these (a test, or a caller's bindings).
struct GameRoomTemplates {
    Platform::Scene::Template offlineGameRoom;
    Platform::Scene::Template normalMatchMakingView;
    Platform::Scene::Template pwfMatchMakingView;

    static GameRoomTemplates Default();
};

void InstallGameRoom(Platform::DI::Context& context);
void BuildGameRoom(Platform::Scene::Screen& screen);

} // namespace Scenes::GameRoom
