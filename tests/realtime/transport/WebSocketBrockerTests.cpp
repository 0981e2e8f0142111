// The web-socket broker against the loopback fake server: the wire form (headers, frame
// sizes, raw DEFLATE), reassembly, close reasons, limits, TLS and disposal.

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <mutex>
#include <thread>
#include <tuple>

#include "platform/async/MainLoop.hpp"
#include "realtime/transport/DeflateCompression.hpp"
#include "realtime/transport/Utils.hpp"
#include "realtime/transport/WebSocketBrocker.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/FrameTap.hpp"
#include "testing/fakeserver/TestCertificates.hpp"

namespace {
using namespace Platform::Async;
using namespace Testing::FakeServer;
using namespace NetworkAdapter::Tools;
using namespace std::chrono_literals;

// Records everything and runs a test-supplied action on open.
class Recorder final : public IWebSocketHandler {
public:
    // The action runs with the mutex held, so it must not call MessageCount or CloseCount:
    // std::mutex is not recursive and the thread would block on itself.
    void OnOpen(const std::shared_ptr<WebSocketConnection>& connection) override {
        std::lock_guard lock(mutex);
        this->connection = connection;
        if (onOpen) onOpen(*connection);
    }
    void OnMessage(const std::shared_ptr<WebSocketConnection>& connection,
                   const WebSocketMessage& message) override {
        std::lock_guard lock(mutex);
        messages.push_back(message);
        if (onMessage) onMessage(*connection, message);
    }
    void OnClosed(const std::shared_ptr<WebSocketConnection>&,
                  const WebSocketCloseInfo& info) override {
        std::lock_guard lock(mutex);
        closes.push_back(info);
    }
    // Takes the lock itself, so tests first wait on the count and lock the mutex afterwards to
    // look at the messages.
    size_t MessageCount() {
        std::lock_guard lock(mutex);
        return messages.size();
    }
    size_t CloseCount() {
        std::lock_guard lock(mutex);
        return closes.size();
    }
    std::mutex mutex;
    std::function<void(WebSocketConnection&)> onOpen;
    std::function<void(WebSocketConnection&, const WebSocketMessage&)> onMessage;
    std::shared_ptr<WebSocketConnection> connection;
    std::vector<WebSocketMessage> messages;
    std::vector<WebSocketCloseInfo> closes;
};

// Runs a real loopback server against a client whose loop has a manual clock: network traffic
// flows by itself, while time limits expire when a test calls Advance. The recorder is shared with
// the server and outlives it, since members are destroyed in reverse order.
struct BrockerTest : ::testing::Test {
    void SetUp() override { Start(ServerOptions{}); }
    // May be called again within a test: the new server replaces the old one but gets the same
    // recorder, so recorded messages and closes add up across servers.
    void Start(ServerOptions options) {
        server = std::make_unique<FakeServer>(std::move(options));
        server->AddWebSocket("/ws", recorder);
        server->Start();
    }
    // The Compressed header also picks the wire mode, and its case matters: "true" gives deflated
    // Binary frames, "True" gives plain Text frames. The broker comes back unconnected so that a
    // test can change limits, TLS or the handler first.
    std::shared_ptr<WebSocketBrocker> NewBrocker(bool compressed = true) {
        auto broker = WebSocketBrocker::Create();
        broker->headers = {{"Authorization", "Bearer secret"},
                           {"X-Language", "english"},
                           {"ClientVersion", "1.2.3"},
                           {"Compressed", compressed ? "true" : "True"}};
        broker->allowPlainText = true;
        broker->OnMessage = [this](const std::string& text) { received.push_back(text); };
        return broker;
    }
    std::string Url(const std::string& path = "/ws") const {
        return "ws://127.0.0.1:" + std::to_string(server->Port()) + path;
    }
    // Waits for the end of the task, be it success or failure; the caller reads which. A failed
    // ASSERT leaves this helper but not the test that called it.
    template <typename T> void Complete(const Task<T>& task) {
        ASSERT_TRUE(loop.RunUntil([&] { return task.IsCompleted(); }, 10s));
    }
    bool RunUntil(const std::function<bool()>& condition) { return loop.RunUntil(condition, 10s); }
    // Uses EXPECT because ASSERT needs a function that returns void. GetResult rethrows a failed
    // connect, so a test gets a connected broker or stops here. Process is left to the caller,
    // which can install handlers or captures before reading starts.
    std::shared_ptr<WebSocketBrocker> Connected(bool compressed = true) {
        auto broker = NewBrocker(compressed);
        auto connect = broker->ConnectAsync(Url());
        EXPECT_TRUE(loop.RunUntil([&] { return connect.IsCompleted(); }, 10s));
        connect.GetResult();
        return broker;
    }

