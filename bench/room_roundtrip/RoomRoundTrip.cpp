// Round trip of one room command over loopback: through the room session protocol (numbered
// R packet, raw DEFLATE, the fake server's session, echoed back, ordered and delivered), and
// a plain Beast web-socket echo of the bytes the room client sends, in the same run. Prints
// each figure and their ratio against the target of 1.3.
//
//   bench_room_roundtrip [--rounds N] [--seconds S] [--cpu C | --unpinned]
//
// The process (client and the fake server's thread alike) is pinned to one CPU by default, so
// that the figures do not measure wake-ups across CPUs; the rounds alternate room and raw,
// and the median of the rounds' ratios is the result.

#include <sched.h>
#include <time.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "realtime/session/RoomSocketServices.hpp"
#include "realtime/transport/DeflateCompression.hpp"
#include "realtime/transport/WebSocketBrocker.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/room/RoomServer.hpp"

namespace {
using namespace std::chrono_literals;
using namespace Testing::FakeServer;
using Clock = std::chrono::steady_clock;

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

constexpr double kTarget = 1.3;

// One measurement: wall time per round trip, and the CPU time of the client's thread (this
// one) and of the rest of the process (the fake server's threads) per round trip.
struct Figures {
    double wallNs = 0;
    double clientNs = 0;
    double serverNs = 0;
};

double CpuNs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Measures `roundTrip()` (false: it failed) for `seconds`; all zero on failure.
template <typename RoundTrip> Figures Measure(double seconds, RoundTrip&& roundTrip) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    const auto start = Clock::now();
    const double thread0 = CpuNs(CLOCK_THREAD_CPUTIME_ID);
    const double process0 = CpuNs(CLOCK_PROCESS_CPUTIME_ID);
    size_t done = 0;
    while (Clock::now() < until) {
        if (!roundTrip()) return {};
        ++done;
    }
    const double n = static_cast<double>(done);
    const double client = (CpuNs(CLOCK_THREAD_CPUTIME_ID) - thread0) / n;
    return {std::chrono::duration<double, std::nano>(Clock::now() - start).count() / n, client,
            (CpuNs(CLOCK_PROCESS_CPUTIME_ID) - process0) / n - client};
}

class Echo final : public IWebSocketHandler {
public:
    void OnOpen(const std::shared_ptr<WebSocketConnection>&) override {}
    void OnMessage(const std::shared_ptr<WebSocketConnection>& connection,
                   const WebSocketMessage& message) override {
        connection->SendFrames(message.payload, message.binary, {});
    }
};

// The room client's round trips over `seconds`.
__attribute__((noinline)) Figures RoomRoundTrip(double seconds) {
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
    Figures figures;
    if (loop.RunUntil([&] { return connected; }, 10s)) {
        size_t sent = 0;
        figures = Measure(seconds, [&] {
            client->Send(kCommand, true);
            const size_t want = ++sent;
            return loop.RunUntil([&] { return received >= want; }, 10s);
        });
    }
    client->ForceClose();
    client->Dispose();
    loop.Poll();
    server.Stop();
    return figures;
}

// The baseline: Beast's own async client on the same main loop, pumped the same way, echoing
// the bytes the room client puts on the wire for the command (its R packet as sent).
__attribute__((noinline)) Figures RawEchoRoundTrip(double seconds) {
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
    const std::string packet = "R1;0;" + kCommand;
    NetworkAdapter::Tools::DeflateCompression compression(
        std::numeric_limits<size_t>::max(),
        NetworkAdapter::Tools::WebSocketBrocker::defaultStoredBlocksUpTo);
    const auto bytes =
        compression.Compress(reinterpret_cast<const uint8_t*>(packet.data()), packet.size());
    beast::flat_buffer buffer;
    const Figures figures = Measure(seconds, [&] {
        bool echoed = false;
        ws.async_write(asio::buffer(bytes), [](const boost::system::error_code&, size_t) {});
        buffer.clear();
        ws.async_read(buffer, [&](const boost::system::error_code&, size_t) { echoed = true; });
        return loop.RunUntil([&] { return echoed; }, 10s);
    });
    ws.close(beast::websocket::close_code::normal);
    server.Stop();
    return figures;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: bench_room_roundtrip [--rounds N] [--seconds S] [--cpu C | --unpinned]\n");
}

} // namespace

int main(int argc, char** argv) {
    Platform::Log::SetEnabled(false); // the closing connections log their time-outs
    int rounds = 5;
    double seconds = 0.5;
    int cpu = -1;
    bool pinned = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::max(0.01, std::atof(argv[++i]));
        } else if (arg == "--cpu" && i + 1 < argc) {
            cpu = std::atoi(argv[++i]);
        } else if (arg == "--unpinned") {
            pinned = false;
        } else {
            Usage();
            return 2;
        }
    }
    if (pinned) {
        // Before any thread starts: the fake server's threads inherit the one CPU.
        if (cpu < 0) cpu = sched_getcpu();
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        if (cpu < 0 || sched_setaffinity(0, sizeof set, &set) != 0) {
            std::fprintf(stderr, "bench_room_roundtrip: cannot pin to CPU %d\n", cpu);
            return 1;
        }
        std::printf("pinned to CPU %d (client and server share it: no wake-ups across CPUs)\n",
                    cpu);
    } else {
        std::printf("unpinned (the figures include wake-ups across CPUs)\n");
    }
    std::vector<double> ratios, room, raw, roomClient, rawClient, roomServer, rawServer;
    for (int r = 0; r < rounds; ++r) {
        const Figures a = RoomRoundTrip(seconds);
        const Figures b = RawEchoRoundTrip(seconds);
        if (a.wallNs <= 0 || b.wallNs <= 0) {
            std::fprintf(stderr, "bench_room_roundtrip: a round trip failed\n");
            return 1;
        }
        ratios.push_back(a.wallNs / b.wallNs);
        room.push_back(a.wallNs);
        raw.push_back(b.wallNs);
        roomClient.push_back(a.clientNs);
        rawClient.push_back(b.clientNs);
        roomServer.push_back(a.serverNs);
        rawServer.push_back(b.serverNs);
        std::printf("round %d: room %.1f us, raw echo %.1f us, ratio %.2f\n", r + 1,
                    a.wallNs / 1000, b.wallNs / 1000, a.wallNs / b.wallNs);
    }
    const double ratio = Median(ratios);
    std::printf("median: room round trip %.1f us, raw echo %.1f us, ratio %.2f (%.2f of the "
                "limit %.2f)\n",
                Median(room) / 1000, Median(raw) / 1000, ratio, ratio / kTarget, kTarget);
    std::printf("CPU per round trip: client %.1f us (raw %.1f us), server threads %.1f us "
                "(raw %.1f us)\n",
                Median(roomClient) / 1000, Median(rawClient) / 1000, Median(roomServer) / 1000,
                Median(rawServer) / 1000);
    return 0;
}
