// Chat, preset lines and likes between two players through the loopback server: each client's
// room chat on its own room socket, the server relaying (testing/fakeserver/chat), and a like
// asked for over the event socket coming back to both players on their room sockets.

#include <gtest/gtest.h>

#include "controls/chat/InGameChatManager.hpp"
#include "controls/chat/PresetChat.hpp"
#include "platform/async/MainLoop.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "realtime/commands/InteractionCommands.hpp"
#include "realtime/event/EventSocketServices.hpp"
#include "realtime/session/RoomSocketServices.hpp"
#include "realtime/socketapi/ServerServices.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/chat/ChatRelay.hpp"
#include "tests/realtime/event/SignedInEventSocket.hpp"
#include "wire/records/UserInfo.hpp"

namespace {

using namespace std::chrono_literals;
using namespace Network::Game::Room::Commands;
using namespace NetworkAdapter::Services;
using Scenes::Environment::LocalPlayer::InGameChatManager;
using Serializer::GameSerializer;

// One player's end: the room socket, the room chat fed as the online room feeds it, and the
// likes the room reports.
struct Player {
    std::string userId;
    std::shared_ptr<RoomSocketServices> socket;
    std::shared_ptr<InGameChatManager> chat;
    std::vector<std::string> shown;                         // message ids received, in order
    std::vector<std::pair<std::string, std::string>> likes; // (liker, likee)
    // Set by OnConnect and not cleared again in this fixture, so it tells that the socket has
    // connected once; sending asks the socket itself.
    bool connected = false;
};

// One fake server carries the room sockets and the event socket, and a single relay is attached to
// both, which is how a like sent over one can come out on the other. Nothing moves between the
// ends until the loop runs, so each test acts, waits with Until on what should have arrived, and
// then checks.
struct OnlineChatTest : ::testing::Test {
    Platform::Async::MainLoop loop{std::make_shared<Platform::Async::ManualGameClock>()};
    Testing::FakeServer::FakeServer server;
    std::shared_ptr<Testing::FakeServer::Room::RoomServer> rooms =
        std::make_shared<Testing::FakeServer::Room::RoomServer>();
    std::shared_ptr<Testing::FakeServer::Event::EventServer> events =
        std::make_shared<Testing::FakeServer::Event::EventServer>();
    std::shared_ptr<Testing::FakeServer::Chat::ChatRelay> relay =
        std::make_shared<Testing::FakeServer::Chat::ChatRelay>();
    // The callbacks set up in Join keep a raw pointer to their Player, so each Player lives on the
    // heap, where its address stays the same when the unique_ptr is moved.
    std::unique_ptr<Player> a, b;
    std::unique_ptr<Network::EventSocket::EventSocketServices> eventSocket;
    std::unique_ptr<Network::Socket::ServerServices> services;