    MainLoop loop{std::make_shared<ManualGameClock>()};
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::unique_ptr<FakeServer> server;
    std::vector<std::string> received;
};

TEST_F(BrockerTest, HandshakeCarriesTheHeadersInOrderAndNoExtension) {
    auto broker = Connected();
    const auto log = server->RequestLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].path, "/ws");
    std::vector<std::string> names;
    // Other handshake headers are skipped, so the comparison checks the values and relative order
    // of these four.
    for (const auto& [name, value] : log[0].headers)
        if (name == "Authorization" || name == "X-Language" || name == "ClientVersion" ||
            name == "Compressed")
            names.push_back(name + "=" + value);
    EXPECT_EQ(names, (std::vector<std::string>{"Authorization=Bearer secret", "X-Language=english",
                                               "ClientVersion=1.2.3", "Compressed=true"}));
    // Compression is agreed through the Compressed header and done on the payload itself, so no
    // WebSocket extension may be offered.
    EXPECT_FALSE(log[0].Header("Sec-WebSocket-Extensions"));
    EXPECT_FALSE(log[0].Header("Sec-WebSocket-Protocol"));
    broker->Dispose();
}

TEST_F(BrockerTest, CompressedMessagesGoOutAsRawDeflateInBinaryFramesOf2048) {
    // Incompressible text of a chosen deflated size: random letters deflate to ~0.75 bytes each,
    // so search for lengths whose deflated size is exactly 2048 and 2049.
    NetworkAdapter::Tools::DeflateCompression deflate;
    std::string base;
    // A fixed seed makes the text, and so the lengths found below, the same on each run. The
    // unsigned product wraps modulo 2^32, and 33 + (0 to 93) stays within the printable ASCII
    // range 33 to 126.
    uint32_t seed = 12345;
    for (int i = 0; i < 4000; ++i) {
        seed = seed * 1103515245 + 12345;
        base.push_back(static_cast<char>(33 + (seed >> 16) % 94));
    }
    // Returns an empty string when no length deflates to the wanted size; the assertions below
    // catch that before the texts are used.
    auto textOfDeflatedSize = [&](size_t size) {
        for (size_t length = 1000; length < base.size(); ++length) {
            auto text = base.substr(0, length);
            if (deflate.Compress({text.begin(), text.end()}).size() == size) return text;
        }
        return std::string();
    };
    const std::string exact = textOfDeflatedSize(2048);
    const std::string over = textOfDeflatedSize(2049);
    ASSERT_FALSE(exact.empty());
    ASSERT_FALSE(over.empty());

    // The recorder sees whole messages, so frame boundaries have to be read by a tap between
    // client and server. The client therefore connects to the tap's port.
    FrameTap tap(server->Port());
    auto broker = NewBrocker();
    broker->Send("before connect"); // queued messages go first, in order
    auto connect = broker->ConnectAsync("ws://127.0.0.1:" + std::to_string(tap.Port()) + "/ws");
    Complete(connect);
    auto process = broker->Process();
    broker->Send("");
    broker->Send(exact);
    broker->Send(over);
    ASSERT_TRUE(RunUntil([&] { return recorder->MessageCount() == 4; }));
    // Held to the end of the test because m refers to the guarded list. Being the later local, the
    // lock is released before the broker and the tap are destroyed, which lets a waiting OnClosed
    // go on.
    std::lock_guard lock(recorder->mutex);
    const auto& m = recorder->messages;
    EXPECT_EQ(m[0].text, "before connect");
    // Empty text still makes a message in this mode: a final fixed-Huffman block with nothing but
    // its end code takes 3 + 7 bits, hence the two bytes 03 00.
    EXPECT_EQ(m[1].payload, (std::vector<uint8_t>{0x03, 0x00}));
    EXPECT_EQ(m[2].text, exact);
    EXPECT_EQ(m[3].text, over);
    for (const auto& message : m)
        EXPECT_TRUE(message.binary);
    // On the wire: one frame per message up to 2048 bytes, then a continuation.
    const auto frames = tap.ClientFrames();
    ASSERT_EQ(frames.size(), 5u);
    // Opcode, final flag and length of each frame. A payload of 2048 fills one frame with no empty
    // frame after it; 2049 splits into 2048 without the final flag and 1 more byte under opcode 0,
    // a continuation. That makes 1 + 1 + 1 + 2 = 5 frames.
    const std::vector<std::tuple<int, bool, uint64_t>> expected = {{2, true, m[0].payload.size()},
                                                                   {2, true, 2},
                                                                   {2, true, 2048},
                                                                   {2, false, 2048},
                                                                   {0, true, 1}};
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].opcode, std::get<0>(expected[i])) << i;
        EXPECT_EQ(frames[i].fin, std::get<1>(expected[i])) << i;
        EXPECT_EQ(frames[i].length, std::get<2>(expected[i])) << i;
        // The WebSocket protocol requires a client to mask its frames, continuations included.
        EXPECT_TRUE(frames[i].masked);
    }
    broker->Dispose();
}

