// The room session protocol as pure state: packets in, packets and messages out.

#include <gtest/gtest.h>

#include "realtime/session/UserSession.hpp"

namespace {
using namespace NetworkAdapter::Services;
using namespace std::chrono_literals;
using Platform::Async::ManualGameClock;

// Feeds packets to a client session as text and records what it sends, delivers and raises, with
// no socket involved. Time moves only through Wait, and the session notices it when the test calls
// UpdateTime, so a time-out needs both calls.
struct SessionTest : ::testing::Test {
    void SetUp() override {
        session.OnSend = [this](const NetworkRoomPacket& p) { sent.push_back(p.Serialize()); };
        session.OnMessage = [this](const std::string& m, bool reliable) {
            delivered.push_back((reliable ? "R:" : "M:") + m);
        };
        session.OnConnect = [this] { events.push_back("connect"); };
        session.OnDisconnect = [this] { events.push_back("disconnect"); };
        session.OnLeave = [this] { events.push_back("leave"); };
        session.SetupClient();
    }
    void In(const std::string& text) { session.HandlePacket(NetworkRoomPacket(text)); }
    void Wait(Platform::Async::Duration by) { clock->MoveTo(clock->Now() + by); }
    // Empties the list as it returns it, so a comparison covers just the packets sent since the
    // last call.
    std::vector<std::string> Take() { return std::exchange(sent, {}); }
    void Accept(const std::string& id, int ping = 10000, int timeout = 300000) {
        In("AsessionId=" + id + ";pingTimeout=" + std::to_string(ping) +
           ";sessionTimeout=" + std::to_string(timeout));
    }

