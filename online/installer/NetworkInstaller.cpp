/*
 * Wires the network services together in the dependency context. The REST broker and the facade
 * are made during installation, and the other services come from factories that resolve what they
 * need when they run. Where a service keeps just a reference to its dependency, it is bound as a
 * shared pointer whose deleter owns both and releases the dependent one first. The event socket's
 * callbacks hold weak pointers instead, and one of them runs RenewEventSocketSession to log in
 * again after a refusal.
 */
#include "online/installer/NetworkInstaller.hpp"

#include <stdexcept>

#include "platform/async/Log.hpp"

namespace Network::Installers {

using Network::EventSocket::EventSocketServices;
using Network::Game::GameApi;
using NetworkAdapter::Brokers::NetworkHttpBrocker;
using Platform::Async::Task;

// Both arguments may be null, because the caller locks weak pointers that can have expired. No
// facade or login handler means false; no region means that the login runs with an unset region
// name.
Task<bool> RenewEventSocketSession(std::shared_ptr<GameApi> api,
                                   std::shared_ptr<SarvoGateway::IRegionDetection> region) {
    if (!api || !api->GetLoginHandler()) co_return false;
    auto before = api->UserInfo();
    // Copied before the login, which can replace the user info, so that the old and new tokens can
    // be compared at the end. A missing token counts as an empty string.
    const std::string rejected = before && before->token ? *before->token : std::string();
    // The refused token is dropped before the login starts, and it is passed by value so that the
    // handler knows which one was refused.
    api->GetLoginHandler()->InvalidateToken(rejected);
    NetworkAdapter::Json::Text regionName;
    if (region) regionName = region->Region();
    auto login = api->GetLoginHandler()->EnsureSession(false, api->Uuid(), regionName);
    co_await login;
    auto after = api->UserInfo();
    // Success is judged by the token and not by the login having returned. If "A" was refused,
    // ending with "A" or with no token gives false, and ending with "B" gives true. An exception
    // from the login passes on to the awaiting code.
    co_return after && after->token && !after->token->empty() && *after->token != rejected;
}

void NetworkInstaller::InstallBindings(Platform::DI::Context& context,
                                       NetworkInstallerOptions options) {
    // Init has to run first. The check stands before the first binding, so a failure leaves the
    // context unchanged.
    if (!_networkConfig) throw std::logic_error("NetworkInstaller needs the NetworkConfig");
    auto config = _networkConfig;

    // 1. The REST broker, made here.
    Platform::Net::Http::HttpClientOptions http;
    http.allowPlainHttp = config->AllowsPlainText();
    auto broker = std::make_shared<NetworkHttpBrocker>(http);
    // Set before the broker is bound, so that nobody can resolve one without its base address.
    broker->SetApiBasicUri(config->BaseUrl());
    context.BindInstance<NetworkHttpBrocker>(broker);

    // 2. The facade, made here with the configuration's values of this moment.
    auto gameApi = std::make_shared<GameApi>(*broker, config->Platform(), config->ClientVersion(),
                                             config->CatalogVersion(), options.device);
    // The facade refers to the broker: keep the broker alive as long as the facade.
    std::shared_ptr<GameApi> facade(gameApi.get(), [gameApi, broker](GameApi*) mutable {
        // The order matters: the facade refers to the broker, so it has to be gone before this
        // share of the broker is released. The lambda is mutable because reset changes its
        // captured copies.
        gameApi.reset();
        broker.reset();
    });
    context.BindInstance<GameApi>(facade);

    // 3. The friends API, on first request.
    context.BindSingle<Network::Game::Api::IPwfGameApi>([](Platform::DI::Context& c) {
        // The friends API refers to the facade, so its deleter holds the facade too, and through
        // the facade's own deleter the broker stays alive as well.
        auto api = c.Resolve<GameApi>();
        auto pwf = std::make_shared<Network::Game::Api::PwfApis::PwfGameApi>(*api);
        return std::shared_ptr<Network::Game::Api::IPwfGameApi>(pwf.get(),
                                                                [pwf, api](auto*) mutable {
                                                                    pwf.reset();
                                                                    api.reset();
                                                                });
    });

    // 5. The region detection, on first request.
    auto regionStore = options.regionStore;
    // The factory runs later, when the options parameter no longer exists, so it captures its own
    // copies of the store and the configuration pointer.
    context.BindSingle<SarvoGateway::IRegionDetection>(
        [config, regionStore](Platform::DI::Context&) {
            auto gate = std::make_shared<SarvoGateway::SarvoGateManager>(*config, regionStore);
            return std::shared_ptr<SarvoGateway::IRegionDetection>(gate.get(),
                                                                   [gate, config](auto*) mutable {
                                                                       // The manager was built on a reference to the
                                                                       // configuration and therefore goes first.
                                                                       gate.reset();
                                                                       config.reset();
                                                                   });
        });

    // 4. The event socket, on first request.
    context.BindSingle<EventSocketServices>([config, broker](Platform::DI::Context& c) {
        Network::EventSocket::EventSocketOptions socketOptions;
        // The callback lives inside the socket's options; a weak pointer there keeps the socket
        // from prolonging the broker's life. If the broker is gone, the socket gets null user
        // info.
        std::weak_ptr<NetworkHttpBrocker> weakBroker = broker;
        socketOptions.userInfo =
            [weakBroker]() -> std::shared_ptr<const NetworkAdapter::Entities::UserInfo> {
            auto b = weakBroker.lock();
            return b ? b->userInfo() : nullptr;
        };
        // Resolving here creates the region detection if nobody has asked for it yet. Just weak
        // pointers are kept, so the context has to hold the instances.
        std::weak_ptr<GameApi> api = c.Resolve<GameApi>();
        std::weak_ptr<SarvoGateway::IRegionDetection> region =
            c.Resolve<SarvoGateway::IRegionDetection>();
        // The pointers are locked when a renewal is asked for, not when the socket is made, so an
        // expired one arrives as null and is handled there.
        socketOptions.renewSession = [api, region]() {
            return RenewEventSocketSession(api.lock(), region.lock());
        };
        // Taken from the broker when the socket is made, so REST calls and the event socket share
        // the same TLS settings.
        socketOptions.tls = broker->HttpOptions().tls;
        return std::make_shared<EventSocketServices>(*config, std::move(socketOptions));
    });

    // 7. Matchmaking and the recovery's socket maker, one each for the run; their room sockets
    // use the broker's TLS settings and the session's token of each connection attempt.
    const std::string appVersion = options.device.appVersion;
    // Two factories share this function and call it when they run, so the room address and TLS
    // settings are read at that time. The app version alone was copied during installation.
    auto socketSettings = [config, broker, appVersion] {
        Network::Game::Matchmaking::RoomSocketSettings settings;
        settings.roomUri = config->RoomUri();
        settings.clientVersion = appVersion;
        settings.options.tls = broker->HttpOptions().tls;
        settings.options.allowPlainText = config->AllowsPlainText();
        return settings;
    };
    context.BindSingle<Network::Game::Matchmaking::MatchMaking>(
        [socketSettings](Platform::DI::Context& c) {
            // Takes the facade as a shared pointer and keeps it, so this service needs no deleter
            // of its own.
            return std::make_shared<Network::Game::Matchmaking::MatchMaking>(c.Resolve<GameApi>(),
                                                                             socketSettings());
        });
    context.BindSingle<Network::Game::Matchmaking::RoomRecoveryMatchCreator>(
        [socketSettings](Platform::DI::Context& c) {
            auto api = c.Resolve<GameApi>();
            auto creator = std::make_shared<Network::Game::Matchmaking::RoomRecoveryMatchCreator>(
                Network::Game::Matchmaking::MakeRoomSocketFactory(*api, socketSettings()));
            // The maker refers to the facade's broker: keep the facade alive with it.
            return std::shared_ptr<Network::Game::Matchmaking::RoomRecoveryMatchCreator>(
                creator.get(), [creator, api](auto*) mutable {
                    // The creator's socket factory holds a raw pointer to the broker, so the
                    // creator goes before the facade that keeps the broker alive.
                    creator.reset();
                    api.reset();
                });
        });

    // 6. The socket API, on first request, registered once with the one event socket.
    context.BindSingle<Network::Socket::IServerServices>([](Platform::DI::Context& c) {
        auto socket = c.Resolve<EventSocketServices>();
        auto services = std::make_shared<Network::Socket::ServerServices>(*socket);
        return std::shared_ptr<Network::Socket::IServerServices>(services.get(),
                                                                 [services, socket](auto*) mutable {
                                                                     // The services were built on a reference to the
                                                                     // socket, so they are released before it.
                                                                     services.reset();
                                                                     socket.reset();
                                                                 });
    });
}

} // namespace Network::Installers
