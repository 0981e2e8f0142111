/*
 * Drives a command buffer by hand on a loop whose time moves only when a test advances it.
 * Commands come in through DoCommand under a user's name, waits come in through WaitForCommand
 * under a seat number, and the participant list joins the two, so it is set before either is used.
 * Whichever side comes first is kept until the other arrives, a reset comes or, for a wait, its
 * token is cancelled. Trouble shows up as events, which the tests count: unexpected commands,
 * commands piling up unread and waits left unanswered.
 */
#include <gtest/gtest.h>

#include "Fixtures.hpp"
#include "client/OnlineCommandsHandler.hpp"
#include "platform/async/Log.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "rules/Errors.hpp"

using namespace ClientTest;
using namespace ClientGame;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;
using namespace GameLogic::GameActions::CounterActions;
using namespace Network::Game::Room::Commands::ClientCommands;
using Network::Game::Room::Commands::Serializer::GameSerializer;

namespace {

// Sender and seat are separate arguments so that a test can make them disagree: "bot" sits at seat
// 1, and Main("bot", 0) claims a seat that is not its own.
std::shared_ptr<ClientGameCommand> Main(const std::string& user, int32_t seat) {
    return std::make_shared<PickMainActionGameCommand>(user, std::make_shared<Income>(seat));
}

// A buffer for two players with the log kept and a count of what it reports as unexpected.
struct WatchedBuffer {
    // Members are built in this order and destroyed in reverse, so the loop and the log capture
    // exist before the buffer and outlive it.
    ManualLoop loop;
    Platform::Log::ScopedCapture log;
    OnlineCommandsHandler buffer;
    int unexpected = 0;
    WatchedBuffer() {
        buffer.SetParticipants(TwoPlayers());
        // The handler keeps the address of this object, so a WatchedBuffer has to stay where it
        // was constructed.
        buffer.UnexpectedCommandReceived.Add([this] { ++unexpected; });
    }
};

TEST(OnlineCommandsHandler, HandsOverQueuedCommandsInArrivalOrder) {
    ManualLoop loop;
    OnlineCommandsHandler buffer;
    buffer.SetParticipants(TwoPlayers());
    auto first = Main("bot", 1);
    buffer.DoCommand(first);
    auto wait = buffer.WaitForCommand<PickMainActionGameCommand>(1, nullptr);
    ASSERT_TRUE(wait.IsCompleted()); // taken at once, without parking
    EXPECT_EQ(wait.GetResult(), first);

    auto parked = buffer.WaitForCommand<PickMainActionGameCommand>(1, nullptr);
    EXPECT_FALSE(parked.IsCompleted());
    // With a wait already parked, the second command goes straight to it and never counts as
    // buffered. The third finds no wait and is queued, which gives the count of 1 below.
    auto second = Main("bot", 1), third = Main("bot", 1);
    buffer.DoCommand(second);
    buffer.DoCommand(third);
    ASSERT_TRUE(parked.IsCompleted());
    EXPECT_EQ(parked.GetResult(), second);
    EXPECT_EQ(buffer.BufferedCount(), 1u);
    EXPECT_EQ(buffer.WaitForCommand<PickMainActionGameCommand>(1, nullptr).GetResult(), third);
}

// One seat can hold one wait at a time, and only seats 0 and 1 have participants here, so seat 5
// is refused. A refusal must leave the wait already parked untouched, which the last check
// confirms.
TEST(OnlineCommandsHandler, RefusesASecondWaitAndASeatWithoutParticipant) {
    ManualLoop loop;
    OnlineCommandsHandler buffer;
    buffer.SetParticipants(TwoPlayers());
    auto first = buffer.WaitForCommand<PickMainActionGameCommand>(1, nullptr);
    EXPECT_THROW(buffer.WaitForCommand<PickMainActionGameCommand>(1, nullptr).GetResult(),
                 InvalidOperation);
    EXPECT_THROW(buffer.WaitForCommand<PickMainActionGameCommand>(5, nullptr).GetResult(),
                 InvalidOperation);
    EXPECT_FALSE(first.IsCompleted());
}

TEST(OnlineCommandsHandler, AWrongTypeIsReportedOnceAndFailsTheWait) {
    WatchedBuffer watched;
    auto& buffer = watched.buffer;
    // No wait is parked yet, so there is no expected type to compare with and the challenge is
    // queued. The mismatch comes to light only when the wait below takes it.
    buffer.DoCommand(
        std::make_shared<ChallengeGameCommand>("bot", std::make_shared<Challenge>(1, true)));
    auto wait = buffer.WaitForCommand<PickMainActionGameCommand>(1, nullptr);
    EXPECT_THROW(wait.GetResult(), InvalidCastException);
    EXPECT_EQ(watched.unexpected, 1);
    EXPECT_TRUE(watched.log.Sink().Contains("expected type was PickMainActionGameCommand."));
    EXPECT_EQ(buffer.BufferedCount(), 0u); // the command taken is dropped

    // A command of nobody in the match is dropped and reported too.
    buffer.DoCommand(Main("stranger", 0));
    // The seat named, 0, does exist; it is the sender's name that matches no participant. The
    // count goes from 1 to 2 and nothing is queued.
    EXPECT_EQ(watched.unexpected, 2);
    EXPECT_EQ(buffer.BufferedCount(), 0u);
}

// A decision carries its own seat; under another player's name it would act for a seat its
// sender does not hold. Decisions that name no seat go by their sender alone.
TEST(OnlineCommandsHandler, ADecisionUnderAnotherPlayersNameIsDropped) {
    WatchedBuffer watched;
    auto& buffer = watched.buffer;
    int taken = 0;
    buffer.CommandTaken.Add([&] { ++taken; });
    // Each entry is sent by "bot", who sits at seat 1, but carries a decision for seat 0. There is
    // one for each kind of command tested that names a seat, so a kind left out of the check would
    // fail under its own trace name.
    const struct {
        const char* name;
        std::shared_ptr<ClientGameCommand> command;
    } foreign[] = {
        {"main action", Main("bot", 0)},
        {"counteraction", std::make_shared<PickCounterActionGameCommand>(
                              "bot", std::make_shared<BlockForeignAid>(0, false))},
        {"challenge",
         std::make_shared<ChallengeGameCommand>("bot", std::make_shared<Challenge>(0, true))},
        {"counter act",
         std::make_shared<PickCounterActGameCommand>("bot", std::make_shared<Challenge>(0, false))},
    };
    // This wait is parked for the whole loop. The foreign challenge has exactly the type it
    // expects, so only the seat comparison keeps it from being the answer. The other three would
    // fail the wait as wrong types if they reached it, so the drop has to come before the wait is
    // looked up.
    auto waits = buffer.WaitForCommand<ChallengeGameCommand>(1, nullptr);
    for (const auto& c : foreign) {
        SCOPED_TRACE(c.name);
        const int before = watched.unexpected;
        buffer.DoCommand(c.command);
        EXPECT_EQ(watched.unexpected, before + 1);
        EXPECT_FALSE(waits.IsCompleted()) << "seat 1's wait is not answered for seat 0";
        EXPECT_EQ(buffer.BufferedCount(), 0u);
    }
    EXPECT_TRUE(watched.log.Sink().Contains(
        "A relayed ChallengeGameCommand is dropped: it names seat 0 but bot sits at seat 1."));
    EXPECT_EQ(taken, 0);

    auto own = std::make_shared<ChallengeGameCommand>("bot", std::make_shared<Challenge>(1, true));
    buffer.DoCommand(own);
    ASSERT_TRUE(waits.IsCompleted());
    EXPECT_EQ(waits.GetResult(), own);
    EXPECT_EQ(taken, 1);
    // This command holds a card and no seat, so the sender's name alone places it at seat 1. The
    // wait there has already been answered, so the command is queued, and the unexpected count
    // stays at the four foreign ones.
    buffer.DoCommand(std::make_shared<ExpireCardGameCommand>("bot", Card(3, CardType::Duke)));
    EXPECT_EQ(buffer.BufferedCount(), 1u);
    EXPECT_EQ(watched.unexpected, static_cast<int>(std::size(foreign)));
}

TEST(OnlineCommandsHandler, AnUnreadableMessageIsLoggedAndAsksForAResynchronisation) {
    WatchedBuffer watched;
    auto& buffer = watched.buffer;
    EXPECT_EQ(buffer.ReadMessage(R"({"$type":"FutureCommand"})"), nullptr);
    EXPECT_TRUE(
        watched.log.Sink().Contains("There isn't type of FutureCommand in the KnownTypes list."));
    // The type is a known one this time, but the closing brace is missing, so the text itself
    // cannot be parsed. Both kinds of failure give null and raise the same event.
    EXPECT_EQ(buffer.ReadMessage(R"({"$type":"SyncRequestCommand")"), nullptr);
    EXPECT_EQ(watched.unexpected, 2);
    auto read = buffer.ReadMessage(GameSerializer::Serialize(SyncRequestCommand("me")));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->TypeName(), "SyncRequestCommand");
    EXPECT_EQ(watched.unexpected, 2);
}

