#pragma once
// The rule logic of one match. At every new phase the turn state machine calls it back; it
// decides what to ask of which seat, asks through the requirement solver, checks the answers
// against the rules, and hands the outcome back to the turn state machine, which records,
// applies, announces and moves on.
//
// Reaction windows ask several seats at once and take answers in arrival order:
//   challenge window    (Tax, Exchange, and every block): any other seat may challenge;
//   combined window     (Steal, Assassinate): the target may challenge, block or pass, the
//                       others may challenge;
//   counteraction window (ForeignAid, Anarchize, and Steal/Assassinate after a failed
//                       challenge): the targets may block.
//
// Everything runs on the main loop, one step at a time: answers are handled one by one in
// arrival order, so the process-wide lock a threaded design takes around answers and
// snapshots is not needed, and a snapshot can never see half of a reaction.

#include <memory>
#include <string>
#include <vector>

#include "rules/agents/GameAgent.hpp"
#include "rules/agents/announcement/IGameAnnouncement.hpp"
#include "rules/agents/phase/GamePhaseHandler.hpp"
#include "rules/agents/phase/IGameRequirementSolver.hpp"
#include "rules/room/RoomMode.hpp"

namespace GameLogic::Agents {

class LogicalAgent : public GameAgent {
public:
    LogicalAgent(IGameLoggerPtr logger, Scenes::GameRoom::RoomMode roomConfigRoomMode);
    ~LogicalAgent() override;

    int32_t TurnHolderIndex() const override;
    std::vector<int32_t> GetCounterActionEligibleTargetsIndexes() const override;

    // Calling order: constructor, SetPlayers, the deal (Sync with the match's GameData),
    // SetGameRequirements, StartGame; later, at any time, GetGamePhasesData and Sync.
    void SetPlayers(int32_t playersCount, const std::vector<std::string>& names);
    void SetGameRequirements(Phase::IGameRequirementSolverPtr gameRequirementSolver,
                             Announcement::IGameAnnouncementBusPtr gameAnnouncementBus,
                             DataModel::AnnouncementTimesConfig announcementTimesConfig,
                             DataModel::DecisionTimesConfig decisionTimesConfig,
                             bool activeSafetyValve);
    // Refuses a deal the deck cannot serve (fewer than 2 deck cards, or more than 6 seats).
    Task<> StartGame(int32_t starterPlayerIndex, Announcement::StartMode startMode,
                     CtsPtr operationCancellationToken);
    Task<> OnGamePhaseChanged(DataModel::GamePhase phase, float decisionTime, const CtsPtr& ct);

    DataModel::GamePhasesData GetGamePhasesData() const;
    using GameAgent::Sync;
    // Refused (InvalidOperation) before SetGameRequirements: no match was started.
    Task<> Sync(DataModel::GamePhasesData gamePhasesData, CtsPtr operationCancellationToken);

    // Told when a phase step fails (cancellation excluded): the chain has stopped there.
    void SetPhaseStepFailedCallback(Phase::GamePhaseHandler::StepFailed callback);
    const Phase::GamePhaseHandler& GetGamePhaseHandler() const { return *_gamePhaseHandler; }

protected:
    Task<> HandleMainActionPhase(float decisionTime, CtsPtr ct);
    Task<> HandleChallengingMainActionPhase(float decisionTime, CtsPtr ct);
    Task<> HandleChallengingAndCounterActingMainAction(float decisionTime, CtsPtr ct);
    Task<> HandleGettingCounterActionPhase(float decisionTime, CtsPtr ct);
    Task<> HandleChallengingCounterActionPhase(float decisionTime, CtsPtr ct);
    Task<> HandleEndTurnPhase();
    std::vector<int32_t>
    GetMainActionTargets(const GameActions::MainActions::MainAction& mainAction) const;

    // Reaction windows. The challenge window asks the seats that have not decided, then hands
    // the turn state machine who challenged `action` (the main action's claim, or
    // `counterAction`).
    Task<> ChallengeWindowPhase(std::shared_ptr<GameActions::ICardAction> action,
                                GameActions::CounterActions::CounterActionPtr counterAction,
                                bool onMainAction, float decisionTime, CtsPtr ct);
    Task<> ChallengeDecided(int32_t challenger,
                            const GameActions::CounterActions::CounterActionPtr& counterAction,
                            bool onMainAction);
    Task<std::shared_ptr<GameActions::ICounterAct>>
    GetACounterActFrom(GameActions::MainActions::MainActionPtr mainAction, float decisionTime,
                       CtsPtr ct);
    Task<GameActions::CounterActions::CounterActionPtr>
    GetACounterActionFrom(std::vector<int32_t> targetPlayers,
                          GameActions::CounterActionType counterActionType, float decisionTime,
                          CtsPtr ct);
    static std::vector<std::shared_ptr<GameActions::ICounterAct>>
    ExtractUserCounterActsFromChallengeStats(
        const std::vector<DataModel::ChallengeStat>& challengingStats,
        const std::vector<int32_t>& targetsIndex);

