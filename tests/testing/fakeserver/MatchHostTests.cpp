// Matches hosted by the loopback server: two headless clients and two of the server's bots play
// one match through the room socket; both clients see the same table after every turn, also when
// one of them gets gaps, duplicates, reordered messages and a dropped connection, and they end
// with the server's records. Matchmaking pushes its trackers to the people who asked.
#include <gtest/gtest.h>

#include <atomic>

#include "client/BotMatch.hpp"
#include "client/HeadlessAnnouncementBus.hpp"
#include "client/OnlineCommandsHandler.hpp"
#include "client/OnlineGameRequirementSolver.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/Random.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "realtime/commands/ServerCommands.hpp"
#include "realtime/session/RoomSocketServices.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/match/MatchHost.hpp"
#include "testing/fakeserver/room/RoomServer.hpp"
#include "tests/client/LoopbackSeat.hpp"
#include "tests/client/OnlineSeats.hpp"

namespace {

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace ClientGame;
using namespace Network::Game::Room::Commands::ServerCommands;
using namespace Network::Game::Room::Commands::DataModel;
using Network::Game::Room::Commands::Serializer::GameSerializer;
using NetworkAdapter::Services::RoomSocketServices;
using namespace std::chrono_literals;
namespace Match = Testing::FakeServer::Match;

const std::string kMatch = "hosted-1";

// One person's client with a bot in the person's place: it starts on the server's start
// command and keeps the table after every turn.
struct Client : ClientTest::LoopbackSeat {
    std::string user;
    std::vector<GameData> turns;
    std::optional<EndGameReason> end;
    bool ended = false;
    int syncs = 0;
    int raw = 0; // another player's own commands, which only the host may pass on

    Client(const std::string& url, const std::string& token, std::string userId)
        : user(std::move(userId)) {
        Dial(url, token, "1.0.0");
        auto resync = [this] {
            socket->Send(
                GameSerializer::Serialize(
                    Network::Game::Room::Commands::ClientCommands::SyncRequestCommand(user)),
                true);
        };
        buffer->UnexpectedCommandReceived.Add(resync);
        buffer->FreezingCommandDetected.Add(resync);
    }

protected:
    void OnOther(const Network::Game::Room::Commands::CommandPtr& command) override {
        if (auto sync = std::dynamic_pointer_cast<SyncCommand>(command)) {
            ++syncs;
            buffer->ResetBuffer();
            Platform::Async::Forget(agent->Sync(sync->GamePhasesData, operation));
        } else if (auto endCommand = std::dynamic_pointer_cast<EndGameCommand>(command)) {
            end = endCommand->EndGameReason;
        } else if (std::dynamic_pointer_cast<
                       Network::Game::Room::Commands::ClientCommands::ClientGameCommand>(command)) {
            ++raw;
        }
    }
    void OnStart(const StartGameCommand& start) override {
        agent = std::make_shared<ClientGameAgent>(std::make_shared<SilentLogger>(),
                                                  Scenes::GameRoom::RoomMode::Classic);
        Participant local;
        for (const auto& p : start.Participants)
            if (p.UserId == user) local = p;
        handlers = ClientTest::SeatBots(*agent, *bus, *buffer, start.Participants);
        agent->Resulted.Add(
            [this](const TurnResultPtr&, float) { turns.push_back(agent->GetGameData()); });
        agent->GameEnded.Add([this](const PlayerData&, float) { ended = true; });
        started = agent->Start(start.Data, 0, Solver(local, Sending::Always), bus,
                               start.AnnouncementTimesConfig, start.DecisionTimesConfig, true,
                               operation, false);
    }
};

struct HostedMatch : ::testing::Test {
    std::shared_ptr<Platform::Async::ManualGameClock> clock =
        std::make_shared<Platform::Async::ManualGameClock>();
    // The clients' loop comes first: it is the program's main loop.
    Platform::Async::MainLoop loop{clock};
    Testing::FakeServer::FakeServer server;
    std::shared_ptr<Testing::FakeServer::Room::RoomServer> rooms =
        std::make_shared<Testing::FakeServer::Room::RoomServer>();
    std::shared_ptr<Match::MatchHost> host;

