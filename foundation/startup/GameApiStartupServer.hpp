#pragma once
// The start-up's server steps over the real network pieces: the region gateway, the REST
// broker and GameApi (login, init data, campaign), the server clock, and the event socket with
// the socket API (rooms, chat packages, shop items, recovery check).

#include <functional>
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
        // The game room's bindings for a record (the screens' composition).
        std::function<Platform::DI::Installer(const RecoveryRecord&)> resumeBindings;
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
    Platform::Core::Event<std::string>* EventSocketStopped() override {
        return &_p.eventSocket->OnStopped;
    }
    Platform::Async::Task<std::optional<std::vector<NetworkAdapter::Entities::RoomsDTO>>>
    GetMatches(int timeoutMs) override;
    Platform::Async::Task<void> UpdatePresetChat(int timeoutMs) override;
    Platform::Async::Task<std::optional<std::vector<NetworkAdapter::Entities::StoreItemDto>>>
    GetShopItems(int timeoutMs) override;
    Platform::Async::Task<bool> CheckRoomRecovery(int timeoutMs) override;
    // The stored record of the device settings (LastMatchStartedData).
    std::optional<RecoveryRecord> ReadRecoveryRecord() override;
    void DeleteRecoveryRecord(bool withLikedPlayers) override;
    Platform::DI::Installer ResumeBindings(const RecoveryRecord& record) override {
        return _p.resumeBindings ? _p.resumeBindings(record) : Platform::DI::Installer{};
    }
    Platform::Async::Task<bool> SetCampaignStatus(const Analytics::TrackerData& data) override;

private:
    Parts _p;
};

} // namespace Foundation::Startup
