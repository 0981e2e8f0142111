/*
 * Keeps an online match's start command, ids and participants in the offline data container, so
 * that a room opened later can take the match up again. The methods hold no state of their own and
 * share the container's last-match entry. Reading can also delete: a record that fails the expiry
 * or room type check is gone afterwards.
 */
#include "rooms/online/RecoveryRecord.hpp"

#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/async/Log.hpp"

namespace Scenes::GameRoom {

using Foundation::Settings::ClientOfflineDataContainer;

bool RecoveryRecord::Exists() {
    return ClientOfflineDataContainer::LastMatchStartedData<RecoveryRoomData>().has_value();
}

void RecoveryRecord::Drop() { ClientOfflineDataContainer::DeleteLastMatchStartedData(true); }

// Without expiryMinutes no record counts as expired, and only the room type decides.
std::optional<RecoveryRoomData> RecoveryRecord::Resumable(Platform::Async::UtcTimePoint now,
                                                          std::optional<double> expiryMinutes) {
    auto record = ClientOfflineDataContainer::LastMatchStartedData<RecoveryRoomData>();
    if (!record) return std::nullopt;
    if ((expiryMinutes && record->IsExpired(now, *expiryMinutes)) ||
        record->roomType != RoomType::Online) {
        Drop();
        return std::nullopt;
    }
    // A record without a start command is refused but stays stored, so Exists() can be true while
    // this returns nothing.
    if (!record->startGameCommand) return std::nullopt;
    return record;
}

void RecoveryRecord::Save(const StartGameCommand& command, std::string matchId, int32_t roomId,
                          const GameRoomConfigBase* roomConfig,
                          std::vector<NetworkAdapter::Entities::MatchParticipant> participants,
                          Platform::Async::UtcTimePoint now) {
    RecoveryRoomData record;
    // The record gets its own command object, apart from the caller's.
    record.startGameCommand = std::make_shared<StartGameCommand>(command);
    record.matchId = std::move(matchId);
    record.roomId = roomId;
    record.roomType = roomConfig ? roomConfig->RoomType : RoomType::Online;
    record.roomMode = roomConfig ? roomConfig->RoomMode : RoomMode::Classic;
    record.participants = std::move(participants);
    record.startGameTime = now;
    try {
        ClientOfflineDataContainer::SetLastMatchStartedData(record);
    } catch (const std::exception& e) {
        Platform::Log::Warning("The recovery record was not written: {}", e.what());
    }
}

} // namespace Scenes::GameRoom
