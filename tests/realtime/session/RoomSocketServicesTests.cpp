// The room socket client against the fake server's room socket on loopback, with the
// manual clock driving every time-out while real I/O runs.

#include <gtest/gtest.h>

#include "platform/async/MainLoop.hpp"
#include "realtime/session/RoomSocketServices.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/room/RoomServer.hpp"

namespace {
using namespace Platform::Async;
using namespace NetworkAdapter::Services;
using namespace Testing::FakeServer;
using Testing::FakeServer::Room::RoomServer;
using namespace std::chrono_literals;

const std::string kMatch = "match-1";
const std::string kUser = "user-1";

TEST(RoomSocketUri, ReplacesTheLeadingHttp) {
    EXPECT_EQ(RoomSocketServices::getWebSocketUri("https://h/core/ws/room/1"),
              "wss://h/core/ws/room/1");
    EXPECT_EQ(RoomSocketServices::getWebSocketUri("http://h:1/core/ws/room/1"),
              "ws://h:1/core/ws/room/1");
    EXPECT_EQ(RoomSocketServices::getWebSocketUri("http"), "http");
    EXPECT_EQ(RoomSocketServices::getWebSocketUri("HTTP://h"), "HTTP://h");
}

// Runs real clients against a real loopback server, while the time-outs follow a manual clock that
// a test moves with loop.Advance. Until and Settle run the loop so that I/O can happen; the
// callbacks then append to `events` and `messages`, which the tests read. All clients made in one
// test share these two lists.
struct RoomSocketTest : ::testing::Test {
    void SetUp() override {
        rooms->AddMatch(kMatch);
        rooms->AddUser("good-token", kUser);
        rooms->Install(server);
        server.Start();
    }
    // Builds a client with its callbacks attached but does not connect it; Init does that. A test
    // can therefore set up the server's behaviour, or change `token`, in between.
    std::shared_ptr<RoomSocketServices> Make(const std::string& match = kMatch) {
        auto url = server.BaseUrl() + "/core/ws/room/" + match;
        // The token callback reads the fixture's member when it is called, so it sees a later
        // change to `token`. It also ties the client to the fixture's lifetime.
        auto client = RoomSocketServices::Create([this] { return token; }, url, "0.9.1",
                                                 RoomSocketOptions{{}, true});
        auto note = [this](const char* name) { return [this, name] { events.push_back(name); }; };
        client->OnConnect = note("connect");
        client->OnReconect = note("reconnect");
        client->OnDisconnect = note("disconnect");
        client->OnRoomNotFound = note("room-not-found");
        client->OnRoomJoinReject = note("reject");
        client->OnAuthorizationFailed = note("unauthorized");
        client->OnForceClosed = note("force-closed");
        client->OnLeave = note("leave");
        client->OnMessage = [this](const std::string& m, bool reliable) {
            messages.push_back((reliable ? "R:" : "M:") + m);
        };
        // Kept so that TearDown can end the client even when a failed ASSERT leaves the test
        // early.
        clients.push_back(client);
        return client;
    }
    // Gives up after 10 s and returns false, so callers wrap it in an assertion instead of
    // hanging.
    bool Until(const std::function<bool()>& condition) { return loop.RunUntil(condition, 10s); }
    bool HasEvent(const std::string& name) const {
        return std::find(events.begin(), events.end(), name) != events.end();
    }
    size_t Count(const std::string& name) const {
        return static_cast<size_t>(std::count(events.begin(), events.end(), name));
    }
    // Connected, and both greetings (bare id and C) answered: the client has ponged the ping
    // that follows each accept, so nothing of the greeting is still on its way.
    std::shared_ptr<RoomSocketServices> Connected(const std::string& match = kMatch) {
        auto client = Make(match);
        client->Init();
        // EXPECT is used because ASSERT macros need a function returning void. A `connect` left in
        // `events` by an earlier client would satisfy this wait at once, so tests that connect
        // again clear the list first.
        EXPECT_TRUE(Until([&] { return HasEvent("connect"); }));
        EXPECT_TRUE(Until([&] {
            const auto received = rooms->State(match, kUser).received;
            return std::count_if(received.begin(), received.end(),
                                 [](const std::string& r) { return r.starts_with("O"); }) >= 2;
        }));
        return client;
    }
    Room::RoomUserState State() const { return rooms->State(kMatch, kUser); }
    // Lets real I/O settle for a moment (no clock time passes).
    void Settle() {
        // The condition is never true, so this runs for the full 50 ms. Tests call it before
        // checking that something did not happen, to give an unwanted event the chance to show up.
        loop.RunUntil([] { return false; }, 50ms);
    }