TEST_F(BrockerTest, SmallMessagesGoAsStoredBlocksThatTheServerInflates) {
    auto broker = NewBrocker();
    auto connect = broker->ConnectAsync(Url());
    Complete(connect);
    auto process = broker->Process();
    const std::string small = "R1;0;{\"$type\":\"ClientEventCommand\"}";
    // One byte past the stored-block threshold, so this text has to go through the compressor, and
    // a run of one letter is sure to shrink.
    const std::string large(WebSocketBrocker::defaultStoredBlocksUpTo + 1, 'q');
    broker->Send(small);
    broker->Send(large);
    ASSERT_TRUE(RunUntil([&] { return recorder->MessageCount() == 2; }));
    std::lock_guard lock(recorder->mutex);
    const auto& m = recorder->messages;
    EXPECT_EQ(m[0].text, small);
    // Compared byte for byte, since equal text alone would also pass if the small message had been
    // compressed.
    EXPECT_EQ(m[0].payload, NetworkAdapter::Tools::DeflateCompression::Stored(
                                reinterpret_cast<const uint8_t*>(small.data()), small.size()));
    EXPECT_EQ(m[1].text, large);
    // Bits 1 and 2 of the first DEFLATE byte hold the block type, and 0 means stored: 0x01 & 0x06
    // is 0, while 0x03 & 0x06 is 2.
    EXPECT_NE(m[1].payload[0] & 0x06, 0) << "a compressed block, not a stored one";
    EXPECT_LT(m[1].payload.size(), large.size());
    broker->Dispose();
}

// A stored DEFLATE block of 0xC240 'q's: its header bytes happen to be valid UTF-8.
std::vector<uint8_t> StoredBlock() {
    // Five header bytes come before the data: 01 marks a final stored block, 40 C2 is the length
    // 0xC240 in little-endian order, and BF 3D is its complement 0x3DBF. Read as UTF-8, C2 BF is
    // one valid two-byte character and the other three bytes are ASCII. A new length must change
    // both fields.
    std::vector<uint8_t> stored(0xC240 + 5, 'q');
    const uint8_t header[] = {0x01, 0x40, 0xC2, 0xBF, 0x3D};
    std::copy(std::begin(header), std::end(header), stored.begin());
    return stored;
}

