/*
 * Tests the client's game agent from its start to its disposal and its recovery from a server
 * snapshot. An agent gets its decisions from bots through an offline solver and announces through
 * a headless bus, while a manual loop moves the time, so nothing happens between calls to Advance
 * or Poll. One fixture serves single agents; Side lets several agents share a loop, one as the
 * server whose snapshots the others apply. A running match must be cancelled, and the loop driven
 * once more, before its agent is destroyed. The last test compares tables directly.
 */
#include <gtest/gtest.h>

#include "Fixtures.hpp"
#include "client/BotMatch.hpp"
#include "client/ClientGameAgent.hpp"
#include "client/OfflineGameRequirementSolver.hpp"
#include "client/players/ThirdGenerationBot.hpp"
#include "platform/core/Errors.hpp"
#include "rules/Errors.hpp"

using namespace ClientTest;
using namespace ClientGame;

namespace {

// Members are destroyed in reverse order, so the bots go before the bus and the agent they refer
// to, and the loop goes last.
struct AgentFixture {
    ManualLoop loop;
    std::shared_ptr<ClientGameAgent> agent = std::make_shared<ClientGameAgent>(
        std::make_shared<SilentLogger>(), Scenes::GameRoom::RoomMode::Classic);
    std::shared_ptr<HeadlessAnnouncementBus> bus = std::make_shared<HeadlessAnnouncementBus>();
    std::vector<AI::IPlayerDecisionsHandlerPtr> bots;
    GameData deal;

