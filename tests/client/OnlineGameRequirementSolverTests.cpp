/*
 * Checks how an online solver settles a decision between a local player, seat 0 as "me", and a
 * remote one, seat 1 as "bot". A question to the local seat goes to its handler, and the answer is
 * sent out as a command; a question to the remote seat only waits. In both cases the result comes
 * from the command that arrives through the shared buffer, so a test must pass one to DoCommand
 * before the answer completes.
 */
#include <gtest/gtest.h>

#include "Fixtures.hpp"
#include "client/GameLogger.hpp"
#include "client/OnlineCommandsHandler.hpp"
#include "client/OnlineGameRequirementSolver.hpp"
#include "client/RecordingTimerController.hpp"
#include "platform/async/Log.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "rules/player/PlayerExtension.hpp"

using namespace ClientTest;
using namespace ClientGame;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;
using namespace GameLogic::GameActions::CounterActions;
using namespace Network::Game::Room::Commands::ClientCommands;
using Network::Game::Room::Commands::Serializer::GameSerializer;

namespace {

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
        // Both seats share one handler, so its count of questions covers the remote seat too, and
        // a count of 0 means nobody was asked.
        solver = std::make_shared<OnlineGameRequirementSolver>(
            std::vector<AI::IPlayerDecisionsHandlerPtr>{handler, handler}, TwoPlayers()[0],
            [this](const std::string& text, bool reliable) {
                // Runs on each send, so any test that makes the solver send also checks that the
                // command goes out as reliable.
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
    EXPECT_EQ(f.handler->asked, 0);
    // Seat 1 appears as player 2 in this text, while PlayerIndex in the answer below is still 1.
    EXPECT_TRUE(log.Sink().Contains("<color=#FFFF00>Waiting for player: 2 command with type "
                                    "PickMainActionGameCommand  </color>"));
    f.buffer->DoCommand(std::make_shared<PickMainActionGameCommand>("bot", f.Income(1)));
    ASSERT_TRUE(answer.IsCompleted());
    EXPECT_EQ(answer.GetResult().Use()->PlayerIndex(), 1);
    EXPECT_TRUE(f.sent.empty());
    // A countdown runs for the remote seat as well, and the relayed decision has to stop it.
    EXPECT_TRUE(f.timer->countdowns.at(0).Stopped());
}

TEST(OnlineSolver, TheLocalSeatSendsItsAnswerOnceUnlessTheServerDecidedFirst) {
    OnlineFixture f;
    auto answer = f.solver->ResolveMainAction(0, {MainActionType::Income}, 15, nullptr);
    EXPECT_EQ(f.handler->asked, 1);
    f.handler->main.TrySetResult(f.Income(0));
    // Lets the loop run the work that follows the handler's answer before the sent texts are
    // counted.
    f.loop.loop.Poll();
    ASSERT_EQ(f.sent.size(), 1u);
    auto command = GameSerializer::Deserialize<PickMainActionGameCommand>(f.sent[0]);
    EXPECT_EQ(command->UserId, "me");
    EXPECT_FALSE(answer.IsCompleted()); // nothing applies before the server relays it
    // The relayed command is the decision, whatever the player chose.
    auto tax = std::make_shared<PickMainActionGameCommand>("me", std::make_shared<Tax>(0, true));
    // The player chose Income and the relay says Tax, so the result shows which of the two the
    // solver follows.
    f.buffer->DoCommand(tax);
    EXPECT_EQ(answer.GetResult().Use()->MainActionType(), MainActionType::Tax);

    // The server's command first: the player's late answer is not sent.
    f.handler->main = {};
    auto second = f.solver->ResolveMainAction(0, {MainActionType::Income}, 15, nullptr);
    f.buffer->DoCommand(std::make_shared<PickMainActionGameCommand>("me", f.Income(0)));
    EXPECT_TRUE(second.IsCompleted());
    f.handler->main.TrySetResult(f.Income(0));
    // Gives the late answer its chance to go out; without this the count below would prove
    // nothing. The 1 is the text sent for the first question.
    f.loop.loop.Poll();
    EXPECT_EQ(f.sent.size(), 1u);
}

TEST(OnlineSolver, AFailingLocalHandlerIsLoggedAndTheServerStillDecides) {
    OnlineFixture f;
    Platform::Log::ScopedCapture log;
    f.handler->fail = true;
    auto answer = f.solver->ResolveMainAction(0, {MainActionType::Income}, 15, nullptr);
    f.loop.loop.Poll();
    EXPECT_TRUE(log.Sink().Contains("the bot lost its mind"));
    f.buffer->DoCommand(std::make_shared<PickMainActionGameCommand>("me", f.Income(0)));
    // A completed task may also be a faulted one, so this asks for success: the handler's
    // exception must end in the log and not in the answer.
    EXPECT_TRUE(answer.IsCompletedSuccessfully());
}

} // namespace
