/*
 * Runs the rules of a match as a loop with the turn state machine: that object calls
 * OnGamePhaseChanged with a phase, the matching handler asks the requirement solver or settles the
 * step, and the outcome goes back through a setter that moves the turn on. Answers are checked
 * before they are recorded, so a setter called here receives a main action that was offered, made
 * by the turn holder and aimed at a seat in play. Setup must come before StartGame, because the
 * phase handler needs its seats, bus and times first. Sync restores the data of the turn's start
 * and lets the phase handler resume, with a one-time flag that keeps the first resumed step from
 * reshuffling the deck.
 */
#include "rules/agents/logic/LogicalAgent.hpp"

#include <algorithm>

#include "platform/core/Errors.hpp"
#include "rules/Errors.hpp"
#include "rules/agents/LogLine.hpp"
#include "rules/agents/announcement/SafetyValveAnnouncement.hpp"
#include "rules/predicates/ActionEffectExtension.hpp"
#include "rules/predicates/LogicalExtension.hpp"

namespace GameLogic::Agents {

using namespace DataModel;
using namespace GameActions;
using namespace GameActions::MainActions;
using namespace GameActions::CounterActions;
using Platform::Async::OperationCanceledException;
using Utils::LogicalExtension;

// The base class gets a copy of the logger and the phase handler gets the moved original, so the
// parameter is empty after this constructor. The callback captures this, which ties the phase
// handler to this very object: the agent must stay at one address while it runs.
LogicalAgent::LogicalAgent(IGameLoggerPtr logger, Scenes::GameRoom::RoomMode roomConfigRoomMode)
    : GameAgent(logger), _roomMode(roomConfigRoomMode) {
    _gamePhaseHandler = std::make_unique<Phase::GamePhaseHandler>(
        *this,
        [this](GamePhase phase, float decisionTime, const CtsPtr& ct) {
            return OnGamePhaseChanged(phase, decisionTime, ct);
        },
        std::move(logger));
}

// The flag sits in its own shared block, so an answer handler that holds a copy of the pointer can
// still read false after the agent's members are gone.
LogicalAgent::~LogicalAgent() { *_alive = false; }

int32_t LogicalAgent::TurnHolderIndex() const { return _gamePhaseHandler->TurnHolderIndex(); }

const std::string& LogicalAgent::NameOf(int32_t playerIndex) const {
    return Seat(playerIndex).Name();
}

void LogicalAgent::SetPlayers(int32_t playersCount, const std::vector<std::string>& names) {
    AddPlayers(playersCount, names);
    // Must follow AddPlayers, since the phase handler is given the seats which that call has just
    // created.
    _gamePhaseHandler->SetPlayers(GetInGamePlayers());
}

void LogicalAgent::SetGameRequirements(Phase::IGameRequirementSolverPtr gameRequirementSolver,
                                       Announcement::IGameAnnouncementBusPtr gameAnnouncementBus,
                                       AnnouncementTimesConfig announcementTimesConfig,
                                       DecisionTimesConfig decisionTimesConfig,
                                       bool activeSafetyValve) {
    _gameRequirementSolver = std::move(gameRequirementSolver);
    _announcementTimesConfig = announcementTimesConfig;
    _decisionTimesConfig = decisionTimesConfig;
    // Wrapping comes before the bus is stored, so the agent and the phase handler share the same
    // wrapped bus. Wrapping after the next line would leave the phase handler waiting directly on
    // the view.
    if (activeSafetyValve)
        gameAnnouncementBus = Platform::Async::MakePooled<Announcement::SafetyValveAnnouncement>(
            std::move(gameAnnouncementBus), _logger);
    // A non-null bus also serves as the sign that the requirements were set: Sync refuses to run
    // without it.
    _gameAnnouncementBus = gameAnnouncementBus;
    _gamePhaseHandler->SetGameRequirements(_gameAnnouncementBus, announcementTimesConfig,
                                           decisionTimesConfig);
}

void LogicalAgent::SetPhaseStepFailedCallback(Phase::GamePhaseHandler::StepFailed callback) {
    _gamePhaseHandler->SetStepFailedCallback(std::move(callback));
}

Task<> LogicalAgent::StartGame(int32_t starterPlayerIndex, Announcement::StartMode startMode,
                               CtsPtr operationCancellationToken) {
    // An exchange offers two deck cards and a truthful claim takes one: a deal with more seats
    // than the deck can serve would read past the deck.
    const auto gameData = GetGameData();
    // Both limits are inclusive on the good side: 6 seats with 2 deck cards start, while 7 seats,
    // or 1 deck card, are refused before any phase begins.
    if (gameData.Players.size() > 6 || gameData.DeckCards.size() < 2)
        throw InvalidOperation("The deal leaves too few cards in the deck for this many seats.");
    // Valid seats run from 0 to the seat count less one, so with 4 seats 3 is accepted, and 4 or
    // -1 throws. The cast keeps the comparison signed; without it -1 would be compared as a huge
    // unsigned number.
    if (starterPlayerIndex < 0 ||
        starterPlayerIndex >= static_cast<int32_t>(gameData.Players.size()))
        throw Platform::Core::ArgumentOutOfRange("starterPlayerIndex",
                                                 std::to_string(starterPlayerIndex));
    co_await _gamePhaseHandler->StartGame(gameData, starterPlayerIndex, startMode,
                                          std::move(operationCancellationToken));
}

Task<> LogicalAgent::OnGamePhaseChanged(GamePhase phase, float decisionTime, const CtsPtr& ct) {
    // Only the first step that the resynchronisation itself starts takes the flag.
    const bool syncing = _syncing && ct == _syncToken;
    // Cleared before the step runs, because the step can lead straight into later phases with the
    // same token, and those must shuffle as usual.
    if (syncing) _syncing = false;
    // A plain call that hands back the phase's own task (no coroutine layer of its own); a
    // failure here becomes the task's failure.
    auto step = [&]() -> Task<> {
        try {
            switch (phase) {
            case GamePhase::GettingMainAction:
                return HandleMainActionPhase(decisionTime, ct);
            case GamePhase::CounterActingMainAction: {
                const auto& action = _gamePhaseHandler->MainActionResult()->MainAction;
                const bool challengeable = LogicalExtension::CanMainActionChallenged(action.get());
                const bool counterable = LogicalExtension::CanMainActionCountered(action.get());
                // Steal and Assassinate pass both tests and get the combined window; Tax and
                // Exchange are challengeable but not counterable and get the plain challenge
                // window.
                if (challengeable && counterable)
                    return HandleChallengingAndCounterActingMainAction(decisionTime, ct);
                if (challengeable) return HandleChallengingMainActionPhase(decisionTime, ct);
                // The turn state machine never enters this phase for such an action.
                throw InvalidOperation(
                    "CounterActingMainAction reached with an action that cannot be challenged.");
            }
            // The phases that receive the syncing flag are the three that may draw from the deck:
            // the two challenge settlements and the turn's result. The others have no use for it.
            case GamePhase::CalculateMainActionChallengingResult:
                return HandleMainActionChallengingResult(decisionTime, ct, syncing);
            case GamePhase::GettingCounterAction:
                return HandleGettingCounterActionPhase(decisionTime, ct);
            case GamePhase::ChallengingCounterAction:
                return HandleChallengingCounterActionPhase(decisionTime, ct);
            case GamePhase::CalculateCounterActionChallengingResult:
                return HandleCounterActionChallengingResult(decisionTime, ct, syncing);
            case GamePhase::CalculateResult:
                return HandleCalculatingResultPhase(decisionTime, ct, syncing);
            case GamePhase::EndTurn:
                return HandleEndTurnPhase();
            default:
                throw Platform::Core::ArgumentOutOfRange(
                    "phase", std::to_string(static_cast<int32_t>(phase)));
            }
        } catch (...) {
            return Task<>::FromException(std::current_exception());
        }
    }();
    // A cancelled phase leaves a line; the watch is set only while lines are wanted.
    if (step.IsCompleted()) {
        // A step that has already finished is logged here directly; one still running gets a
        // continuation instead, so a cancellation is logged once on either path.
        if (step.IsCanceled()) LogInfo(*_logger, {}, "Logic canceled by CancellationToken.");
    } else if (InfoLinesWanted(*_logger)) {
        // The continuation captures the logger and not the agent, so it may run after the agent is
        // gone. The state is captured as a raw pointer because an owning one, stored in the
        // state's own continuation, would keep the state alive through itself.
        step.State()->OnCompleted([logger = _logger, state = step.State().get()] {
            if (state->IsCanceled()) LogInfo(*logger, {}, "Logic canceled by CancellationToken.");
        });
    }
    return step;
}

Task<> LogicalAgent::HandleMainActionPhase(float decisionTime, CtsPtr ct) {
    LogInfo(*_logger, LogColor::LawnGreen(), "------------------New Turn------------------");
    const int32_t holder = TurnHolderIndex();
    const auto player = GetIZelkPlayer(holder);
    auto available = LogicalExtension::GetAvailableActions(*player, _roomMode);
    // The offered list goes to the solver; the answer is checked against this set of it.
    uint32_t offered = 0;
    // Each offered type sets the bit of its enum value, so a type with value 3 adds 8. The mask is
    // built first because the list itself is moved into the solver call below.
    for (const auto t : available)
        offered |= 1u << static_cast<uint32_t>(t);
    auto answer = co_await _gameRequirementSolver->ResolveMainAction(
        player->GetIndex(), std::move(available), decisionTime, ct);
    // A cancelled token wins over an answer that arrived anyway: the answer is dropped before it
    // is read, so an old operation cannot record an action.
    if (IsCancelled(ct)) throw OperationCanceledException();
    MainActionPtr mainAction = answer.Use();
    const auto type = mainAction->MainActionType();
    const auto bit = static_cast<uint32_t>(type);
    // The range test must come first, since shifting a 32-bit value by 32 or more is undefined. A
    // negative enum value turns into a large unsigned one and is refused by the same test.
    if (bit >= 32 || (offered & (1u << bit)) == 0)
        throw InvalidOperation(std::string("The main action ") + GameActions::ToString(type) +
                               " was not offered.");
    // Answers come from bots and from relayed peer commands: only the turn holder acts, and a
    // target must be another seat still in the game.
    if (mainAction->PlayerIndex() != holder)
        throw InvalidOperation("The main action of seat " +
                               std::to_string(mainAction->PlayerIndex()) + " came while seat " +
                               std::to_string(holder) + " holds the turn.");
    if (auto* targetable = mainAction->AsTargetable()) {
        const int32_t target = targetable->TargetPlayer();
        if (target == holder || IsPLayerFired(target))
            throw InvalidOperation("The target " + std::to_string(target) +
                                   " is not another seat in the game.");
    }
    LogInfo(*_logger, LogColor::LawnGreen(), player->Name(), " picked ",
            GameActions::ToString(type), " as main action.");

    std::vector<ActionEffects::ActionEffectPtr> initialEffects;
    // These two types need their coins at the moment of choice: at least 7 for Zelk and at least 5
    // for Anarchize. They are also the types that carry initial effects; for the rest the list
    // stays empty. The coins for Assassinate are checked later, in GetMainActionFinalEffects.
    if (type == MainActionType::Zelk) {
        if (player->Coins() <= 6) throw InvalidOperation();
        initialEffects = Utils::ActionEffectExtension::GetActionInitialEffects(*mainAction);
    } else if (type == MainActionType::Anarchize) {
        if (player->Coins() <= 4) throw InvalidOperation();
        initialEffects = Utils::ActionEffectExtension::GetActionInitialEffects(*mainAction);
    }
    co_await _gamePhaseHandler->SetMainActionResult(
        Platform::Async::MakePooled<DataModel::MainActionResult>(mainAction,
                                                                 std::move(initialEffects)));
}

std::vector<int32_t> LogicalAgent::GetMainActionTargets(const MainAction& mainAction) const {
    if (auto* targetable = mainAction.AsTargetable()) {
        LogInfo(*_logger, {}, "Targeted player is ", NameOf(targetable->TargetPlayer()), ".");
        return {targetable->TargetPlayer()};
    }
    // Foreign Aid names no target, so every other seat in the game counts as one: with seats 0 to
    // 3 in play and seat 1 acting, the result is 0, 2 and 3.
    if (mainAction.MainActionType() == MainActionType::ForeignAid) {
        auto seats = GetInGamePlayersIndexes();
        seats.erase(std::remove(seats.begin(), seats.end(), mainAction.PlayerIndex()), seats.end());
        return seats;
    }
    return {};
}

// Starts from the seats in play and strikes out those that cannot be chosen. With seats 0 to 4 in
// play, holder 0, an Anarchize targeting 2 through AsTargetable, and 1 among its previous targets,
// a BlockAnarchizing in the current model leaves 3 and 4.
std::vector<int32_t> LogicalAgent::GetCounterActionEligibleTargetsIndexes() const {
    auto seats = GetInGamePlayersIndexes();
    auto remove = [&seats](int32_t seat) {
        seats.erase(std::remove(seats.begin(), seats.end(), seat), seats.end());
    };
    remove(TurnHolderIndex());
    const auto& result = _gamePhaseHandler->MainActionResult();
    // Before a main action is recorded the result is null; the list then loses just the turn
    // holder.
    const MainAction* mainAction = result ? result->MainAction.get() : nullptr;
    if (auto* targetable = mainAction ? mainAction->AsTargetable() : nullptr)
        remove(targetable->TargetPlayer());
    if (const auto& model = _gamePhaseHandler->CurrentCounterActionPhaseModel()) {
        // Once a counteraction phase exists, eligible seats matter for BlockAnarchizing alone;
        // another block, or none yet, yields an empty list.
        if (!model->CounterAction || !model->CounterAction->AsBlockAnarchizing()) return {};
        if (auto* anarchize = mainAction ? mainAction->AsAnarchize() : nullptr)
            for (int32_t previous : anarchize->PreviousTargetPlayers)
                remove(previous);
    }
    return seats;
}

Task<> LogicalAgent::HandleEndTurnPhase() {
    // A plain call: the turn state machine's step is the task; a failure is still the task's.
    try {
        auto gameData = GetGameData();
        // More than one seat left changes the turn, exactly one ends the game, and none at all
        // falls through to the exception below.
        const auto inGame = std::count_if(Players().begin(), Players().end(),
                                          [](const auto& p) { return !p->IsFired(); });
        if (inGame > 1) {
            LogInfo(*_logger, LogColor::LawnGreen(),
                    "------------------End Turn------------------");
            return _gamePhaseHandler->ChangeTurn(std::move(gameData));
        }
        LogInfo(*_logger, LogColor::LawnGreen(), "------------------Game ended------------------");
        auto winner = std::find_if(gameData.Players.begin(), gameData.Players.end(),
                                   [](const auto& p) { return !p.Fired; });
        if (winner == gameData.Players.end())
            throw InvalidOperation("No seat is left in the game to win it.");
        // The winner is moved out of the local snapshot, so the live seats keep their data.
        return _gamePhaseHandler->SetWinner(std::move(*winner));
    } catch (...) {
        return Task<>::FromException(std::current_exception());
    }
}

GamePhasesData LogicalAgent::GetGamePhasesData() const { return _gamePhaseHandler->GetData(); }

Task<> LogicalAgent::Sync(GamePhasesData gamePhasesData, CtsPtr operationCancellationToken) {
    // Without the requirements the turn state machine has no bus to announce on: a start that
    // failed leaves nothing to bring up to date.
    if (!_gameAnnouncementBus)
        throw InvalidOperation("No match was started: there is nothing to resynchronise.");
    _syncing = true;
    // The token is copied here because the parameter is moved into the phase handler at the end.
    // OnGamePhaseChanged compares against this copy, so both fields must be set before the phase
    // handler can start a step.
    _syncToken = operationCancellationToken;
    try {
        GameAgent::Sync(gamePhasesData.StartingTurnGameData);
    } catch (...) {
        // A failed restore resumes no step that could clear the flag, so it is reset here;
        // otherwise a later step with this token would skip its shuffle.
        _syncing = false;
        throw;
    }
    // Comes after the base restore, so the resumed step finds the hands and the deck of the turn's
    // start in place.
    co_await _gamePhaseHandler->Sync(std::move(gamePhasesData),
                                     std::move(operationCancellationToken));
}

} // namespace GameLogic::Agents