    AgentFixture() {
        Platform::Async::Random::SeedGlobal(4);
        Platform::Async::Random random(4);
        deal = BotMatch::RandomDeal(3, random);
        // The seats are set up first, because the bots below are each given the player object of
        // their seat.
        agent->InitPlayersCount(3, {"A", "B", "C"});
        std::vector<Network::Game::Room::Commands::DataModel::Participant> participants;
        for (int32_t i = 0; i < 3; ++i)
            participants.push_back({true, "b" + std::to_string(i), "n", 0, i, 0, 0, 0});
        for (int32_t i = 0; i < 3; ++i)
            bots.push_back(std::make_shared<Players::ThirdGenerationBot>(
                agent->GetIZelkPlayer(i), *agent, *bus, participants));
    }
    CtsPtr operation = std::make_shared<CancellationTokenSource>();
    // A match still running is stopped, and its steps end, before the agent goes.
    ~AgentFixture() {
        // Cancelling alone only asks the steps to stop; the poll lets them run to their end while
        // the members they use still exist.
        operation->Cancel();
        loop.loop.Poll();
    }
    // Seat 1 holds the first turn. The seat is deliberately not 0, so that the start test can tell
    // a passed value from a default.
    Task<> Start(bool recovery) {
        return agent->Start(
            deal, 1, std::make_shared<OfflineGameRequirementSolver>(bots, nullptr, agent.get()),
            bus, AnnouncementTimesConfig{}, DecisionTimesConfig{15, 10, 10}, true, operation,
            recovery);
    }
};

TEST(ClientGameAgent, StartsAsANewGameOrAsARecoveredRoom) {
    for (bool recovery : {false, true}) {
        AgentFixture f;
        std::optional<Announcement::StartMode> mode;
        int32_t holder = -1;
        // The listener is added before the start, otherwise the announcement could be over before
        // anyone listens.
        f.bus->GameStarted().Add(
            [&](const GameData& data, int32_t turnHolder, Announcement::StartMode m, float) {
                mode = m;
                holder = turnHolder;
                EXPECT_EQ(data, f.deal);
            });
        auto start = f.Start(recovery);
        // Half a second is enough for the start to complete, but the cards and coins must still be
        // those of the deal.
        f.loop.Advance(0.5);
        EXPECT_TRUE(start.IsCompletedSuccessfully());
        ASSERT_TRUE(mode.has_value());
        EXPECT_EQ(*mode, recovery ? Announcement::StartMode::RoomRecovery
                                  : Announcement::StartMode::NewGame);
        EXPECT_EQ(holder, 1);
        EXPECT_EQ(f.agent->GetGameData().Players, f.deal.Players);
    }
}

TEST(ClientGameAgent, ReRaisesTheViewsEventsBehindTheSafetyValveUntilDisposed) {
    AgentFixture f;
    int results = 0, ends = 0;
    f.agent->Resulted.Add([&](const TurnResultPtr&, float) { ++results; });
    f.agent->GameEnded.Add([&](const PlayerData& winner, float) {
        ++ends;
        EXPECT_FALSE(winner.Cards.empty());
    });
    auto start = f.Start(false);
    // Up to 200 steps of ten seconds, a little over half an hour of game time, so a match that
    // never ends fails the checks instead of hanging.
    for (int i = 0; i < 200 && ends == 0; ++i)
        f.loop.Advance(10);
    EXPECT_GT(results, 0);
    EXPECT_EQ(ends, 1);
    f.agent->Dispose();
    // Disposing twice is allowed; the second call must do no harm.
    f.agent->Dispose();
    // Nothing reaches the agent's listeners any more.
    f.bus->Resulted().Raise(nullptr, 1.0f);
    // This player holds no cards, so if the event got through, both the listener's own check and
    // the count of ends would fail.
    f.bus->GameEnded().Raise(PlayerData{}, 1.0f);
    EXPECT_EQ(ends, 1);
}

TEST(ClientGameAgent, DisposeBeforeStartDoesNothing) {
    AgentFixture f;
    // Disposing an agent that has not started must leave it usable: the turn results still have to
    // arrive after the later start.
    f.agent->Dispose();
    int results = 0;
    f.agent->Resulted.Add([&](const TurnResultPtr&, float) { ++results; });
    auto start = f.Start(false);
    f.loop.Advance(60);
    EXPECT_GT(results, 0);
}

// A start that failed before the rules engine had its bus (here: a deal naming seat 7)
// leaves nothing to resynchronise; the server's snapshot is refused instead of applied.
TEST(ClientGameAgent, ASnapshotWithoutAStartedMatchIsRefused) {
    AgentFixture f;
    // The deal has three seats, so 7 is out of range. Start itself does not throw; the failure is
    // kept in its task and comes out at GetResult.
    f.deal.Players[1].Index = 7;
    auto start = f.Start(false);
    f.loop.Advance(1);
    EXPECT_THROW(start.GetResult(), Platform::Core::ArgumentOutOfRange);
    auto snapshot = f.agent->GetGamePhasesData();
    // The snapshot is taken from the same agent, which can still produce one after the failed
    // start. The refusal is therefore about the missing match and is again delivered through the
    // task.
    auto sync = f.agent->Sync(snapshot, f.operation);
    f.loop.Advance(1);
    ASSERT_TRUE(sync.IsCompleted());
    EXPECT_THROW(sync.GetResult(), InvalidOperation);
}

// One side of a match on the shared loop: an agent with its own bus and bots, whose
// announcements last as long as a live table's.
struct Side {
    std::shared_ptr<ClientGameAgent> agent = std::make_shared<ClientGameAgent>(
        std::make_shared<SilentLogger>(), Scenes::GameRoom::RoomMode::Classic);
    std::shared_ptr<HeadlessAnnouncementBus> bus = std::make_shared<HeadlessAnnouncementBus>();
    std::vector<AI::IPlayerDecisionsHandlerPtr> bots;
    CtsPtr operation = std::make_shared<CancellationTokenSource>();
    // Keeps the task of the match for as long as the side exists.
    Task<> started;
    int diverged = 0, resynchronised = 0;

