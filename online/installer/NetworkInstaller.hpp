#pragma once
// Binds the network services into the project context, each one instance for the whole run:
// the REST broker, the REST facade, the friends API, the event socket, the region detection
// the socket API, matchmaking and the recovery's room-socket maker. Every screen that asks for one
// receives the same instance.

#include <memory>

#include "api/facade/GameApi.hpp"
#include "api/facade/PwfGameApi.hpp"
#include "api/region/RegionDetection.hpp"
#include "online/matchmaking/MatchMaking.hpp"
#include "platform/di/Context.hpp"
#include "realtime/event/EventSocketServices.hpp"
#include "realtime/socketapi/ServerServices.hpp"
#include "wire/config/NetworkConfig.hpp"

namespace Network::Installers {

struct NetworkInstallerOptions {
    // The device and app facts the facade sends.
    Network::Game::GameApiPlatform device;
    // Where the stored region lives ("RegionData" of the device settings).
    SarvoGateway::RegionStore regionStore;
};

class NetworkInstaller {
public:
    // The build's configuration, bound before the installer runs.
    void Init(std::shared_ptr<Network::NetworkConfig> networkConfig) {
        _networkConfig = std::move(networkConfig);
    }
    void InstallBindings(Platform::DI::Context& context, NetworkInstallerOptions options = {});

private:
    std::shared_ptr<Network::NetworkConfig> _networkConfig;
};

// Renews the game-server session after the event socket was refused: the rejected token is
// dropped and one login runs; true when a new token is in place.
Platform::Async::Task<bool>
RenewEventSocketSession(std::shared_ptr<Network::Game::GameApi> api,
                        std::shared_ptr<SarvoGateway::IRegionDetection> region);

} // namespace Network::Installers
