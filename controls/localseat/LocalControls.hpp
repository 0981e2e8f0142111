#pragma once
// The local controls' part of the table screen: the local seat (its template and its decision
// handler, the seat itself with its action bar), the card toggles' pool, the target bar's token
// and the block buttons' factory. The table screen's installer calls it before the table's.

#include "platform/di/Context.hpp"
#include "rules/room/RoomMode.hpp"

namespace Scenes::Environment::LocalPlayer {

void InstallLocalControls(Platform::DI::Context& context, Scenes::GameRoom::RoomType roomType);

} // namespace Scenes::Environment::LocalPlayer
