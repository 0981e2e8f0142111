// The fake server's core, driven by a plain blocking Beast client (not by our own clients).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>

#include "testing/fakeserver/FakeServer.hpp"
#include "testing/support/TempFolder.hpp"

namespace {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace Testing::FakeServer;

// Sends one request over a fresh connection and blocks until the whole answer is read. The
// io_context is never run, because the calls are synchronous; a failed connect, write or read
// throws. `method` has to be a verb Beast knows, since an unknown one makes the request
// constructor throw.
http::response<http::string_body> Get(uint16_t port, const std::string& method,
                                      const std::string& target, const std::string& body = "") {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> request{http::string_to_verb(method), target, 11};
    request.set(http::field::host, "127.0.0.1");
    request.set("X-Test", "yes");
    request.body() = body;
    // Sets Content-Length from the body, so it has to come after the body is assigned; otherwise
    // the server would not learn of the "hi" in the PUT case.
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
    // The "*" takes any method, which is how the PUT case gets here. The answer echoes what the
    // handler was given: PUT /a/b/c?x=1 with the body "hi" gives "long PUT x=1 hi", the query
    // without its question mark.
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

    // Four table cases and the POST make five entries, so the request answered with 404 is logged
    // too. Index 2 is the PUT, the one with both a query and a body.
    const auto log = server.RequestLog();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[2].method, "PUT");
    EXPECT_EQ(log[2].path, "/a/b/c");
    EXPECT_EQ(log[2].target, "/a/b/c?x=1");
    EXPECT_EQ(log[2].body, "hi");
    // Get sends the header as "X-Test"; asking for it in lower case checks that the lookup ignores
    // case.
    EXPECT_EQ(log[2].Header("x-test").value_or(""), "yes");
    server.Stop();
    // A second Stop has to be harmless, since a test may stop a server that is already stopped.
    server.Stop();
}

// The server side of the socket tests: it checks the token at the upgrade, greets, then echoes or
// closes as the message text asks. A test may share one instance between several connections, so
// its counters and flags add up over all of them.
class EchoHandler final : public IWebSocketHandler {
public:
    // A returned response refuses the upgrade and is sent as the answer; nullopt lets it go on. A
    // missing Authorization header counts as an empty one and is refused as well.
    std::optional<HttpResponse> OnUpgrade(const HttpRequest& request) override {
        if (request.Header("Authorization").value_or("") != "Bearer ok")
            return HttpResponse::Text("unauthorized", 401);
        return std::nullopt;
    }
    void OnOpen(const std::shared_ptr<WebSocketConnection>& connection) override {
        // The greeting is the first message on each connection, so a client has to read it before
        // it can match replies to what it sent.
        connection->SendText("hello");
    }
    void OnMessage(const std::shared_ptr<WebSocketConnection>& connection,
                   const WebSocketMessage& message) override {
        if (message.text == "bye")
            connection->Close(4000, "MOVE");
        else if (message.text == "reset")
            connection->CloseAndReset(4000, "MOVE");
        else if (message.inflateFailed)
            connection->SendText("<does not inflate>");
        else
            connection->SendText(message.text);
        frames += message.frames.size();
    }
    void OnClosed(const std::shared_ptr<WebSocketConnection>&,
                  const WebSocketCloseInfo& info) override {
        // The reason is a plain string and the flag is atomic: with the string written first, a
        // thread that sees `closed` as true can read the reason.
        closedReason = info.reason;
        closed = true;
    }
    std::atomic<size_t> frames{0};
    std::atomic<bool> closed{false};
    std::string closedReason;
};

// Connects and completes the WebSocket handshake, or throws system_error when the server declines.
// The returned stream still uses `io`, so the caller has to keep that alive longer than the
// stream.
websocket::stream<tcp::socket> OpenSocket(asio::io_context& io, uint16_t port,
                                          const std::string& token, bool compressed) {
    websocket::stream<tcp::socket> ws(io);
    ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    // The decorator runs inside handshake, so it has to be set before it. It captures by value
    // because the stream keeps it after this function's parameters are gone.
    ws.set_option(websocket::stream_base::decorator([=](websocket::request_type& request) {
        request.set("Authorization", "Bearer " + token);
        request.set("Compressed", compressed ? "true" : "false");
    }));
    ws.handshake("127.0.0.1", "/ws/echo");
    return ws;
}