    explicit Side(const GameData& deal) {
        const int32_t seats = static_cast<int32_t>(deal.Players.size());
        std::vector<std::string> names;
        std::vector<Network::Game::Room::Commands::DataModel::Participant> participants;
        for (int32_t i = 0; i < seats; ++i) {
            names.push_back("n" + std::to_string(i));
            participants.push_back({true, "b" + std::to_string(i), "n", 0, i, 0, 0, 0});
        }
        agent->InitPlayersCount(seats, names);
        for (int32_t i = 0; i < seats; ++i)
            bots.push_back(std::make_shared<Players::ThirdGenerationBot>(
                agent->GetIZelkPlayer(i), *agent, *bus, participants));
        // Subscribed before the start, so that no report is missed by the counters.
        agent->Diverged.Add([this](const std::string&) { ++diverged; });
        agent->Resynchronised.Add([this] { ++resynchronised; });
        started = agent->Start(
            deal, 0, std::make_shared<OfflineGameRequirementSolver>(bots, nullptr, agent.get()),
            bus, AnnouncementTimesConfig{0, 2.5f, 1, 6.25f, 3.25f, 2, 0},
            DecisionTimesConfig{15, 10, 10}, true, operation, false);
    }
    // Only cancels; the loop belongs to the test, which has to advance it before the side goes if
    // steps are still running.
    ~Side() { operation->Cancel(); }
    // What the table does with the server's snapshot.
    Task<> Sync(const GamePhasesData& snapshot) {
        // The sync gets a new token source, because the old one is about to be cancelled to end
        // the match so far. Keeping the new one as the operation lets the destructor stop the
        // restored match too.
        auto fresh = std::make_shared<CancellationTokenSource>();
        auto sync = agent->Sync(snapshot, fresh);
        operation->Cancel();
        operation = fresh;
        return sync;
    }
};

// Snapshots of a live match at every kind of announcement, the change of turn among them,
// each applied to a client that is still at the start: the restored table is the snapshot's,
// also when the resumed announcement has already led into the next turn.
TEST(ClientGameAgent, EverySnapshotOfALiveMatchIsAppliedWithoutAFalseAlarm) {
    ManualLoop loop;
    Platform::Async::Random::SeedGlobal(6);
    Platform::Async::Random random(6);
    const GameData deal = BotMatch::RandomDeal(3, random);
    struct Taken {
        const char* when;
        GamePhasesData snapshot;
    };
    std::vector<Taken> taken;
    {
        Side server(deal);
        // Stops at 24 snapshots, so that announcements arriving after the last one wanted are
        // ignored and the exact count below holds.
        auto take = [&](const char* when) {
            if (taken.size() < 24) taken.push_back({when, server.agent->GetGamePhasesData()});
        };
        server.bus->MainActionHappened().Add(
            [&](const GameActions::MainActions::MainActionPtr&, const Announcement::Effects&,
                float) { take("main action"); });
        server.bus->Resulted().Add([&](const TurnResultPtr&, float) { take("turn result"); });
        server.bus->TurnHolderChanged().Add([&](int32_t, float) { take("turn change"); });
        // At most 400 half-second steps. Short steps let the snapshots fall at many different
        // announcements.
        for (int i = 0; i < 400 && taken.size() < 24; ++i)
            loop.Advance(0.5);
        server.operation->Cancel();
        // Lets the cancelled steps finish while the server side still exists, as it is destroyed
        // at the end of this block.
        loop.Advance(10);
    }
    ASSERT_EQ(taken.size(), 24u);
    int turnChanges = 0;
    for (const auto& t : taken) {
        SCOPED_TRACE(std::string(t.when) + " of holder " +
                     std::to_string(t.snapshot.TurnHolderIndex));
        // The comparison counts as 1 or 0, so this adds up the snapshots taken at the end of a
        // turn.
        turnChanges += t.snapshot.Phase == GamePhase::EndTurn;
        Side client(deal);
        // Gives the client time to start its own match, so the snapshot meets a running one and
        // not an agent without a bus.
        loop.Advance(0.5);
        auto sync = client.Sync(t.snapshot);
        // Ten seconds exceed the longest announcement time set in Side, 6.25, so a resumed
        // announcement can finish and the next turn begin before the checks.
        loop.Advance(10);
        ASSERT_TRUE(sync.IsCompleted());
        EXPECT_NO_THROW(sync.GetResult());
        EXPECT_EQ(client.diverged, 0);
        // Exactly one report of success, and none of divergence, for each snapshot applied.
        EXPECT_EQ(client.resynchronised, 1);
        client.operation->Cancel();
        loop.Advance(10);
    }
    // Guards the test itself: without some snapshots at a change of turn, the case it is meant to
    // cover would go untested.
    EXPECT_GE(turnChanges, 3) << "changes of turn among the snapshots";
}

// A snapshot the replay cannot walk leaves a turn that nothing drives on: the sync fails and
// says so, so that the room asks for another.
TEST(ClientGameAgent, ASnapshotThatCannotBeReplayedIsASignOfLostStep) {
    const struct {
        const char* name;
        // Each edit spoils one thing in a snapshot that is otherwise good.
        std::function<void(GamePhasesData&)> edit;
    } cases[] = {
        {"the phase no step enters", [](GamePhasesData& d) { d.Phase = GamePhase::EndGame; }},
        {"a result without its main action",
         [](GamePhasesData& d) {
             // This phase works from the result of the main action, so taking that result away
             // leaves nothing to calculate with.
             d.Phase = GamePhase::CalculateResult;
             d.MainActionResult = nullptr;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualLoop loop;
        Platform::Async::Random::SeedGlobal(6);
        Platform::Async::Random random(6);
        Side client(BotMatch::RandomDeal(3, random));
        loop.Advance(0.5);
        // The snapshot comes from the client's own running match, so the edit that follows is the
        // only reason for it to be refused.
        auto snapshot = client.agent->GetGamePhasesData();
        c.edit(snapshot);
        auto sync = client.Sync(snapshot);
        loop.Advance(1);
        ASSERT_TRUE(sync.IsCompleted());
        EXPECT_THROW(sync.GetResult(), InvalidOperation);
        // The loss of step is reported once, besides the exception in the task, and no success is
        // announced.
        EXPECT_EQ(client.diverged, 1);
        EXPECT_EQ(client.resynchronised, 0);
        client.operation->Cancel();
        loop.Advance(1);
    }
}

// Builds a table with seat i holding hands[i] and coins[i], nothing burned and nobody out. There
// must be a coin entry for each hand; the default serves two seats.
GameData Table(std::vector<std::vector<Card>> hands, std::vector<Card> deck,
               std::vector<int32_t> coins = {2, 2}) {
    GameData data;
    for (size_t i = 0; i < hands.size(); ++i)
        data.Players.push_back(PlayerData{static_cast<int32_t>(i), coins[i], hands[i], {}, false});
    data.DeckCards = std::move(deck);
    return data;
}

TEST(ClientGameAgent, FindsWhereTheClientLostStepWithTheServer) {
    // The numbers 4 to 14. With 1, 2, 3 and 15 in the hands below, each of the 15 cards is in play
    // once.
    auto deck = std::vector<Card>{Ambassador(4), Ambassador(5), Ambassador(6), Assassin(7),
                                  Assassin(8),   Assassin(9),   Captain(10),   Captain(11),
                                  Captain(12),   Contessa(13),  Contessa(14)};
    auto server = Table({{Duke(1), Duke(2)}, {Duke(3), Contessa(15)}}, deck);
    EXPECT_FALSE(ClientGameAgent::FindDivergence(server, server));
    EXPECT_FALSE(ClientGameAgent::CheckCards(server));

    // The order of the deck counts: the same eleven cards with the first two swapped are already a
    // divergence, since the next draw would differ.
    auto shuffled = deck;
    std::swap(shuffled[0], shuffled[1]);
    EXPECT_TRUE(ClientGameAgent::FindDivergence(
        Table({{Duke(1), Duke(2)}, {Duke(3), Contessa(15)}}, shuffled), server));
    // Duke 2 and Ambassador 4 have changed places between hand and deck. All 15 cards are still
    // there once, so only the comparison with the server can show it.
    EXPECT_TRUE(ClientGameAgent::FindDivergence(
        Table({{Duke(1), Ambassador(4)}, {Duke(3), Contessa(15)}},
              {Duke(2), Ambassador(5), Ambassador(6), Assassin(7), Assassin(8), Assassin(9),
               Captain(10), Captain(11), Captain(12), Contessa(13), Contessa(14)}),
        server));
    // Another moment of the match (other coins): nothing can be said.
    EXPECT_FALSE(ClientGameAgent::FindDivergence(
        Table({{Duke(1), Duke(2)}, {Duke(3), Contessa(15)}}, shuffled, {3, 2}), server));

    auto doubled = server;
    // Duke 1 is now both in the first hand and in the deck, which makes 16 cards with one of them
    // twice.
    doubled.DeckCards.push_back(Duke(1));
    EXPECT_TRUE(ClientGameAgent::CheckCards(doubled));
}

} // namespace
