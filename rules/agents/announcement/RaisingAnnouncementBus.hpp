/*
 * Turns an operation into steps in a fixed order: raise the event, tell the hearer, then hold. A
 * timed operation gives Timed a closure that raises and a Calls record of its arguments; the
 * operations without a task and the sync do their own steps and never hold. None of the operations
 * here is a coroutine, so listeners and hearer have finished before the caller gets its task. That
 * is why closures and records can simply refer to the caller's arguments.
 */
#pragma once
// A bus that raises each operation's event synchronously on the caller's thread and leaves to
// its subclass only what follows the event: `Derived::Hold(seconds, ct)` is how long a timed
// announcement lasts, and `Derived::Heard(call)`, where the subclass has one, sees each
// operation with its arguments after its event. A listener (or hearer) that throws fails the
// operation before any time passes. The subclass befriends the base for its two hooks, and adds
// no virtual operation of its own.

#include <algorithm>
#include <string_view>
#include <variant>
#include <vector>

#include "rules/TemplateName.hpp"
#include "rules/agents/announcement/IGameAnnouncement.hpp"

namespace GameLogic::Announcement {

// Each operation's arguments, named as the operation is.
namespace Calls {
// An operation of one argument.
template <TemplateName Operation, TemplateName Argument, typename T> struct OneArgument {
    // Both names are part of the type, so records with the same T stay distinct.
    // MainActionChallenged and CounterActionChallenged both carry a ChallengePtr, yet a hearer can
    // overload on them and Any holds each as its own alternative.
    static constexpr std::string_view kName = Operation.View();
    static constexpr std::string_view kArgument = Argument.View();
    const T& value;
};

// Written out because it has three arguments. Like OneArgument it only borrows: gameData refers to
// the caller's table, so a hearer that keeps the record after Heard returns must copy the table
// itself. The seconds are in none of the records.
struct StartGame {
    static constexpr std::string_view kName = "AnnounceStartGame";
    const DataModel::GameData& gameData;
    int32_t turnHolderIndex;
    StartMode startMode;
};
using MainAction =
    OneArgument<"AnnounceMainAction", "mainActionResult", DataModel::MainActionResultPtr>;
using MainActionChallengeStats =
    OneArgument<"AnnounceMainActionChallengeStats", "challengeStats", Stats>;
using MainActionChallenged =
    OneArgument<"AnnounceMainActionChallenged", "challenge", GameActions::ChallengePtr>;
using MainActionChallengeResult = OneArgument<"AnnounceMainActionChallengeResult",
                                              "challengeResult", GameActions::ChallengeResultPtr>;
using CounterAction = OneArgument<"AnnounceCounterAction", "counterAction",
                                  GameActions::CounterActions::CounterActionPtr>;
using NewMainActionTargets =
    OneArgument<"AnnounceNewMainActionTargets", "newTargetIndexes", std::vector<int32_t>>;
using CounterActionChallengeStats =
    OneArgument<"AnnounceCounterActionChallengeStats", "challengeStats", Stats>;
using CounterActionChallenged =
    OneArgument<"AnnounceCounterActionChallenged", "challenge", GameActions::ChallengePtr>;
using CounterActionChallengeResult =
    OneArgument<"AnnounceCounterActionChallengeResult", "challengeResult",
                GameActions::ChallengeResultPtr>;
using TurnResult = OneArgument<"AnnounceTurnResult", "turnResult", DataModel::TurnResultPtr>;
using TurnChanged = OneArgument<"AnnounceTurnChanged", "playerIndex", int32_t>;
using EndGame = OneArgument<"AnnounceEndGame", "winnerPlayer", DataModel::PlayerData>;
// Carries nothing but its name, since the sync has only a token and that is not passed on.
struct Sync {
    static constexpr std::string_view kName = "AnnouncementSync";
};
// Any one of them, for a hearer that takes every operation in one place.
using Any = std::variant<StartGame, MainAction, MainActionChallengeStats, MainActionChallenged,
                         MainActionChallengeResult, CounterAction, NewMainActionTargets,
                         CounterActionChallengeStats, CounterActionChallenged,
                         CounterActionChallengeResult, TurnResult, TurnChanged, EndGame, Sync>;
} // namespace Calls

// Derived must name the class that inherits from this one, because Self() casts to it without a
// check.
template <typename Derived>
class RaisingAnnouncementBus : public IGameAnnouncementBus, public GameAnnouncementEvents {
public:
    Task<> AnnounceStartGame(const DataModel::GameData& gameData, int32_t turnHolderIndex,
                             StartMode startMode, float seconds, CtsPtr ct) override {
        // Capturing by reference is sound because Timed runs the closure before it returns. The
        // seconds go both to the listeners and to Hold.
        return Timed([&] { GameStarted().Raise(gameData, turnHolderIndex, startMode, seconds); },
                     Calls::StartGame{gameData, turnHolderIndex, startMode}, seconds,
                     std::move(ct));
    }
    Task<> AnnounceMainAction(DataModel::MainActionResultPtr mainActionResult, float seconds,
                              CtsPtr ct) override {
        // A lasting empty list gives the conditional below an object to refer to, so listeners can
        // be handed a reference whether or not there is a result.
        static const Effects none;
        return Timed(
            [&] {
                // A null result is still announced, with a null action and no effects; the hearer
                // gets the null pointer itself.
                MainActionHappened().Raise(
                    mainActionResult ? mainActionResult->MainAction : nullptr,
                    mainActionResult ? mainActionResult->MainActionInitialEffects : none, seconds);
            },
            Calls::MainAction{mainActionResult}, seconds, std::move(ct));
    }
    void AnnounceMainActionChallengeStats(const Stats& challengeStats) override {
        // There is no task to carry a failure here, so a listener's exception goes straight to the
        // caller and Tell is not reached.
        MainActionChallengeStatsUpdated().Raise(challengeStats);
        Tell(Calls::MainActionChallengeStats{challengeStats});
    }
    Task<> AnnounceMainActionChallenged(GameActions::ChallengePtr challenge, float seconds,
                                        CtsPtr ct) override {
        // Holds whether or not anybody challenged, unlike SafetyValveAnnouncement, which waits
        // only for a challenge that was made.
        return Timed([&] { MainActionChallenged().Raise(challenge, seconds); },
                     Calls::MainActionChallenged{challenge}, seconds, std::move(ct));
    }
    Task<> AnnounceMainActionChallengeResult(GameActions::ChallengeResultPtr challengeResult,
                                             float seconds, CtsPtr ct) override {
        return Timed([&] { MainActionChallengeResult().Raise(challengeResult, seconds); },
                     Calls::MainActionChallengeResult{challengeResult}, seconds, std::move(ct));
    }
    Task<> AnnounceCounterAction(GameActions::CounterActions::CounterActionPtr counterAction,
                                 float seconds, CtsPtr ct) override {
        return Timed([&] { CounterActionHappened().Raise(counterAction, seconds); },
                     Calls::CounterAction{counterAction}, seconds, std::move(ct));
    }
    // No event: only a hearer learns of the new targets.
    void AnnounceNewMainActionTargets(const std::vector<int32_t>& newTargetIndexes) override {
        Tell(Calls::NewMainActionTargets{newTargetIndexes});
    }
    void AnnounceCounterActionChallengeStats(const Stats& challengeStats) override {
        CounterActionChallengeStatsUpdated().Raise(challengeStats);
        Tell(Calls::CounterActionChallengeStats{challengeStats});
    }
    Task<> AnnounceCounterActionChallenged(GameActions::ChallengePtr challenge, float seconds,
                                           CtsPtr ct) override {
        return Timed([&] { CounterActionChallenged().Raise(challenge, seconds); },
                     Calls::CounterActionChallenged{challenge}, seconds, std::move(ct));
    }
    Task<> AnnounceCounterActionChallengeResult(GameActions::ChallengeResultPtr challengeResult,
                                                float seconds, CtsPtr ct) override {
        return Timed([&] { CounterActionChallengeResult().Raise(challengeResult, seconds); },
                     Calls::CounterActionChallengeResult{challengeResult}, seconds, std::move(ct));
    }
    Task<> AnnounceTurnResult(DataModel::TurnResultPtr turnResult, float seconds,
                              CtsPtr ct) override {
        return Timed([&] { Resulted().Raise(turnResult, seconds); }, Calls::TurnResult{turnResult},
                     seconds, std::move(ct));
    }
    Task<> AnnounceTurnChanged(int32_t playerIndex, float seconds, CtsPtr ct) override {
        // AnnounceTurnChanged(2, 1.5f, ct) raises TurnHolderChanged with 2 and 1.5, tells the
        // hearer a TurnChanged whose value is 2, and returns what Hold(1.5, ct) gives back.
        return Timed([&] { TurnHolderChanged().Raise(playerIndex, seconds); },
                     Calls::TurnChanged{playerIndex}, seconds, std::move(ct));
    }
    Task<> AnnounceEndGame(const DataModel::PlayerData& winnerPlayer, float seconds,
                           CtsPtr ct) override {
        return Timed([&] { GameEnded().Raise(winnerPlayer, seconds); },
                     Calls::EndGame{winnerPlayer}, seconds, std::move(ct));
    }
    // Not held: the resynchronised turn goes on at once.
    Task<> AnnouncementSync(CtsPtr) override {
        // Timed would end in Hold, so its catch is repeated here instead: a throwing listener
        // gives a failed task, not an exception out of the call.
        try {
            Synced().Raise();
            Tell(Calls::Sync{});
        } catch (...) {
            return Task<>::FromException(std::current_exception());
        }
        return CompletedStep();
    }

private:
    // Derived must inherit this class non-virtually, as static_cast cannot go down from a virtual
    // base.
    Derived& Self() { return static_cast<Derived&>(*this); }

    template <typename Call> void Tell(const Call& call) {
        // Decided at compile time for each record type. A Heard that takes only TurnResult hears
        // only that operation, while one that takes Any hears them all by conversion. A Heard with
        // an unsuitable parameter, or a private one without the friendship, is passed over with no
        // compile error.
        if constexpr (requires(Derived & bus) { bus.Heard(call); }) Self().Heard(call);
    }

    // Raises (and tells) now, so that a throwing listener fails the operation before any time
    // passes, then holds for the seconds.
    template <typename Raise, typename Call>
    Task<> Timed(Raise&& raise, const Call& call, float seconds, CtsPtr ct) {
        try {
            raise();
            // Comes after the listeners, so an operation that a listener failed is not told to the
            // hearer.
            Tell(call);
        } catch (...) {
            // The exception has to be picked up inside the handler, as current_exception() is null
            // once it is left. Hold is not called on this path.
            return Task<>::FromException(std::current_exception());
        }
        // Stands outside the try, so anything Hold throws before it gives back a task leaves this
        // method as a plain exception.
        return Self().Hold(seconds, std::move(ct));
    }
};

} // namespace GameLogic::Announcement
