/*
 * Gives each test its own server, clock, main loop and socket. Clock time moves through Advance,
 * while network traffic needs the loop to run, so the helpers pair the two: Flush proves a full
 * round trip, AdvanceLive keeps a link busy while time passes, and ExpectRetryAfter checks the
 * exact moment of a retry. The socket gets the user from a shared record, which is how a test or a
 * renewal changes the token of the next connection.
 */
#pragma once
// The event socket against the loopback server, on the manual clock.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/async/GameClock.hpp"
#include "platform/async/MainLoop.hpp"
#include "realtime/event/EventSocketServices.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/event/EventServer.hpp"
#include "wire/records/UserInfo.hpp"

namespace EventTests {

using namespace std::chrono_literals;
using Network::EventSocket::EventSocketOptions;
using Network::EventSocket::EventSocketServices;
using Testing::FakeServer::Event::ApiReply;
using Testing::FakeServer::Event::EventServer;

class EventFixture : public ::testing::Test {
protected:
    std::shared_ptr<Platform::Async::ManualGameClock> clock =
        std::make_shared<Platform::Async::ManualGameClock>();
    Platform::Async::MainLoop loop{clock};
    Testing::FakeServer::FakeServer server;
    std::shared_ptr<EventServer> events = std::make_shared<EventServer>();
    std::shared_ptr<NetworkAdapter::Entities::UserInfo> user =
        std::make_shared<NetworkAdapter::Entities::UserInfo>();
    int renewals = 0;
    bool renewSucceeds = true;
    std::unique_ptr<EventSocketServices> socket;

    void SetUp() override {
        user->userId = "u-1";
        user->token = "tok-1";
        user->lang = "persian";
        user->clientVersion = "1.2.3";
        events->Install(server);
        server.Start();
        socket = MakeSocket();
        HookSocket();
    }
    // Belongs to one socket object, so it has to follow each MakeSocket; without it Flush would
    // wait for a count that never rises.
    void HookSocket() {
        socket->OnApiDataRecieved.Add([this](const std::string& data) {
            if (data.find("\"Type\":99,") != std::string::npos) ++_markerAnswers;
        });
    }
    void TearDown() override {
        // The socket goes first, then the loop runs what is still queued, and only then does the
        // server stop.
        socket.reset();
        loop.Poll();
        server.Stop();
    }

    std::unique_ptr<EventSocketServices> MakeSocket() {
        EventSocketOptions options;
        options.userInfo = [this] { return user; };
        options.renewSession = [this]() -> Platform::Async::Task<bool> {
            ++renewals;
            // The token changes even when the renewal is set to fail; the return value alone tells
            // the socket which it was.
            user->token = "tok-renewed";
            co_return renewSucceeds;
        };
        options.allowPlainText = true;
        return std::make_unique<EventSocketServices>(server.BaseUrl(), std::move(options));
    }

    bool RunUntil(const std::function<bool()>& condition) { return loop.RunUntil(condition, 10s); }
    void StartConnected() {
        socket->StartSocket();
        ASSERT_TRUE(RunUntil([&] { return socket->IsConnected(); }));
        ASSERT_TRUE(RunUntil([&] { return events->OpenConnections() == 1; }));
    }
    // A round trip: everything the client queued before reaches the server, and what the
    // server sent before its answer reaches the client.
    void Flush() {
        // Taken before the send, so the wait is for exactly one more answer. Use this only on a
        // link that answers, or the wait runs out and the test fails.
        const int answers = _markerAnswers;
        const std::string request =
            "{\"ServiceType\":9,\"Method\":99,\"Data\":" + std::to_string(++_markers) + "}";
        socket->Send(request);
        ASSERT_TRUE(RunUntil([&] { return _markerAnswers == answers + 1; }));
    }
    size_t Markers() const { return static_cast<size_t>(_markers); }
    // Moves time in steps with traffic between them, as a live link has.
    void AdvanceLive(std::chrono::milliseconds total) {
        for (auto left = total; left > 0ms;) {
            // 25000 ms would go as 10000, 10000 and 5000; a single long jump would look like a
            // silent link to the socket.
            auto step = std::min<std::chrono::milliseconds>(left, 10000ms);
            Advance(step);
            Flush();
            left -= step;
        }
    }
    size_t Pings() const { return events->CountReceived("P"); }
    void Advance(std::chrono::milliseconds by) {
        loop.Advance(by);
        loop.Poll();
    }
    // Connection attempt `attempt` (as the server counts upgrades) comes `waitMs` after the one
    // before and not a millisecond sooner; then `arrived` holds.
    void ExpectRetryAfter(int waitMs, int attempt, const std::function<bool()>& arrived) {
        // For a wait of 500 and attempt 2, the server has seen 1 upgrade after 499 ms and 2 after
        // 500. The short run gives an early attempt time to reach the server.
        Advance(std::chrono::milliseconds(waitMs - 1));
        loop.RunUntil([] { return false; }, 50ms);
        EXPECT_EQ(events->UpgradesSeen(), attempt - 1);
        Advance(1ms);
        ASSERT_TRUE(RunUntil(arrived));
        EXPECT_EQ(events->UpgradesSeen(), attempt);
    }

private:
    int _markers = 0;
    int _markerAnswers = 0;
};

} // namespace EventTests
