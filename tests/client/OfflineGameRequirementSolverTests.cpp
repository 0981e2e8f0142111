/*
 * Puts questions to OfflineGameRequirementSolver with one PromptHandler serving both seats.
 * Normally the handler's pending task becomes the answer, while a countdown runs from question to
 * answer. If the handler throws, a solver that was given the table picks a fallback answer for the
 * seat and logs the failure; without the table the exception reaches the caller. Cancelling leads
 * to a canceled answer and not to a fallback.
 */
#include <gtest/gtest.h>

#include "Fixtures.hpp"
#include "client/GameLogger.hpp"
#include "client/OfflineGameRequirementSolver.hpp"
#include "client/RecordingTimerController.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"
#include "rules/Errors.hpp"
#include "rules/player/PlayerExtension.hpp"

using namespace ClientTest;
using namespace ClientGame;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;
using namespace GameLogic::GameActions::CounterActions;

namespace {

TEST(OfflineSolver, ShowsTheCountdownAndStopsItWithTheAnswer) {
    ManualLoop loop;
    FakeTable table({{2, {Duke()}}, {2, {Captain()}}});
    auto handler = std::make_shared<PromptHandler>();
    auto timer = std::make_shared<RecordingTimerController>();
    OfflineGameRequirementSolver solver({handler, handler}, timer);
    auto answer = solver.ResolveMainAction(1, {MainActionType::Income}, 15, nullptr);
    // The countdown is already recorded here, before the clock has moved: asking the question
    // starts it.
    ASSERT_EQ(timer->countdowns.size(), 1u);
    EXPECT_TRUE(timer->countdowns[0].isCircular);
    EXPECT_EQ(timer->countdowns[0].playerIndex, 1);
    EXPECT_EQ(timer->countdowns[0].seconds, 15);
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
    OfflineGameRequirementSolver solver({handler, handler}, nullptr, &table,
                                        std::make_shared<GameLogger>());
    // This cancel also ends the handler's shared source for good. The later questions still work
    // because `fail` throws before that source is awaited.
    auto source = std::make_shared<CancellationTokenSource>();
    auto cancelled = solver.ResolveMainAction(0, {MainActionType::Income}, 15, source);
    source->Cancel();
    EXPECT_TRUE(cancelled.IsCanceled());

    handler->fail = true;
    // Income is taken although Tax is offered too.
    EXPECT_EQ(
        solver.ResolveMainAction(0, {MainActionType::Income, MainActionType::Tax}, 15, nullptr)
            .GetResult()
            .Use()
            ->MainActionType(),
        MainActionType::Income);
    auto zelk = solver.ResolveMainAction(0, {MainActionType::Zelk}, 15, nullptr).GetResult().Use();
    // Seat 1 is the only other seat in the game, so it is the only possible target.
    EXPECT_EQ(dynamic_cast<Zelk&>(*zelk).TargetPlayer(), 1);
    // PromptHandler throws on this question whatever `fail` says. The fallback is not to block,
    // even though seat 0 holds a Duke.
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
    // The fallback keeps the seat's own hand from the table and takes neither of the two offered
    // cards.
    EXPECT_EQ(
        solver.ResolveExchangeCards(0, {Ambassador(), Duke(2)}, 10, nullptr).GetResult().Use(),
        (std::vector{Duke(), Contessa()}));
    // The first card of the hand is given up.
    EXPECT_EQ(solver.ResolveCardExpiring(0, nullptr, 10, nullptr).GetResult().Use(), Duke());
    EXPECT_TRUE(log.Sink().Contains("the bot lost its mind"));

    // Without the table it cannot choose for the seat: the failure stands.
    OfflineGameRequirementSolver bare({handler, handler}, nullptr);
    EXPECT_THROW(bare.ResolveMainAction(0, {MainActionType::Income}, 15, nullptr).GetResult(),
                 std::runtime_error);
    // With two handlers, seat 7 has none; this is reported as a range error, distinct from a
    // handler's failure.
    EXPECT_THROW(bare.ResolveMainAction(7, {MainActionType::Income}, 15, nullptr).GetResult(),
                 Platform::Core::ArgumentOutOfRange);
}

} // namespace