// Reads one whole message, however many frames it came in. With `compressed` it is inflated as raw
// DEFLATE, and bytes that do not inflate become a marker text, so the caller's comparison fails
// with something readable.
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
        // Beast reports this code for an answer other than 101, so the handler's 401 shows up here
        // only as a declined upgrade.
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
        // Compressed bytes go in binary frames, because a text frame must hold valid UTF-8 and
        // DEFLATE output seldom does.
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
        // The read ends with `closed` once the closing handshake is done; only then does reason()
        // hold the server's code and text.
        EXPECT_EQ(ec, websocket::error::closed);
        EXPECT_EQ(ws.reason().reason, "MOVE");
        EXPECT_EQ(ws.reason().code, 4000);
    }
}

TEST(FakeServerWebSocket, CloseAndResetSendsTheCloseFrameAndThenResets) {
    FakeServer server;
    auto handler = std::make_shared<EchoHandler>();
    server.AddWebSocket("/ws/", handler);
    server.Start();
    asio::io_context io;
    auto ws = OpenSocket(io, server.Port(), "ok", false);
    EXPECT_EQ(ReadText(ws, false), "hello");
    ws.write(asio::buffer(std::string("reset")));
    beast::flat_buffer buffer;
    beast::error_code ec;
    // Which error comes depends on where the client meets the reset: a read gives
    // connection_reset, while answering the Close frame on a dead socket gives broken_pipe.
    ws.read(buffer, ec);
    // The Close frame came, but the connection ended with a reset, not the closing handshake.
    EXPECT_TRUE(ec == asio::error::connection_reset || ec == asio::error::broken_pipe)
        << ec.message();
    // Beast stores the reason as it parses the Close frame, so it is there although the read
    // failed. An empty one would mean that the reset overtook the frame.
    EXPECT_EQ(ws.reason().code, 4000);
    EXPECT_EQ(ws.reason().reason, "MOVE");
}

// What any peer does with a reply: plain zlib, raw DEFLATE.
std::string ZlibInflate(const uint8_t* data, size_t size) {
    z_stream z{};
    // Negative window bits mean raw DEFLATE without the zlib header and checksum; 15 is the
    // largest window, 32 KB.
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    std::string out(1 << 20, '\0');
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH with Z_STREAM_END demands that the message is a complete stream with a final block
    // and fits the 1 MB buffer, far above the largest reply of 70000 bytes.
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

// Makes letters that look random but are the same on every run, so that DEFLATE cannot shrink them
// to almost nothing as it does a run of 'x'.
std::string Varied(size_t size) {
    std::string text(size, ' ');
    uint32_t state = 12345;
    for (auto& c : text) {
        state = state * 1103515245 + 12345;
        // The upper bits are used because the low bits of such a generator repeat after a short
        // cycle. The first state is 3554416254 after the 32-bit wrap; shifted it is 54236, which
        // 26 divides evenly, so the first letter is 'a'.
        c = static_cast<char>('a' + (state >> 16) % 26);
    }
    return text;
}

TEST(FakeServerWebSocket, SmallRepliesAreStoredBlocksAndOneInflaterReadsEveryMessage) {
    FakeServer server;
    server.AddWebSocket("/ws/", std::make_shared<EchoHandler>());
    server.Start();
    asio::io_context io;
    auto ws = OpenSocket(io, server.Port(), "ok", true);
    ws.binary(true);
    auto truncated = DeflateRaw(Varied(3000));
    // Half a stream has no final block, so inflating it runs out of input and fails.
    truncated.resize(truncated.size() / 2);
    const std::string big = Varied(70000);
    struct Case {
        std::vector<uint8_t> sent;
        std::string reply;
        bool stored; // the reply's first block is a stored one
    };
    // On one connection, so that each message inflates after the one before, a failed one too.
    const std::vector<Case> cases = {
        {DeflateRaw("R1;0;{}"), "R1;0;{}", true},
        {{0xFF, 0x00, 0x12}, "<does not inflate>", true},
        {DeflateRaw(std::string(1024, 'x')), std::string(1024, 'x'), true},
        {truncated, "<does not inflate>", true},
        {DeflateRaw(std::string(1025, 'x')), std::string(1025, 'x'), false},
        {StoredRaw(big), big, false},
        {StoredRaw("R2;1;{}"), "R2;1;{}", true},
    };
    beast::flat_buffer hello;
    ws.read(hello);
    const auto* helloBytes = static_cast<const uint8_t*>(hello.data().data());
    EXPECT_EQ(ZlibInflate(helloBytes, hello.size()), "hello");
    // Bit 0 is the final flag and bits 1 and 2 are the block type, so 0x01 under the mask 0x07
    // means final and type 0, stored.
    EXPECT_EQ(helloBytes[0] & 0x07, 0x01) << "one final stored block";
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        ws.write(asio::buffer(c.sent));
        beast::flat_buffer buffer;
        ws.read(buffer);
        const auto* bytes = static_cast<const uint8_t*>(buffer.data().data());
        EXPECT_EQ(ZlibInflate(bytes, buffer.size()), c.reply) << i;
        // The shift binds tighter than the mask, so this drops the final flag and keeps the two
        // type bits; 0 is stored, other values are compressed.
        EXPECT_EQ((bytes[0] >> 1 & 0x03) == 0, c.stored) << i;
        if (c.stored) {
            // A lone stored block costs five bytes: one for the flag and type bits, two for the
            // length and two for its complement. "R1;0;{}" has 7 bytes and so arrives as 12.
            EXPECT_EQ(buffer.size(), c.reply.size() + 5) << i;
        }
    }
    ws.close(websocket::close_code::normal);
}

