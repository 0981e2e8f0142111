#include <gtest/gtest.h>

#include "Fixtures.hpp"
#include "OnlineSeats.hpp"
#include "client/BotMatch.hpp"
#include "client/OnlineCommandsHandler.hpp"
#include "client/OnlineGameRequirementSolver.hpp"
#include "platform/async/Forget.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "realtime/commands/ServerCommands.hpp"

using namespace ClientTest;
using namespace ClientGame;
using namespace Network::Game::Room::Commands;
using namespace Network::Game::Room::Commands::ClientCommands;
using namespace Network::Game::Room::Commands::ServerCommands;
using Network::Game::Room::Commands::Serializer::GameSerializer;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;
using namespace GameLogic::GameActions::CounterActions;
using Participant = Network::Game::Room::Commands::DataModel::Participant;

namespace {

// Wraps the authoritative match's solver: every answer the rules engine takes up becomes the
// command the server would relay, and every main-action question marks a turn's start.
class RecordingSolver final : public Phase::IGameRequirementSolver {
public:
    struct TurnStart {
        size_t streamPosition;
        GamePhasesData snapshot;
    };
    RecordingSolver(Phase::IGameRequirementSolverPtr inner, const Agents::LogicalAgent& agent,
                    std::vector<std::string>& stream, std::vector<TurnStart>& turns)
        : _inner(std::move(inner)), _agent(agent), _stream(stream), _turns(turns) {}

    // The inner solver's answer, once taken up, is relayed as `Command`.
    template <typename Command, typename T>
    Task<Phase::RequirementData<T>> Relay(int32_t seat, Task<Phase::RequirementData<T>> pending) {
        auto answer = co_await std::move(pending);
        T data = answer.Use();
        auto* stream = &_stream;
        co_return Phase::RequirementData<T>(data, [stream, seat, data] {
            ClientEventCommand relayed(
                std::make_shared<Command>("bot-" + std::to_string(seat), data));
            stream->push_back(GameSerializer::Serialize(relayed));
        });
    }

