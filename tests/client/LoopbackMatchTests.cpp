// Two online clients play a whole match through the fake server's room socket on loopback:
// each local bot's decision goes out as a client game command, the server relays it to both
// inside a ClientEventCommand, and both rules engines apply it. The manual clock drives the
// bots' pauses while real I/O runs in between.

#include <gtest/gtest.h>

#include "Fixtures.hpp"
#include "LoopbackSeat.hpp"
#include "OnlineSeats.hpp"
#include "client/BotMatch.hpp"
#include "client/OnlineCommandsHandler.hpp"
#include "client/OnlineGameRequirementSolver.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "realtime/commands/ServerCommands.hpp"
#include "realtime/session/RoomSocketServices.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/room/RoomServer.hpp"

using namespace ClientTest;
using namespace ClientGame;
using namespace Network::Game::Room::Commands::ClientCommands;
using namespace Network::Game::Room::Commands::ServerCommands;
using Network::Game::Room::Commands::Serializer::GameSerializer;
using NetworkAdapter::Services::RoomSocketServices;
using Participant = Network::Game::Room::Commands::DataModel::Participant;
using namespace std::chrono_literals;

namespace {

// Used both to register the match and in the room's URL, which have to agree.
const std::string kMatch = "m-1";

// Adds the rules engine, the bots and the end-of-match record to the seat. The constructor's order
// matters: the bots need the agent, and the solver needs the handlers that SeatBots returns.
struct LoopbackClient : LoopbackSeat {
    bool ended = false;
    int syncRequests = 0;
    GameData last;

    LoopbackClient(const std::string& url, const std::string& token,
                   const std::vector<Participant>& participants, int32_t localSeat) {
        agent = std::make_shared<ClientGameAgent>(std::make_shared<SilentLogger>(),
                                                  Scenes::GameRoom::RoomMode::Classic);
        handlers = SeatBots(*agent, *bus, *buffer, participants);
        // Both signals of a command stream out of step are counted together; a match that runs
        // well leaves the count at zero.
        buffer->UnexpectedCommandReceived.Add([this] { ++syncRequests; });
        buffer->FreezingCommandDetected.Add([this] { ++syncRequests; });
        // Keeps the table as it stands when the match ends, so that the two clients can be
        // compared afterwards.
        agent->GameEnded.Add([this](const PlayerData&, float) {
            ended = true;
            last = agent->GetGameData();
        });
        Dial(url, token, "0.9.1");
        // Only the participant at localSeat is local to this client. WhileConnected means that a
        // decision made while the socket is down is not sent.
        _solver = Solver(participants[static_cast<size_t>(localSeat)], Sending::WhileConnected);
    }
    void Start(const GameData& deal) {
        started = agent->Start(deal, 0, _solver, bus, AnnouncementTimesConfig{},
                               DecisionTimesConfig{15, 10, 10}, true, operation, false);
    }

private:
    Phase::IGameRequirementSolverPtr _solver;
};

TEST(LoopbackMatch, TwoClientsPlayAMatchThroughTheRoomSocket) {
    ManualLoop loop;
    Platform::Async::Random::SeedGlobal(77);
    Testing::FakeServer::FakeServer server;
    auto rooms = std::make_shared<Testing::FakeServer::Room::RoomServer>();
    rooms->AddMatch(kMatch);
    const std::vector<Participant> participants = {{true, "u0", "A", 0, 0, 0, 0, 0},
                                                   {true, "u1", "B", 0, 1, 0, 0, 0}};
    rooms->AddUser("token-0", "u0");
    rooms->AddUser("token-1", "u1");
    rooms->SetTimeouts(60000, 3000000);
    rooms->SetRelay(false);
    // The game server's part: every accepted decision goes to every player of the match.
    std::atomic<int> relayed{0};
    rooms->SetOnClientMessage(
        [&](const std::string& match, const std::string&, const std::string& text) {
            auto command = GameSerializer::Deserialize<ClientGameCommand>(text);
            // A sync request is no decision, so it is neither relayed nor counted.
            if (std::dynamic_pointer_cast<SyncRequestCommand>(command)) return;
            auto wrapped = GameSerializer::Serialize(ClientEventCommand(command));
            // The sender is included: its own decision comes back to it through the server, in the
            // same wrapped form the other client gets.
            for (const auto& p : participants)
                rooms->SendReliable(match, p.UserId, wrapped);
            ++relayed;
        });
    rooms->Install(server);
    server.Start();

    const auto url = server.BaseUrl() + "/core/ws/room/" + kMatch;
    LoopbackClient a(url, "token-0", participants, 0), b(url, "token-1", participants, 1);
    a.socket->Init();
    b.socket->Init();
    // Both sockets must be up before the match starts, since a decision made earlier would be
    // dropped by the WhileConnected check.
    ASSERT_TRUE(loop.loop.RunUntil(
        [&] { return a.socket->IsConnected() && b.socket->IsConnected(); }, 10s));

    Platform::Async::Random deals(5);
    // One deal goes to both engines; their final tables can be equal only if they start from the
    // same cards.
    auto deal = BotMatch::RandomDeal(2, deals);
    a.Start(deal);
    b.Start(deal);
    // Allows up to 3000 seconds of game time (6000 steps of 0.5), after which a stuck match fails
    // the assertion below instead of hanging.
    for (int i = 0; i < 6000 && !(a.ended && b.ended); ++i) {
        loop.Advance(0.5);
        // The condition is never true, so this spends the full 2 ms of real time letting socket
        // traffic through between two clock steps.
        loop.loop.RunUntil([] { return false; }, 2ms);
    }
    ASSERT_TRUE(a.ended && b.ended) << relayed << " decisions relayed";
    EXPECT_EQ(a.last, b.last);
    EXPECT_EQ(a.agent->GetInGamePlayersIndexes(), b.agent->GetInGamePlayersIndexes());
    EXPECT_EQ(a.syncRequests, 0);
    EXPECT_EQ(b.syncRequests, 0);
    // Shows that play really went through the server and did not end without it.
    EXPECT_GT(relayed.load(), 2);
    server.Stop();
}

} // namespace
