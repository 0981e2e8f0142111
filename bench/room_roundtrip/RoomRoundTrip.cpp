// Round trip of one room command over loopback: through the room session protocol (numbered
// R packet, raw DEFLATE, the fake server's session, echoed back, ordered and delivered), and
// a plain Beast web-socket echo of the same deflated bytes in the same run. Prints the ratio.

#include <benchmark/benchmark.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <cstdio>

#include "platform/async/MainLoop.hpp"
#include "realtime/session/RoomSocketServices.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/room/RoomServer.hpp"

namespace {
using namespace std::chrono_literals;
using namespace Testing::FakeServer;

const std::string kCommand = R"({
  "$type": "ClientEventCommand",
  "Seat": 2,
  "Event": {
    "$type": "ChallengeDecision",
    "Target": 1,
    "Claimed": 3,
    "Accepted": true,
    "Delay": 1.5
  },
  "Sent": "2026-01-01T00:00:00Z"
})";

double g_roomNs = 0;
double g_rawNs = 0;

class Echo final : public IWebSocketHandler {
public:
    void OnOpen(const std::shared_ptr<WebSocketConnection>&) override {}
    void OnMessage(const std::shared_ptr<WebSocketConnection>& connection,
                   const WebSocketMessage& message) override {
        connection->SendFrames(message.payload, message.binary, {});
    }
};

void BM_RoomCommandRoundTrip(benchmark::State& state) {
    Platform::Async::MainLoop loop;
    FakeServer server;
    auto rooms = std::make_shared<Room::RoomServer>();
    rooms->AddMatch("bench");
    rooms->AddUser("token", "user");
    rooms->SetRelay(false);
    rooms->SetEcho(true);
    rooms->SetRecording(false);
    rooms->Install(server);
    server.Start();
    auto client = NetworkAdapter::Services::RoomSocketServices::Create(
        [] { return "token"; }, server.BaseUrl() + "/core/ws/room/bench", "bench", {{}, true});
    size_t received = 0;
    bool connected = false;
    client->OnConnect = [&] { connected = true; };
    client->OnMessage = [&](const std::string&, bool) { ++received; };
    client->Init();
    if (!loop.RunUntil([&] { return connected; }, 10s)) {
        state.SkipWithError("no connection");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    size_t done = 0;
    for (auto _ : state) {
        client->Send(kCommand, true);
        const size_t want = ++done;
        loop.RunUntil([&] { return received >= want; }, 10s);
    }
    g_roomNs =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(done);
    client->ForceClose();
    client->Dispose();
    loop.Poll();
    server.Stop();
}

// The baseline: Beast's own async client on the same main loop, pumped the same way.
void BM_RawBeastEchoRoundTrip(benchmark::State& state) {
    namespace beast = boost::beast;
    namespace asio = boost::asio;
    Platform::Async::MainLoop loop;
    FakeServer server;
    server.AddWebSocket("/echo", std::make_shared<Echo>());
    server.Start();
    beast::websocket::stream<asio::ip::tcp::socket> ws(loop.IoContext());
    ws.next_layer().connect({asio::ip::make_address("127.0.0.1"), server.Port()});
    ws.next_layer().set_option(asio::ip::tcp::no_delay(true));
    ws.set_option(beast::websocket::stream_base::decorator(
        [](beast::websocket::request_type& r) { r.set("Compressed", "true"); }));
    ws.handshake("127.0.0.1", "/echo");
    ws.binary(true);
    // The same bytes the room client sends: the deflated R packet.
    const auto bytes = DeflateRaw("R1;0;" + kCommand);
    beast::flat_buffer buffer;
    const auto start = std::chrono::steady_clock::now();
    size_t done = 0;
    for (auto _ : state) {
        bool echoed = false;
        ws.async_write(asio::buffer(bytes), [](const boost::system::error_code&, size_t) {});
        buffer.clear();
        ws.async_read(buffer, [&](const boost::system::error_code&, size_t) { echoed = true; });
        loop.RunUntil([&] { return echoed; }, 10s);
        ++done;
    }
    g_rawNs =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(done);
    ws.close(beast::websocket::close_code::normal);
    server.Stop();
}

BENCHMARK(BM_RoomCommandRoundTrip)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_RawBeastEchoRoundTrip)->MinTime(1.0)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_roomNs > 0 && g_rawNs > 0)
        std::printf("room round trip %.1f us, raw echo %.1f us, ratio %.2f (target <= 1.30)\n",
                    g_roomNs / 1000, g_rawNs / 1000, g_roomNs / g_rawNs);
    return 0;
}