    // Clients are ended first, then the loop is polled so that work they left queued can run while
    // the fixture still exists, and the server stops last. Some tests have already closed or
    // disposed their client, so both calls must bear being repeated.
    void TearDown() override {
        for (auto& client : clients) {
            client->ForceClose();
            client->Dispose();
        }
        loop.Poll();
        server.Stop();
    }

    // Members are destroyed in reverse order: the loop outlives the server and the clients, but
    // `messages` and `events` go before `clients`. TearDown must therefore have ended the clients,
    // whose callbacks write to those lists.
    MainLoop loop{std::make_shared<ManualGameClock>()};
    FakeServer server;
    std::shared_ptr<RoomServer> rooms = std::make_shared<RoomServer>();
    std::string token = "good-token";
    std::vector<std::shared_ptr<RoomSocketServices>> clients;
    std::vector<std::string> events;
    std::vector<std::string> messages;
};

TEST_F(RoomSocketTest, GreetsWithTheSessionIdAndTheFourHeaders) {
    auto client = Connected();
    ASSERT_TRUE(Until([&] { return State().received.size() >= 2; }));
    const auto state = State();
    const std::string id = *client->Session().SessionId();
    EXPECT_EQ(state.received[0], id);       // the bare id, first of all
    EXPECT_EQ(state.received[1], "C" + id); // and the connect packet, past the gate
    EXPECT_EQ(state.sessionId, id);
    ASSERT_EQ(state.handshakes.size(), 1u);
    const auto& request = state.handshakes[0];
    EXPECT_EQ(request.path, "/core/ws/room/" + kMatch);
    EXPECT_EQ(request.Header("Authorization"), "Bearer good-token");
    EXPECT_EQ(request.Header("X-Language"), "english");
    EXPECT_EQ(request.Header("ClientVersion"), "0.9.1");
    EXPECT_EQ(request.Header("Compressed"), "true");
    EXPECT_TRUE(client->IsConnected());
    EXPECT_EQ(events, (std::vector<std::string>{"connect"}));
}

TEST_F(RoomSocketTest, CommandsTravelBothWaysNumberedAndInOrder) {
    auto client = Connected();
    client->Send("{\"$type\": \"A\"}", true);
    client->Send("{\"$type\": \"B\"}", true);
    client->Send("chat", false);
    // Reliable and unreliable messages are awaited separately, as the server records them in
    // different lists and no order between the two kinds is assumed.
    ASSERT_TRUE(Until([&] { return State().clientMessages.size() == 2; }));
    ASSERT_TRUE(Until([&] { return State().unreliable.size() == 1; }));
    EXPECT_EQ(State().clientMessages,
              (std::vector<std::string>{"{\"$type\": \"A\"}", "{\"$type\": \"B\"}"}));

    // R1, R3, R2, a duplicate, a gap that the client asks to be filled, and M.
    rooms->SendReliable(kMatch, kUser, "one");
    // Holds back `two` so that `three` overtakes it; the client has to put them right before
    // delivering.
    rooms->HoldNext(kMatch, kUser);
    rooms->SendReliable(kMatch, kUser, "two");
    rooms->SendReliable(kMatch, kUser, "three");
    rooms->DuplicateLast(kMatch, kUser);
    rooms->InjectGap(kMatch, kUser);
    rooms->SendReliable(kMatch, kUser, "four");
    rooms->SendReliable(kMatch, kUser, "five");
    rooms->SendUnreliable(kMatch, kUser, "hello");
    // Five reliable messages and one unreliable one; neither the duplicate nor the gap adds a
    // message of its own.
    ASSERT_TRUE(Until([&] { return messages.size() == 6; }));
    EXPECT_EQ(messages[0], "R:one");
    EXPECT_EQ(messages[1], "R:two");
    EXPECT_EQ(messages[2], "R:three");
    // "hello" comes when it comes; the reliable ones keep their order.
    std::vector<std::string> reliable;
    for (const auto& m : messages)
        if (m.starts_with("R:")) reliable.push_back(m);
    EXPECT_EQ(reliable,
              (std::vector<std::string>{"R:one", "R:two", "R:three", "R:four", "R:five"}));
    EXPECT_NE(std::find(messages.begin(), messages.end(), "M:hello"), messages.end());
    // The receive number equals the count of reliable messages, so the duplicate did not advance
    // it and the unreliable message took no number.
    EXPECT_EQ(client->Session().RecId(), 5);
    Settle();
    // Counted again after a pause, because a duplicate delivered late would make it seven.
    EXPECT_EQ(messages.size(), 6u);
}

TEST_F(RoomSocketTest, ARecoveryPacketRestartsTheServersNumbering) {
    auto client = Connected();
    rooms->SendReliable(kMatch, kUser, "one");
    ASSERT_TRUE(Until([&] { return messages.size() == 1; }));
    client->SendRecovery();
    ASSERT_TRUE(Until([&] {
        const auto received = State().received;
        return std::find(received.begin(), received.end(), "B") != received.end();
    }));
    // Sending `one` had moved the server's number on, so 0 here shows that the `B` packet reset
    // it.
    EXPECT_EQ(State().sendId, 0);
}

TEST_F(RoomSocketTest, MalformedPacketsAreIgnored) {
    auto client = Connected();
    for (const char* text : {"", "P", "R5;x;", "Rx", "AsessionId=1;pingTimeout", "\xff\xfe"})
        rooms->SendRaw(kMatch, kUser, text);
    // This is the next message in order, so its delivery also shows that the malformed `R5;x;` did
    // not move the receive number.
    rooms->SendReliable(kMatch, kUser, "after");
    ASSERT_TRUE(Until([&] { return messages.size() == 1; }));
    EXPECT_EQ(messages[0], "R:after");
    EXPECT_TRUE(client->IsConnected());
}

TEST_F(RoomSocketTest, SilenceDisconnectsAndTheReconnectionKeepsTheNumbering) {
    auto client = Connected();
    client->Send("first", true);
    ASSERT_TRUE(Until([&] { return State().clientMessages.size() == 1; }));
    rooms->SetSilent(kMatch, kUser, true);
    // Checks every 2500 ms from 1000 ms after the accept: the one at 11000 ms sees the silence.
    loop.Advance(10999ms);
    Settle();
    EXPECT_TRUE(client->IsConnected());
    // Checks fall at 1000, 3500, 6000, 8500 and 11000 ms. This last millisecond reaches the fifth,
    // the first at which the silence is long enough.
    loop.Advance(1ms);
    ASSERT_TRUE(Until([&] { return HasEvent("disconnect"); }));
    EXPECT_FALSE(client->IsConnected());
    client->Send("while away", true); // dropped at the gate, kept for the resend
    // The server has to answer again before the clock moves, or the reconnection would meet the
    // same silence.
    rooms->SetSilent(kMatch, kUser, false);
    // The first retry comes 500 ms after the connection is lost.
    loop.Advance(500ms);
    ASSERT_TRUE(Until([&] { return HasEvent("reconnect"); }));
    EXPECT_EQ(State().connections, 2);
    // The server's ping shows the client's number; its E brings the lost command.
    rooms->Ping(kMatch, kUser);
    // The lambda lists the packets the server received; it is evaluated only if the assertion
    // fails.
    ASSERT_TRUE(Until([&] { return State().clientMessages.size() == 2; })) << [&] {
        std::string all;
        for (const auto& r : State().received)
            all += r + " | ";
        return all;
    }();
    EXPECT_EQ(State().clientMessages[1], "while away");
    // The accept counted as traffic: the first check after it keeps the connection.
    loop.Advance(1000ms);
    Settle();
    EXPECT_TRUE(client->IsConnected());
    EXPECT_EQ(Count("disconnect"), 1u);
}

TEST_F(RoomSocketTest, TheAcceptsPingTimeoutSetsTheCheckCadence) {
    // Must be set before connecting, because the client learns both time-outs from the accept
    // packet.
    rooms->SetTimeouts(8000, 300000);
    auto client = Connected();
    // The checks come at a quarter of this value: 8000 ms gives one every 2000 ms, as the 10 s
    // default gives one every 2500 ms.
    EXPECT_EQ(client->Session().PingTimeout(), 8000);
    rooms->SetSilent(kMatch, kUser, true);
    // Checks at 1000 ms after the accept, then every 2000 ms: 9000 ms is the first to see 8 s.
    loop.Advance(8999ms);
    Settle();
    EXPECT_TRUE(client->IsConnected());
    loop.Advance(1ms);
    EXPECT_TRUE(Until([&] { return HasEvent("disconnect"); }));
}

TEST_F(RoomSocketTest, AServerThatOnlyAcceptsIsLeftWhenTheSessionTimesOut) {
    rooms->SetTimeouts(8000, 30000);
    // The server accepts and then sends nothing else, so each connection ends in silence while the
    // session's own 30 s keep running.
    rooms->SetAcceptOnly(kMatch, kUser, true);
    auto client = Make();
    client->Init();
    ASSERT_TRUE(Until([&] { return HasEvent("connect"); }));
    // Clock time in half seconds, with real I/O between them for the reconnections.
    for (int step = 0; step < 80 && !HasEvent("leave"); ++step) {
        // Eighty steps of 500 ms make 40 s of clock time, enough to pass the 30 s session
        // time-out; the loop stops early once the client leaves.
        loop.Advance(500ms);
        // The result is ignored on purpose: during a retry wait the client is neither connected
        // nor gone, and the next step simply moves the clock on.
        loop.RunUntil([&] { return client->IsConnected() || HasEvent("leave"); }, 100ms);
    }
    EXPECT_TRUE(HasEvent("leave"));
    const int connections = State().connections;
    EXPECT_GE(connections, 2) << "the accepts kept each connection up until its silence";
    // 20 s is well beyond the longest wait between failed attempts, 5 s, so a pending retry would
    // have fired.
    loop.Advance(20s);
    Settle();
    EXPECT_EQ(State().connections, connections) << "a left session does not reconnect";
}

TEST_F(RoomSocketTest, ANewSessionIdOnReconnectionResetsTheNumbering) {
    rooms->SetChangeSessionIdOnReconnect(true);
    auto client = Connected();
    client->Send("first", true);
    ASSERT_TRUE(Until([&] { return State().clientMessages.size() == 1; }));
    const auto firstId = client->Session().SessionId();
    rooms->Drop(kMatch, kUser);
    ASSERT_TRUE(Until([&] { return HasEvent("disconnect"); }));
    loop.Advance(500ms);
    ASSERT_TRUE(Until([&] { return HasEvent("reconnect"); }));
    // The id is awaited separately, so the test does not depend on whether it changes before or
    // after the reconnect event.
    ASSERT_TRUE(Until([&] { return client->Session().SessionId() != firstId; }));
    // `first` had raised the number to 1; 0 means the session began anew instead of being resumed.
    EXPECT_EQ(client->Session().SendId(), 0);
}

// One close reason and what must follow. `events` is the complete expected list, in order, and
// `wait` is used only when `reconnects` is true.
struct CloseCase {
    std::string reason;
    std::vector<std::string> events;
    bool reconnects;
    Duration wait;
};

TEST_F(RoomSocketTest, EveryCloseReasonIsReportedAndRetriedOrNot) {
    // Four reasons end the client for good, and of these ROOM-NOT-FOUND alone raises no
    // disconnect. MOVE is retried after 7 s; unknown and empty reasons are treated like TIME-OUT
    // and retried after 500 ms.
    const std::vector<CloseCase> cases = {
        {"ROOM-NOT-FOUND", {"connect", "room-not-found"}, false, 0ms},
        {"REJECT", {"connect", "reject", "disconnect"}, false, 0ms},
        {"FORCE-CLOSE", {"connect", "force-closed", "disconnect"}, false, 0ms},
        {"UNAUTHORIZED", {"connect", "unauthorized", "disconnect"}, false, 0ms},
        {"MOVE", {"connect", "disconnect", "reconnect"}, true, 7000ms},
        {"TIME-OUT", {"connect", "disconnect", "reconnect"}, true, 500ms},
        {"DUPLICATE", {"connect", "disconnect", "reconnect"}, true, 500ms},
        {"SOMETHING", {"connect", "disconnect", "reconnect"}, true, 500ms},
        {"", {"connect", "disconnect", "reconnect"}, true, 500ms},
    };
    // Each reason from a server that finishes the closing handshake, and from one that resets
    // the connection right after its Close frame (as many proxies do).
    for (const bool reset : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.reason + (reset ? " then a reset" : ""));
            rooms->SetResetAfterClose(reset);
            events.clear();
            // A match of its own for each reason and run makes the server's connection count start
            // afresh, so that 1 below means no retry took place.
            const std::string match = "close-" + c.reason + (reset ? "-reset" : "");
            rooms->AddMatch(match);
            // Greeted and ponged, so the client is not writing when the connection is reset (a
            // failed write would end the connection before its Close frame is read).
            auto client = Connected(match);
            // The reason text decides the outcome, not the code: cases sharing code 4000 end in
            // different ways.
            rooms->Close(match, kUser, c.reason == "MOVE" ? 1000 : 4000, c.reason);
            ASSERT_TRUE(Until([&] { return events.size() > 1; })); // anything after the connect
            Settle();
            if (c.reconnects) {
                // Stopping 1 ms short shows that the retry does not come early; the next
                // millisecond must then start it.
                loop.Advance(c.wait - 1ms);
                Settle();
                EXPECT_EQ(rooms->State(match, kUser).connections, 1);
                loop.Advance(1ms);
                ASSERT_TRUE(Until([&] { return HasEvent("reconnect"); }));
            } else {
                // Longer than the 7 s of MOVE, the longest wait in the table, so a wrongly
                // scheduled retry would show.
                loop.Advance(10s);
                Settle();
                EXPECT_EQ(rooms->State(match, kUser).connections, 1);
            }
            EXPECT_EQ(events, c.events);
            // Ended here and not left to TearDown, so that this client cannot add events to the
            // next case's list.
            client->ForceClose();
            client->Dispose();
            loop.Poll();
        }
    }
}

