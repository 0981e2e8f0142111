#pragma once
// The start-up's server steps over the real network pieces: the region gateway, the REST
// broker and GameApi (login, init data, campaign), the server clock, and the event socket with
// the socket API (rooms, chat packages, shop items, recovery check).

#include <memory>

#include "api/facade/GameApi.hpp"
#include "api/region/RegionDetection.hpp"
#include "api/rest/NetworkHttpBrocker.hpp"
#include "foundation/startup/IStartupServer.hpp"
#include "foundation/time/TimeHandler.hpp"
#include "realtime/event/EventSocketServices.hpp"
#include "realtime/socketapi/ServerServices.hpp"

namespace Foundation::Startup {

class GameApiStartupServer final : public IStartupServer {
public:
    struct Parts {
        Network::Game::GameApi* gameApi = nullptr;
        NetworkAdapter::Brokers::NetworkHttpBrocker* broker = nullptr;
        SarvoGateway::IRegionDetection* region = nullptr;
        Network::EventSocket::EventSocketServices* eventSocket = nullptr;
        Network::Socket::IServerServices* serverServices = nullptr;
        Time::TimeHandler* timeHandler = nullptr;
        Network::Game::ILanguageSource* language = nullptr;
    };
    explicit GameApiStartupServer(Parts parts) : _p(parts) {}

    Platform::Async::Task<bool> CheckAndSaveRegion() override;
    void SetServerAddresses(const Network::NetworkConfig& config) override;
    Platform::Async::Task<bool> Login(bool forceLogin, const std::string& deviceId) override;
    Platform::Async::Task<void> UpdateServerTime() override;
    Platform::Async::Task<std::optional<NetworkAdapter::Entities::GameInitDataVM>>
    GetGameInitData(const std::string& deviceId, const std::string& language) override;
    bool IsEventSocketConnected() const override;
    Platform::Async::Task<void>
    ConnectEventSocket(Platform::Async::CancellationToken token) override;
    Platform::Async::Task<std::optional<std::vector<NetworkAdapter::Entities::RoomsDTO>>>
    GetMatches(int timeoutMs) override;
    Platform::Async::Task<void> UpdatePresetChat(int timeoutMs) override;
    Platform::Async::Task<std::optional<std::vector<NetworkAdapter::Entities::StoreItemDto>>>
    GetShopItems(int timeoutMs) override;
    Platform::Async::Task<bool> CheckRoomRecovery(int timeoutMs) override;
    // The recovery record belongs to the rooms screen, which does not exist yet: none is read.
    std::optional<RecoveryRecord> ReadRecoveryRecord() override { return std::nullopt; }
    void DeleteRecoveryRecord(bool withLikedPlayers) override;
    Platform::DI::Installer ResumeBindings(const RecoveryRecord&) override { return {}; }
    Platform::Async::Task<bool> SetCampaignStatus(const Analytics::TrackerData& data) override;

private:
    Parts _p;
};

} // namespace Foundation::Startup
