#pragma once
// What every caller binds into the game-room screen's context when it opens it: the room's
// configuration as GameRoomConfigBase (a NormalRoomConfig also as itself), its RoomType and its
// RoomMode. The main page, the friendly-match presenters, the tutorial and the loading screen's
// resumption all open the room this way.

#include <memory>

#include "contracts/rooms/GameRoomConfigBase.hpp"
#include "contracts/rooms/NormalRoomConfig.hpp"
#include "platform/di/Context.hpp"

namespace Scenes::GameRoom {

inline Platform::DI::Installer GameRoomBindings(std::shared_ptr<GameRoomConfigBase> config) {
    return [config](Platform::DI::Context& context) {
        context.BindInstance<GameRoomConfigBase>(config);
        if (auto normal = std::dynamic_pointer_cast<NormalRoomConfig>(config))
            context.BindInstance<NormalRoomConfig>(normal);
        context.BindInstance<RoomType>(std::make_shared<RoomType>(config->RoomType));
        context.BindInstance<RoomMode>(std::make_shared<RoomMode>(config->RoomMode));
    };
}

} // namespace Scenes::GameRoom
