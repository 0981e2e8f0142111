#pragma once
// The server steps of the start-up, as the loading screen needs them. The sequence itself
// (order, slider, dialogs, failures, recovery decisions) lives in LoadingSceneController; an
// implementation of this interface only talks to the server and the stored records that belong
// to other screens. GameApiStartupServer (over the account service, the REST API and the event
// socket) is the app's; tests use the loopback server through it or a scripted one.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/analytics/Analytics.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/async/GameClock.hpp"
#include "platform/async/Task.hpp"
#include "platform/core/Event.hpp"
#include "platform/di/Context.hpp"
#include "rules/room/RoomMode.hpp"
#include "wire/config/NetworkConfig.hpp"
#include "wire/records/InitDataRecords.hpp"

namespace Foundation::Startup {

// What the start-up reads of the stored record of the match the player was in
// ("LastMatchStartedData"): enough to ask, to resume and to tell its age.
struct RecoveryRecord {
    using Kind = Scenes::GameRoom::RoomType;
    Kind roomType = Kind::Online;
    int32_t roomId = 0;
    Scenes::GameRoom::RoomMode roomMode = Scenes::GameRoom::RoomMode::Classic;
    Platform::Async::UtcTimePoint startGameTime{};
};

class IStartupServer {
public:
    virtual ~IStartupServer() = default;

    // Region check and save; false fails the step.
    virtual Platform::Async::Task<bool> CheckAndSaveRegion() = 0;
    // The broker's base address and the game centre and room addresses.
    virtual void SetServerAddresses(const Network::NetworkConfig& config) = 0;
    // The login; false fails the step.
    virtual Platform::Async::Task<bool> Login(bool forceLogin, const std::string& deviceId) = 0;
    virtual Platform::Async::Task<void> UpdateServerTime() = 0;
    // None when the server gave no answer.
    virtual Platform::Async::Task<std::optional<NetworkAdapter::Entities::GameInitDataVM>>
    GetGameInitData(const std::string& deviceId, const std::string& language) = 0;

    virtual bool IsEventSocketConnected() const = 0;
    // Starts the event socket and completes at its first connection (or fails); stops when
    // `token` is cancelled.
    virtual Platform::Async::Task<void>
    ConnectEventSocket(Platform::Async::CancellationToken token) = 0;
    // Raised with the close reason when the server stops the event socket for good
    // ("UNAUTHORIZED" after the one renewal, "DUPLICATE", "FORCE-CLOSE"); none without one.
    virtual Platform::Core::Event<std::string>* EventSocketStopped() { return nullptr; }
    // None for an answer that carries an error.
    virtual Platform::Async::Task<std::optional<std::vector<NetworkAdapter::Entities::RoomsDTO>>>
    GetMatches(int timeoutMs) = 0;
    // Asks for the preset chat packages with the stored version and stores the answer as the
    // chat panel expects it (a stored non-empty list survives an empty or failed answer).
    virtual Platform::Async::Task<void> UpdatePresetChat(int timeoutMs) = 0;
    virtual Platform::Async::Task<
        std::optional<std::vector<NetworkAdapter::Entities::StoreItemDto>>>
    GetShopItems(int timeoutMs) = 0;
    // True only for an answer without error that says the match still runs.
    virtual Platform::Async::Task<bool> CheckRoomRecovery(int timeoutMs) = 0;

    virtual std::optional<RecoveryRecord> ReadRecoveryRecord() = 0;
    // Deletes the record, with the liked-players list when asked.
    virtual void DeleteRecoveryRecord(bool withLikedPlayers) = 0;
    // The bindings the game room needs to resume `record` (room config, room type and mode).
    virtual Platform::DI::Installer ResumeBindings(const RecoveryRecord& record) = 0;

    // Reports the install attribution; true when the server accepted it.
    virtual Platform::Async::Task<bool> SetCampaignStatus(const Analytics::TrackerData& data) = 0;
};

} // namespace Foundation::Startup