TEST(OnlineCommandsHandler, CancellationAndResetFreeTheSeat) {
    ManualLoop loop;
    OnlineCommandsHandler buffer;
    buffer.SetParticipants(TwoPlayers());
    auto source = std::make_shared<CancellationTokenSource>();
    auto wait = buffer.WaitForCommand<PickMainActionGameCommand>(1, source);
    // The wait ends within Cancel itself, as the loop is not advanced before the checks. The next
    // wait on seat 1 would be refused if the cancelled one still held the seat.
    source->Cancel();
    EXPECT_TRUE(wait.IsCanceled());
    EXPECT_FALSE(buffer.IsWaiting(1));
    auto again = buffer.WaitForCommand<PickMainActionGameCommand>(1, nullptr);
    // Seat 0 has no wait, so this command stays queued while seat 1 has a wait parked. The reset
    // therefore has one of each to clear.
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
    loop.Advance(0.1);
    EXPECT_EQ(frozen, 1); // the older one is 35 s old at the 35 s tick
    buffer.ResetBuffer();
    // Steps just past the 35 s tick, so the new commands are stamped 35.1 s. The 40 s tick then
    // sees two commands that are still too young, which shows that their number alone is not
    // enough.
    loop.Advance(0.1);
    buffer.DoCommand(Main("me", 0));
    buffer.DoCommand(Main("bot", 1));
    loop.Advance(4.9); // 40 s tick: 4.9 s old
    EXPECT_EQ(frozen, 1);
    loop.Advance(5); // 45 s tick: 9.9 s old
    EXPECT_EQ(frozen, 2);
    loop.Advance(5);
    EXPECT_EQ(frozen, 3); // again every 5 s until a resynchronisation
    // The two commands from 35.1 s were never taken, so a check still running would report them at
    // 55, 60, 65 and 70 s. The unchanged count shows that disposal ends it.
    buffer.Dispose();
    loop.Advance(20);
    EXPECT_EQ(frozen, 3);
}