TEST_F(RoomSocketTest, AnUnknownRoomOrBadTokenStopsTheClient) {
    auto unknown = Make("no-such-match");
    unknown->Init();
    ASSERT_TRUE(Until([&] { return HasEvent("room-not-found"); }));
    loop.Advance(10s);
    Settle();
    // No `connect` comes first: the client is turned away while connecting, unlike the closes
    // above that follow an accepted connection.
    EXPECT_EQ(events, (std::vector<std::string>{"room-not-found"}));

    // The first client's event would otherwise stay in the list and spoil the exact comparison
    // below.
    events.clear();
    token = "stolen";
    auto unauthorized = Make();
    unauthorized->Init();
    ASSERT_TRUE(Until([&] { return HasEvent("unauthorized"); }));
    loop.Advance(10s);
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"unauthorized"}));
}

TEST_F(RoomSocketTest, ALeftSessionSaysSoAndDoesNotReconnect) {
    auto client = Connected();
    client->RequestLeave();
    EXPECT_EQ(events.back(), "leave"); // raised before RequestLeave returned
    client->RequestLeave();
    EXPECT_EQ(Count("leave"), 1u);
    // The leave event is immediate, but the server learns of it over the socket, so this has to be
    // awaited.
    ASSERT_TRUE(Until([&] { return State().left; }));
    loop.Advance(30s);
    Settle();
    EXPECT_EQ(State().connections, 1);

    events.clear();
    const std::string match = "rejecting";
    rooms->AddMatch(match);
    auto rejected = Make(match);
    rejected->Init();
    ASSERT_TRUE(Until([&] { return HasEvent("connect"); }));
    // A rejection sent as a packet ends in `leave`, whereas closing the socket with the reason
    // REJECT raises `reject`.
    rooms->SendReject(match, kUser);
    ASSERT_TRUE(Until([&] { return HasEvent("leave"); }));
    loop.Advance(30s);
    Settle();
    EXPECT_EQ(rooms->State(match, kUser).connections, 1);
}