    // Challenges and the turn's result.
    Task<> HandleMainActionChallengingResult(float decisionTime, CtsPtr ct, bool syncing);
    Task<> HandleCounterActionChallengingResult(float decisionTime, CtsPtr ct, bool syncing);
    Task<GameActions::ChallengeResultPtr>
    GetChallengeResult(bool bluff, int32_t challenger, int32_t challenged,
                       DataModel::CardType cardType, float decisionTime, CtsPtr ct, bool syncing);
    bool WasCardActionBluff(int32_t actorPlayerIndex, DataModel::CardType challengedCard) const;
    // Whether the claim under challenge is a bluff, from the claimant's cards right now.
    bool ChallengeAction(const GameActions::MainActions::CardMainAction& action) const;
    bool
    ChallengeCounterAction(const GameActions::CounterActions::CounterAction& counterAction) const;
    Task<> HandleCalculatingResultPhase(float decisionTime, CtsPtr ct, bool syncing);
    static bool
    IsAllowToDoMainAction(const GameActions::MainActions::MainAction& mainAction,
                          const GameActions::ChallengeResult* mainActionChallengeResult,
                          const GameActions::CounterActions::CounterAction* counterAction,
                          const GameActions::ChallengeResult* counterActionChallengeResult,
                          const std::vector<Player::IZelkPlayerPtr>& players);
    // Writes the main action's final effects into `effects` (which the awaiting caller holds):
    // a task's list would be copied out of it.
    Task<>
    GetMainActionFinalEffects(GameActions::MainActions::MainActionPtr action, float decisionTime,
                              CtsPtr ct, bool syncing,
                              std::vector<GameActions::ActionEffects::ActionEffectPtr>& effects);
    // The final effects of a main action that asks nobody anything (Income, Foreign Aid, Tax,
    // Steal); false for the others.
    bool
    FinalEffectsAtOnce(const GameActions::MainActions::MainAction& action,
                       std::vector<GameActions::ActionEffects::ActionEffectPtr>& effects) const;
    // Asks the seat for a card to lose and checks that the seat holds it.
    Task<DataModel::Card> AskCardToLose(int32_t playerIndex,
                                        DataModel::ExpiringCardReason::ExpiringCardReasonPtr reason,
                                        float decisionTime, CtsPtr ct);

    std::unique_ptr<Phase::GamePhaseHandler> _gamePhaseHandler;
    Phase::IGameRequirementSolverPtr _gameRequirementSolver;
    DataModel::AnnouncementTimesConfig _announcementTimesConfig;
    Announcement::IGameAnnouncementBusPtr _gameAnnouncementBus;
    DataModel::DecisionTimesConfig _decisionTimesConfig;
    Scenes::GameRoom::RoomMode _roomMode;
    // A resynchronisation is replaying the turn: the first step it resumes draws from the
    // restored deck without shuffling. Tied to the sync's token, so that a step of the old
    // operation ending late neither clears nor takes it.
    bool _syncing = false;
    CtsPtr _syncToken;
    // Answer handlers run as later loop steps; they check this before touching the agent.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

private:
    struct ResultRecords;
    Task<> SettleTurnResult(ResultRecords records, float decisionTime, CtsPtr ct, bool syncing);
    Task<> HandOverTurnResult(ResultRecords&& records,
                              std::vector<GameActions::ActionEffects::ActionEffectPtr>&& effects);
    struct ChallengeWindow;
    struct CombinedWindow;
    struct CounterWindow;
    void OnChallengeAnswer(ChallengeWindow& window, int32_t seat,
                           const Phase::ChallengeAnswer* answer);
    std::shared_ptr<CombinedWindow>
    OpenCombinedWindow(const GameActions::MainActions::MainActionPtr& mainAction);
    static std::shared_ptr<GameActions::ICounterAct>
    RestoredCombinedOutcome(const std::vector<DataModel::ChallengeStat>& stats);
    void AskTargetToCounterAct(const std::shared_ptr<CombinedWindow>& window, int32_t seat,
                               float decisionTime);
    void AskToChallenge(const std::shared_ptr<CombinedWindow>& window, int32_t seat,
                        float decisionTime);
    // Logs the answer's arrival; false once the window has closed.
    bool ReactionStillOpen(const CombinedWindow& window, int32_t seat) const;
    void OnCombinedAnswer(CombinedWindow& window, int32_t seat,
                          std::shared_ptr<GameActions::ICounterAct> act);
    void CheckAndCounterAct(CombinedWindow& window, int32_t playerIndex,
                            const std::shared_ptr<GameActions::ICounterAct>& counterAct);
    void OnCounterActionAnswer(CounterWindow& window, int32_t seat,
                               const Phase::CounterActionAnswer* answer);
    template <typename CountAsPass> auto AnswerFailed(CountAsPass countAsPass);
    const std::string& NameOf(int32_t playerIndex) const;
    // Where an answer's updated statistics are built before they are set (reused).
    std::vector<DataModel::ChallengeStat> _reactionStats;
};

} // namespace GameLogic::Agents