// A wait that nothing answers: the server never sends the decision the client waits for.
TEST(OnlineCommandsHandler, AWaitLeftUnansweredIsReportedAsStalled) {
    const struct {
        const char* name;
        std::function<void(OnlineCommandsHandler&, const CtsPtr&)> meanwhile;
        int stalled;
    } cases[] = {
        {"nothing comes", [](OnlineCommandsHandler&, const CtsPtr&) {}, 2},
        {"the decision comes",
         [](OnlineCommandsHandler& b, const CtsPtr&) { b.DoCommand(Main("bot", 1)); }, 0},
        {"the question is withdrawn",
         [](OnlineCommandsHandler&, const CtsPtr& ct) { ct->Cancel(); }, 0},
        {"a snapshot resets the buffer",
         [](OnlineCommandsHandler& b, const CtsPtr&) { b.ResetBuffer(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualLoop loop;
        OnlineCommandsHandler buffer;
        buffer.SetParticipants(TwoPlayers());
        int stalled = 0, frozen = 0;
        buffer.StalledWaitDetected.Add([&] { ++stalled; });
        buffer.FreezingCommandDetected.Add([&] { ++frozen; });
        auto ct = std::make_shared<CancellationTokenSource>();
        auto wait = buffer.WaitForCommand<PickMainActionGameCommand>(1, ct);
        // Stops one second short of the limit, so that each case acts while the wait is still in
        // good time. The 6 s that follow end at the limit plus 5 s, enough for two checks, hence
        // the 2 for the case where nothing comes.
        loop.Advance(OnlineCommandsHandler::StalledWaitTime - 1);
        EXPECT_EQ(stalled, 0) << "decision times run out well before";
        c.meanwhile(buffer, ct);
        // The checks at the limit and 5 s later.
        loop.Advance(6);
        EXPECT_EQ(stalled, c.stalled);
        EXPECT_EQ(frozen, 0) << "nothing piled up";
        // A wait started later is timed from its own start.
        if (c.stalled) continue;
        // The clock now stands 5 s past the first limit. Advancing by the limit less 5 s reaches
        // twice the limit since the first wait began, yet this wait is still 5 s short of its own,
        // so a start time left over from the first would be reported here.
        auto next = buffer.WaitForCommand<PickMainActionGameCommand>(1, nullptr);
        loop.Advance(OnlineCommandsHandler::StalledWaitTime - 5);
        EXPECT_EQ(stalled, 0);
        buffer.ResetBuffer();
    }
}

} // namespace