TEST_F(BrockerTest, ServerMessagesAreReassembledFromAnyFraming) {
    // The first text arrives one byte per frame. The stored block's first cut, after 3 bytes,
    // falls inside its 5-byte header, so inflating frame by frame would fail.
    recorder->onOpen = [](WebSocketConnection& c) {
        c.SetFrameSize(1);
        c.SendText("one byte per frame");
        c.SetFrameSize(2048);
        c.SendFrames(StoredBlock(), true, {3, 100, 5000});
        c.SendText("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85");
    };
    auto broker = Connected();
    // The server sends as soon as the connection opens, so messages may be waiting before Process
    // starts; they must still be delivered, in order.
    auto process = broker->Process();
    ASSERT_TRUE(RunUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(received[0], "one byte per frame");
    EXPECT_EQ(received[1], std::string(0xC240, 'q'));
    EXPECT_EQ(received[2], "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85");
    broker->Dispose();
}

TEST_F(BrockerTest, ProcessReturnsThePeersCloseReasonOrNothingOnADrop) {
    struct Case {
        std::function<void(WebSocketConnection&)> end;
        std::optional<std::string> reason;
    };
    const std::vector<Case> cases = {
        {[](WebSocketConnection& c) { c.Close(1000, "MOVE"); }, "MOVE"},
        {[](WebSocketConnection& c) { c.Close(4001, "ROOM-NOT-FOUND"); }, "ROOM-NOT-FOUND"},
        // A server or proxy that resets the connection right after its Close frame.
        {[](WebSocketConnection& c) { c.CloseAndReset(1000, "MOVE"); }, "MOVE"},
        {[](WebSocketConnection& c) { c.CloseAndReset(4001, "FORCE-CLOSE"); }, "FORCE-CLOSE"},
        {[](WebSocketConnection& c) { c.Drop(); }, std::nullopt},
    };
    // The server stays up for all cases and each opens a new connection. The ending action is set
    // before connecting because it runs during the open.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason.value_or("<drop>"));
        recorder->onOpen = c.end;
        auto broker = Connected();
        // Installed after the connect, so the counts below cover the reading phase and the close
        // alone.
        Platform::Log::ScopedCapture capture;
        auto process = broker->Process();
        Complete(process);
        // A drop also completes Process normally: it gives an empty optional, where a throw would
        // fail this line.
        EXPECT_EQ(process.GetResult(), c.reason);
        if (c.reason) {
            // A close is no failure, however the TCP connection ended after it.
            EXPECT_EQ(capture.Sink().Count(Platform::Log::Level::Error), 0u);
            EXPECT_EQ(capture.Sink().Count(Platform::Log::Level::Warning), 0u);
        }
    }
}

TEST_F(BrockerTest, AHandlerFailureDoesNotStopTheReader) {
    recorder->onOpen = [](WebSocketConnection& c) {
        c.SendText("first");
        c.SendText("second");
    };
    auto broker = Connected();
    int calls = 0;
    // Replaces the fixture's handler. The text is stored before the throw, so the first message
    // counts as received, and the second can arrive only if the reader goes on after the failure.
    broker->OnMessage = [&](const std::string& text) {
        ++calls;
        received.push_back(text);
        if (calls == 1) throw std::runtime_error("handler failed");
    };
    Platform::Log::ScopedCapture capture;
    auto process = broker->Process();
    ASSERT_TRUE(RunUntil([&] { return received.size() == 2; }));
    EXPECT_TRUE(capture.Sink().Contains("handler failed"));
    broker->Dispose();
}

TEST_F(BrockerTest, OversizedOrNonInflatingMessagesEndTheConnection) {
    struct Case {
        std::function<void(WebSocketConnection&)> send;
        uint16_t expectedCode;
    };
    const std::vector<Case> cases = {
        // Gathered bytes past the limit.
        {[](WebSocketConnection& c) { c.SendFrames(std::vector<uint8_t>(70000, 1), true, {}); },
         1009},
        // A small message that inflates past the limit (a decompression bomb).
        {[](WebSocketConnection& c) { c.SendText(std::string(200000, 'a')); }, 1009},
        // Not DEFLATE: the reader stops and the client closes normally.
        {[](WebSocketConnection& c) {
             // The first byte, 'n' or 0x6E, has both block-type bits set: (0x6E >> 1) & 3 is 3, a
             // type DEFLATE reserves, so inflating fails at the very first block.
             c.SendFrames({'n', 'o', 't', ' ', 'd', 'e', 'f', 'l', 'a', 't', 'e'}, true, {});
         },
         1000},
        // The compressed mode's messages are Binary frames: a Text frame fails the connection
        // with 1007, whether its deflated bytes are not UTF-8 (the library's own check) or
        // happen to be.
        {[](WebSocketConnection& c) { c.SendFrames(DeflateRaw("hello, hello"), false, {}); }, 1007},
        {[](WebSocketConnection& c) {
             // 49733 bytes on the wire and 49728 inflated stay below both limits set in the loop,
             // and the bytes are valid UTF-8, so the Text frame type is left as the one reason for
             // refusal.
             c.SendFrames(StoredBlock(), false, {3, 100, 5000});
         },
         1007},
    };
    {
        // GetUTF8String leaves valid input unchanged, so a difference proves that these bytes are
        // not UTF-8. Without this check the Text case could silently stop covering the path it is
        // meant for.
        const auto deflated = DeflateRaw("hello, hello");
        const std::string bytes(deflated.begin(), deflated.end());
        ASSERT_NE(NetworkAdapter::Tools::Utils::GetUTF8String(
                      std::vector<uint8_t>(deflated.begin(), deflated.end())),
                  bytes)
            << "the test needs a deflated payload that is not UTF-8";
    }
    for (const auto& c : cases) {
        recorder->onOpen = c.send;
        // The recorder keeps the closes of earlier cases, so the wait below looks for one more
        // than this count.
        const size_t before = recorder->CloseCount();
        auto broker = NewBrocker();
        // The two limits are told apart by the data: 70000 raw bytes exceed 65536 before any
        // inflating, while 200000 equal letters deflate to far less than 65536 and exceed 100000
        // only once inflated.
        broker->maxInflatedBytes = 100000;
        broker->maxMessageBytes = 65536;
        auto connect = broker->ConnectAsync(Url());
        Complete(connect);
        auto process = broker->Process();
        Complete(process);
        ASSERT_TRUE(RunUntil([&] { return recorder->CloseCount() == before + 1; }));
        std::lock_guard lock(recorder->mutex);
        const auto& close = recorder->closes.back();
        if (c.expectedCode == 1009 && !close.closeFrameReceived) {
            // The server may still be sending the rest of the message when the client closes;
            // its Close frame can then be lost in the reset. The client stopped either way.
        } else {
            EXPECT_TRUE(close.closeFrameReceived);
            EXPECT_EQ(close.code, c.expectedCode);
        }
        // No part of a rejected message may reach the handler, not even what had been inflated
        // before the limit was hit.
        EXPECT_TRUE(received.empty());
    }
}

