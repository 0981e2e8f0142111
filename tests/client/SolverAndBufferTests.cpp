/*
 * Drives the buffer of received commands, the offline and online solvers, the factory that chooses
 * between them, the game logger and the chat store, moving time by hand where it matters. Both
 * solvers put main-action questions to a PromptHandler that the test completes when it likes.
 * Offline, that answer settles the question. Online, the local answer is only sent out, and the
 * question settles when a command for the seat reaches the buffer, so the online tests play the
 * server by calling DoCommand.
 */
#include <gtest/gtest.h>

#include "Fixtures.hpp"
#include "client/GameLogger.hpp"
#include "client/GameRequirementSolverFactory.hpp"
#include "client/OfflineGameRequirementSolver.hpp"
#include "client/OnlineCommandsHandler.hpp"
#include "client/OnlineGameRequirementSolver.hpp"
#include "client/RecordingTimerController.hpp"
#include "client/chat/ChatManager.hpp"
#include "platform/async/Log.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "rules/Errors.hpp"
#include "rules/player/PlayerExtension.hpp"

using namespace ClientTest;
using namespace ClientGame;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;
using namespace GameLogic::GameActions::CounterActions;
using namespace Network::Game::Room::Commands::ClientCommands;
using Network::Game::Room::Commands::Serializer::GameSerializer;
using Participant = Network::Game::Room::Commands::DataModel::Participant;
using GameLogic::Agents::LogColor;

namespace {

// A handler whose answers the test hands over when it likes.
class PromptHandler final : public AI::IPlayerDecisionsHandler {
public:
    // Every main-action question awaits this one source, so a test that wants a second open
    // question after an answer must assign a fresh source first.
    Platform::Async::TaskCompletionSource<MainActionPtr> main;
    std::function<void()> onAsk;
    int asked = 0;
    bool fail = false;

