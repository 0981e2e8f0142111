// The one door of room messages against the fake server's room socket: what it hands to the
// socket, what it drops, and the one log line of each message.

#include <gtest/gtest.h>

#include <algorithm>

#include "Fixtures.hpp"
#include "client/RoomMessageSender.hpp"
#include "platform/async/Log.hpp"
#include "realtime/session/RoomSocketServices.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/room/RoomServer.hpp"

using namespace ClientTest;
using ClientGame::RoomMessageSender;
using NetworkAdapter::Services::RoomSocketServices;
using namespace std::chrono_literals;

namespace {

// Each test starts with an unattached sender and an unconnected socket, then attaches and connects
// for itself, which lets the tests cover a sender without a socket. The log capture lasts as long
// as the fixture, so SentLines counts over the whole test.
struct RoomMessageSenderTest : ::testing::Test {
    ManualLoop loop;
    Testing::FakeServer::FakeServer server;
    std::shared_ptr<Testing::FakeServer::Room::RoomServer> rooms =
        std::make_shared<Testing::FakeServer::Room::RoomServer>();
    std::shared_ptr<RoomSocketServices> socket;
    std::shared_ptr<RoomMessageSender> sender = std::make_shared<RoomMessageSender>();
    Platform::Log::ScopedCapture log;

    void SetUp() override {
        // The token given to the socket below stands for u1 and the room path ends in m1, the same
        // pair Server() looks up. A change to one has to be made in all these places.
        rooms->AddMatch("m1");
        rooms->AddUser("tok", "u1");
        rooms->SetTimeouts(60000, 3000000);
        rooms->Install(server);
        server.Start();
        socket = RoomSocketServices::Create([] { return std::string("tok"); },
                                            server.BaseUrl() + "/core/ws/room/m1", "1.0",
                                            NetworkAdapter::Services::RoomSocketOptions{{}, true});
    }
    void TearDown() override {
        socket->ForceClose();
        socket->Dispose();
        loop.loop.Poll();
        server.Stop();
    }
    // ASSERT_TRUE leaves only this helper when it fails; the calling test carries on.
    void Connect() {
        socket->Init();
        ASSERT_TRUE(loop.loop.RunUntil([&] { return socket->IsConnected(); }, 10s));
    }
    // What reached the server since the last marker, before a marker sent straight on the
    // socket now: the socket keeps the order of its messages.
    std::vector<std::string> ReachedBeforeMarker() {
        // Waiting for a marker lets a test show that nothing else arrived without sleeping for a
        // fixed time.
        const auto marker = "marker-" + std::to_string(++markers);
        socket->Send(marker, true);
        auto at = [&](const std::vector<std::string>& all) {
            return std::find_if(
                all.begin() + static_cast<std::ptrdiff_t>(seen), all.end(),
                [&](const std::string& text) { return text.find(marker) != std::string::npos; });
        };
        EXPECT_TRUE(loop.loop.RunUntil(
            [&] {
                // Server() returns its state by value, so the list needs a name here: begin and
                // end taken from two calls would point into different vectors.
                const auto all = Server().received;
                return at(all) != all.end();
            },
            10s));
        const auto all = Server().received;
        const auto end = at(all);
        std::vector<std::string> since(all.begin() + static_cast<std::ptrdiff_t>(seen), end);
        // Steps past the marker itself. With two packets at 0 and 1 and the marker at 2, the call
        // returns those two and the next one starts at 3.
        seen = static_cast<size_t>(end - all.begin()) + 1;
        return since;
    }
    int markers = 0;
    size_t seen = 0;
    Testing::FakeServer::Room::RoomUserState Server() const { return rooms->State("m1", "u1"); }
    // The prefix is part of the search, so counting "reliable-1" does not also count the line for
    // "unreliable-1".
    size_t SentLines(const std::string& text) {
        size_t n = 0;
        for (const auto& entry : log.Sink().Entries())
            if (entry.line.find("Message sent: " + text) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(RoomMessageSenderTest, AConnectedSocketGetsEachMessageOnceWithOneLogLine) {
    sender->Attach(socket);
    Connect();
    sender->MessageSender("reliable-1", true);
    // One of the reliable messages goes through the callback form, so both ways into the sender
    // are held to the same order and the same single log line.
    ClientGame::SendThrough(sender)("reliable-2", true);
    sender->MessageSender("unreliable-1", false);
    ASSERT_TRUE(loop.loop.RunUntil(
        [&] {
            auto s = Server();
            return s.clientMessages.size() == 2 && s.unreliable.size() == 1;
        },
        10s));
    const auto state = Server();
    EXPECT_EQ(state.clientMessages, (std::vector<std::string>{"reliable-1", "reliable-2"}));
    EXPECT_EQ(state.unreliable, (std::vector<std::string>{"unreliable-1"}));
    for (const char* text : {"reliable-1", "reliable-2", "unreliable-1"})
        EXPECT_EQ(SentLines(text), 1u) << text;
}

TEST_F(RoomMessageSenderTest, WithoutASocketTheMessageIsDroppedAndStillLogged) {
    struct Case {
        const char* name;
        std::function<void(RoomMessageSenderTest&)> arrange;
    };
    // The rows share one sender, so the never attached case has to run before the one that
    // attaches and detaches.
    const Case cases[] = {{"never attached", [](RoomMessageSenderTest&) {}},
                          {"detached after the match", [](RoomMessageSenderTest& t) {
                               t.sender->Attach(t.socket);
                               t.sender->Detach();
                           }}};
    // The socket is connected even though the sender does not hold it, because the marker needs a
    // working connection.
    Connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        const std::string text = std::string("dropped ") + c.name;
        sender->MessageSender(text, true);
        sender->MessageSender(text, false);
        for (const auto& packet : ReachedBeforeMarker())
            EXPECT_EQ(packet.find("dropped"), std::string::npos) << packet;
        // One line for the reliable call and one for the unreliable call.
        EXPECT_EQ(SentLines(text), 2u);
    }
}

TEST_F(RoomMessageSenderTest, TheCallbackFormSendsNothingOnceTheSenderIsGone) {
    sender->Attach(socket);
    Connect();
    auto send = ClientGame::SendThrough(sender);
    // Drops the fixture's only reference, so the test holds only if the callback does not keep the
    // sender alive. Unlike a detached sender, a sender that is gone logs nothing.
    sender.reset();
    send("after the room", true);
    for (const auto& packet : ReachedBeforeMarker())
        EXPECT_EQ(packet.find("after the room"), std::string::npos) << packet;
    EXPECT_EQ(SentLines("after the room"), 0u);
}

} // namespace
