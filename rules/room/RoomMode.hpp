#pragma once
// What kind of room a match is played in, and its rule set. Only Plus rooms offer Anarchize.

#include <cstdint>

namespace Scenes::GameRoom {

enum class RoomType : int32_t { Offline = -1, Online = 0, Tutorial = 1, Pwf = 2 };

enum class RoomMode : int32_t { None = -1, Classic = 0, Plus = 1 };

} // namespace Scenes::GameRoom