TEST(FakeServerWebSocket, StopClosesOpenConnectionsAndJoins) {
    auto server = std::make_unique<FakeServer>();
    server->AddWebSocket("/ws/", std::make_shared<EchoHandler>());
    server->Start();
    asio::io_context io;
    auto ws = OpenSocket(io, server->Port(), "ok", true);
    // Having the greeting proves that the server has opened the connection, so Stop really meets a
    // live one.
    ReadText(ws, true);
    server->Stop();
    beast::flat_buffer buffer;
    beast::error_code ec;
    // The read has to return with some error instead of blocking; which one is left open.
    ws.read(buffer, ec);
    EXPECT_TRUE(ec);
    server.reset();
}

} // namespace

// Runs the program with `arguments` to its end: its wait status and what it wrote.
static std::pair<int, std::string> RunProgram(const std::string& arguments) {
    // The command runs through a shell, so the caller quotes whatever needs it. Standard error is
    // joined to standard output, because popen reads only the latter.
    const std::string command = std::string(ZELK_FAKESERVER_PROGRAM) + " " + arguments + " 2>&1";
    FILE* program = ::popen(command.c_str(), "r");
    if (!program) return {-1, "popen failed"};
    std::string output;
    char chunk[256];
    // fread gives 0 once the program has closed its output, so a program that went on serving
    // would keep this loop waiting.
    while (size_t n = std::fread(chunk, 1, sizeof chunk, program))
        output.append(chunk, n);
    // pclose waits for the program and gives a wait status, not an exit code; callers check
    // WIFEXITED before they use WEXITSTATUS.
    return {::pclose(program), output};
}

TEST(FakeServerProgram, ABusyPortIsReportedAndTheProgramExitsWithAnError) {
    Testing::FakeServer::FakeServer holder;
    holder.Start();
    // `holder` is still listening here, so the port is certain to be taken while the program tries
    // it.
    const auto [status, output] = RunProgram("--port " + std::to_string(holder.Port()));
    ASSERT_TRUE(WIFEXITED(status)) << "the program did not exit normally: " << output;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(
        output.find("fakeserver: cannot listen on 127.0.0.1:" + std::to_string(holder.Port())),
        std::string::npos)
        << output;
    holder.Stop();
}

// The name and init-data files: one that cannot be read, holds no name or no user stops the
// program with 2 and says which; the program never starts serving on them.
TEST(FakeServerProgram, AFileWithoutNamesOrAUserStopsTheProgram) {
    Testing::Support::TempFolder folder;
    auto write = [&](const char* name, const std::string& text) {
        const auto path = folder.Path() / name;
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the program gets the path.
        std::ofstream(path) << text;
        return path.string();
    };
    const struct {
        std::string option, file, says;
    } cases[] = {
        {"--bot-names", write("blank.txt", "\n\r\n\n"), "--bot-names: no names in"},
        {"--player-names", (folder.Path() / "missing.txt").string(), "--player-names: no names"},
        {"--init-data", write("list.json", "[1, 2]"), "--init-data:"},
        {"--init-data", write("broken.json", "{\"User\": "), "holds no init data with a User"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option + " " + c.file);
        // Port 0 lets the system pick a free port, so only the file can be what stops the program.
        const auto [status, output] = RunProgram("--port 0 " + c.option + " '" + c.file + "'");
        ASSERT_TRUE(WIFEXITED(status)) << output;
        EXPECT_EQ(WEXITSTATUS(status), 2) << output;
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        EXPECT_EQ(output.find("listening"), std::string::npos) << output;
    }
}
