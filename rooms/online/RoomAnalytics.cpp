/*
 * Builds analytics events and fires them on the signal bus, with a suffix telling catalog rooms,
 * friendly matches and other configurations apart.
 */
#include "rooms/online/RoomAnalytics.hpp"

#include <fmt/format.h>

#include "contracts/rooms/NormalRoomConfig.hpp"
#include "contracts/rooms/PwfRoomConfig.hpp"

namespace Scenes::GameRoom {

using Foundation::Analytics::AnalyticsBaseEventModel;

// RoomId 12 gives "Online_12"; a missing or unknown configuration gives plain "Online".
std::string RoomAnalytics::ConfigText() const {
    if (auto normal = std::dynamic_pointer_cast<NormalRoomConfig>(_roomConfig))
        return fmt::format("Online_{}", normal->RoomId);
    if (auto pwf = std::dynamic_pointer_cast<PwfRoomConfig>(_roomConfig))
        return fmt::format("Pwf_{}", pwf->MatchConfig.RoomDto.id);
    return "Online";
}

void RoomAnalytics::Fire(Foundation::Analytics::AnalyticsEventType type, bool withConfig,
                         std::shared_ptr<AnalyticsBaseEventModel> model) {
    if (!_signalBus) return;
    // The type matters only when no model is given. A given model is changed itself, not copied,
    // when the suffix is added.
    if (!model) model = std::make_shared<AnalyticsBaseEventModel>(type);
    if (withConfig) model->AddPostfixToEventName(ConfigText());
    Foundation::Analytics::FireEvent(*_signalBus, model);
}

} // namespace Scenes::GameRoom
