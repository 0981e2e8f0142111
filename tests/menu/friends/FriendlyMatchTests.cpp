// A friendly match of two apps played to its end through the loopback game server: the app's
// player creates the match and plays it at the real table by taps, a second client of ours joins
// it by its code and plays its seat with a bot over its own room socket, and each side
// challenges a claim of the other.
#include "tests/menu/friends/FriendsFixture.hpp"

#include "client/BotMatch.hpp"
#include "client/ClientGameAgent.hpp"
#include "client/HeadlessAnnouncementBus.hpp"
#include "client/OnlineCommandsHandler.hpp"
#include "client/OnlineGameRequirementSolver.hpp"
#include "client/players/ThirdGenerationBot.hpp"
#include "platform/async/Awaitables.hpp"
#include "online/matchmaking/MatchMaking.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "realtime/commands/ServerCommands.hpp"
#include "realtime/session/RoomSocketServices.hpp"
#include "tests/client/LoopbackSeat.hpp"
#include "tests/controls/PlainTaps.hpp"

namespace {

using namespace FriendsTesting;
using namespace Network::Game::Room::Commands;
using namespace Network::Game::Room::Commands::ClientCommands;
using namespace Network::Game::Room::Commands::ServerCommands;
using namespace Network::Game::Room::Commands::DataModel;
using Serializer::GameSerializer;
namespace AI = GameLogic::AI;
namespace Actions = GameLogic::GameActions;

// The second player's seat: a bot that challenges the first claim it may challenge.
class ChallengingPlayer final : public AI::IPlayerDecisionsHandler {
public:
    // `_seat` is written into the challenge this player makes, so it must be the seat index the
    // match gave to this user.
    ChallengingPlayer(int32_t seat, AI::IPlayerDecisionsHandlerPtr bot)
        : _seat(seat), _bot(std::move(bot)) {}
    // Turns true once and stays true, so at most one challenge is forced and later decisions
    // belong to the bot. The test reads it at the end.
    bool challenged = false;

    GameLogic::Task<Actions::MainActions::MainActionPtr>
    PickAnAction(std::vector<Actions::MainActionType> available, GameLogic::CtsPtr ct) override {
        return _bot->PickAnAction(std::move(available), std::move(ct));
    }
    GameLogic::Task<Actions::CounterActions::CounterActionPtr>
    PickACounterAction(Actions::MainActions::MainActionPtr action, Actions::CounterActionType type,
                       GameLogic::CtsPtr ct) override {
        return _bot->PickACounterAction(std::move(action), type, std::move(ct));
    }
    // The first call with a real action answers with a challenge without asking the bot. A null
    // action is passed on to the bot and does not use up the single forced challenge.
    GameLogic::Task<Actions::ChallengePtr>
    DecideToChallenge(std::shared_ptr<Actions::ICardAction> action, GameLogic::CtsPtr ct) override {
        if (!challenged && action) {
            // Set when the decision is made, not when the server takes it. Whether it reached the
            // server is checked separately, through Challengers.
            challenged = true;
            co_return std::make_shared<Actions::Challenge>(_seat, true);
        }
        // The co_return above makes this method a coroutine, so the bot's task has to be awaited
        // here, while the other overrides can simply return it.
        co_return co_await _bot->DecideToChallenge(std::move(action), std::move(ct));
    }
    // Left wholly to the bot. Whatever it picks here does not change `challenged`.
    GameLogic::Task<std::shared_ptr<Actions::ICounterAct>>
    PickACounterAct(Actions::MainActions::MainActionPtr action, Actions::CounterActionType type,
                    GameLogic::CtsPtr ct) override {
        return _bot->PickACounterAct(std::move(action), type, std::move(ct));
    }
    GameLogic::Task<std::vector<GameLogic::DataModel::Card>>
    ExchangeCardsWithAdditionalCards(std::vector<GameLogic::DataModel::Card> cards,
                                     GameLogic::CtsPtr ct) override {
        return _bot->ExchangeCardsWithAdditionalCards(std::move(cards), std::move(ct));
    }
    GameLogic::Task<GameLogic::DataModel::Card>
    PickOneCardForExpiring(GameLogic::DataModel::ExpiringCardReason::ExpiringCardReasonPtr reason,
                           GameLogic::CtsPtr ct) override {
        return _bot->PickOneCardForExpiring(std::move(reason), std::move(ct));
    }

private:
    int32_t _seat;
    AI::IPlayerDecisionsHandlerPtr _bot;
};

// The second app's part of the match, without screens: its room socket, its rules engine fed
// by the relayed decisions, and its seat played by the challenging bot.
struct SecondClient : ClientTest::LoopbackSeat {
    // Must be set before Connect, because OnStart finds the local seat by comparing it with the
    // participants' ids.
    std::string userId;
    // Null until the start command arrives and OnStart builds it.
    std::shared_ptr<ChallengingPlayer> player;
    // Null until the server's end command arrives, so it also serves as this side's sign that the
    // match is over.
    std::shared_ptr<EndGameCommand> end;
    // `unexpected` counts both unexpected and freezing commands from the buffer; the test requires
    // it to stay 0.
    int unexpected = 0, timeouts = 0;

