/*
 * Drives one turn of a card game as a chain of phases and rebuilds that chain from a snapshot. An
 * outcome handed to a setter is accepted once per phase, recorded, announced on the bus for a set
 * time, and then GoNextPhase asks the transition table for the next phase and calls the phase
 * callback, whose answer comes back through another setter. The table reads the records kept in
 * fields, so a step must store its record before the phase moves on. Sync feeds the same announce
 * steps from a snapshot with advancing switched off, then resumes the open announcement or
 * decision. Players and the announcement bus must be set before the first step runs.
 */
#include "rules/agents/phase/GamePhaseHandler.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/async/MainLoop.hpp"
#include "platform/core/Errors.hpp"
#include "rules/Errors.hpp"
#include "rules/TaskHelper.hpp"
#include "rules/agents/LogLine.hpp"
#include "rules/predicates/LogicalExtension.hpp"

namespace GameLogic::Phase {

using namespace DataModel;
using namespace GameActions;
using namespace GameActions::MainActions;
using namespace GameActions::CounterActions;
using Agents::LogColor;
using Announcement::StartMode;
using Platform::Async::OperationCanceledException;
using Utils::LogicalExtension;

// What a failed step is reported to. Every pending step holds a count on it, so that a step
// ending after its handler is gone still finds the logger and the callback.
struct GamePhaseHandler::StepReporter {
    // The handler owns the first count and each pending step adds one; whoever brings it to zero
    // deletes the object. The count is a plain integer, so holders have to run on one thread.
    uint32_t refs = 1;
    Agents::IGameLoggerPtr logger;
    StepFailed failed;
    void Release() {
        if (--refs == 0) delete this;
    }
};

// The reporter starts with an empty failure callback, so until SetStepFailedCallback is called a
// failed step is logged and nothing more.
GamePhaseHandler::GamePhaseHandler(Agents::GameAgent& gameAgent, PhaseChanged phaseChanged,
                                   Agents::IGameLoggerPtr logger)
    : _gameAgent(gameAgent), _phaseChanged(std::move(phaseChanged)), _logger(std::move(logger)),
      _reporter(new StepReporter{1, _logger, {}}) {
    // The flag starts true because a new handler waits for the start announcement; SetInitData
    // leaves it alone, and GoNextPhase clears it.
    _announcementPhase = true;
    SetInitData();
}

Platform::Async::TimePoint GamePhaseHandler::Now() const {
    // Durations are measured on the game clock (steady), never on the local date-time.
    if (auto* loop = Platform::Async::MainLoop::TryCurrent()) return loop->Clock().Now();
    // Fallback for calls made where no main loop is current. The steady clock does not jump when
    // the system time is changed, so a deadline keeps its length.
    return std::chrono::steady_clock::now();
}

void GamePhaseHandler::SetPlayers(std::vector<Player::IZelkPlayerPtr> zelkPlayers) {
    _zelkPlayers = std::move(zelkPlayers);
}

// The times are copied, so a later change to the caller's configuration has no effect here. The
// announce steps use the bus without a null check, which makes this call a precondition for
// StartGame and Sync.
void GamePhaseHandler::SetGameRequirements(Announcement::IGameAnnouncementBusPtr gameAnnouncement,
                                           AnnouncementTimesConfig announcementTimesConfig,
                                           DecisionTimesConfig decisionTimesConfig) {
    _gameAnnouncementBus = std::move(gameAnnouncement);
    _announcementTimesConfig = announcementTimesConfig;
    _decisionTimesConfig = decisionTimesConfig;
}

// ---- transitions --------------------------------------------------------------------------

bool GamePhaseHandler::IsSeatFired(int32_t index) const {
    // Searches by seat index instead of using it as a list position, so an index that no seat has,
    // such as the -1 of a block without a next target, gives false.
    for (const auto& p : _zelkPlayers)
        if (p->GetIndex() == index) return p->IsFired();
    return false;
}

// An empty player list also gives true, and GetNextPhase would then end the turn after a challenge
// result.
bool GamePhaseHandler::AllFired() const {
    return std::all_of(_zelkPlayers.begin(), _zelkPlayers.end(),
                       [](const auto& p) { return p->IsFired(); });
}

// The one transition table, shared by live play and replay. It changes nothing and decides from
// the recorded outcomes, so the same records lead to the same path. Most rows lead forward; the
// way back to GettingCounterAction serves an anarchy that was passed on to another target.
GamePhase GamePhaseHandler::GetNextPhase(GamePhase current) const {
    const MainAction* mainAction =
        _mainActionResult ? _mainActionResult->MainAction.get() : nullptr;
    const auto& model = _currentCounterActionPhaseModel;
    switch (current) {
    case GamePhase::StartGame:
        return GamePhase::GettingMainAction;
    case GamePhase::GettingMainAction:
        // The order matters: an action that can be both challenged and countered gets the combined
        // window, where either reaction is accepted. The separate block window comes straight
        // after the action only when it cannot be challenged.
        if (LogicalExtension::CanMainActionChallenged(mainAction))
            return GamePhase::CounterActingMainAction;
        if (LogicalExtension::CanMainActionCountered(mainAction))
            return GamePhase::GettingCounterAction;
        return GamePhase::CalculateResult;
    case GamePhase::CounterActingMainAction:
        // The combined window closes on one outcome, a challenge or a counteraction. When neither
        // happened, the action goes through and the result is calculated.
        if (LogicalExtension::IsHappened(_mainActionChallenge.get()))
            return GamePhase::CalculateMainActionChallengingResult;
        if (model && LogicalExtension::IsHappened(model->CounterAction.get()))
            return GamePhase::ChallengingCounterAction;
        return GamePhase::CalculateResult;
    case GamePhase::CalculateMainActionChallengingResult:
        if (AllFired()) return GamePhase::EndTurn;
        // An action exposed as a bluff needs no block, so the block window is skipped.
        if (LogicalExtension::IsRelatedActionBluff(_mainActionChallengeResult.get()))
            return GamePhase::CalculateResult;
        // A counteraction on record says that the block window has opened. Only a replay
        // knows one here; the target's answer in that window has since been written into the
        // statistics, which no longer show the window as due.
        if (model && model->CounterAction) return GamePhase::GettingCounterAction;
        if (IsGettingCounterActionPhaseValid(_mainActionResult ? _mainActionResult->MainAction
                                                               : nullptr,
                                             _mainActionChallengingStats, _mainActionChallenge))
            return GamePhase::GettingCounterAction;
        return GamePhase::CalculateResult;
    case GamePhase::GettingCounterAction:
        if (model && LogicalExtension::IsHappened(model->CounterAction.get()))
            return GamePhase::ChallengingCounterAction;
        return GamePhase::CalculateResult;
    case GamePhase::ChallengingCounterAction:
        if (model && LogicalExtension::IsHappened(model->CounterActionChallenge.get()))
            return GamePhase::CalculateCounterActionChallengingResult;
        if (model) {
            // An unchallenged block of an anarchy may name the next target. With TargetIndex 2 the
            // block window opens again for the new target; with -1 the anarchy ends and the result
            // is calculated. Blocks of other actions go to the result.
            if (auto* block =
                    model->CounterAction ? model->CounterAction->AsBlockAnarchizing() : nullptr)
                return block->TargetIndex != -1 ? GamePhase::GettingCounterAction
                                                : GamePhase::CalculateResult;
        }
        return GamePhase::CalculateResult;
    case GamePhase::CalculateCounterActionChallengingResult:
        if (AllFired()) return GamePhase::EndTurn;
        // This branch needs an Anarchize whose block was challenged and turned out to be genuine.
        // A block that was a bluff falls through to CalculateResult.
        if (mainAction && mainAction->MainActionType() == MainActionType::Anarchize && model &&
            !LogicalExtension::IsRelatedActionBluff(model->CounterActionChallengeResult.get())) {
            // The block stood and passed the Anarchist on (or ended the anarchy).
            auto* block =
                model->CounterAction ? model->CounterAction->AsBlockAnarchizing() : nullptr;
            const int32_t target = block ? block->TargetIndex : -1;
            // The fired check comes first, because a seat that has left the game cannot be asked
            // to block. With target 2 fired the turn ends, with target 2 still in play its block
            // window opens, and with -1 the result is calculated.
            if (IsSeatFired(target)) return GamePhase::EndTurn;
            return target == -1 ? GamePhase::CalculateResult : GamePhase::GettingCounterAction;
        }
        return GamePhase::CalculateResult;
    case GamePhase::CalculateResult:
        return GamePhase::EndTurn;
    case GamePhase::EndTurn:
        return GamePhase::GettingMainAction;
    case GamePhase::EndGame:
        return GamePhase::EndTurn;
    }
    throw Platform::Core::ArgumentOutOfRange("currentPhase",
                                             std::to_string(static_cast<int32_t>(current)));
}

// Decides whether a block window still opens after a challenge against the main action failed. For
// a targeted action it depends on the target's own statistics entry and on who challenged. With
// target 2 undecided and challenger 3 the window opens; with challenger 2 it stays closed.
bool GamePhaseHandler::IsGettingCounterActionPhaseValid(
    const MainActionPtr& mainAction, const std::vector<ChallengeStat>& stats,
    const ChallengePtr& mainActionChallenge) const {
    if (!LogicalExtension::CanMainActionCountered(mainAction.get())) return false;
    // Foreign aid is not tied to one target's answer, and without a challenge nobody has used up a
    // reaction, so both cases skip the statistics.
    if (mainAction->MainActionType() == MainActionType::ForeignAid || !mainActionChallenge)
        return true;
    const ITargetableAction* targetable = nullptr;
    if (!LogicalExtension::IsTargetable(mainAction.get(), targetable)) return true;
    const int32_t target = targetable->TargetPlayer();
    auto it = std::find_if(stats.begin(), stats.end(),
                           [target](const auto& s) { return s.PlayerIndex == target; });
    // The target must have an entry, since the statistics list the players who were in the game,
    // apart from the actor, when the action was announced. The details are logged before the throw
    // so that the index of the absent target is kept with the failure.
    if (it == stats.end()) {
        InvalidOperation failure("Sequence contains no matching element");
        Agents::LogInfo(*_logger, {}, "Target index is ", Agents::LineNumber(target));
        _logger->Error(failure.what(), LogColor::Red());
        _logger->Error("at GamePhaseHandler.IsGettingCounterActionPhaseValid");
        throw failure;
    }
    if (it->PlayerDecided && !it->Challenged) return false; // the target let the action pass
    return target != mainActionChallenge->PlayerIndex();    // a challenger who lost keeps no block
}

// Gives the seconds a phase waits for its outcome. GoNextPhase uses the value both for the
// deadline and for the callback, so the two agree. Phases with 0 have no decision time.
float GamePhaseHandler::GetPhaseTime(GamePhase phase) const {
    switch (phase) {
    case GamePhase::StartGame:
    case GamePhase::EndTurn:
    case GamePhase::EndGame:
        return 0;
    case GamePhase::GettingMainAction:
        return static_cast<float>(_decisionTimesConfig.PickingMainActionTime);
    case GamePhase::CounterActingMainAction:
    case GamePhase::GettingCounterAction:
    case GamePhase::ChallengingCounterAction:
        return static_cast<float>(_decisionTimesConfig.PickingCounterActTime);
    case GamePhase::CalculateMainActionChallengingResult:
    case GamePhase::CalculateCounterActionChallengingResult:
    case GamePhase::CalculateResult:
        return static_cast<float>(_decisionTimesConfig.ResolveOtherRequirementsTime);
    }
    throw Platform::Core::ArgumentOutOfRange("phase", std::to_string(static_cast<int32_t>(phase)));
}

// ---- the chain -------------------------------------------------------------------------------

GamePhaseHandler::~GamePhaseHandler() { _reporter->Release(); }

// May be called at any time: the callback is read from the reporter when a step fails, so steps
// already pending use the new one as well.
void GamePhaseHandler::SetStepFailedCallback(StepFailed callback) {
    _reporter->failed = std::move(callback);
}

// Lets a step run without anyone awaiting it, while its failure still reaches the logger and the
// callback. The waiter is given the counted reporter and not the handler, because the handler may
// be destroyed before the step ends.
void GamePhaseHandler::ForgetStep(Task<> step) {
    if (step.IsCompletedSuccessfully()) return;
    // A failed step stops the chain: it is logged and reported, never dropped silently, as a
    // later step of the loop. Every phase takes a step, so the waiter is a plain call.
    ++_reporter->refs;
    step.State()->OnCompleted(
        [](Platform::Async::detail::TaskStateBase& state, void* argument) {
            auto* reporter = static_cast<StepReporter*>(argument);
            // The error is handled here, so the task is marked to show that somebody has looked at
            // it.
            state.MarkObserved();
            // The later step gets its own copies of the error, logger and callback. It can
            // therefore run after the Release below has deleted the reporter.
            if (state.Error())
                Platform::Async::detail::RunStep([error = state.Error(), logger = reporter->logger,
                                                  failed = reporter->failed] {
                    Platform::Async::detail::ReportFailure(error, [&](std::exception_ptr e) {
                        // Cancellation is the normal end of a stopped or replaced game, so it is
                        // neither logged nor reported.
                        if (Platform::Async::IsCancellation(e)) return;
                        logger->Error("Phase step failed: " + Platform::Async::DescribeException(e),
                                      LogColor::Red());
                        if (failed) failed(e);
                    });
                });
            reporter->Release();
        },
        _reporter);
}

Task<> GamePhaseHandler::GoNextPhase() {
    // A plain call, not a coroutine of its own: the phase's task is the step. A failure here
    // still becomes the step's failure.
    try {
        const GamePhase next = GetNextPhase(_phase);
        if (next == _phase) return CompletedStep();
        // The state is switched completely before the callback runs. A callback that answers at
        // once through a setter must already find the new phase and a free outcome slot, or
        // Accepts would refuse its answer.
        _announcementPhase = false;
        _phase = next;
        _outcomeTaken = false;
        const float seconds = GetPhaseTime(next);
        _decisionEndingTime = Now() + Platform::Async::Seconds(seconds);
        return _phaseChanged(_phase, seconds, _operationCancellationToken);
    } catch (...) {
        return Task<>::FromException(std::current_exception());
    }
}

// Admits one outcome per phase. The first matching call takes the slot, and a second answer, for
// example one arriving while the first is still being announced, gets false and its setter returns
// a completed step with nothing changed. GoNextPhase, SetInitData and the resynchronisation free
// the slot again.
bool GamePhaseHandler::Accepts(GamePhase phase) {
    if (_phase != phase || _outcomeTaken) return false;
    _outcomeTaken = true;
    return true;
}

// Returns the token that is current now, and the caller keeps this copy across its await. If Sync
// or StartGame installs another token meanwhile, the older step still checks its own and can stop
// instead of advancing the new game.
CtsPtr GamePhaseHandler::BeginAnnouncement(float seconds) {
    _announcementPhase = true;
    _announcementEndingTime = Now() + Platform::Async::Seconds(seconds);
    return _operationCancellationToken;
}

// The flag is cleared before the cancellation check, so a cancelled step does not leave the
// handler looking as if it were still announcing. The next phase is started but not awaited, which
// keeps the tasks of successive phases from nesting inside one another.
void GamePhaseHandler::EndAnnouncement(const CtsPtr& ct, bool fireLogic) {
    _announcementPhase = false;
    if (IsCancelled(ct)) throw OperationCanceledException();
    if (fireLogic) ForgetStep(GoNextPhase());
}

Task<> GamePhaseHandler::StartGame(GameData gameData, int32_t starterPlayerIndex,
                                   StartMode startMode, CtsPtr operationCancellationToken) {
    // Stored before the announcement starts, because that step and the later ones take their token
    // from this field.
    _operationCancellationToken = std::move(operationCancellationToken);
    if (!Accepts(GamePhase::StartGame)) co_return;
    // A recovered room gets a duration of one millisecond, so the game goes on almost at once
    // instead of repeating the full opening.
    const float seconds =
        startMode == StartMode::RoomRecovery ? 0.001f : _announcementTimesConfig.StartGame;
    co_await AnnounceStartGameAndGoNextLogicalPhase(std::move(gameData), starterPlayerIndex,
                                                    startMode, seconds, true);
}

Task<> GamePhaseHandler::SetMainActionResult(MainActionResultPtr mainActionResult) {
    if (!Accepts(GamePhase::GettingMainAction)) return CompletedStep();
    return AnnounceMainActionAndGoNextLogicalPhase(std::move(mainActionResult),
                                                   _announcementTimesConfig.MainAction, true);
}

Task<> GamePhaseHandler::SetMainActionChallenge(ChallengePtr challenge) {
    if (!Accepts(GamePhase::CounterActingMainAction)) return CompletedStep();
    return AnnounceMainActionChallengedAndGoNextLogicalPhase(
        std::move(challenge), _announcementTimesConfig.Challenged, true);
}

Task<> GamePhaseHandler::SetMainActionChallengeResult(ChallengeResultPtr challengeResult) {
    if (!Accepts(GamePhase::CalculateMainActionChallengingResult)) return CompletedStep();
    return AnnounceMainActionChallengeResultAndGoNextLogicalPhase(
        std::move(challengeResult), _announcementTimesConfig.Challenged, true);
}

// A counteraction can close either the combined window or the separate block window. Since the
// phase has been checked first, Accepts(_phase) tests just the outcome slot. In the combined
// window this slot is shared with SetMainActionChallenge, so the earlier reaction wins.
Task<> GamePhaseHandler::SetCounterAction(CounterActionPtr counterAction) {
    if (_phase != GamePhase::CounterActingMainAction && _phase != GamePhase::GettingCounterAction)
        return CompletedStep();
    if (!Accepts(_phase)) return CompletedStep();
    return AnnounceCounterActionAndGoNextLogicalPhase(std::move(counterAction),
                                                      _announcementTimesConfig.CounterAction, true);
}

Task<> GamePhaseHandler::SetCounterActionChallenge(ChallengePtr challenge) {
    if (!Accepts(GamePhase::ChallengingCounterAction)) return CompletedStep();
    return AnnounceCounterActionChallengedAndGoNextLogicalPhase(
        std::move(challenge), _announcementTimesConfig.Challenged, true);
}

Task<> GamePhaseHandler::SetCounterActionChallengeResult(ChallengeResultPtr challengeResult) {
    if (!Accepts(GamePhase::CalculateCounterActionChallengingResult)) return CompletedStep();
    return AnnounceCounterActionChallengeResultAndGoNextLogicalPhase(
        std::move(challengeResult), _announcementTimesConfig.Challenged, true);
}

Task<> GamePhaseHandler::SetTurnResult(TurnResultPtr turnResult) {
    if (!Accepts(GamePhase::CalculateResult)) return CompletedStep();
    return AnnounceTurnResultAndGoNextLogicalPhase(std::move(turnResult),
                                                   _announcementTimesConfig.Result, true);
}

// This and SetWinner are the two answers to EndTurn, and the shared outcome slot admits one of
// them. As this is not a coroutine, a failure to find the next seat is thrown straight to the
// caller and not stored in the task.
Task<> GamePhaseHandler::ChangeTurn(GameData gameData) {
    if (!Accepts(GamePhase::EndTurn)) return CompletedStep();
    return AnnounceEndTurnAndGoNextLogicalPhase(GetNextTurnHolderIndex(), std::move(gameData),
                                                _announcementTimesConfig.EndTurn, true);
}

Task<> GamePhaseHandler::SetWinner(PlayerData winner) {
    if (!Accepts(GamePhase::EndTurn)) return CompletedStep();
    return AnnounceEndGameAndGoNextLogicalPhase(std::move(winner),
                                                _announcementTimesConfig.EndGame);
}

int32_t GamePhaseHandler::GetNextTurnHolderIndex() const {
    const int32_t count = static_cast<int32_t>(_zelkPlayers.size());
    for (int32_t step = 1; step <= count; ++step) {
        // The modulo wraps around the table, and positions in the player list serve as turn holder
        // indexes. With 4 seats, holder 3 and seat 0 fired, step 1 gives 0, which is skipped, and
        // step 2 gives (3 + 2) % 4 = 1. The last step comes back to the holder, who plays again if
        // nobody else is left.
        const int32_t i = (_turnHolderIndex + step) % count;
        if (!_zelkPlayers[static_cast<size_t>(i)]->IsFired()) return i;
    }
    // With every seat out there is nobody to pass the turn to; searching on would never end.
    throw InvalidOperation("No seat is left in the game to take the turn.");
}

// Called at the end of the turn announcement, and ignored in the middle of a turn. The returned
// step is complete at once, because the new turn's first phase runs as a forgotten step.
Task<> GamePhaseHandler::StartTurn(GameData gameData) {
    if (_phase == GamePhase::StartGame || _phase == GamePhase::EndTurn) {
        // The swap puts the new state in place and leaves the old one in the parameter, which is
        // then given back to the agent for reuse.
        std::swap(_startingTurnGameData, gameData);
        _gameAgent.RecycleGameData(std::move(gameData));
        // Resets the phase to StartGame and drops the last turn's records, so GoNextPhase leads to
        // GettingMainAction. The order cannot be turned round, as the reset would then undo the
        // transition.
        SetInitData();
        ForgetStep(GoNextPhase());
    }
    return CompletedStep();
}

void GamePhaseHandler::ResetTurn(const GameData& gameData) {
    _startingTurnGameData = gameData;
    SetInitData();
}

// Clears what belongs to a single turn. The turn holder, the starting data, the winner and the
// announcement flag are kept, so callers set those themselves.
void GamePhaseHandler::SetInitData() {
    _phase = GamePhase::StartGame;
    _outcomeTaken = false;
    _mainActionResult = nullptr;
    _mainActionChallengeResult = nullptr;
    _mainActionChallenge = nullptr;
    _currentCounterActionPhaseModel = nullptr;
    _turnResult = nullptr;
    _mainActionChallengingStats.clear();
    // Both deadlines are set to the present, which makes the remaining times read 0 until a step
    // sets new ones.
    _announcementEndingTime = _decisionEndingTime = Now();
}

// ---- announce steps --------------------------------------------------------------------------

Task<> GamePhaseHandler::AnnounceStartGameAndGoNextLogicalPhase(GameData gameData,
                                                                int32_t turnHolderIndex,
                                                                StartMode startMode, float seconds,
                                                                bool fireLogic) {
    _turnHolderIndex = turnHolderIndex;
    // Kept as the state the turn began with. Snapshots carry it, and a replay starts from it.
    _startingTurnGameData = gameData;
    auto ct = _operationCancellationToken;
    co_await _gameAnnouncementBus->AnnounceStartGame(gameData, turnHolderIndex, startMode, seconds,
                                                     ct);
    if (IsCancelled(ct)) throw OperationCanceledException();
    if (fireLogic) ForgetStep(GoNextPhase());
}

Task<> GamePhaseHandler::AnnounceMainActionAndGoNextLogicalPhase(MainActionResultPtr result,
                                                                 float seconds, bool fireLogic) {
    // The effects run and the record is stored before the await, so a snapshot taken during the
    // announcement already holds the action. A replay comes through here too and applies the
    // effects again in turn order.
    _gameAgent.DoEffects(result->MainActionInitialEffects);
    _mainActionResult = result;
    auto ct = BeginAnnouncement(seconds);
    co_await _gameAnnouncementBus->AnnounceMainAction(result, seconds, ct);
    // The challengers are written straight into the statistics, which keep their storage.
    const int32_t actor = result->MainAction->PlayerIndex();
    _mainActionChallengingStats.clear();
    // Players still in the game, except the actor, may react. With seats 0 to 3, actor 1 and seat
    // 2 fired, entries are made for 0 and 3.
    for (const auto& p : _zelkPlayers)
        if (!p->IsFired() && p->GetIndex() != actor)
            _mainActionChallengingStats.emplace_back(p->GetIndex());
    // Must come before EndAnnouncement, so that the list of challengers is ready when the next
    // phase opens.
    SetMainActionChallengingStatsImmediately(_mainActionChallengingStats);
    EndAnnouncement(ct, fireLogic);
}

Task<> GamePhaseHandler::AnnounceMainActionChallengedAndGoNextLogicalPhase(ChallengePtr challenge,
                                                                           float seconds,
                                                                           bool fireLogic) {
    // The record may also stand for a challenge that did not happen; GetNextPhase tells the two
    // apart through IsHappened.
    _mainActionChallenge = challenge;
    auto ct = BeginAnnouncement(seconds);
    co_await _gameAnnouncementBus->AnnounceMainActionChallenged(challenge, seconds, ct);
    EndAnnouncement(ct, fireLogic);
}

Task<> GamePhaseHandler::AnnounceMainActionChallengeResultAndGoNextLogicalPhase(
    ChallengeResultPtr result, float seconds, bool fireLogic) {
    _mainActionChallengeResult = result;
    _gameAgent.DoEffects(result->EffectActions);
    auto ct = BeginAnnouncement(seconds);
    co_await _gameAnnouncementBus->AnnounceMainActionChallengeResult(result, seconds, ct);
    EndAnnouncement(ct, fireLogic);
}

Task<> GamePhaseHandler::AnnounceCounterActionAndGoNextLogicalPhase(CounterActionPtr counterAction,
                                                                    float seconds, bool fireLogic) {
    // Each counteraction starts with a fresh model. When an anarchy is passed on, the challenge
    // and result of the previous block must not count for the new one.
    _currentCounterActionPhaseModel =
        Platform::Async::MakePooled<CounterActionPhaseModel>(counterAction);
    auto ct = BeginAnnouncement(seconds);
    co_await _gameAnnouncementBus->AnnounceCounterAction(counterAction, seconds, ct);
    if (const auto model = _currentCounterActionPhaseModel) {
        // The challengers are written straight into the model's statistics (held here while
        // they are announced).
        auto& stats = model->CounterActionChallengingStats;
        stats.clear();
        stats.reserve(_zelkPlayers.size());
        const int32_t actor = counterAction->PlayerIndex();
        for (const auto& p : _zelkPlayers)
            if (!p->IsFired() && p->GetIndex() != actor) stats.emplace_back(p->GetIndex());
        _gameAnnouncementBus->AnnounceCounterActionChallengeStats(stats);
    } else {
        // The model can be gone after the await, for example when Sync has reset the turn. The
        // challengers are then announced but stored nowhere.
        SetCounterActionChallengingStatsImmediately(GetChallengers(counterAction->PlayerIndex()));
    }
    EndAnnouncement(ct, fireLogic);
}

Task<> GamePhaseHandler::AnnounceCounterActionChallengedAndGoNextLogicalPhase(
    ChallengePtr challenge, float seconds, bool fireLogic) {
    // The challenge is put into the model before the await, because the table reads it from there
    // to choose between calculating a challenge result and going on without one.
    if (_currentCounterActionPhaseModel)
        _currentCounterActionPhaseModel->SetCounterActionChallenge(challenge);
    auto ct = BeginAnnouncement(seconds);
    co_await _gameAnnouncementBus->AnnounceCounterActionChallenged(challenge, seconds, ct);
    EndAnnouncement(ct, fireLogic);
}

Task<> GamePhaseHandler::AnnounceCounterActionChallengeResultAndGoNextLogicalPhase(
    ChallengeResultPtr result, float seconds, bool fireLogic) {
    if (_currentCounterActionPhaseModel)
        _currentCounterActionPhaseModel->SetCounterActionChallengeResult(result);
    _gameAgent.DoEffects(result->EffectActions);
    auto ct = BeginAnnouncement(seconds);
    co_await _gameAnnouncementBus->AnnounceCounterActionChallengeResult(result, seconds, ct);
    EndAnnouncement(ct, fireLogic);
}

Task<> GamePhaseHandler::AnnounceTurnResultAndGoNextLogicalPhase(TurnResultPtr turnResult,
                                                                 float seconds, bool fireLogic) {
    // The final effects are applied ahead of the announcement, so the game state already matches
    // the result while it is being shown.
    _gameAgent.DoEffects(turnResult->MainActionFinalEffects);
    _turnResult = turnResult;
    auto ct = BeginAnnouncement(seconds);
    co_await _gameAnnouncementBus->AnnounceTurnResult(turnResult, seconds, ct);
    EndAnnouncement(ct, fireLogic);
}

Task<> GamePhaseHandler::AnnounceEndTurnAndGoNextLogicalPhase(int32_t turnHolderIndex,
                                                              GameData gameData, float seconds,
                                                              bool fireLogic) {
    // The holder changes before the await, so a snapshot taken during this announcement names the
    // next player.
    _turnHolderIndex = turnHolderIndex;
    auto ct = BeginAnnouncement(seconds);
    co_await _gameAnnouncementBus->AnnounceTurnChanged(turnHolderIndex, seconds, ct);
    _announcementPhase = false;
    if (IsCancelled(ct)) throw OperationCanceledException();
    // The next turn begins through StartTurn, which needs the phase to be still EndTurn, so
    // EndAnnouncement with its direct GoNextPhase is not used here.
    if (fireLogic) co_await StartTurn(std::move(gameData));
}

// The chain stops here: no next phase is started, and the phase stays EndTurn with its outcome
// taken. The stored winner is what later tells a snapshot of this state from an ordinary end of
// turn.
Task<> GamePhaseHandler::AnnounceEndGameAndGoNextLogicalPhase(PlayerData winner, float seconds) {
    _winnerPlayer = winner;
    auto ct = BeginAnnouncement(seconds);
    co_await _gameAnnouncementBus->AnnounceEndGame(winner, seconds, ct);
    _announcementPhase = false;
    if (IsCancelled(ct)) throw OperationCanceledException();
}

// ---- statistics and snapshot -------------------------------------------------------------------

void GamePhaseHandler::SetMainActionChallengingStats(
    const std::vector<ChallengeStat>& challengingStats) {
    // Statistics sent in another phase throw, unlike late outcomes, which the setters ignore. Both
    // windows in which the main action may be answered are allowed.
    if (_phase != GamePhase::CounterActingMainAction && _phase != GamePhase::GettingCounterAction)
        throw InvalidOperation();
    SetMainActionChallengingStatsImmediately(challengingStats);
}

void GamePhaseHandler::SetCounterActionChallengingStats(
    const std::vector<ChallengeStat>& challengingStats) {
    if (_phase != GamePhase::ChallengingCounterAction) throw InvalidOperation();
    SetCounterActionChallengingStatsImmediately(challengingStats);
}

void GamePhaseHandler::SetMainActionChallengingStatsImmediately(
    const std::vector<ChallengeStat>& challengingStats) {
    // The announce step passes the member itself. Assigning a vector from its own range is not
    // allowed, so the copy is skipped in that case and the list is just announced.
    if (&challengingStats != &_mainActionChallengingStats)
        _mainActionChallengingStats.assign(challengingStats.begin(), challengingStats.end());
    _gameAnnouncementBus->AnnounceMainActionChallengeStats(_mainActionChallengingStats);
}

void GamePhaseHandler::SetCounterActionChallengingStatsImmediately(
    const std::vector<ChallengeStat>& challengingStats) {
    if (_currentCounterActionPhaseModel)
        _currentCounterActionPhaseModel->SetCounterActionChallengeStats(challengingStats);
    _gameAnnouncementBus->AnnounceCounterActionChallengeStats(challengingStats);
}

// Changes the state the turn is recorded to have started from, so later snapshots and replays
// begin with this deck.
void GamePhaseHandler::SetNewDeckCards(const std::vector<Card>& deckCards) {
    _startingTurnGameData.DeckCards = deckCards;
}

// Builds the snapshot that Sync can replay. The records are taken as they stand, so it can be
// asked for in the middle of an announcement or a decision.
GamePhasesData GamePhaseHandler::GetData() const {
    GamePhasesData data;
    data.Phase = _phase;
    data.StartingTurnGameData = _startingTurnGameData;
    data.TurnHolderIndex = _turnHolderIndex;
    data.MainActionResult = _mainActionResult;
    data.MainActionChallengingStats = _mainActionChallengingStats;
    data.MainActionChallenge = _mainActionChallenge;
    data.MainActionChallengeResult = _mainActionChallengeResult;
    // Without a counteraction step these fields keep their defaults. They are given separately as
    // well as in the model below because a replay announces from the separate fields, while the
    // transition table reads the model.
    if (const auto& model = _currentCounterActionPhaseModel) {
        data.CounterAction = model->CounterAction;
        data.CounterActionChallengingStats = model->CounterActionChallengingStats;
        data.CounterActionChallenge = model->CounterActionChallenge;
        data.CounterActionChallengeResult = model->CounterActionChallengeResult;
    }
    data.CurrentCounterActionPhaseModel = _currentCounterActionPhaseModel;
    data.TurnResult = _turnResult;
    data.WinnerPlayer = _winnerPlayer;
    data.AnnouncementPhase = _announcementPhase;
    // Times are given as seconds left and not as time points, since steady clock values have no
    // meaning in another process.
    data.AnnouncementRemainingTime = GetAnnouncementRemainingTime();
    data.DecisionRemainingTime = GetDecisionRemainingTime();
    return data;
}

// Outside an announcement the result is 0, whatever the stored deadline says. Within one, a
// deadline 1.5 seconds ahead gives 1.5 and one already passed is raised to 0.
float GamePhaseHandler::GetAnnouncementRemainingTime() const {
    if (!_announcementPhase) return 0;
    return std::max(
        0.0f, static_cast<float>(Platform::Async::ToSeconds(_announcementEndingTime - Now())));
}

// Does not look at the announcement flag: the time since the last phase change keeps running while
// an outcome is announced, and the result stops at 0.
float GamePhaseHandler::GetDecisionRemainingTime() const {
    return std::max(0.0f,
                    static_cast<float>(Platform::Async::ToSeconds(_decisionEndingTime - Now())));
}

std::vector<int32_t> GamePhaseHandler::GetInGamePlayersIndexes() const {
    std::vector<int32_t> indexes;
    indexes.reserve(_zelkPlayers.size());
    for (const auto& p : _zelkPlayers)
        if (!p->IsFired()) indexes.push_back(p->GetIndex());
    return indexes;
}

std::vector<ChallengeStat> GamePhaseHandler::GetChallengers(int32_t actionDoerIndex) const {
    std::vector<ChallengeStat> stats;
    stats.reserve(_zelkPlayers.size());
    for (const auto& p : _zelkPlayers)
        if (!p->IsFired() && p->GetIndex() != actionDoerIndex) stats.emplace_back(p->GetIndex());
    return stats;
}

// ---- resynchronisation -------------------------------------------------------------------------

Task<> GamePhaseHandler::Sync(GamePhasesData data, CtsPtr token) {
    // The new token goes in before any announcement starts, because the replayed steps pick it up
    // from this field. The reset then removes the local turn's records, which would otherwise
    // steer the transition table during the replay.
    _operationCancellationToken = token;
    ResetTurn(data.StartingTurnGameData);
    auto ct = _operationCancellationToken;
    co_await _gameAnnouncementBus->AnnouncementSync(ct);
    co_await SyncFromStart(std::move(data), ct);
    if (IsCancelled(ct)) throw OperationCanceledException();
}

void GamePhaseHandler::SetupAnarchizePreviousTargets(const Anarchize& anarchize) {
    std::vector<int32_t> targets;
    // Drops the oldest target and adds the current one: previous targets 4, 1, 2 with current
    // target 3 are announced as 1, 2, 3. An empty list has no first entry to skip, so an empty
    // result is announced.
    if (!anarchize.PreviousTargetPlayers.empty()) {
        targets.assign(anarchize.PreviousTargetPlayers.begin() + 1,
                       anarchize.PreviousTargetPlayers.end());
        targets.push_back(anarchize.TargetPlayer());
    }
    _gameAnnouncementBus->AnnounceNewMainActionTargets(targets);
}

namespace {
// Checks a snapshot record before an announce step uses it, so an incomplete snapshot ends in a
// clear failure and not in a null access. It returns the same reference it was given.
template <typename P> const P& Required(const P& record) {
    if (!record) throw InvalidOperation("The snapshot misses a record its phase needs.");
    return record;
}
// Overload resolution prefers this plain function to the template for main action results. It also
// checks the inner action, which the announce step reads to find the actor.
const MainActionResultPtr& Required(const MainActionResultPtr& record) {
    if (!record || !record->MainAction)
        throw InvalidOperation("The snapshot misses its main action.");
    return record;
}
InvalidOperation NotOnReplayPath(GamePhase snapshotPhase) {
    return InvalidOperation("The snapshot's phase " + std::string(ToString(snapshotPhase)) +
                            " is not on its turn's replay path.");
}
} // namespace

// A resynchronisation runs three steps over the turn's one transition table (GetNextPhase):
// the replay of each phase from the start of the turn to the snapshot's, then the
// announcement that was running resumed, or the decision that was open.
Task<> GamePhaseHandler::SyncFromStart(GamePhasesData d, CtsPtr ct) {
    _phase = GamePhase::StartGame;
    // Replays the phases before the snapshot's own one, which is left to the resume step below.
    // For an action that can be countered but not challenged, and a snapshot in
    // ChallengingCounterAction, these are StartGame, GettingMainAction and GettingCounterAction.
    while (_phase != d.Phase) {
        // The snapshot was taken by value and lives in this coroutine's frame, so the steps may
        // hold a reference to it across their awaits.
        auto step = ReplayPhase(d);
        co_await step;
        // Has to follow the replayed step, because the table reads the records that step has just
        // put back. The comparison further down also relies on the phase values rising in the
        // order of a turn.
        const GamePhase next = GetNextPhase(_phase);
        if (IsCancelled(ct)) throw OperationCanceledException();
        // A replay only walks forward: a way back (into the next turn, or to another block
        // after the Anarchist was passed on) means the snapshot's phase is not on this path,
        // and replaying on would never end.
        if (next <= _phase) throw NotOnReplayPath(d.Phase);
        _phase = next;
        _outcomeTaken = false;
    }
    if (d.AnnouncementPhase) {
        auto resumed = ResumeAnnouncement(d);
        co_await resumed;
    } else {
        ResumeDecision(d, ct);
    }
}

Task<> GamePhaseHandler::ReplayPhase(const GamePhasesData& d) {
    // Just long enough to pass each announcement through the bus. The replay also passes false for
    // fireLogic, so the loop in SyncFromStart makes the transitions and no decisions are requested
    // on the way.
    constexpr float replay = 0.01f;
    switch (_phase) {
    case GamePhase::GettingMainAction: {
        auto step = AnnounceRecordedOutcome(d, replay, false);
        co_await step;
        const auto& action = d.MainActionResult->MainAction;
        if (auto* anarchize = action ? std::as_const(*action).AsAnarchize() : nullptr)
            SetupAnarchizePreviousTargets(*anarchize);
        // The announce step has just built a list in which nobody has answered. The recorded
        // answers replace it here, before the table uses them to judge whether the target may
        // still block.
        if (LogicalExtension::CanMainActionChallenged(action.get())) RestoreMainActionStats(d);
        // The snapshot's counteraction step: once it holds a counteraction, a block window of
        // this turn has opened (the transition table reads it).
        if (LogicalExtension::CanMainActionCountered(action.get()))
            _currentCounterActionPhaseModel = d.CurrentCounterActionPhaseModel;
        co_return;
    }
    case GamePhase::CounterActingMainAction: {
        // Only a reaction that happened is replayed: "nobody challenged" and "nobody blocked"
        // changed nothing on the table.
        const bool challenged = LogicalExtension::IsHappened(d.MainActionChallenge.get());
        // Leaving early stores no challenge, and the table then finds no reaction and goes on to
        // CalculateResult, as it did in the original turn.
        if (!challenged && !LogicalExtension::IsHappened(d.CounterAction.get())) co_return;
        auto step = AnnounceRecordedOutcome(d, replay, false);
        co_await step;
        if (!challenged) RestoreCounterActionStats(d);
        co_return;
    }
    case GamePhase::GettingCounterAction: {
        auto step = AnnounceRecordedOutcome(d, replay, false);
        co_await step;
        // The announcement has made a new model with unanswered entries, so the recorded answers
        // are put in afterwards; the other order would lose them.
        RestoreCounterActionStats(d);
        co_return;
    }
    case GamePhase::EndTurn:
    case GamePhase::EndGame:
        // Replaying past the end of the turn would start the turn over.
        throw NotOnReplayPath(d.Phase);
    // The remaining phases need nothing beyond their recorded outcome, so there are no statistics
    // to restore.
    default: {
        auto step = AnnounceRecordedOutcome(d, replay, false);
        co_await step;
    }
    }
}

Task<> GamePhaseHandler::ResumeAnnouncement(const GamePhasesData& d) {
    // The outcome is already known and is being announced again, so the slot is closed against a
    // second answer. When the announcement ends, fireLogic moves the chain on as in live play.
    _outcomeTaken = true;
    // When a counteraction closed the combined window, the answers to the main action are shown
    // again before it is announced. After a challenge they are not sent.
    if (_phase == GamePhase::CounterActingMainAction && !ClosedByChallenge(d))
        RestoreMainActionStats(d);
    return AnnounceRecordedOutcome(d, d.AnnouncementRemainingTime, true);
}

void GamePhaseHandler::ResumeDecision(const GamePhasesData& d, const CtsPtr& ct) {
    // Brings back the answers given so far in the open window. Phases without such a window have
    // nothing to restore.
    switch (_phase) {
    case GamePhase::CounterActingMainAction:
        RestoreMainActionStats(d);
        break;
    case GamePhase::GettingCounterAction:
    case GamePhase::ChallengingCounterAction:
        RestoreCounterActionStats(d);
        break;
    default:
        break;
    }
    // The decisions resume with the server's remaining time, and our own snapshots report it.
    _decisionEndingTime = Now() + Platform::Async::Seconds(d.DecisionRemainingTime);
    // The replayed steps have changed these flags, so they are set for an open decision before the
    // callback runs; an answer given inside the callback is then accepted.
    _announcementPhase = false;
    _outcomeTaken = false;
    // The callback is called directly instead of through GoNextPhase, which would move one phase
    // too far and grant the full decision time again.
    ForgetStep(_phaseChanged(_phase, d.DecisionRemainingTime, ct));
}

// Tells which reaction ended the combined window. A challenge that happened counts, and so does a
// recorded refusal with no counteraction. A refusal beside a counteraction gives false, and the
// counteraction is announced.
bool GamePhaseHandler::ClosedByChallenge(const GamePhasesData& d) {
    // "Nobody challenged" is an outcome too: with no counteraction recorded, that is what
    // closed the window.
    return LogicalExtension::IsHappened(d.MainActionChallenge.get()) ||
           (d.MainActionChallenge && !d.CounterAction);
}

// Picks the announce step for the current phase and feeds it from the snapshot. Replay calls it
// with a short time and no advance, a resumed announcement with the remaining time and an advance.
// The choice follows _phase, which during a replay is still behind the snapshot's phase.
Task<> GamePhaseHandler::AnnounceRecordedOutcome(const GamePhasesData& d, float seconds,
                                                 bool fireLogic) {
    switch (_phase) {
    case GamePhase::StartGame:
        return AnnounceStartGameAndGoNextLogicalPhase(d.StartingTurnGameData, d.TurnHolderIndex,
                                                      StartMode::Sync, seconds, fireLogic);
    case GamePhase::GettingMainAction:
        return AnnounceMainActionAndGoNextLogicalPhase(Required(d.MainActionResult), seconds,
                                                       fireLogic);
    case GamePhase::CounterActingMainAction:
        // The challenge needs no Required check on this path, since ClosedByChallenge is true only
        // when the record exists or is reported as having happened.
        if (ClosedByChallenge(d))
            return AnnounceMainActionChallengedAndGoNextLogicalPhase(d.MainActionChallenge, seconds,
                                                                     fireLogic);
        return AnnounceCounterActionAndGoNextLogicalPhase(Required(d.CounterAction), seconds,
                                                          fireLogic);
    case GamePhase::CalculateMainActionChallengingResult:
        return AnnounceMainActionChallengeResultAndGoNextLogicalPhase(
            Required(d.MainActionChallengeResult), seconds, fireLogic);
    case GamePhase::GettingCounterAction:
        return AnnounceCounterActionAndGoNextLogicalPhase(Required(d.CounterAction), seconds,
                                                          fireLogic);
    case GamePhase::ChallengingCounterAction:
        return AnnounceCounterActionChallengedAndGoNextLogicalPhase(
            Required(d.CounterActionChallenge), seconds, fireLogic);
    case GamePhase::CalculateCounterActionChallengingResult:
        return AnnounceCounterActionChallengeResultAndGoNextLogicalPhase(
            Required(d.CounterActionChallengeResult), seconds, fireLogic);
    case GamePhase::CalculateResult:
        return AnnounceTurnResultAndGoNextLogicalPhase(Required(d.TurnResult), seconds, fireLogic);
    case GamePhase::EndTurn:
        // A snapshot taken while the end of the game was announced: announce that again.
        if (!d.WinnerPlayer.Cards.empty())
            return AnnounceEndGameAndGoNextLogicalPhase(d.WinnerPlayer, seconds);
        // The snapshot's holder is already the next player, because the live step sets it before
        // its await, so it is passed on without searching for another seat. The next turn starts
        // from the agent's present data.
        return AnnounceEndTurnAndGoNextLogicalPhase(d.TurnHolderIndex, _gameAgent.GetGameData(),
                                                    seconds, fireLogic);
    case GamePhase::EndGame:
        break;
    }
    throw InvalidOperation("The snapshot's phase EndGame is never entered.");
}

// An empty list is skipped, which leaves the entries built by the announce step in place instead
// of wiping them.
void GamePhaseHandler::RestoreMainActionStats(const GamePhasesData& d) {
    if (!d.MainActionChallengingStats.empty())
        SetMainActionChallengingStatsImmediately(d.MainActionChallengingStats);
}

// The snapshot holds no such list when it was taken without a counteraction step, so its presence
// is tested before its contents.
void GamePhaseHandler::RestoreCounterActionStats(const GamePhasesData& d) {
    if (d.CounterActionChallengingStats && !d.CounterActionChallengingStats->empty())
        SetCounterActionChallengingStatsImmediately(*d.CounterActionChallengingStats);
}

} // namespace GameLogic::Phase