    Task<Phase::MainActionAnswer> ResolveMainAction(int32_t seat,
                                                    std::vector<MainActionType> offered, float time,
                                                    CtsPtr ct) override {
        _turns.push_back({_stream.size(), _agent.GetGamePhasesData()});
        return Relay<PickMainActionGameCommand>(
            seat, _inner->ResolveMainAction(seat, std::move(offered), time, std::move(ct)));
    }
    Task<Phase::CounterActionAnswer> ResolveCounterAction(int32_t seat, MainActionPtr main,
                                                          CounterActionType kind, float time,
                                                          CtsPtr ct) override {
        return Relay<PickCounterActionGameCommand>(
            seat, _inner->ResolveCounterAction(seat, std::move(main), kind, time, std::move(ct)));
    }
    Task<Phase::ChallengeAnswer> ResolveChallenge(int32_t seat, std::shared_ptr<ICardAction> action,
                                                  float time, CtsPtr ct) override {
        return Relay<ChallengeGameCommand>(
            seat, _inner->ResolveChallenge(seat, std::move(action), time, std::move(ct)));
    }
    Task<Phase::CounterActAnswer> ResolveCounterAct(int32_t seat, MainActionPtr main,
                                                    CounterActionType kind, float time,
                                                    CtsPtr ct) override {
        return Relay<PickCounterActGameCommand>(
            seat, _inner->ResolveCounterAct(seat, std::move(main), kind, time, std::move(ct)));
    }
    Task<Phase::ExchangeAnswer> ResolveExchangeCards(int32_t seat, std::vector<Card> offered,
                                                     float time, CtsPtr ct) override {
        return Relay<ExchangeCardsGameCommand>(
            seat, _inner->ResolveExchangeCards(seat, std::move(offered), time, std::move(ct)));
    }
    Task<Phase::CardAnswer> ResolveCardExpiring(int32_t seat,
                                                ExpiringCardReason::ExpiringCardReasonPtr reason,
                                                float time, CtsPtr ct) override {
        return Relay<ExpireCardGameCommand>(
            seat, _inner->ResolveCardExpiring(seat, std::move(reason), time, std::move(ct)));
    }

private:
    Phase::IGameRequirementSolverPtr _inner;
    const Agents::LogicalAgent& _agent;
    std::vector<std::string>& _stream;
    std::vector<TurnStart>& _turns;
};

// A match played on the "server": the relayed stream, the turn starts and the outcome.
struct Recorded {
    GameData deal;
    std::vector<std::string> stream;
    std::vector<RecordingSolver::TurnStart> turns;
    std::vector<TurnResultPtr> results;
    std::vector<GameData> tables; // after every turn
    PlayerData winner;
    std::vector<Participant> participants;
};

Recorded PlayOnTheServer(uint64_t seed, int seats) {
    ManualLoop loop;
    Platform::Async::Random::SeedGlobal(seed);
    Platform::Async::Random deals(seed);
    Recorded r;
    r.deal = BotMatch::RandomDeal(seats, deals);
    BotMatchOptions options;
    options.seats = seats;
    BotMatch* match = nullptr;
    options.wrapSolver = [&](Phase::IGameRequirementSolverPtr inner) {
        return std::make_shared<RecordingSolver>(std::move(inner), match->Agent(), r.stream,
                                                 r.turns);
    };
    BotMatch m(options, r.deal);
    match = &m;
    m.Agent().Resulted.Add([&](const TurnResultPtr& result, float) {
        r.results.push_back(result);
        r.tables.push_back(m.Agent().GetGameData());
    });
    auto start = m.Start();
    for (int i = 0; i < 10000 && !m.Ended(); ++i)
        loop.Advance(10);
    EXPECT_TRUE(m.Ended());
    r.winner = m.Winner();
    r.participants = m.Participants();
    return r;
}

// One online client: its own agent, buffer and online solver, the local seat's bot answering
// for it; what it sends is kept, and the room's answer to its two events is a request.
struct Client {
    std::shared_ptr<SilentLogger> logger = std::make_shared<SilentLogger>();
    std::shared_ptr<ClientGameAgent> agent;
    std::shared_ptr<HeadlessAnnouncementBus> bus = std::make_shared<HeadlessAnnouncementBus>();
    std::shared_ptr<OnlineCommandsHandler> buffer = std::make_shared<OnlineCommandsHandler>();
    std::vector<std::string> sent;
    std::vector<GameData> tables;
    std::vector<AI::IPlayerDecisionsHandlerPtr> handlers;
    CtsPtr operation = std::make_shared<CancellationTokenSource>();
    Task<> started;
    bool ended = false;
    int syncRequests = 0;

    Client(const Recorded& r, int32_t localSeat) {
        agent = std::make_shared<ClientGameAgent>(std::make_shared<SilentLogger>(),
                                                  Scenes::GameRoom::RoomMode::Classic);
        handlers = SeatBots(*agent, *bus, *buffer, r.participants);
        auto request = [this] {
            ++syncRequests;
            sent.push_back(GameSerializer::Serialize(SyncRequestCommand(handlersUser)));
        };
        handlersUser = r.participants[localSeat].UserId;
        buffer->UnexpectedCommandReceived.Add(request);
        buffer->FreezingCommandDetected.Add(request);
        agent->Diverged.Add([request](const std::string&) { request(); });
        agent->PhaseStepFailed.Add([request](std::exception_ptr) { request(); });
        agent->Resulted.Add(
            [this](const TurnResultPtr&, float) { tables.push_back(agent->GetGameData()); });
        agent->GameEnded.Add([this](const PlayerData&, float) { ended = true; });
        auto solver = std::make_shared<OnlineGameRequirementSolver>(
            handlers, r.participants[localSeat],
            [this](const std::string& text, bool) { sent.push_back(text); }, nullptr, logger,
            buffer);
        started = agent->Start(r.deal, 0, solver, bus, AnnouncementTimesConfig{},
                               DecisionTimesConfig{15, 10, 10}, true, operation, false);
    }