    // The order matters: the buffer's handlers are attached first, then the socket is made and
    // listened to, and Init comes last, so nothing can arrive before someone is there to hear it.
    void Connect(Network::Game::GameApi& api, const std::string& roomUri, const std::string& match) {
        buffer->UnexpectedCommandReceived.Add([this] { ++unexpected; });
        buffer->FreezingCommandDetected.Add([this] { ++unexpected; });
        // The factory is made and called in one expression: the first call takes the api and the
        // room options, the second the id of the match to join.
        socket = Network::Game::Matchmaking::MakeRoomSocketFactory(
            api, {roomUri, "1.0.0", NetworkAdapter::Services::RoomSocketOptions{{}, true}})(match);
        Listen();
        socket->Init();
    }

protected:
    // Commands that are neither a timeout warning nor the end of the game are ignored here.
    void OnOther(const CommandPtr& command) override {
        if (std::dynamic_pointer_cast<TimeoutWarningCommand>(command)) {
            ++timeouts;
        } else if (auto ended = std::dynamic_pointer_cast<EndGameCommand>(command)) {
            end = ended;
        }
    }
    // Builds this side's game from the participants: first the agent, then its players, then the
    // challenging bot in the local seat, and only then the delayed start. The bot needs the
    // agent's player object, so InitPlayersCount has to come before it.
    void OnStart(const StartGameCommand& start) override {
        const auto& participants = start.Participants;
        agent = std::make_shared<ClientGame::ClientGameAgent>(
            std::make_shared<ClientGame::SilentLogger>(), Scenes::GameRoom::RoomMode::Classic);
        std::vector<std::string> names;
        for (const auto& p : participants)
            names.push_back(p.Username);
        agent->InitPlayersCount(static_cast<int32_t>(names.size()), names);
        // One slot for each participant, with only the local one filled. With two participants and
        // local index 1 the result is {null, player}; the other seat has no local decision maker,
        // since its decisions arrive through the server.
        handlers.assign(participants.size(), nullptr);
        Participant local;
        for (const auto& p : participants)
            if (p.UserId == userId) local = p;
        player = std::make_shared<ChallengingPlayer>(
            local.Index, std::make_shared<ClientGame::Players::ThirdGenerationBot>(
                agent->GetIZelkPlayer(local.Index), *agent, *bus, participants));
        handlers[static_cast<size_t>(local.Index)] = player;
        buffer->SetParticipants(participants);
        // The task goes into `started` so that the running game is held by this object and not
        // dropped when OnStart returns.
        started = StartAfter(start, Solver(local, Sending::WhileConnected));
    }
    // The command and the solver are taken by value on purpose: a coroutine keeps its own copies
    // of such parameters, whereas the reference OnStart received may be gone by the time the delay
    // ends.
    Platform::Async::Task<> StartAfter(StartGameCommand start,
                                       GameLogic::Phase::IGameRequirementSolverPtr solver) {
        co_await Platform::Async::DelaySeconds(start.DelayTime);
        co_await agent->Start(start.Data, 0, solver, bus, start.AnnouncementTimesConfig,
                              start.DecisionTimesConfig, true, operation, false);
    }
};

// Who challenged through the server: the users of the relayed decisions that challenge.
std::set<std::string> Challengers(const std::vector<std::string>& relayed) {
    // A set, so a user who challenges several times appears once.
    std::set<std::string> users;
    for (const auto& json : relayed) {
        auto event = std::dynamic_pointer_cast<ClientEventCommand>(
            GameSerializer::DeserializeCommand(json));
        // Relayed entries that are not client events, or that carry no game command, say nothing
        // about challenges and are skipped.
        if (!event || !event->ClientGameCommand) continue;
        const auto& command = *event->ClientGameCommand;
        bool challenge = false;
        // A challenge can travel in two forms: as an answer of its own, or as the choice made when
        // a counter act was asked for. Both must be looked at, and in both a declined challenge
        // does not count.
        if (auto* c = dynamic_cast<const ChallengeGameCommand*>(&command))
            challenge = c->Data && c->Data->Challenged();
        if (auto* c = dynamic_cast<const PickCounterActGameCommand*>(&command))
            challenge = c->Data && c->Data->AsChallenge() && c->Data->AsChallenge()->Challenged();
        if (challenge) users.insert(command.UserId);
    }
    return users;
}

// The second client belongs to the fixture and not to the test body, so TearDown can still cancel
// it when a failed ASSERT leaves the test early.
struct FriendlyMatch : FriendsPage {
    std::unique_ptr<SecondClient> secondApp;

