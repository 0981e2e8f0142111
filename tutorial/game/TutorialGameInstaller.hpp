#pragma once
// The tutorial's part of the table screen. InstallTutorial binds the pointing hand for every
// room and, in Tutorial rooms, the in-game controller (with the tutorial's dialogs on the
// screen's factory), the highlighter that raises the scripted controls above the messages, and
// the tutorial's templates of the announcement view, the action bar and the card panel.

#include "platform/di/Context.hpp"
#include "rules/room/RoomMode.hpp"

namespace Tutorial {

void InstallTutorial(Platform::DI::Context& context, Scenes::GameRoom::RoomType roomType);

} // namespace Tutorial
