// The fake server's core, driven by a plain blocking Beast client (not by our own clients).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <cstdio>
#include <thread>

#include "testing/fakeserver/FakeServer.hpp"

namespace {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace Testing::FakeServer;

http::response<http::string_body> Get(uint16_t port, const std::string& method,
                                      const std::string& target, const std::string& body = "") {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> request{http::string_to_verb(method), target, 11};
    request.set(http::field::host, "127.0.0.1");
    request.set("X-Test", "yes");
    request.body() = body;
    request.prepare_payload();
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return response;
}

TEST(FakeServerHttp, RoutesExactThenLongestPrefixAndLogsRequests) {
    FakeServer server;
    server.Route("GET", "/a/b", [](const HttpRequest&) { return HttpResponse::Text("exact"); });
    server.RoutePrefix("GET", "/a/",
                       [](const HttpRequest&) { return HttpResponse::Text("short"); });
    server.RoutePrefix("*", "/a/b/", [](const HttpRequest& r) {
        return HttpResponse::Text("long " + r.method + " " + r.query + " " + r.body);
    });
    server.Route("POST", "/status", [](const HttpRequest&) {
        HttpResponse response = HttpResponse::Json("{}", 401);
        response.reason = "Nope";
        return response;
    });
    server.Start();
    ASSERT_NE(server.Port(), 0);

    struct Case {
        std::string method, target, body;
        int status;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"GET", "/a/b", "", 200, "exact"},
        {"GET", "/a/c", "", 200, "short"},
        {"PUT", "/a/b/c?x=1", "hi", 200, "long PUT x=1 hi"},
        {"GET", "/nothing", "", 404, "not found"},
    };
    for (const auto& c : cases) {
        auto response = Get(server.Port(), c.method, c.target, c.body);
        EXPECT_EQ(static_cast<int>(response.result_int()), c.status) << c.target;
        EXPECT_EQ(response.body(), c.answer) << c.target;
    }
    auto refused = Get(server.Port(), "POST", "/status");
    EXPECT_EQ(refused.result_int(), 401u);
    EXPECT_EQ(refused.reason(), "Nope");

    const auto log = server.RequestLog();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[2].method, "PUT");
    EXPECT_EQ(log[2].path, "/a/b/c");
    EXPECT_EQ(log[2].target, "/a/b/c?x=1");
    EXPECT_EQ(log[2].body, "hi");
    EXPECT_EQ(log[2].Header("x-test").value_or(""), "yes");
    server.Stop();
    server.Stop();
}

class EchoHandler final : public IWebSocketHandler {
public:
    std::optional<HttpResponse> OnUpgrade(const HttpRequest& request) override {
        if (request.Header("Authorization").value_or("") != "Bearer ok")
            return HttpResponse::Text("unauthorized", 401);
        return std::nullopt;
    }
    void OnOpen(const std::shared_ptr<WebSocketConnection>& connection) override {
        connection->SendText("hello");
    }
    void OnMessage(const std::shared_ptr<WebSocketConnection>& connection,
                   const WebSocketMessage& message) override {
        if (message.text == "bye")
            connection->Close(4000, "MOVE");
        else
            connection->SendText(message.text);
        frames += message.frames.size();
    }
    void OnClosed(const std::shared_ptr<WebSocketConnection>&,
                  const WebSocketCloseInfo& info) override {
        closedReason = info.reason;
        closed = true;
    }
    std::atomic<size_t> frames{0};
    std::atomic<bool> closed{false};
    std::string closedReason;
};

websocket::stream<tcp::socket> OpenSocket(asio::io_context& io, uint16_t port,
                                          const std::string& token, bool compressed) {
    websocket::stream<tcp::socket> ws(io);
    ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    ws.set_option(websocket::stream_base::decorator([=](websocket::request_type& request) {
        request.set("Authorization", "Bearer " + token);
        request.set("Compressed", compressed ? "true" : "false");
    }));
    ws.handshake("127.0.0.1", "/ws/echo");
    return ws;
}

std::string ReadText(websocket::stream<tcp::socket>& ws, bool compressed) {
    beast::flat_buffer buffer;
    ws.read(buffer);
    const auto* data = static_cast<const uint8_t*>(buffer.data().data());
    std::vector<uint8_t> bytes(data, data + buffer.size());
    if (!compressed) return std::string(bytes.begin(), bytes.end());
    return InflateRaw(bytes).value_or("<not deflate>");
}

TEST(FakeServerWebSocket, RefusesUpgradeWithTheHandlersAnswer) {
    FakeServer server;
    server.AddWebSocket("/ws/", std::make_shared<EchoHandler>());
    server.Start();
    asio::io_context io;
    try {
        OpenSocket(io, server.Port(), "bad", true);
        FAIL() << "the upgrade was accepted";
    } catch (const boost::system::system_error& e) {
        EXPECT_EQ(e.code(), websocket::error::upgrade_declined);
    }
}

TEST(FakeServerWebSocket, CompressedAndPlainMessagesAndCloseWithReason) {
    FakeServer server;
    auto handler = std::make_shared<EchoHandler>();
    server.AddWebSocket("/ws/", handler);
    server.Start();
    for (bool compressed : {true, false}) {
        asio::io_context io;
        auto ws = OpenSocket(io, server.Port(), "ok", compressed);
        EXPECT_EQ(ReadText(ws, compressed), "hello");
        ws.binary(compressed);
        const std::string text(5000, 'x');
        if (compressed) {
            auto bytes = DeflateRaw(text);
            ws.write(asio::buffer(bytes));
        } else {
            ws.write(asio::buffer(text));
        }
        EXPECT_EQ(ReadText(ws, compressed), text);
        const auto bye = compressed ? DeflateRaw("bye") : std::vector<uint8_t>{'b', 'y', 'e'};
        ws.write(asio::buffer(bye));
        beast::flat_buffer buffer;
        beast::error_code ec;
        ws.read(buffer, ec);
        EXPECT_EQ(ec, websocket::error::closed);
        EXPECT_EQ(ws.reason().reason, "MOVE");
        EXPECT_EQ(ws.reason().code, 4000);
    }
}

TEST(FakeServerWebSocket, StopClosesOpenConnectionsAndJoins) {
    auto server = std::make_unique<FakeServer>();
    server->AddWebSocket("/ws/", std::make_shared<EchoHandler>());
    server->Start();
    asio::io_context io;
    auto ws = OpenSocket(io, server->Port(), "ok", true);
    ReadText(ws, true);
    server->Stop();
    beast::flat_buffer buffer;
    beast::error_code ec;
    ws.read(buffer, ec);
    EXPECT_TRUE(ec);
    server.reset();
}

} // namespace

TEST(FakeServerProgram, ABusyPortIsReportedAndTheProgramExitsWithAnError) {
    Testing::FakeServer::FakeServer holder;
    holder.Start();
    const std::string command =
        std::string(ZELK_FAKESERVER_PROGRAM) + " --port " + std::to_string(holder.Port()) + " 2>&1";
    FILE* program = ::popen(command.c_str(), "r");
    ASSERT_NE(program, nullptr);
    std::string output;
    char chunk[256];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, program))
        output.append(chunk, n);
    const int status = ::pclose(program);
    ASSERT_TRUE(WIFEXITED(status)) << "the program did not exit normally: " << output;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(
        output.find("fakeserver: cannot listen on 127.0.0.1:" + std::to_string(holder.Port())),
        std::string::npos)
        << output;
    holder.Stop();
}