TEST_F(RoomSocketTest, FailedAttemptsWaitLongerEachTimeUpToFiveSeconds) {
    // An endpoint that refuses every upgrade.
    struct Refuse final : IWebSocketHandler {
        std::optional<HttpResponse> OnUpgrade(const HttpRequest&) override {
            ++attempts;
            return HttpResponse::Text("busy", 503);
        }
        void OnOpen(const std::shared_ptr<WebSocketConnection>&) override {}
        void OnMessage(const std::shared_ptr<WebSocketConnection>&,
                       const WebSocketMessage&) override {}
        // Atomic, so that the handler may count on one thread while the test reads on another.
        std::atomic<int> attempts{0};
    };
    auto refuse = std::make_shared<Refuse>();
    server.AddWebSocket("/busy/", refuse);
    auto client = RoomSocketServices::Create([] { return "t"; }, server.BaseUrl() + "/busy/x", "v",
                                             RoomSocketOptions{{}, true});
    // Added by hand because this client bypasses Make, which would have registered it for
    // TearDown.
    clients.push_back(client);
    client->Init();
    ASSERT_TRUE(Until([&] { return refuse->attempts == 1; }));
    // The wait grows by 500 ms per failure: 500 ms after the first, 5000 ms after the tenth. The
    // eleventh would give 5500 ms, so it is the one that shows the cap.
    for (int n = 1; n <= 11; ++n) {
        const auto wait = std::chrono::milliseconds(std::min(5000, 500 * n));
        // Lets the client take in the refusal and begin its wait before the clock moves; otherwise
        // the wait would start late and end after the expected millisecond.
        Settle();
        loop.Advance(wait - 1ms);
        Settle();
        ASSERT_EQ(refuse->attempts, n) << n;
        loop.Advance(1ms);
        ASSERT_TRUE(Until([&] { return refuse->attempts == n + 1; })) << n;
    }
}

TEST_F(RoomSocketTest, DisposeDuringARetryWaitEndsTheLoop) {
    auto client = Connected();
    rooms->Drop(kMatch, kUser);
    ASSERT_TRUE(Until([&] { return HasEvent("disconnect"); }));
    // The client is in its 500 ms retry wait at this point. The 10 s that follow would wake it if
    // disposing had not ended the loop.
    client->Dispose();
    loop.Advance(10s);
    Settle();
    EXPECT_EQ(State().connections, 1);
}

} // namespace
