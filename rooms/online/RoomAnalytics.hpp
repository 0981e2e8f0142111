#pragma once
// The online room's analytics events, fired on the signal bus; the room's own events carry
// the text form of its configuration after their name.

#include <memory>
#include <string>

#include "contracts/rooms/GameRoomConfigBase.hpp"
#include "foundation/analytics/Analytics.hpp"
#include "platform/di/SignalBus.hpp"

namespace Scenes::GameRoom {

class RoomAnalytics {
public:
    RoomAnalytics(std::shared_ptr<Platform::DI::SignalBus> signalBus,
                  std::shared_ptr<GameRoomConfigBase> roomConfig)
        : _signalBus(std::move(signalBus)), _roomConfig(std::move(roomConfig)) {}

    void Fire(Foundation::Analytics::AnalyticsEventType type, bool withConfig,
              std::shared_ptr<Foundation::Analytics::AnalyticsBaseEventModel> model = nullptr);
    std::string ConfigText() const;

private:
    std::shared_ptr<Platform::DI::SignalBus> _signalBus;
    std::shared_ptr<GameRoomConfigBase> _roomConfig;
};

} // namespace Scenes::GameRoom