    // Declared before the session, which is constructed from it.
    std::shared_ptr<ManualGameClock> clock = std::make_shared<ManualGameClock>();
    UserSession session{clock};
    std::vector<std::string> sent, delivered, events;
};

TEST_F(SessionTest, ClientRoleHasAFreshHexSessionId) {
    ASSERT_TRUE(session.SessionId());
    EXPECT_EQ(session.SessionId()->size(), 32u);
    EXPECT_EQ(session.SessionId()->find_first_not_of("0123456789abcdef"), std::string::npos);
    UserSession other{clock};
    other.SetupClient();
    EXPECT_NE(other.SessionId(), session.SessionId());
}

TEST_F(SessionTest, ReliableMessagesAreDeliveredInOrderOnce) {
    // Moves the receive number to 3 without delivering anything, so 4 is the next message
    // expected.
    In("S3;0;");
    EXPECT_EQ(session.RecId(), 3);
    // 4 is delivered; 6 is ahead of the expected 5, so it is dropped and `E0;4;` asks for what
    // follows 4; 5 is delivered; the second 4 is old and ignored. The early 6 is not kept, so the
    // sender has to send it again.
    for (const char* text : {"R4;0;four", "R6;0;six", "R5;0;five", "R4;0;four"})
        In(text);
    EXPECT_EQ(delivered, (std::vector<std::string>{"R:four", "R:five"}));
    EXPECT_EQ(Take(), (std::vector<std::string>{"E0;4;"}));
    In("M{\"x\":1}");
    EXPECT_EQ(delivered.back(), "M:{\"x\":1}");
}

TEST_F(SessionTest, PingsAreAnsweredAndAskForWhatIsMissing) {
    session.SendMessage("a", true);
    session.SendMessage("b", true);
    In("S9;0;");
    Take();
    In("P9;0;");
    // The answer carries the last number sent, 2, and the last received, 9. The ping showed 9 as
    // well, so nothing is missing and no resend request follows.
    EXPECT_EQ(Take(), (std::vector<std::string>{"O2;9;"}));
    In("S7;0;"); // a skip never moves back
    EXPECT_EQ(session.RecId(), 9);
    UserSession behind{clock};
    std::vector<std::string> out;
    behind.OnSend = [&](const NetworkRoomPacket& p) { out.push_back(p.Serialize()); };
    behind.SetupClient();
    behind.SendMessage("a", true);
    behind.SendMessage("b", true);
    behind.HandlePacket(NetworkRoomPacket("S7;0;"));
    out.clear();
    behind.HandlePacket(NetworkRoomPacket("P9;0;"));
    // This session has received up to 7 and the ping shows 9, so the pong is followed by a request
    // for what comes after 7.
    EXPECT_EQ(out, (std::vector<std::string>{"O2;7;", "E0;7;"}));
    out.clear();
    // A pong reveals a gap just as a ping does, but needs no answer, so only the request goes out.
    behind.HandlePacket(NetworkRoomPacket("O8;0;"));
    EXPECT_EQ(out, (std::vector<std::string>{"E0;7;"}));
}

TEST_F(SessionTest, AcknowledgementsEmptyTheResendQueue) {
    for (int i = 1; i <= 7; ++i)
        session.SendMessage("m" + std::to_string(i), true);
    // Acknowledging 4 also covers 1 to 3, leaving 5, 6 and 7.
    In("S0;4;");
    struct Case {
        int64_t ack;
        std::vector<int64_t> left;
    };
    ASSERT_EQ(session.SendQueue().size(), 3u);
    // An older acknowledgement, 2, changes nothing; 6 leaves only 7; and 100, beyond anything
    // sent, just empties the queue.
    for (const auto& c : std::vector<Case>{{2, {5, 6, 7}}, {6, {7}}, {100, {}}}) {
        In("S0;" + std::to_string(c.ack) + ";");
        std::vector<int64_t> left;
        for (const auto& p : session.SendQueue())
            left.push_back(p.msgId);
        EXPECT_EQ(left, c.left) << c.ack;
    }
}

TEST_F(SessionTest, AResendRequestReplaysTheQueueAfterASkipWhenNeeded) {
    In("E0;0;");
    EXPECT_EQ(Take(), (std::vector<std::string>{"S0;0;"}));
    for (int i = 1; i <= 8; ++i)
        session.SendMessage("m" + std::to_string(i), true);
    In("S3;6;"); // acknowledges up to 6, moves recId to 3
    Take();
    In("E0;4;");
    // The request wants 5 onwards, but 5 and 6 were acknowledged and are gone, so a skip to 6
    // comes first. The replayed packets carry the current receive number 3, though they were first
    // sent before it was reached.
    EXPECT_EQ(Take(), (std::vector<std::string>{"S6;3;", "R7;3;m7", "R8;3;m8"}));
    In("E0;6;");
    // The queue begins at 7, directly after the requested 6, so no skip is needed.
    EXPECT_EQ(Take(), (std::vector<std::string>{"R7;3;m7", "R8;3;m8"}));
    In("S0;8;");
    In("E0;8;");
    // With an empty queue the skip alone tells the other side how far the numbering has gone.
    EXPECT_EQ(Take(), (std::vector<std::string>{"S8;3;"}));
}

TEST_F(SessionTest, AFullQueueKeepsEveryUnacknowledgedCommand) {
    for (int i = 1; i <= 101; ++i)
        session.SendMessage("m" + std::to_string(i), true);
    ASSERT_EQ(session.SendQueue().size(), 101u);
    // Number 1 is still at the front: messages leave the queue by being acknowledged, not to make
    // room for newer ones.
    EXPECT_EQ(session.SendQueue().front().msgId, 1);
    EXPECT_EQ(session.SendQueue().back().msgId, 101);
    In("S0;50;");
    EXPECT_EQ(session.SendQueue().front().msgId, 51);
}

TEST_F(SessionTest, AcceptAdoptsOrResetsByItsSessionId) {
    session.SendMessage("a", true);
    In("S2;0;");
    // The same session id means the session goes on: both numbers survive and just the time-outs
    // are taken over.
    Accept(*session.SessionId(), 8000, 9000);
    EXPECT_EQ(session.SendId(), 1);
    EXPECT_EQ(session.RecId(), 2);
    EXPECT_EQ(session.PingTimeout(), 8000);
    EXPECT_EQ(session.SessionTimeout(), 9000);
    // A different id starts over: the numbers return to 0, the queue is emptied and the new id is
    // adopted.
    Accept("0123456789abcdef0123456789abcdef");
    EXPECT_EQ(session.SendId(), 0);
    EXPECT_EQ(session.RecId(), 0);
    EXPECT_TRUE(session.SendQueue().empty());
    EXPECT_EQ(session.SessionId(), "0123456789abcdef0123456789abcdef");
    // The second accept came while already connected, so it raises no further connect event.
    EXPECT_EQ(events, (std::vector<std::string>{"connect"}));
}

TEST_F(SessionTest, ABrokenAcceptFailsAfterItsFirstSteps) {
    session.SendMessage("a", true);
    // A key without a value, a repeated key, and a missing session id; all three fail before
    // anything in the session changes.
    for (const char* data :
         {"sessionId=x;pingTimeout", "sessionId=x;sessionId=y", "pingTimeout=1;sessionTimeout=2"})
        EXPECT_THROW(In(std::string("A") + data), PacketFormatException) << data;
    EXPECT_FALSE(session.IsConnected());
    EXPECT_EQ(session.SendId(), 1); // the id check comes before the reset
    // The id is adopted and the numbering reset before the ping time-out is read, so this failure
    // leaves both changes behind, yet the session does not count as connected.
    EXPECT_THROW(In("AsessionId=other;pingTimeout=ten;sessionTimeout=2"), PacketFormatException);
    EXPECT_EQ(session.SessionId(), "other");
    EXPECT_EQ(session.SendId(), 0);
    EXPECT_FALSE(session.IsConnected());
}

TEST_F(SessionTest, SilenceDisconnectsThenLeavesOnce) {
    Accept(*session.SessionId());
    Wait(9999ms);
    session.UpdateTime();
    EXPECT_TRUE(session.IsConnected());
    Wait(1ms);
    session.UpdateTime();
    EXPECT_FALSE(session.IsConnected());
    Take();
    // Together with the 10000 ms already waited this makes 300000 ms, the session time-out given
    // by Accept.
    Wait(290000ms);
    session.UpdateTime();
    EXPECT_EQ(Take(), (std::vector<std::string>{"L"}));
    EXPECT_EQ(events, (std::vector<std::string>{"connect", "disconnect", "leave"}));
    Wait(10000ms);
    session.UpdateTime();
    EXPECT_TRUE(Take().empty());
}

TEST_F(SessionTest, AnAcceptCountsAsTrafficSoAReconnectionDoesNotFlap) {
    Accept(*session.SessionId());
    Wait(10000ms);
    session.UpdateTime();
    ASSERT_FALSE(session.IsConnected());
    Accept(*session.SessionId());
    Wait(1000ms);
    // The last packet before this accept is 11 s old, so the session would disconnect here if the
    // accept did not count.
    session.UpdateTime();
    EXPECT_TRUE(session.IsConnected());
}

TEST_F(SessionTest, AcceptsAloneDoNotKeepTheSessionAlive) {
    Accept(*session.SessionId(), 10000, 30000);
    In("P0;0;"); // the last packet other than an accept
    // A server that only accepts: each reconnection is accepted, nothing else ever comes.
    for (int i = 0; i < 11; ++i) {
        // Eleven rounds of 2500 ms end 27.5 s after the ping, still inside the 30 s session
        // time-out. Accepts renew the connection's silence limit but not the session's, so the
        // twelfth round reaches it.
        Wait(2500ms);
        Accept(*session.SessionId(), 10000, 30000);
        session.UpdateTime();
    }
    EXPECT_TRUE(session.IsConnected()) << "each accept keeps the connection";
    EXPECT_FALSE(session.IsLeft());
    Wait(2500ms); // 30 s after the ping
    Accept(*session.SessionId(), 10000, 30000);
    session.UpdateTime();
    EXPECT_TRUE(session.IsLeft());
    EXPECT_EQ(events.back(), "leave");
}

TEST_F(SessionTest, ClientRoleLettersAndLeave) {
    // In the client role an incoming `L` does not end the session; like other traffic it marks the
    // session connected, without an accept.
    In("L");
    EXPECT_TRUE(session.IsConnected());
    EXPECT_FALSE(session.IsLeft());
    In("D");
    EXPECT_TRUE(session.IsConnected());
    session.Leave();
    session.Leave();
    // A second Leave sends `L` again, but the leave event is raised once.
    EXPECT_EQ(Take(), (std::vector<std::string>{"L", "L"}));
    EXPECT_EQ(events, (std::vector<std::string>{"connect", "leave"}));
    UserSession rejected{clock};
    int left = 0;
    rejected.OnLeave = [&] { ++left; };
    rejected.SetupClient();
    rejected.HandlePacket(NetworkRoomPacket("J"));
    EXPECT_EQ(left, 1);
    EXPECT_FALSE(rejected.IsConnected());
}

TEST_F(SessionTest, ARecoveryPacketLeavesWithTheNextNumberedPacket) {
    session.SendRecoveryMessage();
    EXPECT_EQ(Take(), (std::vector<std::string>{"B"}));
    ASSERT_EQ(session.SendQueue().size(), 1u);
    // Acknowledging 0 is enough to remove the recovery packet, so it does not wait for a numbered
    // message to be confirmed.
    In("P0;0;");
    EXPECT_TRUE(session.SendQueue().empty());
}

TEST(ServerSession, AnswersConnectAndPings) {
    auto clock = std::make_shared<ManualGameClock>();
    UserSession server{clock};
    server.SetupServer(8000, 60000);
    std::vector<std::string> out;
    server.OnSend = [&](const NetworkRoomPacket& p) { out.push_back(p.Serialize()); };
    server.HandlePacket(NetworkRoomPacket("Cabc"));
    // The connect packet's data becomes the session id, and the accept hands it back with the
    // time-outs given to SetupServer.
    EXPECT_EQ(out,
              (std::vector<std::string>{"AsessionId=abc;pingTimeout=8000;sessionTimeout=60000"}));
    // Half of the 8000 ms ping time-out, at which the server pings without having been sent
    // anything.
    clock->MoveTo(clock->Now() + 4000ms);
    server.UpdateTime();
    EXPECT_EQ(out.back(), "P0;0;");
    // Here `L` does end the session, unlike in the client role.
    server.HandlePacket(NetworkRoomPacket("L"));
    EXPECT_TRUE(server.IsLeft());
}

} // namespace