    // The second app's rules engine may still be inside an announcement's wait: cancelled, the
    // wait ends on the next step of the loop, while the engine is still there to see it.
    void TearDown() override {
        if (secondApp) {
            secondApp->operation->Cancel();
            harness->StepFrames(3);
            secondApp.reset();
        }
        // Comes last because the base stops the host and the server, which the second client's
        // socket talks to.
        FriendsPage::TearDown();
    }
};

TEST_F(FriendlyMatch, TwoAppsPlayAFriendlyMatchToItsEndEachChallengingTheOther) {
    StartToTheMenu();
    // A fatal assertion inside a helper only returns from that helper; this wrapper makes it end
    // the test as well.
    ASSERT_NO_FATAL_FAILURE(CreateMatchIntoTheRoom("DUEL"));

    SecondDevice device(server.BaseUrl());
    auto& api = device.api;
    auto& broker = device.broker;
    const std::string& roomUri = device.roomUri;
    NetworkAdapter::Entities::FrindlyMatchInfo joined;
    ASSERT_NO_FATAL_FAILURE(JoinFromSecondDevice(device, "DUEL", joined));
    // The tracker id names the match everywhere below: the second client opens its room socket
    // with it and the host looks up its report by it.
    const std::string match = joined.TrackerId.value_or("");
    secondApp = std::make_unique<SecondClient>();
    SecondClient& b = *secondApp;
    // Filled by the login inside JoinFromSecondDevice, so it cannot be read earlier.
    b.userId = broker.userInfo()->userId.value_or("");
    ASSERT_FALSE(b.userId.empty());

    Platform::UI::Button* quickStart = nullptr;
    // The button is looked up anew on each try, and the wait ends only when it exists and is
    // active in the hierarchy, so the tap below has something to hit.
    ASSERT_TRUE(Drive([&] {
        auto* node = harness->Find("QuickStartButton");
        quickStart = node ? node->GetComponent<Platform::UI::Button>() : nullptr;
        return quickStart && node->ActiveInHierarchy();
    }));
    ASSERT_TRUE(harness->Tap(quickStart->GetNode()));
    // The second app opens its room socket once the server reports the match made.
    ASSERT_TRUE(Drive([&] {
        auto made = friends->Match("DUEL");
        return made && made->matched;
    }));
    b.Connect(api, roomUri, match);
    auto* room = Active()->FindComponent<Scenes::GameRoom::OnlineGameRoom>();
    ASSERT_NE(room, nullptr);
    // Shares ownership of the room so that the raw `room` pointer, used up to the last checks,
    // stays valid even if the scene lets go of it.
    auto keepRoom = room->shared_from_this();
    // Both sides must be under way: the room has started its game, and the second client has
    // received its start command, which is what creates its agent.
    ASSERT_TRUE(Drive([&] { return room->IsGameStarted() && b.agent; }));
    const std::string a = Me();

    // The app's player claims the Duke once (a claim to challenge) and challenges the first claim
    // its bar lets it challenge; otherwise it plays plainly.
    bool aChallenged = false, aClaimed = false;
    // Both ends are needed, because the two sides receive their end commands separately.
    auto ended = [&] { return room->EndCommand() && b.end; };
    // At 60 frames a second this allows 108000 frames, which is 30 minutes of game time, so a
    // stuck match ends in a failed check and not in an endless loop.
    for (int frame = 0; frame < 60 * 60 * 30 && !ended(); ++frame) {
        harness->StepFrames(1);
        // Gives the real socket traffic up to a millisecond between frames of the manual clock,
        // and returns sooner if both ends arrive.
        harness->Loop().RunUntil(ended, 1ms);
        // The local player acts at most once in ten frames, or six times a second of game time.
        if (frame % 10 != 0) continue;
        auto* table = harness->Scenes().FindScene(static_cast<int>(SceneType::Environment));
        auto* seat = table ? table->FindComponent<Scenes::Environment::LocalPlayer::LocalPlayerView>()
                           : nullptr;
        // Nothing is tapped unless the seat is waiting for a decision and has its action bar.
        if (!seat || !seat->HasPendingDecision() || !seat->GetActionBar()) continue;
        using Types = Scenes::Environment::LocalPlayer::CounterActionStaticButtonTypes;
        auto* counter = seat->GetActionBar()->_counterActionBar.Get();
        auto* row = counter && counter->GetNode().ActiveInHierarchy() ? counter->StaticButtons()
                                                                      : nullptr;
        // Challenging is tried before anything else, so the first chance is not lost to a plain
        // answer. The flag takes the result of the tap, so a missed tap is tried again on a later
        // pass.
        if (!aChallenged && row && row->IsShown(Types::ChallengeButton)) {
            aChallenged = harness->Tap(*row->GetButtonTransforms(Types::ChallengeButton).front());
            continue;
        }
        auto* main = seat->GetActionBar()->_mainActionBar.Get();
        // Tax is the claim offered to the other side's challenge. It too is repeated until a tap
        // lands, and then never again.
        if (!aClaimed && main && main->GetNode().ActiveInHierarchy())
            if (auto* tax = main->ButtonOf(GameLogic::GameActions::MainActionType::Tax);
                tax && tax->IsInteractable()) {
                aClaimed = harness->Tap(tax->GetNode());
                continue;
            }
        ControlsTesting::TapPlainAnswer(
            *harness, *seat, table->FindComponent<Scenes::Environment::CardPanelPresenter>());
    }
    auto report = host->Report(match);
    ASSERT_TRUE(report);
    // Checked again because the loop also stops when its frames run out; the counts in the message
    // help tell a stalled match from dropped decisions.
    ASSERT_TRUE(ended()) << report->relayed.size() << " decisions relayed, " << report->dropped
                         << " dropped";
    // The host's thread closes its record of the match just after it sends the end.
    EXPECT_TRUE(Drive([&] {
        report = host->Report(match);
        return report && report->ended;
    }));
    EXPECT_TRUE(aChallenged);
    EXPECT_TRUE(b.player->challenged);
    // The host's own record is used here, so a challenge that was decided but never relayed would
    // fail the test even though both flags are true.
    EXPECT_EQ(Challengers(report->relayed), (std::set<std::string>{a, b.userId}))
        << "each side's challenge went through the server";
    EXPECT_EQ(report->dropped, 0) << "a decision the server did not take";
    EXPECT_TRUE(report->timeouts.empty());
    EXPECT_EQ(report->syncsAnswered, 0);
    EXPECT_EQ(b.unexpected, 0);

    // Both apps end where the server ended: the same cards, coins and winner.
    auto agent = harness->Scenes()
                     .FindScene(static_cast<int>(SceneType::GameRoom))
                     ->Context()
                     .Resolve<ClientGame::ClientGameAgent>();
    EXPECT_EQ(agent->GetGameData(), b.agent->GetGameData());
    const auto reasons = std::set<EndGameReason>{EndGameReason::GameFinished, EndGameReason::Lose};
    EXPECT_TRUE(reasons.count(room->EndCommand()->EndGameReason));
    EXPECT_TRUE(reasons.count(b.end->EndGameReason));
    // Both reasons are already known to be in the set of two, so being different means one side
    // has GameFinished and the other Lose.
    EXPECT_NE(room->EndCommand()->EndGameReason, b.end->EndGameReason)
        << "one of two wins";
}

} // namespace