    // What the online room does with a relayed message.
    void Receive(const std::string& text) {
        auto command = buffer->ReadMessage(text);
        if (auto relayed = std::dynamic_pointer_cast<ClientEventCommand>(command))
            buffer->DoCommand(relayed->ClientGameCommand);
        else if (auto sync = std::dynamic_pointer_cast<SyncCommand>(command)) {
            buffer->ResetBuffer();
            auto fresh = std::make_shared<CancellationTokenSource>();
            Platform::Async::Forget(agent->Sync(sync->GamePhasesData, fresh));
            operation->Cancel();
            operation = fresh;
        }
    }
    std::string handlersUser;
};

// Feeds the stream from `from` to `to` to every client, one command at a time, each taken up
// before the next is relayed (the order in which a live server relays them).
void Relay(ManualLoop& loop, std::vector<Client*> clients, const std::vector<std::string>& stream,
           size_t from, size_t to, size_t skip = SIZE_MAX) {
    for (size_t i = from; i < to; ++i) {
        if (i == skip) continue;
        for (auto* client : clients)
            client->Receive(stream[i]);
        // Past a gap nothing is taken up any more: relay on without waiting.
        const int patience = i > skip ? 1 : 20;
        for (int step = 0; step < patience; ++step) {
            loop.Advance(0.5);
            bool taken = true;
            for (auto* client : clients)
                taken = taken && client->buffer->BufferedCount() == 0;
            if (taken) break;
        }
    }
}

TEST(OnlineMatch, ThreeClientsFedOneStreamStayIdenticalAfterEveryTurn) {
    auto r = PlayOnTheServer(11, 4);
    ASSERT_GT(r.stream.size(), 10u);
    ManualLoop loop;
    Platform::Async::Random::SeedGlobal(99); // the local bots' own choices differ from the server's
    Client a(r, 0), b(r, 1), c(r, 2);
    Relay(loop, {&a, &b, &c}, r.stream, 0, r.stream.size());
    loop.Advance(30);
    for (auto* client : {&a, &b, &c}) {
        EXPECT_TRUE(client->ended);
        EXPECT_EQ(client->syncRequests, 0);
        ASSERT_EQ(client->tables.size(), r.tables.size());
        for (size_t turn = 0; turn < r.tables.size(); ++turn)
            ASSERT_EQ(client->tables[turn], r.tables[turn]) << "turn " << turn;
        // The relayed command came before the local bot had thought it over, so nothing was
        // sent late; whatever went out was the local seat's own.
        for (const auto& text : client->sent)
            EXPECT_EQ(GameSerializer::Deserialize<ClientGameCommand>(text)->UserId,
                      client->handlersUser);
    }
}

// The local seat's answers, sent when its bot has thought each question over before the
// server relays the decision: what is sent, in what order, for a seed, stays as it is (a
// fingerprint of the sent texts, 64-bit FNV-1a).
TEST(OnlineMatch, TheLocalSeatSendsTheSameAnswersForTheSameSeed) {
    const struct {
        uint64_t seed;
        int seats;
        int32_t localSeat;
        size_t sent;
        uint64_t fingerprint;
    } cases[] = {{11, 4, 0, 42, 12984988882398508266ull},
                 {12, 3, 1, 24, 11080519314773500589ull},
                 {13, 2, 1, 8, 5854493145920762093ull}};
    for (const auto& c : cases) {
        auto r = PlayOnTheServer(c.seed, c.seats);
        ManualLoop loop;
        Platform::Async::Random::SeedGlobal(c.seed + 1000);
        Client client(r, c.localSeat);
        for (const auto& text : r.stream) {
            loop.Advance(10);
            client.Receive(text);
        }
        loop.Advance(30);
        EXPECT_TRUE(client.ended) << "seed " << c.seed;
        EXPECT_EQ(client.syncRequests, 0) << "seed " << c.seed;
        uint64_t print = 0xcbf29ce484222325ull;
        for (const auto& text : client.sent) {
            for (unsigned char ch : text) {
                print ^= ch;
                print *= 0x100000001b3ull;
            }
            print ^= 0xff;
            print *= 0x100000001b3ull;
        }
        EXPECT_EQ(client.sent.size(), c.sent) << "seed " << c.seed;
        EXPECT_EQ(print, c.fingerprint) << "seed " << c.seed;
    }
}

bool Shuffles(const TurnResultPtr& result) {
    auto changes = [](const ChallengeResultPtr& r) {
        if (!r) return false;
        for (const auto& e : r->EffectActions)
            if (std::dynamic_pointer_cast<const ActionEffects::ChangeCardEffect>(e)) return true;
        return false;
    };
    for (const auto& e : result->MainActionFinalEffects)
        if (std::dynamic_pointer_cast<const ActionEffects::ExchangeCardEffect>(e)) return true;
    return changes(result->MainActionChallengeResult) ||
           changes(result->CounterActionChallengeResult);
}

TEST(OnlineMatch, AGapYieldsOneSyncRequestAndASyncCommandResumes) {
    // A lost Income command of turn t, then turn t+1 piles up: the snapshot at the start of
    // turn t+2 brings the client back. Neither skipped turn may shuffle (the generator is not
    // in a snapshot).
    for (uint64_t seed = 20; seed < 60; ++seed) {
        auto r = PlayOnTheServer(seed, 3);
        size_t t = 0;
        for (size_t i = 2; i + 2 < r.turns.size(); ++i) {
            bool income = r.turns[i + 1].streamPosition == r.turns[i].streamPosition + 1;
            bool piles = r.turns[i + 2].streamPosition - r.turns[i + 1].streamPosition >= 2;
            // The stalled seat must not act in the next turn (its command would meet the
            // stalled wait instead of piling up).
            auto stalled =
                GameSerializer::Deserialize<ClientEventCommand>(r.stream[r.turns[i].streamPosition])
                    ->ClientGameCommand->UserId;
            for (size_t k = r.turns[i + 1].streamPosition;
                 piles && k < r.turns[i + 2].streamPosition; ++k)
                piles = GameSerializer::Deserialize<ClientEventCommand>(r.stream[k])
                            ->ClientGameCommand->UserId != stalled;
            if (income && piles && !Shuffles(r.results[i]) && !Shuffles(r.results[i + 1])) {
                t = i;
                break;
            }
        }
        if (!t) continue;
        ManualLoop loop;
        Client client(r, 0);
        const size_t gap = r.turns[t].streamPosition, resume = r.turns[t + 2].streamPosition;
        Relay(loop, {&client}, r.stream, 0, resume, gap);
        ASSERT_GE(client.buffer->BufferedCount(), 2u);
        EXPECT_EQ(client.syncRequests, 0);
        for (int s = 0; s < 12 && client.syncRequests == 0; ++s)
            loop.Advance(1);
        ASSERT_EQ(client.syncRequests, 1);
        EXPECT_NE(client.sent.back().find("\"$type\": \"SyncRequestCommand\""), std::string::npos);

        client.Receive(GameSerializer::Serialize(SyncCommand(r.turns[t + 2].snapshot)));
        Relay(loop, {&client}, r.stream, resume, r.stream.size());
        loop.Advance(30);
        EXPECT_TRUE(client.ended);
        EXPECT_EQ(client.syncRequests, 1);
        ASSERT_FALSE(client.tables.empty());
        EXPECT_EQ(client.tables.back(), r.tables.back());
        return;
    }
    FAIL() << "no seed gave a quiet pair of turns";
}

TEST(OnlineMatch, AStrangerOrAWrongTypeAsksForAResynchronisation) {
    auto r = PlayOnTheServer(3, 2);
    ManualLoop loop;
    Client client(r, 0);
    client.Receive(GameSerializer::Serialize(ClientEventCommand(
        std::make_shared<ChallengeGameCommand>("intruder", std::make_shared<Challenge>(0, true)))));
    EXPECT_EQ(client.syncRequests, 1);
    // Seat 0 is asked for its main action; a challenge in its place is refused.
    client.Receive(GameSerializer::Serialize(ClientEventCommand(
        std::make_shared<ChallengeGameCommand>("bot-0", std::make_shared<Challenge>(0, true)))));
    loop.Advance(1);
    // The buffer reports the wrong type, and the main-action step it failed reports itself.
    EXPECT_EQ(client.syncRequests, 3);
    // A message of a type nobody knows is not lost silently either.
    client.Receive(R"({"$type":"NewServerFeatureCommand","X":1})");
    EXPECT_EQ(client.syncRequests, 4);
}

} // namespace