    void SetUp() override {
        Platform::Async::Random::SeedGlobal(23);
        rooms->AddMatch(kMatch);
        rooms->AddUser("token-a", "u-a");
        rooms->AddUser("token-b", "u-b");
        rooms->SetTimeouts(60000, 3000000);
        rooms->Install(server);
        auto options = QuickOptions();
        // The host times seats out on the wall clock: long decision times keep a client that a
        // loaded machine slows down from being played by a bot (only the time-out case wants that).
        options.decisionTimes = {600, 600, 600};
        host = std::make_shared<Match::MatchHost>(rooms, options);
        host->Start();
        server.Start();
    }
    void TearDown() override {
        host->Stop();
        server.Stop();
    }
    // A host without pauses between announcements nor grace after a decision's time.
    static Match::HostOptions QuickOptions() {
        Match::HostOptions options;
        options.speed = 40;
        options.delayTime = 0;
        options.announcementTimes = {};
        options.timeoutGrace = 0;
        return options;
    }
    void Rehost(const Match::HostOptions& options) {
        host->Stop();
        host = std::make_shared<Match::MatchHost>(rooms, options);
        host->Start();
    }
    std::string Url() const { return server.BaseUrl() + "/core/ws/room/" + kMatch; }
    void HostFourSeats() {
        std::vector<Match::SeatInfo> seats(4);
        seats[0] = {"u-a", "Ava", false};
        seats[1] = {"u-b", "Bam", false};
        seats[2] = {"bot-1", "Dara", true};
        seats[3] = {"bot-2", "Mina", true};
        Match::MatchRules rules;
        rules.entry = 50;
        rules.prize = 90;
        host->Host(kMatch, seats, rules);
    }
    bool Run(const std::function<bool()>& done, int steps = 20000) {
        for (int i = 0; i < steps && !done(); ++i) {
            loop.Advance(Platform::Async::Seconds(0.25));
            loop.RunUntil(done, 2ms);
        }
        return done();
    }
    // The host publishes its report on its own thread, after the last relay left it.
    bool RunUntilReported() {
        return Run([&] {
            auto r = host->Report(kMatch);
            return r && r->ended;
        });
    }
};

TEST_F(HostedMatch, TwoClientsAndTwoBotsSeeTheSameTableAfterEveryTurn) {
    Client a(Url(), "token-a", "u-a"), b(Url(), "token-b", "u-b");
    a.socket->Init();
    b.socket->Init();
    HostFourSeats();
    ASSERT_TRUE(Run([&] { return a.ended && b.ended; })) << a.turns.size() << " " << b.turns.size();
    ASSERT_TRUE(RunUntilReported());
    auto report = host->Report(kMatch);
    EXPECT_EQ(a.turns, b.turns);
    EXPECT_EQ(static_cast<int>(a.turns.size()), report->turns);
    EXPECT_EQ(a.syncs, 0);
    EXPECT_EQ(b.syncs, 0);
    EXPECT_EQ(report->dropped, 0) << "every decision came while it was awaited";
    EXPECT_EQ(a.raw + b.raw, 0) << "the players heard each other past the host";
    ASSERT_TRUE(Run([&] { return a.end && b.end; }));
    for (auto* c : {&a, &b})
        EXPECT_TRUE(*c->end == EndGameReason::GameFinished || *c->end == EndGameReason::Lose);
    EXPECT_FALSE(host->IsPlaying("u-a"));
}

// These clients start their rules engines as the start command arrives, before the host's own
// start: the first decisions reach the host before its engine asks and wait for the question.
TEST_F(HostedMatch, DecisionsThatComeBeforeTheHostAsksWaitForTheQuestion) {
    auto options = QuickOptions();
    options.delayTime = 4;
    Rehost(options);
    Client a(Url(), "token-a", "u-a"), b(Url(), "token-b", "u-b");
    a.socket->Init();
    b.socket->Init();
    HostFourSeats();
    ASSERT_TRUE(Run([&] { return a.ended && b.ended; })) << a.turns.size() << " " << b.turns.size();
    EXPECT_EQ(a.turns, b.turns);
    ASSERT_TRUE(RunUntilReported());
    const auto report = host->Report(kMatch);
    EXPECT_EQ(static_cast<int>(a.turns.size()), report->turns);
    EXPECT_EQ(report->dropped, 0);
    EXPECT_TRUE(report->timeouts.empty());
}

TEST_F(HostedMatch, GapsDuplicatesReorderingAndADropLoseAndDoubleNothing) {
    Client a(Url(), "token-a", "u-a"), b(Url(), "token-b", "u-b");
    a.socket->Init();
    b.socket->Init();
    HostFourSeats();
    ASSERT_TRUE(Run([&] { return b.turns.size() >= 1; }));
    rooms->InjectGap(kMatch, "u-b");
    ASSERT_TRUE(Run([&] { return b.turns.size() >= 2; }));
    rooms->DuplicateLast(kMatch, "u-b");
    rooms->HoldNext(kMatch, "u-b");
    ASSERT_TRUE(Run([&] { return b.turns.size() >= 3; }));
    rooms->Drop(kMatch, "u-b");
    ASSERT_TRUE(Run([&] { return a.ended && b.ended; })) << a.turns.size() << " " << b.turns.size();
    EXPECT_EQ(a.turns, b.turns);
    ASSERT_TRUE(RunUntilReported());
    EXPECT_EQ(static_cast<int>(b.turns.size()), host->Report(kMatch)->turns);
}

TEST_F(HostedMatch, APersonWhoDoesNotAnswerIsWarnedThenTimedOutAndPlayedByABot) {
    auto options = QuickOptions();
    options.decisionTimes = {1, 1, 1};
    options.timeoutGrace = 1;
    options.maxTimeouts = 2;
    Rehost(options);
    Client a(Url(), "token-a", "u-a");
    a.socket->Init();
    // u-b never connects: every decision of theirs times out.
    HostFourSeats();
    ASSERT_TRUE(Run([&] {
        auto r = host->Report(kMatch);
        return r && r->endReasons.count("u-b");
    }));
    auto report = *host->Report(kMatch);
    EXPECT_EQ(report.endReasons.at("u-b"), static_cast<int>(EndGameReason::Timeout));
    EXPECT_EQ(report.timeouts.at("u-b"), 2);
    ASSERT_TRUE(Run([&] { return a.ended; })) << "the bot played the rest";
}

} // namespace