    // The co_return makes this a coroutine, so the failure below is raised inside the coroutine
    // body and passes through its promise.
    Task<MainActionPtr> PickAnAction(std::vector<MainActionType>, CtsPtr ct) override {
        ++asked;
        if (onAsk) onAsk();
        if (fail) throw std::runtime_error("the bot lost its mind");
        // The lambda holds a copy of the source, and cancelling that copy has to end the task
        // awaited below. Capturing by copy would make it const, hence mutable. The registration is
        // named so that it lives across the await.
        auto registration =
            TokenOf(ct).Register([source = main]() mutable { source.TrySetCanceled(); });
        co_return co_await main.GetTask();
    }
    // Without any co_ keyword this is a plain function: the exception leaves the call itself,
    // before a Task exists. The offline solver has to cope with this form as well as with a
    // failure inside PickAnAction.
    Task<CounterActionPtr> PickACounterAction(MainActionPtr, CounterActionType, CtsPtr) override {
        throw std::runtime_error("no candidate");
    }
    Task<ChallengePtr> DecideToChallenge(std::shared_ptr<ICardAction>, CtsPtr) override {
        throw std::runtime_error("no candidate");
    }
    Task<std::shared_ptr<ICounterAct>> PickACounterAct(MainActionPtr, CounterActionType,
                                                       CtsPtr) override {
        throw std::runtime_error("no candidate");
    }
    Task<std::vector<Card>> ExchangeCardsWithAdditionalCards(std::vector<Card>, CtsPtr) override {
        throw std::runtime_error("no candidate");
    }
    Task<Card> PickOneCardForExpiring(ExpiringCardReason::ExpiringCardReasonPtr, CtsPtr) override {
        throw std::runtime_error("no candidate");
    }
};

// "me" sits at seat 0 and "bot" at seat 1. The tests rely on this pairing when they wait on a seat
// and send a command under a user id.
std::vector<Participant> TwoPlayers() {
    return {{false, "me", "Me", 0, 0, 0, 0, 0}, {true, "bot", "Bot", 0, 1, 0, 0, 0}};
}

// User id and seat are given separately and should agree for a known player. The buffer goes by
// the user id: "stranger" is refused even with the valid seat 0.
std::shared_ptr<ClientGameCommand> Main(const std::string& user, int32_t seat) {
    return std::make_shared<PickMainActionGameCommand>(user, std::make_shared<Income>(seat));
}

// ---- the received-command buffer ----

TEST(OnlineCommandsHandler, HandsOverQueuedCommandsInArrivalOrder) {
    ManualLoop loop;
    OnlineCommandsHandler buffer;
    buffer.SetParticipants(TwoPlayers());
    auto first = Main("bot", 1);
    // Queued before anybody waits, so the wait that follows finds its command ready.
    buffer.DoCommand(first);
    auto wait = buffer.WaitForCommand<PickMainActionGameCommand>(1, nullptr);
    ASSERT_TRUE(wait.IsCompleted()); // taken at once, without parking
    EXPECT_EQ(wait.GetResult(), first);

    auto parked = buffer.WaitForCommand<PickMainActionGameCommand>(1, nullptr);
    EXPECT_FALSE(parked.IsCompleted());
    auto second = Main("bot", 1), third = Main("bot", 1);
    // The second command completes the parked wait. The third finds nobody waiting and stays
    // queued, which is the one command counted below.
    buffer.DoCommand(second);
    buffer.DoCommand(third);
    ASSERT_TRUE(parked.IsCompleted());
    EXPECT_EQ(parked.GetResult(), second);
    EXPECT_EQ(buffer.BufferedCount(), 1u);
    EXPECT_EQ(buffer.WaitForCommand<PickMainActionGameCommand>(1, nullptr).GetResult(), third);
}

TEST(OnlineCommandsHandler, RefusesASecondWaitAndASeatWithoutParticipant) {
    ManualLoop loop;
    OnlineCommandsHandler buffer;
    buffer.SetParticipants(TwoPlayers());
    auto first = buffer.WaitForCommand<PickMainActionGameCommand>(1, nullptr);
    // EXPECT_THROW spans both the call and GetResult, so it holds whether the refusal is thrown at
    // once or kept in the task.
    EXPECT_THROW(buffer.WaitForCommand<PickMainActionGameCommand>(1, nullptr).GetResult(),
                 InvalidOperation);
    EXPECT_THROW(buffer.WaitForCommand<PickMainActionGameCommand>(5, nullptr).GetResult(),
                 InvalidOperation);
    // Neither refusal may disturb the wait already parked on seat 1.
    EXPECT_FALSE(first.IsCompleted());
}

TEST(OnlineCommandsHandler, AWrongTypeIsReportedOnceAndFailsTheWait) {
    ManualLoop loop;
    Platform::Log::ScopedCapture log;
    OnlineCommandsHandler buffer;
    buffer.SetParticipants(TwoPlayers());
    int unexpected = 0;
    buffer.UnexpectedCommandReceived.Add([&] { ++unexpected; });
    // A challenge from the right player, where the wait below asks for a main action.
    buffer.DoCommand(
        std::make_shared<ChallengeGameCommand>("bot", std::make_shared<Challenge>(1, true)));
    auto wait = buffer.WaitForCommand<PickMainActionGameCommand>(1, nullptr);
    EXPECT_THROW(wait.GetResult(), InvalidCastException);
    EXPECT_EQ(unexpected, 1);
    EXPECT_TRUE(log.Sink().Contains("expected type was PickMainActionGameCommand."));
    EXPECT_EQ(buffer.BufferedCount(), 0u); // the command taken is dropped

    // A command of nobody in the match is dropped and reported too.
    buffer.DoCommand(Main("stranger", 0));
    // The count goes from 1 to 2 although no seat was waiting.
    EXPECT_EQ(unexpected, 2);
    EXPECT_EQ(buffer.BufferedCount(), 0u);
}

TEST(OnlineCommandsHandler, AnUnreadableMessageIsLoggedAndAsksForAResynchronisation) {
    ManualLoop loop;
    Platform::Log::ScopedCapture log;
    OnlineCommandsHandler buffer;
    buffer.SetParticipants(TwoPlayers());
    int unexpected = 0;
    buffer.UnexpectedCommandReceived.Add([&] { ++unexpected; });
    // This text is well formed but names an unknown type, while the next one lacks its closing
    // brace. Both give null and raise the event, which makes two.
    EXPECT_EQ(buffer.ReadMessage(R"({"$type":"FutureCommand"})"), nullptr);
    EXPECT_TRUE(log.Sink().Contains("There isn't type of FutureCommand in the KnownTypes list."));
    EXPECT_EQ(buffer.ReadMessage(R"({"$type":"SyncRequestCommand")"), nullptr);
    EXPECT_EQ(unexpected, 2);
    // A good message read after the bad ones returns a command and leaves the count at 2.
    auto read = buffer.ReadMessage(GameSerializer::Serialize(SyncRequestCommand("me")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->TypeName(), "SyncRequestCommand");
    EXPECT_EQ(unexpected, 2);
}

TEST(OnlineCommandsHandler, CancellationAndResetFreeTheSeat) {
    ManualLoop loop;
    OnlineCommandsHandler buffer;
    buffer.SetParticipants(TwoPlayers());
    auto source = std::make_shared<CancellationTokenSource>();
    auto wait = buffer.WaitForCommand<PickMainActionGameCommand>(1, source);
    source->Cancel();
    EXPECT_TRUE(wait.IsCanceled());
    EXPECT_FALSE(buffer.IsWaiting(1));
    // Accepted only because the cancellation freed seat 1; otherwise it would be refused as a
    // second wait.
    auto again = buffer.WaitForCommand<PickMainActionGameCommand>(1, nullptr);
    // This belongs to seat 0, so it stays queued instead of completing the wait on seat 1. The
    // reset then has both a queued command and a parked wait to clear.
    buffer.DoCommand(Main("me", 0));
    buffer.ResetBuffer();
    EXPECT_TRUE(again.IsCanceled());
    EXPECT_EQ(buffer.BufferedCount(), 0u);
    EXPECT_FALSE(buffer.IsWaiting(1));
}

TEST(OnlineCommandsHandler, FreezeCheckNeedsTwoCommandsFiveSecondsOld) {
    ManualLoop loop;
    OnlineCommandsHandler buffer;
    buffer.SetParticipants(TwoPlayers());
    int frozen = 0;
    buffer.FreezingCommandDetected.Add([&] { ++frozen; });
    buffer.DoCommand(Main("me", 0));
    loop.Advance(30);
    EXPECT_EQ(frozen, 0);             // one command, however old
    buffer.DoCommand(Main("bot", 1)); // at 30 s; the check runs at 35, 40, ...
    loop.Advance(4.9);
    EXPECT_EQ(frozen, 0);
    // Reaches the 35 s tick, where the newer command is exactly 5 s old: the limit itself already
    // counts.
    loop.Advance(0.1);
    EXPECT_EQ(frozen, 1); // the older one is 35 s old at the 35 s tick
    buffer.ResetBuffer();
    // Puts the next two commands at 35.1 s, just off the ticks, so the 40 s tick finds them
    // slightly too young.
    loop.Advance(0.1);
    buffer.DoCommand(Main("me", 0));
    buffer.DoCommand(Main("bot", 1));
    loop.Advance(4.9); // 40 s tick: 4.9 s old
    EXPECT_EQ(frozen, 1);
    loop.Advance(5); // 45 s tick: 9.9 s old
    EXPECT_EQ(frozen, 2);
    loop.Advance(5);
    EXPECT_EQ(frozen, 3); // again every 5 s until a resynchronisation
    // Both commands are still queued and old. Without this, the 20 s that follow would raise the
    // event at four more ticks.
    buffer.Dispose();
    loop.Advance(20);
    EXPECT_EQ(frozen, 3);
}

// ---- the offline solver ----

TEST(OfflineSolver, ShowsTheCountdownAndStopsItWithTheAnswer) {
    ManualLoop loop;
    FakeTable table({{2, {Duke()}}, {2, {Captain()}}});
    auto handler = std::make_shared<PromptHandler>();
    auto timer = std::make_shared<RecordingTimerController>();
    OfflineGameRequirementSolver solver({handler, handler}, timer);
    auto answer = solver.ResolveMainAction(1, {MainActionType::Income}, 15, nullptr);
    ASSERT_EQ(timer->countdowns.size(), 1u);
    EXPECT_TRUE(timer->countdowns[0].isCircular);
    EXPECT_EQ(timer->countdowns[0].playerIndex, 1);
    EXPECT_EQ(timer->countdowns[0].seconds, 15);
    // Far beyond the 15 s shown to the player.
    loop.Advance(100);
    EXPECT_FALSE(answer.IsCompleted()); // the countdown never ends a decision
    handler->main.TrySetResult(Player::PlayerExtension::Income(*table.GetIZelkPlayer(1)));
    ASSERT_TRUE(answer.IsCompleted());
    EXPECT_EQ(answer.GetResult().Use()->MainActionType(), MainActionType::Income);
    EXPECT_TRUE(timer->countdowns[0].Stopped());
}

TEST(OfflineSolver, ACancelledQuestionFailsAndAFailingHandlerTakesThePlainestAnswer) {
    ManualLoop loop;
    Platform::Log::ScopedCapture log;
    FakeTable table({{2, {Duke(), Contessa()}}, {2, {Captain()}}});
    auto handler = std::make_shared<PromptHandler>();
    // The table is what lets this solver answer for a seat whose handler fails: it can look up the
    // seat's cards and the other players there. The timer is null, so no countdown is shown.
    OfflineGameRequirementSolver solver({handler, handler}, nullptr, &table,
                                        std::make_shared<GameLogger>());
    auto source = std::make_shared<CancellationTokenSource>();
    auto cancelled = solver.ResolveMainAction(0, {MainActionType::Income}, 15, source);
    source->Cancel();
    // A cancellation is passed on as it is. It is not replaced by a plainest answer, as the
    // failures below are.
    EXPECT_TRUE(cancelled.IsCanceled());

    // The cancelled source needs no replacement, because PickAnAction now throws before it reaches
    // the await.
    handler->fail = true;
    EXPECT_EQ(
        solver.ResolveMainAction(0, {MainActionType::Income, MainActionType::Tax}, 15, nullptr)
            .GetResult()
            .Use()
            ->MainActionType(),
        MainActionType::Income);
    // With nothing simpler on offer, the solver has to find a target too. Seat 0 is asking at a
    // table of two, which leaves seat 1.
    auto zelk = solver.ResolveMainAction(0, {MainActionType::Zelk}, 15, nullptr).GetResult().Use();
    EXPECT_EQ(dynamic_cast<Zelk&>(*zelk).TargetPlayer(), 1);
    EXPECT_EQ(solver
                  .ResolveCounterAction(0, std::make_shared<ForeignAid>(1),
                                        CounterActionType::BlockForeignAid, 10, nullptr)
                  .GetResult()
                  .Use()
                  ->CounterActionType(),
              CounterActionType::None);
    EXPECT_FALSE(solver.ResolveChallenge(0, std::make_shared<Tax>(1, false), 10, nullptr)
                     .GetResult()
                     .Use()
                     ->Challenged());
    // The seat keeps its own Duke and Contessa and takes neither of the two offered cards.
    EXPECT_EQ(
        solver.ResolveExchangeCards(0, {Ambassador(), Duke(2)}, 10, nullptr).GetResult().Use(),
        (std::vector{Duke(), Contessa()}));
    // From a hand of Duke and Contessa, the first card is given up.
    EXPECT_EQ(solver.ResolveCardExpiring(0, nullptr, 10, nullptr).GetResult().Use(), Duke());
    EXPECT_TRUE(log.Sink().Contains("the bot lost its mind"));

    // Without the table it cannot choose for the seat: the failure stands.
    OfflineGameRequirementSolver bare({handler, handler}, nullptr);
    EXPECT_THROW(bare.ResolveMainAction(0, {MainActionType::Income}, 15, nullptr).GetResult(),
                 std::runtime_error);
    // There are two handlers, so seat 7 fails with an error of its own rather than with a
    // handler's.
    EXPECT_THROW(bare.ResolveMainAction(7, {MainActionType::Income}, 15, nullptr).GetResult(),
                 ArgumentOutOfRange);
}

// ---- the online solver ----

struct OnlineFixture {
    ManualLoop loop;
    FakeTable table{{{2, {Duke()}}, {2, {Captain()}}}};
    std::shared_ptr<PromptHandler> handler = std::make_shared<PromptHandler>();
    std::shared_ptr<OnlineCommandsHandler> buffer = std::make_shared<OnlineCommandsHandler>();
    std::shared_ptr<RecordingTimerController> timer = std::make_shared<RecordingTimerController>();
    std::vector<std::string> sent;
    std::shared_ptr<OnlineGameRequirementSolver> solver;
    OnlineFixture() {
        buffer->SetParticipants(TwoPlayers());
        // The send callback captures this and writes into sent, so the fixture must not be copied
        // or moved while the solver is in use.
        solver = std::make_shared<OnlineGameRequirementSolver>(
            std::vector<AI::IPlayerDecisionsHandlerPtr>{handler, handler}, TwoPlayers()[0],
            [this](const std::string& text, bool reliable) {
                EXPECT_TRUE(reliable);
                sent.push_back(text);
            },
            timer, std::make_shared<GameLogger>(), buffer);
    }
    MainActionPtr Income(int32_t seat) {
        return Player::PlayerExtension::Income(*table.GetIZelkPlayer(seat));
    }
};

TEST(OnlineSolver, ARemoteSeatSendsNothingAndTakesTheRelayedDecision) {
    OnlineFixture f;
    Platform::Log::ScopedCapture log;
    auto answer = f.solver->ResolveMainAction(1, {MainActionType::Income}, 15, nullptr);
    // A remote seat does not consult the handler, although one is registered for it.
    EXPECT_EQ(f.handler->asked, 0);
    // The log counts players from one: seat 1 is written as player 2.
    EXPECT_TRUE(log.Sink().Contains("<color=#FFFF00>Waiting for player: 2 command with type "
                                    "PickMainActionGameCommand  </color>"));
    f.buffer->DoCommand(std::make_shared<PickMainActionGameCommand>("bot", f.Income(1)));
    ASSERT_TRUE(answer.IsCompleted());
    EXPECT_EQ(answer.GetResult().Use()->PlayerIndex(), 1);
    EXPECT_TRUE(f.sent.empty());
    EXPECT_TRUE(f.timer->countdowns.at(0).Stopped());
}

TEST(OnlineSolver, TheLocalSeatSendsItsAnswerOnceUnlessTheServerDecidedFirst) {
    OnlineFixture f;
    auto answer = f.solver->ResolveMainAction(0, {MainActionType::Income}, 15, nullptr);
    EXPECT_EQ(f.handler->asked, 1);
    f.handler->main.TrySetResult(f.Income(0));
    // The answer is sent from work on the loop, so the loop gets a turn before sent is examined.
    f.loop.loop.Poll();
    ASSERT_EQ(f.sent.size(), 1u);
    auto command = GameSerializer::Deserialize<PickMainActionGameCommand>(f.sent[0]);
    EXPECT_EQ(command->UserId, "me");
    EXPECT_FALSE(answer.IsCompleted()); // nothing applies before the server relays it
    // The relayed command is the decision, whatever the player chose.
    auto tax = std::make_shared<PickMainActionGameCommand>("me", std::make_shared<Tax>(0, true));
    f.buffer->DoCommand(tax);
    EXPECT_EQ(answer.GetResult().Use()->MainActionType(), MainActionType::Tax);

    // The server's command first: the player's late answer is not sent.
    f.handler->main = {};
    auto second = f.solver->ResolveMainAction(0, {MainActionType::Income}, 15, nullptr);
    f.buffer->DoCommand(std::make_shared<PickMainActionGameCommand>("me", f.Income(0)));
    EXPECT_TRUE(second.IsCompleted());
    f.handler->main.TrySetResult(f.Income(0));
    f.loop.loop.Poll();
    // Still the single command from the first round.
    EXPECT_EQ(f.sent.size(), 1u);
}

TEST(OnlineSolver, AFailingLocalHandlerIsLoggedAndTheServerStillDecides) {
    OnlineFixture f;
    Platform::Log::ScopedCapture log;
    f.handler->fail = true;
    auto answer = f.solver->ResolveMainAction(0, {MainActionType::Income}, 15, nullptr);
    // The failure has been logged by the time this poll is done, yet the question stays open for
    // the relayed command.
    f.loop.loop.Poll();
    EXPECT_TRUE(log.Sink().Contains("the bot lost its mind"));
    f.buffer->DoCommand(std::make_shared<PickMainActionGameCommand>("me", f.Income(0)));
    EXPECT_TRUE(answer.IsCompletedSuccessfully());
}

TEST(SolverFactory, GivesOfflineAndTutorialRoomsTheOfflineSolver) {
    ManualLoop loop;
    using Scenes::GameRoom::RoomType;
    for (auto [type, offline] : std::vector<std::pair<RoomType, bool>>{{RoomType::Offline, true},
                                                                       {RoomType::Tutorial, true},
                                                                       {RoomType::Online, false},
                                                                       {RoomType::Pwf, false}}) {
        // Only the room type is set and no handlers are given. That is enough, as the solver is
        // created but never asked anything.
        GameRequirementSolverFactory::Inputs inputs;
        inputs.roomType = type;
        auto solver = GameRequirementSolverFactory(inputs).Create({});
        // Both casts are checked, so a null pointer or some third kind of solver would fail the
        // row as well.
        EXPECT_EQ(dynamic_cast<OfflineGameRequirementSolver*>(solver.get()) != nullptr, offline);
        EXPECT_EQ(dynamic_cast<OnlineGameRequirementSolver*>(solver.get()) != nullptr, !offline);
    }
}

// ---- the logger and the chat ----

TEST(GameLogger, WrapsEveryLineInItsColourTag) {
    Platform::Log::ScopedCapture log;
    GameLogger logger;
    logger.Info("a");
    logger.Error("a");
    logger.Info("waiting", LogColor::Yellow());
    logger.Info("relayed", LogColor::DodgerBlue());
    auto entries = log.Sink().Entries();
    // An assertion rather than an expectation: a shorter list must stop the test before the
    // indexing below.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].line, "<color=#FFFFFF>a </color>");
    EXPECT_EQ(entries[0].level, Platform::Log::Level::Info);
    // Info and Error write the same white line; only the level of the entry tells them apart.
    EXPECT_EQ(entries[1].line, "<color=#FFFFFF>a </color>");
    EXPECT_EQ(entries[1].level, Platform::Log::Level::Error);
    EXPECT_EQ(entries[2].line, "<color=#FFFF00>waiting </color>");
    EXPECT_EQ(entries[3].line, "<color=#1E90FF>relayed </color>");
}

TEST(ChatManager, KeepsOneMessagePerIdInIdOrder) {
    using namespace ChatSystem;
    using namespace ChatSystem;
    ManualLoop loop;
    ChatManager chat;
    auto at = loop.clock->UtcNow();
    EXPECT_TRUE(chat.PushMessage(std::make_shared<PlayerMessage>("b", "second", at, "u")));
    // Pushed after "b" yet listed first, because the messages are ordered by id and not by
    // arrival.
    EXPECT_TRUE(chat.PushMessage(
        std::make_shared<ActionMessage>("a", MessageActionType::TurnChange, "turn", at, "u", "")));
    // A repeated id is refused and the stored message stays as it was, so the content is still
    // "second".
    EXPECT_FALSE(chat.PushMessage(std::make_shared<PlayerMessage>("b", "again", at, "v")));
    EXPECT_EQ(chat.Messages().at("b")->Content, "second");
    EXPECT_EQ(chat.Messages().begin()->first, "a");

    EXPECT_TRUE(chat.IsOwnerOfMessage("u", "b"));
    // User ids are compared with their case.
    EXPECT_FALSE(chat.IsOwnerOfMessage("U", "b"));
    EXPECT_FALSE(chat.IsOwnerOfMessage("u", "a")); // an action message belongs to nobody
    EXPECT_FALSE(chat.IsOwnerOfMessage("u", "zz"));
    EXPECT_TRUE(chat.EditMessage("b", "edited"));
    EXPECT_EQ(chat.Messages().at("b")->Content, "edited");
    EXPECT_FALSE(chat.EditMessage("zz", "x"));
    EXPECT_FALSE(chat.DeleteMessage("zz"));
    EXPECT_TRUE(chat.DeleteMessage("a"));

    MessagePtr mine, later;
    // This overload makes the id itself and hands the new message back through its last argument.
    EXPECT_TRUE(chat.PushMessage("me", "hi", mine));
    // Ids begin with the time down to the millisecond, so two milliseconds later the prefix is
    // larger and the order is certain.
    loop.Advance(0.002);
    EXPECT_TRUE(chat.PushMessage("me", "again", later));
    // 17 digits for the time, from year to millisecond, followed by 32 more characters.
    EXPECT_EQ(mine->MessageId.size(), 49u);
    EXPECT_EQ(mine->MessageId.substr(0, 17), "20260101000000000");
    EXPECT_LT(mine->MessageId, later->MessageId);
    // The same instant gives two different ids, so the part after the time must differ from call
    // to call.
    EXPECT_NE(ChatManager::GetSortableUniqueId(at), ChatManager::GetSortableUniqueId(at));
    EXPECT_TRUE(chat.IsOwnerOfMessage("me", mine->MessageId));
}

} // namespace
