/*
 * Runs the event socket client against a loopback server and checks what each side sees: the
 * upgrade request, pings, acknowledgements, pushes, retries and the end of a session. A test
 * scripts the server, starts the socket, then alternates between moving the manual clock and
 * running the loop until a condition holds. The client can be connected before the server has
 * registered the connection, so the two are awaited separately where a test goes on to close or
 * count connections. To show that something did not happen, a test makes a round trip or runs the
 * loop briefly before it checks a count.
 */
#include "tests/realtime/event/EventTestFixture.hpp"

#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"

namespace EventTests {
namespace {

using Network::EventSocket::EventSocketConnectException;

// The scheme is swapped and the rest kept, so https becomes wss and http becomes ws; a wss address
// and the bare word "http" come back unchanged.
TEST(EventSocketUri, ReplacesTheHttpPrefix) {
    EXPECT_EQ(EventSocketServices::getWebSocketUri("https://a.example/core/ws/event"),
              "wss://a.example/core/ws/event");
    EXPECT_EQ(EventSocketServices::getWebSocketUri("http://a/core/ws/event"),
              "ws://a/core/ws/event");
    EXPECT_EQ(EventSocketServices::getWebSocketUri("wss://a/core/ws/event"),
              "wss://a/core/ws/event");
    EXPECT_EQ(EventSocketServices::getWebSocketUri("http"), "http");
}

TEST(EventSocketClosePolicy, EachCloseReasonHasItsNextStep) {
    using namespace Network::EventSocket;
    struct Case {
        std::optional<std::string> reason;
        bool mayRenew;
        AfterClose next;
        bool authorizationFailed;
    };
    // UNAUTHORIZED is tried with both values of mayRenew: with true it renews the session, with
    // false it stops, and authorization counts as failed in both. DUPLICATE also counts as an
    // authorization failure, though it stops even when renewal is allowed. An absent or unlisted
    // reason falls to a plain retry.
    for (const Case& c : {Case{"UNAUTHORIZED", true, AfterClose::RenewSession, true},
                          Case{"UNAUTHORIZED", false, AfterClose::Stop, true},
                          Case{"DUPLICATE", true, AfterClose::Stop, true},
                          Case{"FORCE-CLOSE", true, AfterClose::Stop, false},
                          Case{"MOVE", false, AfterClose::RetryAfterMove, false},
                          Case{"TIME-OUT", true, AfterClose::Retry, false},
                          Case{"unauthorized", true, AfterClose::Retry, false}, // exact text only
                          Case{std::nullopt, true, AfterClose::Retry, false}}) {
        const auto decision = DecideAfterClose(c.reason, c.mayRenew);
        EXPECT_EQ(decision.next, c.next) << c.reason.value_or("(none)");
        EXPECT_EQ(decision.authorizationFailed, c.authorizationFailed)
            << c.reason.value_or("(none)");
    }
    using Network::EventSocket::RetryWaitMs;
    // The wait grows by 500 ms with each attempt, 3 * 500 = 1500, and is held at 5000 from the
    // tenth on.
    EXPECT_EQ(RetryWaitMs(1), 500);
    EXPECT_EQ(RetryWaitMs(3), 1500);
    EXPECT_EQ(RetryWaitMs(10), 5000);
    EXPECT_EQ(RetryWaitMs(40), 5000);
}

TEST_F(EventFixture, ConnectsWithTheSessionHeadersAndRaisesOnConnectOnce) {
    int connects = 0;
    socket->OnConnect.Add([&] { ++connects; });
    StartConnected();
    socket->StartSocket(); // a second start starts nothing
    ASSERT_TRUE(RunUntil([&] { return connects == 1; }));
    const auto upgrade = events->Upgrades().at(0);
    EXPECT_EQ(upgrade.path, "/core/ws/event");
    EXPECT_EQ(upgrade.Header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(upgrade.Header("X-Language"), "persian");
    EXPECT_EQ(upgrade.Header("ClientVersion"), "1.2.3");
    EXPECT_EQ(upgrade.Header("Compressed"), "true");
    Flush();
    EXPECT_EQ(events->ConnectionsOpened(), 1);
    EXPECT_EQ(connects, 1);
}

// The time-out starts at 60000 ms, so pings go out at 30000 and 60000. After it becomes 20000 the
// next ping comes 1000 ms later, and the one after that follows at the new half, 10000 ms.
TEST_F(EventFixture, PingsEveryHalfTimeoutAndFollowsTheSettingsPacket) {
    // The pings the server has seen once `step` more has passed.
    auto pingsAfter = [&](std::chrono::milliseconds step) {
        Advance(step);
        Flush();
        return Pings();
    };
    StartConnected();
    EXPECT_EQ(pingsAfter(29999ms), 0u);
    EXPECT_EQ(pingsAfter(1ms), 1u);
    EXPECT_EQ(pingsAfter(30000ms), 2u);

    events->SendToAll("Stimeout=20000");
    ASSERT_TRUE(RunUntil([&] { return socket->PingTimeoutMs() == 20000; }));
    EXPECT_EQ(pingsAfter(999ms), 2u);
    EXPECT_EQ(pingsAfter(1ms), 3u);
    EXPECT_EQ(pingsAfter(10000ms), 4u);
}

// P gets O, A7 gets K7, an A with an empty id gets a bare K, and Q12 gets R12 with the user id.
// R12 is delivered but gets no reply, so two ends cannot answer each other for ever. O and Z are
// neither delivered nor answered, while "Kraw" is delivered with its first letter kept.
TEST_F(EventFixture, AnswersPingsAcksAndQueriesButNeverAnAnswer) {
    std::vector<std::string> delivered;
    socket->OnEventReceived.Add([&](const std::string& text) { delivered.push_back(text); });
    StartConnected();
    events->SendToAll("P");
    events->SendToAll("A7;{\"x\":1}");
    events->SendToAll("A;y");
    events->SendToAll("Q12;query");
    events->SendToAll("R12;answer");
    events->SendToAll("O");
    events->SendToAll("Z");
    events->SendToAll("Kraw");
    ASSERT_TRUE(RunUntil([&] { return delivered.size() == 5; }));
    // Comes before the comparisons so that a surplus delivery or answer would be in the lists by
    // then.
    Flush();
    EXPECT_EQ(delivered, (std::vector<std::string>{"{\"x\":1}", "y", "query", "answer", "Kraw"}));
    auto received = events->Received();
    received.pop_back(); // the round trip
    EXPECT_EQ(received, (std::vector<std::string>{"O", "K7", "K", "R12;u-1"}));
}

// The broken push between two good ones must cost only itself. An event that asks for
// acknowledgement is read as a push too: A5 raises the invitation event and sends K5 back.
TEST_F(EventFixture, DeliversPushesAndDropsABadOneWithoutLosingTheNext) {
    Platform::Log::ScopedCapture capture;
    std::vector<std::string> tokens;
    socket->EventListeners().OnNewInvitationReceived.Add(
        [&](const auto& invitation) { tokens.push_back(invitation.MatchToken.value_or("")); });
    StartConnected();
    events->PushEvent(1, R"({"MatchToken":"AAAA"})");
    events->SendToAll("E{broken");
    events->PushEvent(1, R"({"MatchToken":"BBBB"})");
    events->SendToAll("A5;" + EventServer::DirectMessageJson(1, R"({"MatchToken":"CCCC"})"));
    ASSERT_TRUE(RunUntil([&] { return tokens.size() == 3; }));
    EXPECT_EQ(tokens, (std::vector<std::string>{"AAAA", "BBBB", "CCCC"}));
    EXPECT_TRUE(capture.Sink().Contains("push dropped"));
    ASSERT_TRUE(RunUntil([&] { return events->CountReceived("K5") == 1; }));
}

// The depth limit has to hold in both readings: first for an extra member of the envelope, then
// for the message, which is a flat string in the envelope and deep only when its own text is read.
TEST_F(EventFixture, PushesThatNestTooDeepAreDroppedAndTheSocketLivesOn) {
    Platform::Log::ScopedCapture capture;
    std::vector<std::string> tokens;
    socket->EventListeners().OnNewInvitationReceived.Add(
        [&](const auto& invitation) { tokens.push_back(invitation.MatchToken.value_or("")); });
    StartConnected();
    // A member nested 100,000 deep before others (the ordered object would copy it whole).
    const std::string deep = R"({"MatchToken":)" + std::string(100'000, '[') +
                             std::string(100'000, ']') + R"(,"Sender":null,"TrackerId":"t"})";
    events->SendToAll("E{\"Type\":1,\"Message\":\"x\",\"Extra\":" + deep + ",\"More\":1}");
    events->PushEvent(1, deep); // the message as the JSON text of a deep object
    events->PushEvent(1, R"({"MatchToken":"AAAA"})");
    ASSERT_TRUE(RunUntil([&] { return tokens.size() == 1; }));
    EXPECT_EQ(tokens, std::vector<std::string>{"AAAA"});
    EXPECT_TRUE(capture.Sink().Contains("push dropped: The text nests deeper than 64 levels."));
    EXPECT_TRUE(socket->IsConnected());
}

// Attempts seen by the server, one per upgrade request.
int Attempts(const EventServer& server) { return server.UpgradesSeen(); }

// The first three attempts are refused and the fourth is accepted. A waiter completes when the
// attempt it waits for ends, whether that failed or connected, so each pass takes a new one.
TEST_F(EventFixture, FailedConnectsBackOffAndTheFirstFailureIsReported) {
    events->RefuseNextUpgrades(3);
    socket->StartSocket();
    auto waiting = socket->WaitForConnection();
    ASSERT_TRUE(RunUntil([&] { return waiting.IsCompleted(); }));
    EXPECT_THROW(waiting.GetResult(), EventSocketConnectException);
    EXPECT_EQ(Attempts(*events), 1);
    // 500, 1000 and 1500 ms after each failure.
    for (auto [wait, attempts] : {std::pair{500, 2}, std::pair{1000, 3}, std::pair{1500, 4}}) {
        auto next = socket->WaitForConnection();
        // The result is not read here, as it is a failure in the first two passes and a success in
        // the last; MarkObserved stands in for reading it.
        next.State()->MarkObserved();
        ASSERT_NO_FATAL_FAILURE(
            ExpectRetryAfter(wait, attempts, [&] { return next.IsCompleted(); }));
    }
    ASSERT_TRUE(socket->IsConnected());
    ASSERT_TRUE(RunUntil([&] { return events->OpenConnections() == 1; }));
    // A connection that lasted a ping time-out with traffic resets the sequence: a dropped
    // connection retries after 500 ms.
    AdvanceLive(60000ms);
    events->CloseAll(1000, "bye");
    ASSERT_TRUE(RunUntil([&] { return !socket->IsConnected(); }));
    Advance(500ms);
    ASSERT_TRUE(RunUntil([&] { return Attempts(*events) == 5 && socket->IsConnected(); }));
}

TEST_F(EventFixture, AServerThatClosesEveryConnectionAtOnceIsTriedLessAndLessOften) {
    // Four connections are accepted and closed, so disconnects keeps step with the attempts: after
    // the second attempt both are 2. Opening alone must not reset the wait, or each pass would
    // need only 500 ms.
    events->CloseNextConnections({"TIME-OUT", "TIME-OUT", "TIME-OUT", "TIME-OUT"});
    int disconnects = 0;
    socket->OnDisconnect.Add([&] { ++disconnects; });
    socket->StartSocket();
    ASSERT_TRUE(RunUntil([&] { return disconnects == 1; }));
    // Each connection opens and is closed at once: no reset, the wait grows.
    for (auto [wait, attempts] : {std::pair{500, 2}, std::pair{1000, 3}, std::pair{1500, 4}}) {
        ASSERT_NO_FATAL_FAILURE(
            ExpectRetryAfter(wait, attempts, [&] { return disconnects == attempts; }));
    }
}

// What a close reason should lead to. waitMs matters only when reconnects is true; a stopping case
// leaves it 0. renews is false unless a row sets it.
struct CloseCase {
    std::string reason;
    bool reconnects;
    int waitMs; // before the next attempt (0: at once)
    bool authorizationFailed;
    bool renews = false;
};

TEST_F(EventFixture, ActsOnEachCloseReason) {
    const std::vector<CloseCase> cases = {
        {"MOVE", true, 7500, false},           {"TIME-OUT", true, 500, false},
        {"whatever", true, 500, false},        {"", true, 500, false},
        {"FORCE-CLOSE", false, 0, false},      {"DUPLICATE", false, 0, true},
        {"UNAUTHORIZED", true, 0, true, true},
    };
    // Each reason from a server that finishes the closing handshake, and from one that resets
    // the connection right after its Close frame (as many proxies do).
    for (const bool reset : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.reason + (reset ? " then a reset" : ""));
            events->SetResetAfterClose(reset);
            // The last case's connection must be gone before this one counts connections.
            if (socket) socket->Dispose();
            ASSERT_TRUE(RunUntil([&] { return events->OpenConnections() == 0; }));
            // A fresh socket keeps one case's retry count and renewal from reaching the next; its
            // handlers have to be attached again.
            socket = MakeSocket();
            HookSocket();
            int disconnects = 0, authFailures = 0;
            std::vector<std::string> stopped;
            socket->OnDisconnect.Add([&] { ++disconnects; });
            socket->OnAuthorizationFailed.Add([&] { ++authFailures; });
            socket->OnStopped.Add([&](const std::string& r) { stopped.push_back(r); });
            events->ClearLog();
            // Both counters are compared as differences, since renewals runs on over the cases.
            // before + 1 stands for this case's own first connection.
            const int before = Attempts(*events);
            const int renewalsBefore = renewals;
            // A renewal in an earlier case has replaced the token in the shared user record.
            user->token = "tok-1";
            socket->StartSocket();
            ASSERT_TRUE(
                RunUntil([&] { return socket->IsConnected() && events->OpenConnections() == 1; }));
            events->CloseAll(4000, c.reason);
            // Not "until disconnected": after a renewal the socket is connected again at once.
            ASSERT_TRUE(RunUntil([&] { return disconnects > 0; }));
            // Runs handlers that are still queued, so that a second disconnect would be counted.
            loop.Poll();
            EXPECT_EQ(disconnects, 1);
            EXPECT_EQ(authFailures, c.authorizationFailed ? 1 : 0);
            if (c.reconnects) {
                if (c.waitMs > 0) {
                    Advance(std::chrono::milliseconds(c.waitMs - 1));
                    loop.RunUntil([] { return false; }, 30ms);
                    EXPECT_EQ(Attempts(*events), before + 1);
                    Advance(1ms);
                }
                // The server's side too: a connection it has not registered yet would count as
                // none below and then as the next case's.
                ASSERT_TRUE(RunUntil(
                    [&] { return socket->IsConnected() && events->OpenConnections() == 1; }));
                EXPECT_TRUE(stopped.empty());
                EXPECT_EQ(renewals - renewalsBefore, c.renews ? 1 : 0);
                if (c.renews) {
                    EXPECT_EQ(events->Upgrades().back().Header("Authorization"),
                              "Bearer tok-renewed");
                }
            } else {
                // A stop is final: the handler gets the reason, a minute of clock time brings no
                // attempt, and a later WaitForConnection is already completed and throws with the
                // same reason.
                ASSERT_TRUE(RunUntil([&] { return stopped.size() == 1; }));
                EXPECT_EQ(stopped[0], c.reason);
                EXPECT_FALSE(socket->IsRunning());
                Advance(60000ms);
                loop.RunUntil([] { return false; }, 30ms);
                EXPECT_EQ(Attempts(*events), before + 1);
                auto waiting = socket->WaitForConnection();
                ASSERT_TRUE(waiting.IsCompleted());
                try {
                    waiting.GetResult();
                    ADD_FAILURE() << "expected a failure";
                } catch (const EventSocketConnectException& e) {
                    EXPECT_EQ(e.CloseReason(), c.reason);
                }
            }
            socket.reset();
            ASSERT_TRUE(RunUntil([&] { return events->OpenConnections() == 0; }));
        }
    }
}

// Three UNAUTHORIZED closes: the first renews, the second renews because the connection in between
// lasted a full time-out, and the third comes too early for that and stops the socket. Each one
// raises OnAuthorizationFailed, hence 3 failures against 2 renewals.
TEST_F(EventFixture, UnauthorizedRenewsOncePerAcceptedSession) {
    int authFailures = 0;
    socket->OnAuthorizationFailed.Add([&] { ++authFailures; });
    events->CloseNextConnections({"UNAUTHORIZED"});
    socket->StartSocket();
    ASSERT_TRUE(
        RunUntil([&] { return events->ConnectionsOpened() == 2 && socket->IsConnected(); }));
    EXPECT_EQ(renewals, 1);
    EXPECT_EQ(events->Upgrades().at(1).Header("Authorization"), "Bearer tok-renewed");

    // After a session that lasted, an expiry renews again.
    events->SendToAll("Stimeout=20000");
    ASSERT_TRUE(RunUntil([&] { return socket->PingTimeoutMs() == 20000; }));
    // The shortened time-out makes 20000 ms enough to count as a session that lasted; AdvanceLive
    // gets there in two steps.
    AdvanceLive(20000ms);
    events->CloseAll(1000, "UNAUTHORIZED");
    ASSERT_TRUE(
        RunUntil([&] { return events->ConnectionsOpened() == 3 && socket->IsConnected(); }));
    EXPECT_EQ(renewals, 2);
    ASSERT_TRUE(RunUntil([&] { return events->OpenConnections() == 1; }));

    // Refused again before the server accepted anything: no further renewal.
    events->CloseAll(1000, "UNAUTHORIZED");
    ASSERT_TRUE(RunUntil([&] { return !socket->IsRunning(); }));
    EXPECT_EQ(renewals, 2);
    EXPECT_FALSE(socket->IsConnected());
    EXPECT_EQ(socket->StoppedBy(), "UNAUTHORIZED");
    loop.Poll();
    EXPECT_EQ(authFailures, 3);
}

// The renewal is tried once and reports false; it is not repeated, and a later waiter fails at
// once instead of hanging.
TEST_F(EventFixture, AFailedRenewalStopsTheSocket) {
    renewSucceeds = false;
    events->CloseNextConnections({"UNAUTHORIZED"});
    socket->StartSocket();
    ASSERT_TRUE(RunUntil([&] { return !socket->IsRunning(); }));
    auto waiting = socket->WaitForConnection();
    ASSERT_TRUE(waiting.IsCompleted());
    EXPECT_THROW(waiting.GetResult(), EventSocketConnectException);
    EXPECT_EQ(renewals, 1);
}

TEST_F(EventFixture, NoticesAHalfOpenLinkByMissingPings) {
    events->HalfOpenNextConnections(1);
    socket->StartSocket();
    ASSERT_TRUE(
        RunUntil([&] { return socket->IsConnected() && events->ConnectionsOpened() == 1; }));
    // P at 30 s goes unanswered; at 90 s a full time-out has passed since it.
    Advance(89999ms);
    loop.RunUntil([] { return false; }, 30ms);
    EXPECT_TRUE(socket->IsConnected());
    Advance(1ms);
    ASSERT_TRUE(RunUntil([&] { return !socket->IsConnected(); }));
    Advance(500ms);
    ASSERT_TRUE(
        RunUntil([&] { return socket->IsConnected() && events->ConnectionsOpened() == 2; }));
    // An answered link stays up.
    AdvanceLive(200000ms);
    EXPECT_TRUE(socket->IsConnected());
    EXPECT_EQ(events->ConnectionsOpened(), 2);
}

TEST_F(EventFixture, StartsAgainAfterStopAndDispose) {
    socket->StopSocket(); // without a start: nothing
    StartConnected();
    socket->Dispose();
    ASSERT_TRUE(RunUntil([&] { return !socket->IsConnected() && events->OpenConnections() == 0; }));
    socket->StartSocket();
    ASSERT_TRUE(RunUntil([&] { return socket->IsConnected() && events->OpenConnections() == 1; }));
    Advance(30000ms);
    Flush();
    // No clock time passed during the first connection, so the one ping can only come from the
    // second.
    EXPECT_EQ(Pings(), 1u); // the new start pings again
}

TEST_F(EventFixture, SendWaitsForAConnectionUpToTwentySeconds) {
    // A refusal count this high keeps the client offline until the test sets it to 0.
    events->RefuseNextUpgrades(1000);
    socket->StartSocket();
    auto first = socket->WaitForConnection();
    ASSERT_TRUE(RunUntil([&] { return first.IsCompleted(); }));
    first.State()->MarkObserved();
    // Sent while offline: the request is held, and goes out with the user id in front once the
    // retry at 500 ms has connected.
    socket->Send("{\"late\":1}");
    events->RefuseNextUpgrades(0);
    Advance(500ms);
    ASSERT_TRUE(RunUntil([&] { return socket->IsConnected(); }));
    Advance(20ms);
    ASSERT_TRUE(RunUntil([&] { return events->CountReceived("Iu-1;{\"late\":1}") == 1; }));

    // With no connection for 20 s the request is dropped.
    socket->StopSocket();
    ASSERT_TRUE(RunUntil([&] { return !socket->IsConnected(); }));
    socket->Send("{\"lost\":1}");
    Advance(20000ms);
    socket->StartSocket();
    ASSERT_TRUE(RunUntil([&] { return socket->IsConnected(); }));
    // Twice the 20 ms that were enough for the held request above, so a request still waiting
    // would have gone out by now.
    Advance(40ms);
    Flush();
    EXPECT_EQ(events->CountReceived("Iu-1;{\"lost\":1}"), 0u);
}

TEST_F(EventFixture, RequestLogLeavesOutTheReceiptToken) {
    Platform::Log::ScopedCapture capture;
    StartConnected();
    socket->Send(R"({"ServiceType":6,"Method":13,"Data":{"Receipt":{"token":"tkn-secret",)"
                 R"("metaData":{"PurchaseToken":"tkn-secret"}}}})");
    // The first check shows that the request was logged at all; without it the second would pass
    // on an empty log. The token stands at two depths, and both have to go.
    EXPECT_TRUE(capture.Sink().Contains("Socket Request Sending => Message : "));
    EXPECT_FALSE(capture.Sink().Contains("tkn-secret"));
}

} // namespace
} // namespace EventTests
