/*
 * Installs the network services into a fresh project context, with both local URLs on the loopback
 * server, and resolves them twice to show that each stays one instance. The event socket must
 * share its message receiver with the server services, or replies would not reach the caller. The
 * user goes to the REST broker before the socket starts, because the connection takes its token
 * from there. A language change then makes the full round trip.
 */
#include "tests/realtime/event/EventTestFixture.hpp"

#include "online/installer/NetworkInstaller.hpp"

namespace EventTests {
namespace {

using Network::Installers::NetworkInstaller;

TEST_F(EventFixture, TheInstallerBindsOneInstanceOfEachServiceForTheRun) {
    auto config = std::make_shared<Network::NetworkConfig>();
    config->SetServerType(Network::ServerType::Local);
    config->SetLocalUrls({server.BaseUrl(), server.BaseUrl()});
    config->SetPlatformData("linux", 7, 3);
    auto context = Platform::DI::Context::CreateProject();
    NetworkInstaller installer;
    installer.Init(config);
    installer.InstallBindings(*context);

    auto first = context->Resolve<Network::Socket::IServerServices>();
    auto second = context->Resolve<Network::Socket::IServerServices>();
    EXPECT_EQ(first, second);
    auto eventSocket = context->Resolve<EventSocketServices>();
    EXPECT_EQ(eventSocket, context->Resolve<EventSocketServices>());
    EXPECT_EQ(eventSocket->SocketMessageReceiver(),
              dynamic_cast<Network::EventSocket::ISocketMessageReceived*>(first.get()));
    EXPECT_EQ(context->Resolve<Network::Game::GameApi>(),
              context->Resolve<Network::Game::GameApi>());
    EXPECT_EQ(context->Resolve<Network::Game::Api::IPwfGameApi>(),
              context->Resolve<Network::Game::Api::IPwfGameApi>());
    auto region = context->Resolve<SarvoGateway::IRegionDetection>();
    EXPECT_FALSE(region->IsInParadise());
    // Dropping the four letters of "http" keeps the "://" and the address, so the "ws" in front
    // gives a socket URL on the same host and port.
    EXPECT_EQ(eventSocket->Url(), "ws" + server.BaseUrl().substr(4) + "/core/ws/event");

    // The bound socket connects with the session the REST broker holds.
    auto broker = context->Resolve<NetworkAdapter::Brokers::NetworkHttpBrocker>();
    broker->SetUserInfoExternaly(user);
    eventSocket->StartSocket();
    auto connected = eventSocket->WaitForConnection();
    ASSERT_TRUE(RunUntil([&] { return connected.IsCompleted(); }));
    connected.GetResult();
    // The client can finish connecting before the server side has counted it, so this is waited
    // for separately before the headers are read.
    ASSERT_TRUE(RunUntil([&] { return events->ConnectionsOpened() == 1; }));
    EXPECT_EQ(events->Upgrades().at(0).Header("Authorization"), "Bearer tok-1");
    events->SetReply(2, ApiReply::Data("{\"Respond\":true}"));
    auto call = first->ChangeLanguage("english", 10000);
    ASSERT_TRUE(RunUntil([&] { return call.IsCompleted(); }));
    EXPECT_TRUE(call.GetResult().Data.Respond);
    // The socket is closed while the context that made it still exists.
    eventSocket->Dispose();
    context->Dispose();
}

} // namespace
} // namespace EventTests
