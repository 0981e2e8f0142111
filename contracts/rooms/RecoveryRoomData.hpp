#pragma once
// The recovery record of an interrupted match. It is the device settings' record (the loading
// screen reads it too, below the screens); the rooms reach it here under their own name.

#include "foundation/settings/RecoveryRoomData.hpp"

namespace Scenes::GameRoom {

using RecoveryRoomData = Foundation::Settings::RecoveryRoomData;

} // namespace Scenes::GameRoom