TEST_F(BrockerTest, DisposeEndsProcessAtOnceAndClosesNormally) {
    auto broker = Connected();
    auto process = broker->Process();
    // Lets Process run up to its wait for data, so that Dispose interrupts a pending read.
    loop.Poll();
    EXPECT_FALSE(process.IsCompleted());
    broker->Dispose();
    // A second Dispose must have no effect; the close count and reason below are those of a single
    // normal close.
    broker->Dispose();
    // Checked without another Poll: Process has to be complete by the time Dispose returns. The
    // closing handshake with the server may still be under way, hence the wait on the next line.
    EXPECT_TRUE(process.IsCompleted());
    ASSERT_TRUE(RunUntil([&] { return recorder->CloseCount() == 1; }));
    {
        std::lock_guard lock(recorder->mutex);
        EXPECT_EQ(recorder->closes[0].code, 1000);
        EXPECT_EQ(recorder->closes[0].reason, "normal");
    }
    // Stands outside the try block because the call itself must not throw: the error is carried by
    // the returned task and appears at GetResult.
    auto again = broker->ConnectAsync(Url());
    try {
        again.GetResult();
        FAIL();
    } catch (const ObjectDisposedException& e) {
        EXPECT_EQ(e.ObjectName(), "WebSocketBrocker");
    }
    EXPECT_THROW(broker->Process().GetResult(), ObjectDisposedException);
}

TEST_F(BrockerTest, UncompressedModeSendsTextFramesAndHonoursTheReadTimeout) {
    FrameTap tap(server->Port());
    auto broker = NewBrocker(false);
    auto connect = broker->ConnectAsync("ws://127.0.0.1:" + std::to_string(tap.Port()) + "/ws");
    Complete(connect);
    // Set before Process starts. The server sends nothing in this test, so the read wait is left
    // to run its full 8 s.
    broker->readTimeout = 8s;
    auto process = broker->Process();
    // Frames hold up to 4096 bytes in this mode, against 2048 when compressed: 4097 splits into
    // 4096 and 1, the empty text adds none, and "x" adds one, which gives the 3 frames checked
    // below.
    broker->Send(std::string(4097, 'u'));
    broker->Send("");
    broker->Send("x");
    ASSERT_TRUE(RunUntil([&] { return recorder->MessageCount() == 2; }));
    {
        std::lock_guard lock(recorder->mutex);
        EXPECT_EQ(recorder->messages[0].text, std::string(4097, 'u'));
        EXPECT_FALSE(recorder->messages[0].binary);
        EXPECT_EQ(recorder->messages[1].text, "x"); // the empty message sent nothing
    }
    const auto frames = tap.ClientFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].opcode, 1);
    EXPECT_EQ(frames[0].length, 4096u);
    EXPECT_FALSE(frames[0].fin);
    EXPECT_EQ(frames[1].opcode, 0);
    EXPECT_EQ(frames[1].length, 1u);
    EXPECT_TRUE(frames[1].fin);
    EXPECT_EQ(frames[2].length, 1u);
    EXPECT_EQ(server->RequestLog().back().Header("Compressed"), "True"); // sent as given
    Platform::Log::ScopedCapture capture;
    // The manual clock has stood still since the connect, so this one step covers the whole read
    // limit and Process ends without a close from the server.
    loop.Advance(8s);
    Complete(process);
    EXPECT_TRUE(capture.Sink().Contains("Read time-out"));
}

