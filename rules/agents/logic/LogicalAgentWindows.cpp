// Reaction windows: several seats are asked at once; answers are taken in arrival order, one
// at a time, each as its own step of the main loop.

#include <algorithm>
#include <array>

#include "rules/Errors.hpp"
#include "rules/TaskHelper.hpp"
#include "rules/agents/LogLine.hpp"
#include "rules/agents/logic/LogicalAgent.hpp"
#include "rules/gameactions/ActionNames.hpp"
#include "rules/predicates/LogicalExtension.hpp"

namespace GameLogic::Agents {

using namespace DataModel;
using namespace GameActions;
using namespace GameActions::MainActions;
using namespace GameActions::CounterActions;
using Platform::Async::TaskCompletionSource;
using Utils::LogicalExtension;
using ICounterActPtr = std::shared_ptr<ICounterAct>;

namespace {

// ApplyReaction sets the flag only while no entry has it, so true means a challenge was accepted
// earlier. The handlers below use this to turn away answers that arrive after it.
bool AnyFirstChallenge(const std::vector<ChallengeStat>& stats) {
    return std::any_of(stats.begin(), stats.end(),
                       [](const auto& s) { return s.IsFirstChallenge; });
}
// An empty list gives true. ChallengeWindowPhase relies on it when there is no counter-action
// model: nobody is asked and the window counts as unchallenged.
bool AllDecided(const std::vector<ChallengeStat>& stats) {
    return std::all_of(stats.begin(), stats.end(), [](const auto& s) { return s.PlayerDecided; });
}
// The first seat in the statistics that challenged, or -1.
int32_t FirstChallenger(const std::vector<ChallengeStat>& stats) {
    // Goes by the order of the entries, not by arrival, and does not look at IsFirstChallenge.
    // With seats 2 and 4 both recorded as challengers in that order, the result is 2.
    auto it = std::find_if(stats.begin(), stats.end(),
                           [](const auto& s) { return s.PlayerDecided && s.Challenged; });
    return it == stats.end() ? -1 : it->PlayerIndex;
}
// A few seats, kept inline (a table has six at most).
class SeatList {
public:
    void Add(int32_t seat) {
        // The first six seats go into the array and later ones into the vector, so a seventh seat
        // has index 6 and is read back as _more[0]. No allocation happens until then.
        if (_count < _inline.size())
            _inline[_count] = seat;
        else
            _more.push_back(seat);
        ++_count;
    }
    size_t Size() const { return _count; }
    // The index is not checked against Size(), so callers must stay below it. Unfilled array
    // places read as 0, which would look like a real seat.
    int32_t operator[](size_t i) const {
        return i < _inline.size() ? _inline[i] : _more[i - _inline.size()];
    }

private:
    std::array<int32_t, 6> _inline {};
    std::vector<int32_t> _more;
    size_t _count = 0;
};
// What a window does when its question is withdrawn. It holds the window by address, small
// enough for the callback to need no allocation: the registration goes before the window.
// Ending the completion may end the window's coroutine and the window with it, so the
// reaction's source is held first.
template <typename Window> auto CloseOnCancel(Window& window) {
    return [w = &window] {
        const CtsPtr reaction = w->reaction;
        w->completion.TrySetCanceled();
        // Answers still on their way then find the cancellation requested and are turned away by
        // the handlers.
        reaction->Cancel();
    };
}
bool Contains(const std::vector<int32_t>& seats, int32_t seat) {
    return std::find(seats.begin(), seats.end(), seat) != seats.end();
}
// The seat's entry replaced by its reaction (or added).
void ApplyReaction(std::vector<ChallengeStat>& stats, int32_t seat, bool challenged) {
    // Taken before the list is changed. With no flag set, a challenge by seat 3 gets it. A later
    // challenge by seat 5 would be stored as challenged but without the flag, so at most one first
    // challenge is added.
    const bool first = challenged && !AnyFirstChallenge(stats);
    ChallengeStat reaction(seat, true, challenged, first);
    auto it = std::find_if(stats.begin(), stats.end(),
                           [seat](const auto& s) { return s.PlayerIndex == seat; });
    if (it != stats.end())
        *it = reaction;
    else
        stats.push_back(reaction);
}

const char* ClassName(const ICounterAct& act) {
    const char* name = nullptr;
    if (auto* counterAction = act.AsCounterAction())
        name = GameActions::ClassName(*counterAction);
    else if (auto* challenge = act.AsChallenge())
        name = GameActions::ClassName(*challenge);
    // Covers an act that is neither a counter action nor a challenge, and one whose class has no
    // name, so the log line never receives a null pointer.
    return name ? name : "ICounterAct";
}

// The class name as a line part, looked up only when the line is built (a chain of casts).
struct ClassNameOf {
    const ICounterAct& act;
    operator std::string_view() const { return ClassName(act); }
};

// Each caller runs this inside its try block, so a mismatch ends as a pass of the seat that was
// asked. If seat 4 answers the question put to seat 2, seat 2 passes and seat 4 is left as it was.
void RefuseUnlessAsked(int32_t answered, int32_t asked) {
    if (answered != asked)
        throw InvalidOperation("The answer of seat " + std::to_string(answered) +
                               " came to the question of seat " + std::to_string(asked) + ".");
}

// The async core's ForgetAndCallBack, with both callbacks kept in one pooled object that the
// task's plain waiter hands to a later step of the loop: the answer is handled there; a
// failure, a cancellation or a throwing `onAnswer` goes to `onFailed`. A window asks every
// seat, so this runs for most decisions.
template <typename T, typename OnAnswer, typename OnFailed>
void TakeAnswer(Task<T> task, OnAnswer onAnswer, OnFailed onFailed) {
    // For an invalid task neither callback is ever called.
    if (!task.IsValid()) return;
    namespace detail = Platform::Async::detail;
    struct Taker {
        OnAnswer answer;
        OnFailed failed;
        detail::TaskStatePtr<T> state; // held from completion until the step has run
        // These two make `new Taker` and the unique_ptr in Run use the pool. The delete takes the
        // size because the pool needs it to free the block.
        static void* operator new(std::size_t size) { return detail::PoolAllocate(size); }
        static void operator delete(void* block, std::size_t size) noexcept {
            detail::PoolFree(block, size);
        }
        static void Run(void* argument) {
            // Takes back ownership of the raw pointer that travelled through the waiter and the
            // loop. The object is freed on every way out of Run, so Run must be called exactly
            // once for each Taker.
            std::unique_ptr<Taker> self(static_cast<Taker*>(argument));
            // Refers to the stored callback instead of copying it, so it is valid only while
            // `self` lives. Being declared after `self`, it is destroyed first.
            const Platform::Async::FailureCallback failed = std::ref(self->failed);
            // The error must be tested first, because the value is dereferenced below without a
            // check of its own.
            if (self->state->Error()) {
                detail::ReportFailure(self->state->Error(), failed);
                return;
            }
            try {
                self->answer(*self->state->value);
            } catch (...) {
                detail::ReportFailure(std::current_exception(), failed);
            }
        }
    };
    // From here the object has no owner until Run wraps it. The state stays empty because the
    // result is known only at completion.
    auto* taker = new Taker{std::move(onAnswer), std::move(onFailed), {}};
    // The lambda captures nothing and gets the Taker through the void pointer, so it can be handed
    // over as a plain function with an argument.
    task.State()->OnCompleted(
        [](detail::TaskStateBase& state, void* argument) {
            auto* self = static_cast<Taker*>(argument);
            state.MarkObserved();
            // The cast down is right because this waiter was registered on the state of a Task<T>
            // with the same T.
            self->state = detail::TaskStatePtr<T>(static_cast<detail::TaskState<T>*>(&state));
            // With a loop on hand the answer waits for a step of its own. Without one it is
            // handled right here, inside the completion of the task.
            if (auto* loop = Platform::Async::MainLoop::TryCurrent())
                loop->PostStep(&Taker::Run, self);
            else
                Taker::Run(self);
        },
        taker);
}

} // namespace

// `countAsPass` works through the agent's `this`, so it may run only while `_alive` has not
// expired. The logger is captured separately, which lets a failure be logged even after the agent
// has gone.
template <typename CountAsPass> auto LogicalAgent::AnswerFailed(CountAsPass countAsPass) {
    // A withdrawn question ends quietly; any other failure is logged, and the seat counts as
    // having passed so that the window can still complete.
    return [logger = _logger, alive = std::weak_ptr<bool>(_alive),
            countAsPass = std::move(countAsPass)](std::exception_ptr error) {
        if (Platform::Async::IsCancellation(error)) return;
        logger->Error(Platform::Async::DescribeException(error));
        if (!alive.expired()) countAsPass();
    };
}

// Turns recorded passes into acts, so that a seat which declined before the window opened counts
// as heard. For targets {1, 2}, with seat 1 passed, seat 2 undecided and seat 3 passed, only seat
// 1 yields an act. A recorded challenger yields none.
std::vector<ICounterActPtr> LogicalAgent::ExtractUserCounterActsFromChallengeStats(
    const std::vector<ChallengeStat>& challengingStats, const std::vector<int32_t>& targetsIndex) {
    std::vector<ICounterActPtr> acts;
    for (const auto& s : challengingStats)
        if (s.PlayerDecided && !s.Challenged && Contains(targetsIndex, s.PlayerIndex))
            acts.push_back(Platform::Async::MakePooled<NoneCounterAction>(s.PlayerIndex));
    return acts;
}

// ---- challenge window
// ----------------------------------------------------------------------------

struct LogicalAgent::ChallengeWindow {
    std::shared_ptr<ICardAction> action;
    // Chooses the statistics that an answer is checked against and written back to: those of the
    // main action, or those of the current counter action.
    bool onMainAction = true;
    TaskCompletionSource<int32_t> completion; // the challenger, or -1
    // Every question of this window is asked with this source. Once it is cancelled, the window
    // takes no more answers.
    CtsPtr reaction = Platform::Async::MakePooled<CancellationTokenSource>();
};

// Serves both challenge phases. For a main action `counterAction` is null; for a counter action
// the same object comes in as `action` and as `counterAction`. Questions are put only to undecided
// seats, and the outcome goes on through ChallengeDecided whether or not anyone had to be asked.
Task<> LogicalAgent::ChallengeWindowPhase(std::shared_ptr<ICardAction> action,
                                          CounterActionPtr counterAction, bool onMainAction,
                                          float decisionTime, CtsPtr ct) {
    // The window and the phase's outcome in one coroutine. The seats to ask are taken before any is
    // asked: an answer handled at once changes the statistics.
    SeatList undecided;
    int32_t decided = -1;
    {
        // Static because `stats` below is a reference and needs an object that outlives the
        // expression when there is no model.
        static const std::vector<ChallengeStat> none;
        const auto& model = _gamePhaseHandler->CurrentCounterActionPhaseModel();
        const auto& stats = onMainAction ? _gamePhaseHandler->MainActionChallengingStats()
                                         : (model ? model->CounterActionChallengingStats : none);
        // A challenge already on record settles the phase, and the list stays empty even if others
        // are undecided. With seat 1 passed, seat 2 challenging and seat 3 undecided, `decided` is
        // 2 and seat 3 is not asked.
        decided = FirstChallenger(stats);
        if (decided == -1 && !AllDecided(stats))
            for (const auto& entry : stats)
                if (!entry.PlayerDecided) undecided.Add(entry.PlayerIndex);
    }
    // Reached with a recorded challenger, or with -1 when all seats have passed or there are no
    // statistics.
    if (undecided.Size() == 0) {
        co_await ChallengeDecided(decided, counterAction, onMainAction);
        co_return;
    }

    // Shared between this coroutine and the callbacks of every question, so an answer that comes
    // after the coroutine has let go still finds a valid window.
    auto window = Platform::Async::MakePooled<ChallengeWindow>();
    window->action = action;
    window->onMainAction = onMainAction;
    auto registration = TokenOf(ct).Register(CloseOnCancel(*window));
    for (size_t i = 0; i < undecided.Size(); ++i) {
        const int32_t seat = undecided[i];
        // Stands in for the answer of a seat whose question failed. It takes the same way as a
        // real pass, so the seat is recorded and may be the one that completes the window.
        auto passed = [this, window, seat] {
            auto answer =
                Phase::ChallengeAnswer(Platform::Async::MakePooled<Challenge>(seat, false));
            OnChallengeAnswer(*window, seat, &answer);
        };
        // The callback holds the window by value but the agent only by `this`, which is why
        // `alive` is tested before anything else is touched.
        TakeAnswer<Phase::ChallengeAnswer>(
            _gameRequirementSolver->ResolveChallenge(seat, action, decisionTime, window->reaction),
            [this, window, seat,
             alive = std::weak_ptr<bool>(_alive)](const Phase::ChallengeAnswer& answer) {
                if (!alive.expired()) OnChallengeAnswer(*window, seat, &answer);
            },
            AnswerFailed(passed));
    }
    const int32_t challenger = co_await window->completion.GetTask();
    // Withdraws the questions still open. The first challenge ends the wait, so other seats may
    // not have answered yet.
    window->reaction->Cancel();
    // The registration holds the window's bare address, so it must be gone before the window is
    // released on the next line. Otherwise a later cancellation of `ct` would reach a dead window.
    registration.Dispose();
    window = nullptr; // closed: it goes before the outcome is announced, as it always did
    co_await ChallengeDecided(challenger, counterAction, onMainAction);
}

void LogicalAgent::OnChallengeAnswer(ChallengeWindow& window, int32_t seat,
                                     const Phase::ChallengeAnswer* answer) {
    static const std::vector<ChallengeStat> none;
    const auto& model = _gamePhaseHandler->CurrentCounterActionPhaseModel();
    const auto& stats = window.onMainAction ? _gamePhaseHandler->MainActionChallengingStats()
                                            : (model ? model->CounterActionChallengingStats : none);
    // The second test covers the time between a challenge completing the window and the waiting
    // coroutine cancelling the reaction. An answer handled in that gap must not replace the
    // accepted one.
    if (window.reaction->IsCancellationRequested() || AnyFirstChallenge(stats)) {
        LogInfo(*_logger, {}, "Accepting reaction ended");
        return;
    }
    bool challenged = false;
    try {
        // Taken inside the try, so an answer that cannot be used leaves `challenged` false, just
        // as one from the wrong seat does.
        auto challenge = answer->Use();
        RefuseUnlessAsked(challenge->PlayerIndex(), seat);
        challenged = challenge->Challenged();
    } catch (const std::exception& e) {
        // A refused answer counts as the seat's pass: the window must still be able to close.
        _logger->Error(e.what());
    }
    // Built in storage kept for it: an answer comes from every seat asked.
    auto& updated = _reactionStats;
    // The storage belongs to the agent and is shared with CheckAndCounterAct and
    // OnCounterActionAnswer. Each refills it from the handler's current statistics before use, so
    // nothing in it may be expected to last from one answer to the next.
    updated.assign(stats.begin(), stats.end());
    ApplyReaction(updated, seat, challenged);
    try {
        if (window.onMainAction)
            _gamePhaseHandler->SetMainActionChallengingStats(updated);
        else
            _gamePhaseHandler->SetCounterActionChallengingStats(updated);
    } catch (const std::exception& e) {
        _logger->Error(e.what());
        return;
    }
    // A challenge closes the window without waiting for the rest; passes close it only when the
    // last seat is in. With seats 1, 2 and 3 open, a pass by 3 changes nothing, then a challenge
    // by 2 completes with 2. Three passes complete with -1.
    if (challenged || AllDecided(updated)) window.completion.TrySetResult(FirstChallenger(updated));
}

Task<> LogicalAgent::HandleChallengingMainActionPhase(float decisionTime, CtsPtr ct) {
    auto mainAction = _gamePhaseHandler->MainActionResult()->MainAction;
    return ChallengeWindowPhase(CardActionOf(mainAction), nullptr, true, decisionTime,
                                std::move(ct));
}

// Needs a current counter-action phase, since the model is dereferenced without a test.
Task<> LogicalAgent::HandleChallengingCounterActionPhase(float decisionTime, CtsPtr ct) {
    auto model = _gamePhaseHandler->CurrentCounterActionPhaseModel();
    auto counterAction = model->CounterAction;
    return ChallengeWindowPhase(counterAction, counterAction, false, decisionTime, std::move(ct));
}

// Not a coroutine: logging and the change of target happen during the call, and the handler's own
// task is returned. `counterAction` can therefore be taken by reference, as it is not used after
// the return.
Task<> LogicalAgent::ChallengeDecided(int32_t challenger, const CounterActionPtr& counterAction,
                                      bool onMainAction) {
    ChallengePtr challenge;
    if (onMainAction) {
        if (challenger != -1) {
            LogInfo(*_logger, LogColor::LawnGreen(), NameOf(challenger),
                    " challenged main-action.");
            challenge = Platform::Async::MakePooled<Challenge>(challenger, true);
        } else {
            LogInfo(*_logger, LogColor::LawnGreen(), "Challenging main-action refused.");
            // The handler is told the outcome in either case; this value stands for nobody having
            // challenged.
            challenge = Challenge::NoOne();
        }
        return _gamePhaseHandler->SetMainActionChallenge(challenge);
    }
    if (challenger != -1) {
        LogInfo(*_logger, LogColor::LawnGreen(), "Player ", NameOf(challenger),
                " challenged counter-action.");
        challenge = Platform::Async::MakePooled<Challenge>(challenger, true);
    } else {
        LogInfo(*_logger, LogColor::LawnGreen(), "Challenging counter-action refused.");
        challenge = Challenge::NoOne();
    }
    // The Anarchist moves on before the challenge is recorded.
    if (auto* block = counterAction ? counterAction->AsBlockAnarchizing() : nullptr;
        block && block->TargetIndex != -1) {
        // Done whether or not the block was challenged. A block with target -1 names no new seat
        // and never gets here.
        if (auto* anarchize = AnarchizeOf(_gamePhaseHandler->MainActionResult()->MainAction)) {
            // The old target must be saved before it is overwritten. If the Anarchist was aimed at
            // seat 2 and the block names seat 4, the previous target becomes 2, 2 is added to the
            // list, and the target becomes 4.
            anarchize->SetPreviousTargetPlayer(anarchize->TargetPlayer());
            anarchize->PreviousTargetPlayers.push_back(anarchize->TargetPlayer());
            anarchize->SetTargetPlayer(block->TargetIndex);
        }
    }
    return _gamePhaseHandler->SetCounterActionChallenge(challenge);
}

// ---- combined window (Steal, Assassinate)
// ----------------------------------------------------------

struct LogicalAgent::CombinedWindow {
    MainActionPtr mainAction;
    // The one kind of block that answers this main action. A target's block of another kind is
    // refused and counted as a pass.
    CounterActionType counterActionType = CounterActionType::None;
    // These seats may block, challenge or pass; the other seats are asked only whether they
    // challenge.
    std::vector<int32_t> targets;
    std::vector<int32_t> inGamePlayerIndexes;
    // Starts with the passes already on record and grows with each answer. The window's end is
    // decided from the statistics, not from the length of this list.
    std::vector<ICounterActPtr> counterActs;
    // Ends with the accepted challenge or block, or with a NoneCounterAction of seat -1 when
    // everyone passed.
    TaskCompletionSource<ICounterActPtr> completion;
    CtsPtr reaction = Platform::Async::MakePooled<CancellationTokenSource>();
};

Task<ICounterActPtr> LogicalAgent::GetACounterActFrom(MainActionPtr mainAction, float decisionTime,
                                                      CtsPtr ct) {
    auto window = OpenCombinedWindow(mainAction);
    // A copy, because answers replace the handler's statistics and the loop below must go over a
    // list that stays put.
    const auto stats = _gamePhaseHandler->MainActionChallengingStats();
    if (auto restored = RestoredCombinedOutcome(stats)) co_return restored;

    auto registration = TokenOf(ct).Register(CloseOnCancel(*window));
    for (const auto& entry : stats) {
        // A seat restored as decided is not asked a second time.
        if (entry.PlayerDecided) continue;
        if (Contains(window->targets, entry.PlayerIndex))
            AskTargetToCounterAct(window, entry.PlayerIndex, decisionTime);
        else
            AskToChallenge(window, entry.PlayerIndex, decisionTime);
    }
    auto result = co_await window->completion.GetTask();
    if (result->PlayerIndex() == -1)
        LogInfo(*_logger, {}, "No one did counter act");
    else
        LogInfo(*_logger, {}, "The reaction of ", NameOf(result->PlayerIndex()), " accepted. (",
                ClassNameOf{*result}, " class)");
    // Withdraws the questions that the accepted reaction made pointless. The registration follows,
    // as it points at the window without keeping it alive.
    window->reaction->Cancel();
    registration.Dispose();
    co_return result;
}

std::shared_ptr<LogicalAgent::CombinedWindow>
LogicalAgent::OpenCombinedWindow(const MainActionPtr& mainAction) {
    auto window = Platform::Async::MakePooled<CombinedWindow>();
    window->mainAction = mainAction;
    window->targets = GetMainActionTargets(*mainAction);
    window->counterActionType = LogicalExtension::GetCounterAction(mainAction->MainActionType());
    window->inGamePlayerIndexes = GetInGamePlayersIndexes();
    auto& seats = window->inGamePlayerIndexes;
    // The acting player does not react to their own action.
    seats.erase(std::remove(seats.begin(), seats.end(), mainAction->PlayerIndex()), seats.end());
    const auto& stats = _gamePhaseHandler->MainActionChallengingStats();
    window->counterActs = ExtractUserCounterActsFromChallengeStats(stats, seats);
    window->counterActs.reserve(seats.size()); // one reaction of each seat at most

    // Equal sizes and known seats together catch both a missing and a foreign entry. With seats
    // {1, 2, 3} and entries for 1, 2 and 4, the sizes agree but 4 is unknown, so it throws. A seat
    // without an entry would never be asked, since the questions follow the statistics.
    bool consistent = stats.size() == seats.size();
    for (const auto& s : stats)
        consistent = consistent && Contains(seats, s.PlayerIndex);
    if (!consistent)
        throw InvalidOperation("The reaction statistics do not match the seats that may react.");
    return window;
}

// Null means that the window is still open and the undecided seats must be asked. A recorded
// challenge goes before the test for all seats decided, so it wins even while others are
// undecided.
ICounterActPtr LogicalAgent::RestoredCombinedOutcome(const std::vector<ChallengeStat>& stats) {
    // Restored reactions (after a resynchronisation) may already decide the window.
    auto decided = std::find_if(stats.begin(), stats.end(),
                                [](const auto& s) { return s.PlayerDecided && s.Challenged; });
    if (decided != stats.end())
        return Platform::Async::MakePooled<Challenge>(decided->PlayerIndex, true);
    if (AllDecided(stats)) return Platform::Async::MakePooled<NoneCounterAction>(-1);
    return nullptr;
}

void LogicalAgent::AskTargetToCounterAct(const std::shared_ptr<CombinedWindow>& window,
                                         int32_t seat, float decisionTime) {
    // Used when the question itself failed; a refused answer is turned into a pass in the callback
    // below.
    auto passed = [this, window, seat] {
        OnCombinedAnswer(*window, seat, Platform::Async::MakePooled<NoneCounterAction>(seat));
    };
    TakeAnswer<Phase::CounterActAnswer>(
        _gameRequirementSolver->ResolveCounterAct(
            seat, window->mainAction, window->counterActionType, decisionTime, window->reaction),
        [this, window, seat,
         alive = std::weak_ptr<bool>(_alive)](const Phase::CounterActAnswer& answer) {
            // The order matters: ReactionStillOpen uses the agent's logger, so the agent must be
            // known to exist first.
            if (alive.expired() || !ReactionStillOpen(*window, seat)) return;
            ICounterActPtr act;
            try {
                act = answer.Use();
                RefuseUnlessAsked(act->PlayerIndex(), seat);
                // Null for a challenge, which needs no check of kind. A counter action of type
                // None is a pass and is let through.
                auto* block = act->AsCounterAction();
                if (block && block->CounterActionType() != CounterActionType::None &&
                    block->CounterActionType() != window->counterActionType)
                    throw InvalidOperation(std::string("The block ") +
                                           GameActions::ToString(block->CounterActionType()) +
                                           " does not answer this main action.");
                // Only challenges and counter actions go further.
                // HandleChallengingAndCounterActingMainAction depends on this when it dereferences
                // the counter action of any result that is not a challenge.
                if (!block && !act->AsChallenge()) throw InvalidOperation();
            } catch (const std::exception& e) {
                _logger->Error(e.what());
                act = Platform::Async::MakePooled<NoneCounterAction>(seat);
            }
            OnCombinedAnswer(*window, seat, act);
        },
        AnswerFailed(passed));
}

void LogicalAgent::AskToChallenge(const std::shared_ptr<CombinedWindow>& window, int32_t seat,
                                  float decisionTime) {
    // A pass is a NoneCounterAction here although the question was about a challenge.
    // CheckAndCounterAct treats it the same as a challenge that was declined.
    auto passed = [this, window, seat] {
        OnCombinedAnswer(*window, seat, Platform::Async::MakePooled<NoneCounterAction>(seat));
    };
    TakeAnswer<Phase::ChallengeAnswer>(
        _gameRequirementSolver->ResolveChallenge(seat, CardActionOf(window->mainAction),
                                                 decisionTime, window->reaction),
        [this, window, seat,
         alive = std::weak_ptr<bool>(_alive)](const Phase::ChallengeAnswer& answer) {
            if (alive.expired() || !ReactionStillOpen(*window, seat)) return;
            ICounterActPtr act;
            try {
                auto challenge = answer.Use();
                RefuseUnlessAsked(challenge->PlayerIndex(), seat);
                act = challenge;
            } catch (const std::exception& e) {
                _logger->Error(e.what());
                act = Platform::Async::MakePooled<Challenge>(seat, false);
            }
            // After an accepted challenge the answer is dropped whole, passes included, so neither
            // the list of acts nor the statistics change.
            if (AnyFirstChallenge(_gamePhaseHandler->MainActionChallengingStats())) return;
            OnCombinedAnswer(*window, seat, act);
        },
        AnswerFailed(passed));
}

// Logs the arrival before testing, so an answer that comes too late leaves a trace as well.
bool LogicalAgent::ReactionStillOpen(const CombinedWindow& window, int32_t seat) const {
    LogInfo(*_logger, {}, "reaction received from ", NameOf(seat), ".");
    if (!window.reaction->IsCancellationRequested()) return true;
    LogInfo(*_logger, {}, "Accepting reaction ended");
    return false;
}

void LogicalAgent::OnCombinedAnswer(CombinedWindow& window, int32_t seat, ICounterActPtr act) {
    // Answers have been through ReactionStillOpen, but the passes made for failed questions come
    // here directly and need this test.
    if (window.reaction->IsCancellationRequested()) return;
    LogInfo(*_logger, {}, NameOf(act->PlayerIndex()), " reacted to main action(", ClassNameOf{*act},
            " class).");
    window.counterActs.push_back(act);
    CheckAndCounterAct(window, seat, act);
}

void LogicalAgent::CheckAndCounterAct(CombinedWindow& window, int32_t playerIndex,
                                      const ICounterActPtr& counterAct) {
    // Three states: true for a challenge, false for a pass of either form, and empty for a block.
    std::optional<bool> challenged;
    if (auto* challenge = counterAct->AsChallenge())
        challenged = challenge->Challenged();
    else if (auto* counterAction = counterAct->AsCounterAction();
             counterAction && counterAction->AsNone())
        challenged = false;

    auto& stats = _reactionStats;
    const auto& current = _gamePhaseHandler->MainActionChallengingStats();
    stats.assign(current.begin(), current.end());
    // Only challenges and passes are written to the statistics. A block leaves its seat undecided
    // there and ends the window through Acted() below.
    if (challenged) {
        ApplyReaction(stats, playerIndex, *challenged);
        try {
            _gamePhaseHandler->SetMainActionChallengingStats(stats);
        } catch (const std::exception& e) {
            _logger->Error(e.what());
            return;
        }
    } else if (AnyFirstChallenge(stats)) {
        return; // a block after an accepted challenge is ignored
    }
    // A reaction that acts ends the window at once. Otherwise the last pass does: with seat 1
    // restored as passed and seats 2 and 3 open, the second new answer finds all three decided and
    // completes with seat -1.
    if (counterAct->Acted()) {
        window.completion.TrySetResult(counterAct);
        return;
    }
    // Every seat decided: count distinct decided seats, not answers, so that passes restored
    // by a resynchronisation and new ones never overshoot.
    if (AllDecided(stats))
        window.completion.TrySetResult(Platform::Async::MakePooled<NoneCounterAction>(-1));
}

// A challenge goes to SetMainActionChallenge and ends the phase here. Everything else, including
// the result of seat -1 when nobody reacted, goes to SetCounterAction.
Task<> LogicalAgent::HandleChallengingAndCounterActingMainAction(float decisionTime, CtsPtr ct) {
    auto mainAction = _gamePhaseHandler->MainActionResult()->MainAction;
    auto result = co_await GetACounterActFrom(mainAction, decisionTime, ct);
    if (auto challenge = SharedAs<Challenge>(result, result ? result->AsChallenge() : nullptr)) {
        LogInfo(*_logger, LogColor::LawnGreen(), NameOf(challenge->PlayerIndex()),
                " challenged main-action.");
        co_await _gamePhaseHandler->SetMainActionChallenge(challenge);
        co_return;
    }
    auto counterAction =
        SharedAs<CounterAction>(result, result ? result->AsCounterAction() : nullptr);
    LogCounterActionPicked(*counterAction);
    co_await _gamePhaseHandler->SetCounterAction(counterAction);
}

// ---- counteraction window
// --------------------------------------------------------------------------

struct LogicalAgent::CounterWindow {
    std::vector<int32_t> targetPlayers;
    CounterActionType counterActionType = CounterActionType::None;
    // Holds passes as well as blocks. OnCounterActionAnswer looks in it for one that acted to tell
    // whether the window is already settled.
    std::vector<ICounterActPtr> counterActions;
    // Each seat appears once at most as answers come in. The window closes with no block when it
    // contains every target.
    std::vector<int32_t> decidedSeats;
    TaskCompletionSource<CounterActionPtr> completion;
    CtsPtr reaction = Platform::Async::MakePooled<CancellationTokenSource>();
};

// Asks only the targets, and only for a block. The result is the first accepted block, or a
// NoneCounterAction of seat -1.
Task<CounterActionPtr> LogicalAgent::GetACounterActionFrom(std::vector<int32_t> targetPlayers,
                                                           CounterActionType counterActionType,
                                                           float decisionTime, CtsPtr ct) {
    auto window = Platform::Async::MakePooled<CounterWindow>();
    window->targetPlayers = targetPlayers;
    window->counterActionType = counterActionType;
    window->counterActions = ExtractUserCounterActsFromChallengeStats(
        _gamePhaseHandler->MainActionChallengingStats(), targetPlayers);
    for (const auto& act : window->counterActions)
        window->decidedSeats.push_back(act->PlayerIndex());
    // With targets {1, 2} both recorded as passed, the result is ready without a question. The
    // same holds for an empty list of targets, where nobody could ever complete the window.
    if (std::all_of(targetPlayers.begin(), targetPlayers.end(),
                    [&](int32_t seat) { return Contains(window->decidedSeats, seat); }))
        co_return Platform::Async::MakePooled<NoneCounterAction>(-1);

    auto registration = TokenOf(ct).Register(CloseOnCancel(*window));
    auto mainAction = _gamePhaseHandler->MainActionResult()->MainAction;
    for (int32_t seat : targetPlayers) {
        auto passed = [this, window, seat] {
            auto answer =
                Phase::CounterActionAnswer(Platform::Async::MakePooled<NoneCounterAction>(seat));
            OnCounterActionAnswer(*window, seat, &answer);
        };
        TakeAnswer<Phase::CounterActionAnswer>(
            _gameRequirementSolver->ResolveCounterAction(seat, mainAction, counterActionType,
                                                         decisionTime, window->reaction),
            [this, window, seat,
             alive = std::weak_ptr<bool>(_alive)](const Phase::CounterActionAnswer& answer) {
                if (!alive.expired()) OnCounterActionAnswer(*window, seat, &answer);
            },
            AnswerFailed(passed));
    }
    auto result = co_await window->completion.GetTask();
    window->reaction->Cancel();
    registration.Dispose();
    co_return result;
}

void LogicalAgent::OnCounterActionAnswer(CounterWindow& window, int32_t seat,
                                         const Phase::CounterActionAnswer* answer) {
    // The list is searched because a block may have completed the window before the coroutine has
    // cancelled the reaction. The first block accepted stays the only one.
    if (window.reaction->IsCancellationRequested() ||
        std::any_of(window.counterActions.begin(), window.counterActions.end(),
                    [](const auto& a) { return a->Acted(); })) {
        LogInfo(*_logger, {}, "Accepting reaction ended");
        return;
    }
    CounterActionPtr counterAction;
    try {
        counterAction = answer->Use();
        RefuseUnlessAsked(counterAction->PlayerIndex(), seat);
        const auto type = counterAction->CounterActionType();
        if (type != CounterActionType::None && type != window.counterActionType)
            throw InvalidOperation(std::string("The block ") + GameActions::ToString(type) +
                                   " does not answer this main action.");
        // A target of -1 names no seat and needs no check. Any other must be eligible now, because
        // ChallengeDecided later makes it the Anarchist's target without testing it again.
        if (auto* block = counterAction->AsBlockAnarchizing()) {
            const auto eligible = GetCounterActionEligibleTargetsIndexes();
            if (block->TargetIndex != -1 && !Contains(eligible, block->TargetIndex))
                throw InvalidOperation("Ineligible target for passing anarchist to");
        }
    } catch (const std::exception& e) {
        // Refused: the seat counts as passing, so the window can still close.
        _logger->Error(e.what());
        counterAction = Platform::Async::MakePooled<NoneCounterAction>(seat);
    }
    // Added only after the checks, so a refused block is in the list as a pass and cannot make the
    // window look settled.
    window.counterActions.push_back(counterAction);
    const auto& stats = _gamePhaseHandler->MainActionChallengingStats();
    // A pass is written as decided and not challenged, which is the form
    // ExtractUserCounterActsFromChallengeStats reads when a window opens. If a challenge is
    // already on record, a block is written the same way.
    if (counterAction->Passed() || AnyFirstChallenge(stats)) {
        try {
            auto& updated = _reactionStats;
            updated.assign(stats.begin(), stats.end());
            ApplyReaction(updated, seat, false);
            _gamePhaseHandler->SetMainActionChallengingStats(updated);
        } catch (const std::exception& e) {
            _logger->Error(e.what());
            return;
        }
    }
    if (counterAction->Acted()) {
        window.completion.TrySetResult(counterAction);
        return;
    }
    // Seats with a recorded pass were put in when the window opened, so the test keeps them from
    // appearing twice.
    if (!Contains(window.decidedSeats, seat)) window.decidedSeats.push_back(seat);
    // Looks for each target among the decided seats instead of comparing counts. With targets {2,
    // 5} and seat 2 already decided, a pass by seat 5 completes the window.
    if (std::all_of(window.targetPlayers.begin(), window.targetPlayers.end(),
                    [&](int32_t s) { return Contains(window.decidedSeats, s); }))
        window.completion.TrySetResult(Platform::Async::MakePooled<NoneCounterAction>(-1));
}

// Type None covers both a single seat's pass and the result of seat -1, so no name is looked up
// for it.
void LogicalAgent::LogCounterActionPicked(const CounterAction& counterAction) const {
    if (counterAction.CounterActionType() != CounterActionType::None)
        LogInfo(*_logger, LogColor::LawnGreen(), "Player ", NameOf(counterAction.PlayerIndex()),
                " picked ", GameActions::ToString(counterAction.CounterActionType()),
                " as counter action.");
    else
        LogInfo(*_logger, LogColor::LawnGreen(), "No one counter acted.");
}

// The handler is told even when no one blocked: it then receives the NoneCounterAction.
Task<> LogicalAgent::HandleGettingCounterActionPhase(float decisionTime, CtsPtr ct) {
    auto mainAction = _gamePhaseHandler->MainActionResult()->MainAction;
    auto counterAction = co_await GetACounterActionFrom(
        GetMainActionTargets(*mainAction),
        LogicalExtension::GetCounterAction(mainAction->MainActionType()), decisionTime, ct);
    LogCounterActionPicked(*counterAction);
    co_await _gamePhaseHandler->SetCounterAction(counterAction);
}

} // namespace GameLogic::Agents