    // The room server's own relaying is turned off before the chat relay is attached: the tests
    // wait for exact counts, and a second copy of a message would break them. The server starts
    // before Join, which builds its socket address from BaseUrl().
    void SetUp() override {
        rooms->AddMatch("m1");
        rooms->SetRelay(false);
        rooms->Install(server);
        relay->Attach(*rooms);
        events->Install(server);
        relay->AttachLikes(*events);
        server.Start();
        a = Join("u-1");
        b = Join("u-2");
        // The chat's send callback drops data while its socket is not connected, so no test may
        // begin before both ends are up.
        ASSERT_TRUE(Until([&] { return a->connected && b->connected; }));
    }
    // The room sockets are closed while their players still exist, since their handlers point into
    // them. ServerServices was built on a reference to the event socket, so it goes first. The
    // server stops last, after one more turn of the loop.
    void TearDown() override {
        for (auto* p : {a.get(), b.get()}) {
            p->socket->ForceClose();
            p->socket->Dispose();
        }
        services.reset();
        eventSocket.reset();
        loop.Poll();
        server.Stop();
    }
    // Registers the user's token and match membership before the socket is started, so the server
    // already knows "u-1" by "tok-u-1" when the connection comes in. The returned player is not
    // yet connected; SetUp waits for that.
    std::unique_ptr<Player> Join(const std::string& userId) {
        auto player = std::make_unique<Player>();
        player->userId = userId;
        rooms->AddUser("tok-" + userId, userId);
        relay->AddMember("m1", userId);
        player->socket = RoomSocketServices::Create([userId] { return "tok-" + userId; },
                                                    server.BaseUrl() + "/core/ws/room/m1", "1.0",
                                                    RoomSocketOptions{{}, true});
        // A raw pointer, because the lambdas are stored in objects the player itself owns. They
        // are valid just as long as the player is.
        auto* p = player.get();
        player->chat = std::make_shared<InGameChatManager>(
            userId,
            [p](const std::string& data, bool reliable) {
                // Data pushed while the socket is down is lost without an error; a test would
                // notice only when its wait runs out.
                if (p->socket->IsConnected()) p->socket->Send(data, reliable);
            },
            nullptr);
        player->chat->SetActive(true);
        player->chat->MessageReceived().Add(
            [p](const Scenes::Environment::MessagePtr& m) { p->shown.push_back(m->MessageId); });
        player->socket->OnConnect = [p] { p->connected = true; };
        // As the online room hands on what its room socket brings.
        player->socket->OnMessage = [p](const std::string& text, bool) {
            // The command's dynamic type decides where it goes; one that matches none of the three
            // casts is ignored. Chat and likes go to this player alone, but a preset line is
            // raised on a static event, so with two players in one process each relayed line is
            // raised twice.
            auto command = GameSerializer::DeserializeCommand(text);
            if (auto preset = std::dynamic_pointer_cast<DefaultChatMessageServerCommand>(command))
                Scenes::Environment::LocalPlayer::OnPresetChatMessageReceive::Invoke(preset->UserId,
                                                                                     preset->Id);
            else if (auto chat = std::dynamic_pointer_cast<Chat::ServerCommands::ServerChatCommand>(
                         command))
                p->chat->TryDoChatCommand(chat);
            else if (auto like = std::dynamic_pointer_cast<ServerLikeCommand>(command))
                p->likes.emplace_back(like->UserId, like->LikeeUserId);
        };
        // Comes last, so that the handlers are in place before the connection can report anything.
        player->socket->Init();
        return player;
    }
    // Gives false when the condition has not come true within 10 seconds, so callers assert the
    // result and do not go on to read what never arrived.
    bool Until(const std::function<bool()>& condition) { return loop.RunUntil(condition, 10s); }
    std::string ContentAt(Player& p, const std::string& id) {
        auto& messages = p.chat->Store().Messages();
        auto it = messages.find(id);
        return it == messages.end() ? "<none>" : it->second->Content;
    }
};

TEST_F(OnlineChatTest, MessagesEditsAndDeletionsReachBothPlayers) {
    ASSERT_TRUE(a->chat->PushMessage("salam"));
    // Waiting here before the other player writes fixes the order: shown[0] is u-1's message and
    // shown[1] is u-2's, which the ownership checks below depend on.
    ASSERT_TRUE(Until([&] { return a->shown.size() == 1 && b->shown.size() == 1; }));
    ASSERT_TRUE(b->chat->PushMessage("hi"));
    ASSERT_TRUE(Until([&] { return a->shown.size() == 2 && b->shown.size() == 2; }));
    // Both see one order, the server's.
    EXPECT_EQ(a->shown, b->shown);
    const std::string first = a->shown[0], second = a->shown[1];
    // Only the writer may change a message; its own change shows when the server sends it.
    EXPECT_FALSE(b->chat->EditMessage(first, "hacked"));
    // The refusal is the return value of the call on the writer's own side, so there is nothing to
    // wait for.
    EXPECT_FALSE(b->chat->DeleteMessage(first));
    ASSERT_TRUE(a->chat->EditMessage(first, "salam, edited"));
    // The loop has not run since the edit was asked for, so the old text must still stand even at
    // the writer's end.
    EXPECT_EQ(ContentAt(*a, first), "salam");
    ASSERT_TRUE(Until([&] { return ContentAt(*b, first) == "salam, edited"; }));
    EXPECT_EQ(ContentAt(*a, first), "salam, edited");
    ASSERT_TRUE(b->chat->DeleteMessage(second));
    ASSERT_TRUE(Until(
        [&] { return ContentAt(*a, second) == "<none>" && ContentAt(*b, second) == "<none>"; }));
}

TEST_F(OnlineChatTest, APresetLineArrivesWithItsSender) {
    std::vector<std::pair<std::string, int32_t>> received;
    // The handler holds a reference to the local vector and the event is static, so it has to be
    // unregistered before this test returns.
    auto id = Scenes::Environment::LocalPlayer::OnPresetChatMessageReceive::Register(
        [&](const std::string& user, int32_t chatId) { received.emplace_back(user, chatId); });
    a->socket->Send(GameSerializer::Serialize(Chat::ClientCommands::DefaultChatCommand("u-1", 12)),
                    true);
    // The result is kept rather than asserted at once: a failing ASSERT returns from the test and
    // would leave the handler registered with a dead vector.
    const bool both = Until([&] { return received.size() == 2; });
    Scenes::Environment::LocalPlayer::OnPresetChatMessageReceive::UnRegister(id);
    ASSERT_TRUE(both);
    EXPECT_EQ(received[0], (std::pair<std::string, int32_t>{"u-1", 12}));
    // One arrival for each player's socket, both carrying the same sender and line.
    EXPECT_EQ(received[1], received[0]);
}

TEST_F(OnlineChatTest, ALikeOverTheEventSocketComesBackOnBothRoomSockets) {
    // Signs in as the same user and token that Join registered for the first player, so the like
    // comes from "u-1".
    eventSocket = Testing::Loopback::SignedInEventSocket(server.BaseUrl(), "u-1", "tok-u-1");
    services = std::make_unique<Network::Socket::ServerServices>(*eventSocket);
    eventSocket->StartSocket();
    ASSERT_TRUE(Until([&] { return eventSocket->IsConnected(); }));
    auto like = services->LikeEndMatchUser("u-2", 10000);
    ASSERT_TRUE(Until([&] { return like.IsCompleted(); }));
    EXPECT_FALSE(like.GetResult().HasError());
    // The answer to the request and the news to the room travel on different sockets, so a
    // completed like does not mean that the room has heard of it; each gets its own wait.
    ASSERT_TRUE(Until([&] { return a->likes.size() == 1 && b->likes.size() == 1; }));
    EXPECT_EQ(b->likes[0], (std::pair<std::string, std::string>{"u-1", "u-2"}));
    EXPECT_EQ(a->likes[0], b->likes[0]);
    // A like the server refuses goes nowhere.
    relay->SetLikeError("Limit");
    auto refused = services->LikeEndMatchUser("u-2", 10000);
    ASSERT_TRUE(Until([&] { return refused.IsCompleted(); }));
    EXPECT_TRUE(refused.GetResult().HasError());
    // The condition is never true, so the loop runs for the full 100 ms and a wrongly relayed like
    // has time to show up. The count stays at 1, from the accepted like.
    loop.RunUntil([] { return false; }, 100ms);
    EXPECT_EQ(b->likes.size(), 1u);
}

} // namespace