TEST_F(BrockerTest, PlainTextIsRefusedUnlessAllowed) {
    auto broker = NewBrocker();
    broker->allowPlainText = false;
    auto connect = broker->ConnectAsync(Url());
    Complete(connect);
    EXPECT_THROW(connect.GetResult(), std::invalid_argument);
}

TEST_F(BrockerTest, AnAbandonedHandshakeTimesOutAndIsClosed) {
    // A peer that takes the upgrade request and never answers it.
    boost::asio::io_context io;
    // Port 0 lets the system choose a free port, which is read back for the client's URL.
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    const auto port = acceptor.local_endpoint().port();
    // Both flags are written by the peer thread and polled by the test's thread, so they have to
    // be atomic.
    std::atomic<bool> requestSeen{false};
    std::atomic<bool> closedByClient{false};
    std::thread peer([&] {
        boost::asio::ip::tcp::socket socket(io);
        acceptor.accept(socket);
        std::string data;
        char chunk[1024];
        boost::system::error_code ec;
        // Ends when read_some reports an error, which here means that the client has closed its
        // side. The data is gathered because the blank line that ends the request may be split
        // between two reads.
        while (!ec) {
            const size_t n = socket.read_some(boost::asio::buffer(chunk), ec);
            data.append(chunk, n);
            if (data.find("\r\n\r\n") != std::string::npos) requestSeen = true;
        }
        closedByClient = true;
    });
    auto broker = NewBrocker();
    auto connect = broker->ConnectAsync("ws://127.0.0.1:" + std::to_string(port) + "/ws");
    // Time must not move until the request has arrived; otherwise the limit could expire during
    // the TCP connect and the unanswered upgrade would go untested.
    ASSERT_TRUE(RunUntil([&] { return requestSeen.load(); }));
    // 9999 ms leaves the limit 1 ms away, so together with the next step it is pinned to exactly
    // 10 s.
    loop.Advance(9999ms);
    EXPECT_FALSE(connect.IsCompleted());
    loop.Advance(1ms);
    Complete(connect);
    EXPECT_THROW(connect.GetResult(), NetworkAdapter::Tools::TimeoutException);
    // The peer thread leaves its loop once the client closes the socket, and join below waits for
    // that.
    EXPECT_TRUE(RunUntil([&] { return closedByClient.load(); }));
    peer.join();
}

struct TlsBrockerTest : BrockerTest {
    // Left empty so that no plain server starts; each case starts its own with the certificate it
    // needs.
    void SetUp() override {}
};

TEST_F(TlsBrockerTest, VerifiesTheServerAgainstTheConfiguredCa) {
    const auto& pki = TestCertificates::Get();
    struct Case {
        TlsIdentity identity;
        std::string host;
        std::string ca;
        bool works;
    };
    // The same server identity is accepted by name and by address. The failing rows each change
    // one thing: the issuer, the host in the certificate, or the CA given to the client.
    const std::vector<Case> cases = {
        {pki.server, "localhost", pki.caPem, true},
        {pki.server, "127.0.0.1", pki.caPem, true},
        {pki.untrustedServer, "localhost", pki.caPem, false},
        {pki.wrongHost, "localhost", pki.caPem, false},
        {pki.server, "localhost", "", false}, // the system store knows no test CA
    };
    for (const auto& c : cases) {
        Start(ServerOptions{0, c.identity});
        recorder->onOpen = [](WebSocketConnection& connection) { connection.SendText("secure"); };
        auto broker = NewBrocker();
        broker->allowPlainText = false;
        broker->tls.caPem = c.ca;
        auto connect =
            broker->ConnectAsync("wss://" + c.host + ":" + std::to_string(server->Port()) + "/ws");
        Complete(connect);
        EXPECT_EQ(connect.IsCompletedSuccessfully(), c.works) << c.host;
        // A refused handshake leaves no connection to read from.
        if (!c.works) continue;
        // Without this, the "secure" text of an earlier case would satisfy the wait below at once.
        received.clear();
        auto process = broker->Process();
        ASSERT_TRUE(RunUntil([&] { return !received.empty(); }));
        EXPECT_EQ(received[0], "secure");
        broker->Dispose();
    }
}

} // namespace
