// How a local decision's wait ends when nobody answers it: its time runs out after a flush or a
// newer question dropped it, or the seat goes with the match. In each case the task the rules
// engine awaits ends cancelled.

#include <gtest/gtest.h>

#include "tests/controls/LocalControlsFixture.hpp"

namespace {

using namespace ControlsTesting;

// Puts three kinds of question to the local seat and checks that the awaited task ends by throwing
// OperationCanceledException. Questions() serves both tests, and its entries wrap the seat's
// differently typed tasks as Task<> so that one loop can hold them. One test drops the question
// first and then fires its token; the other leaves the token alone and replaces the match.
struct Question {
    const char* name;
    std::function<GameLogic::Task<>(LocalPlayerView&, GameLogic::CtsPtr)> ask;
};

// The task is taken by value, so the coroutine owns its handle while waiting. Its result is
// discarded, but an exception passes through the co_await to the wrapper.
GameLogic::Task<> Ignore(auto task) { co_await task; }

std::vector<Question> Questions() {
    // Captures nothing and is copied into the entry below, so it stays usable after Questions()
    // has returned.
    auto challengeable = [](LocalPlayerView& seat) {
        auto& player = *seat.ZelkPlayer();
        return std::dynamic_pointer_cast<GameLogic::GameActions::ICardAction>(
            GameLogic::Player::PlayerExtension::Tax(player));
    };
    return {
        {"main action",
         [](LocalPlayerView& seat, GameLogic::CtsPtr ct) {
             return Ignore(seat.PickAnAction({MainActionType::Income}, ct));
         }},
        {"challenge",
         [challengeable](LocalPlayerView& seat, GameLogic::CtsPtr ct) {
             return Ignore(seat.DecideToChallenge(challengeable(seat), ct));
         }},
        {"exchange",
         [](LocalPlayerView& seat, GameLogic::CtsPtr ct) {
             return Ignore(seat.ExchangeCardsWithAdditionalCards(
                 {Card(40, GameLogic::DataModel::CardType::Duke)}, ct));
         }},
    };
}

template <typename T> void ExpectCancelled(const GameLogic::Task<T>& task) {
    // GetResult is reached only on a completed task. A failure here leaves this helper alone; the
    // calling test goes on.
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_THROW(task.GetResult(), Platform::Async::OperationCanceledException);
}

TEST_F(LocalControls, ADroppedDecisionStillEndsWhenItsTimeRunsOut) {
    Load({.seats = 3, .localIndex = 0, .seed = 5});
    UntilOwnTurn();
    auto& seat = Seat();
    struct Drop {
        const char* name;
        std::function<void()> drop;
    };
    const std::vector<Drop> drops = {
        {"a flush", [&] { seat.Flush(); }},
        {"a newer question",
         [&] {
             // The newer question has its own token, so cancelling it does not fire the older
             // one's, and the older task must still be open afterwards.
             auto newer = std::make_shared<GameLogic::CancellationTokenSource>();
             auto task = seat.PickAnAction({MainActionType::Income}, newer);
             harness->StepSeconds(1.5);
             newer->Cancel();
             harness->StepFrames(2);
             ExpectCancelled(task);
         }},
    };
    // Two drops times three questions give six rounds in one match, so each round must leave
    // nothing pending for the next.
    for (const auto& drop : drops)
        for (const auto& question : Questions()) {
            SCOPED_TRACE(std::string(question.name) + " dropped by " + drop.name);
            auto ct = std::make_shared<GameLogic::CancellationTokenSource>();
            auto task = question.ask(seat, ct);
            harness->StepSeconds(1.5);
            ASSERT_TRUE(seat.HasPendingDecision());
            drop.drop();
            EXPECT_FALSE(task.IsCompleted()) << "a drop alone gives no answer";
            ct->Cancel();
            harness->StepFrames(2);
            ExpectCancelled(task);
            EXPECT_FALSE(seat.HasPendingDecision());
        }
}

TEST_F(LocalControls, ADecisionOpenWhenTheSeatGoesEndsCancelled) {
    for (const auto& question : Questions()) {
        SCOPED_TRACE(question.name);
        Load({.seats = 3, .localIndex = 0, .seed = 5});
        UntilOwnTurn();
        auto ct = std::make_shared<GameLogic::CancellationTokenSource>();
        // Seat() is looked up again in each round, because the loads replace the seat and a
        // reference kept from an earlier round would be stale.
        auto task = question.ask(Seat(), ct);
        harness->StepSeconds(1.5);
        ASSERT_FALSE(task.IsCompleted());
        // A new match unloads the table and its seat; the old question's token never fires.
        Load({.seats = 3, .localIndex = 0, .seed = 6});
        harness->StepFrames(2);
        ExpectCancelled(task);
    }
}

} // namespace
