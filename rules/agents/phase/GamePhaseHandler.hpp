#pragma once
// The turn state machine of a match. It holds the phase, the turn holder and everything that
// happened this turn; decides which phase follows which; records each outcome the rule logic
// hands it, applies the outcome's effects, announces it, waits for the announcement and
// moves on; and calls the rule logic back at every new phase with that phase's decision
// seconds. It never asks for a decision itself.
//
// A turn:  GettingMainAction -> [CounterActingMainAction: challenge or block window]
//          -> [CalculateMainActionChallengingResult] -> [GettingCounterAction: block window]
//          -> [ChallengingCounterAction] -> [CalculateCounterActionChallengingResult]
//          -> CalculateResult -> EndTurn -> next turn, or the end of the game.

#include <exception>
#include <functional>
#include <vector>

#include "platform/async/GameClock.hpp"
#include "rules/AsyncTypes.hpp"
#include "rules/agents/GameAgent.hpp"
#include "rules/agents/announcement/IGameAnnouncement.hpp"
#include "rules/datamodel/TimesConfig.hpp"
#include "rules/datamodel/turn/GamePhasesData.hpp"

namespace GameLogic::Phase {

class GamePhaseHandler {
public:
    using PhaseChanged =
        std::function<Task<>(DataModel::GamePhase phase, float decisionTime, const CtsPtr& ct)>;
    using StepFailed = std::function<void(std::exception_ptr)>;

    GamePhaseHandler(Agents::GameAgent& gameAgent, PhaseChanged phaseChanged,
                     Agents::IGameLoggerPtr logger);

    void SetPlayers(std::vector<Player::IZelkPlayerPtr> zelkPlayers);
    void SetGameRequirements(Announcement::IGameAnnouncementBusPtr gameAnnouncement,
                             DataModel::AnnouncementTimesConfig announcementTimesConfig,
                             DataModel::DecisionTimesConfig decisionTimesConfig);
    ~GamePhaseHandler();
    GamePhaseHandler(const GamePhaseHandler&) = delete;
    GamePhaseHandler& operator=(const GamePhaseHandler&) = delete;
    // Called with the failure of a phase step (cancellation excluded), after it was logged.
    void SetStepFailedCallback(StepFailed callback);

    int32_t TurnHolderIndex() const { return _turnHolderIndex; }
    DataModel::GamePhase Phase() const { return _phase; }
    const DataModel::GameData& StartingTurnGameData() const { return _startingTurnGameData; }
    const DataModel::MainActionResultPtr& MainActionResult() const { return _mainActionResult; }
    const std::vector<DataModel::ChallengeStat>& MainActionChallengingStats() const {
        return _mainActionChallengingStats;
    }
    const GameActions::ChallengePtr& MainActionChallenge() const { return _mainActionChallenge; }
    const GameActions::ChallengeResultPtr& MainActionChallengeResult() const {
        return _mainActionChallengeResult;
    }
    const GameActions::CounterActionPhaseModelPtr& CurrentCounterActionPhaseModel() const {
        return _currentCounterActionPhaseModel;
    }
    const DataModel::TurnResultPtr& TurnResult() const { return _turnResult; }
    const DataModel::PlayerData& WinnerPlayer() const { return _winnerPlayer; }
    bool AnnouncementPhase() const { return _announcementPhase; }

    // Outcomes. Each is taken once per phase entry, in its own phase; otherwise it changes
    // nothing and completes at once.
    Task<> StartGame(DataModel::GameData gameData, int32_t starterPlayerIndex,
                     Announcement::StartMode startMode, CtsPtr operationCancellationToken);
    Task<> SetMainActionResult(DataModel::MainActionResultPtr mainActionResult);
    Task<> SetMainActionChallenge(GameActions::ChallengePtr challenge);
    Task<> SetMainActionChallengeResult(GameActions::ChallengeResultPtr challengeResult);
    Task<> SetCounterAction(GameActions::CounterActions::CounterActionPtr counterAction);
    Task<> SetCounterActionChallenge(GameActions::ChallengePtr challenge);
    Task<> SetCounterActionChallengeResult(GameActions::ChallengeResultPtr challengeResult);
    Task<> SetTurnResult(DataModel::TurnResultPtr turnResult);
    Task<> ChangeTurn(DataModel::GameData gameData);
    Task<> SetWinner(DataModel::PlayerData winner);

    // Reaction statistics, set while a window is open; a wrong phase is an InvalidOperation.
    void
    SetMainActionChallengingStats(const std::vector<DataModel::ChallengeStat>& challengingStats);
    void
    SetCounterActionChallengingStats(const std::vector<DataModel::ChallengeStat>& challengingStats);
    void SetMainActionChallengingStatsImmediately(
        const std::vector<DataModel::ChallengeStat>& challengingStats);
    void SetCounterActionChallengingStatsImmediately(
        const std::vector<DataModel::ChallengeStat>& challengingStats);

    // The turn's starting snapshot takes the freshly shuffled deck, so that a resynchronised
    // client draws the same cards without shuffling.
    void SetNewDeckCards(const std::vector<DataModel::Card>& deckCards);
    DataModel::GamePhasesData GetData() const;
    float GetAnnouncementRemainingTime() const;
    float GetDecisionRemainingTime() const;
    void SetDecisionEndingTime(Platform::Async::TimePoint endingTime) {
        _decisionEndingTime = endingTime;
    }
    void SetOperationToken(CtsPtr cancellationToken) {
        _operationCancellationToken = std::move(cancellationToken);
    }
    const CtsPtr& GetOperationToken() const { return _operationCancellationToken; }
    std::vector<int32_t> GetInGamePlayersIndexes() const;
    std::vector<DataModel::ChallengeStat> GetChallengers(int32_t actionDoerIndex) const;

    // The turn's one transition table, read from the turn's records: play and the
    // resynchronisation's replay both follow it.
    DataModel::GamePhase GetNextPhase(DataModel::GamePhase currentPhase) const;
    float GetPhaseTime(DataModel::GamePhase phase) const;
    bool IsGettingCounterActionPhaseValid(
        const GameActions::MainActions::MainActionPtr& mainAction,
        const std::vector<DataModel::ChallengeStat>& mainActionChallengingStats,
        const GameActions::ChallengePtr& mainActionChallenge) const;

    // Resynchronisation: resets the turn to the snapshot's start, replays the turn's recorded
    // outcomes (0.01 s each) and resumes at the snapshot's phase.
    Task<> Sync(DataModel::GamePhasesData data, CtsPtr token);

private:
    Task<> GoNextPhase();
    void ForgetStep(Task<> step);
    Task<> StartTurn(DataModel::GameData gameData);
    void ResetTurn(const DataModel::GameData& gameData);
    void SetInitData();
    int32_t GetNextTurnHolderIndex() const;
    bool AllFired() const;
    bool IsSeatFired(int32_t index) const;
    bool Accepts(DataModel::GamePhase phase);
    CtsPtr BeginAnnouncement(float seconds);
    void EndAnnouncement(const CtsPtr& ct, bool fireLogic);
    Platform::Async::TimePoint Now() const;

    Task<> AnnounceStartGameAndGoNextLogicalPhase(DataModel::GameData gameData,
                                                  int32_t turnHolderIndex,
                                                  Announcement::StartMode startMode, float seconds,
                                                  bool fireLogic);
    Task<> AnnounceMainActionAndGoNextLogicalPhase(DataModel::MainActionResultPtr result,
                                                   float seconds, bool fireLogic);
    Task<> AnnounceMainActionChallengedAndGoNextLogicalPhase(GameActions::ChallengePtr challenge,
                                                             float seconds, bool fireLogic);
    Task<>
    AnnounceMainActionChallengeResultAndGoNextLogicalPhase(GameActions::ChallengeResultPtr result,
                                                           float seconds, bool fireLogic);
    Task<> AnnounceCounterActionAndGoNextLogicalPhase(
        GameActions::CounterActions::CounterActionPtr counterAction, float seconds, bool fireLogic);
    Task<> AnnounceCounterActionChallengedAndGoNextLogicalPhase(GameActions::ChallengePtr challenge,
                                                                float seconds, bool fireLogic);
    Task<> AnnounceCounterActionChallengeResultAndGoNextLogicalPhase(
        GameActions::ChallengeResultPtr result, float seconds, bool fireLogic);
    Task<> AnnounceTurnResultAndGoNextLogicalPhase(DataModel::TurnResultPtr turnResult,
                                                   float seconds, bool fireLogic);
    Task<> AnnounceEndTurnAndGoNextLogicalPhase(int32_t turnHolderIndex,
                                                DataModel::GameData gameData, float seconds,
                                                bool fireLogic);
    Task<> AnnounceEndGameAndGoNextLogicalPhase(DataModel::PlayerData winner, float seconds);

    // Resynchronisation, in steps over the transition table.
    Task<> SyncFromStart(DataModel::GamePhasesData gamePhasesData, CtsPtr ct);
    Task<> ReplayPhase(const DataModel::GamePhasesData& d);
    Task<> ResumeAnnouncement(const DataModel::GamePhasesData& d);
    void ResumeDecision(const DataModel::GamePhasesData& d, const CtsPtr& ct);
    // The current phase's outcome as the snapshot recorded it, announced for `seconds`.
    Task<> AnnounceRecordedOutcome(const DataModel::GamePhasesData& d, float seconds,
                                   bool fireLogic);
    static bool ClosedByChallenge(const DataModel::GamePhasesData& d);
    void RestoreMainActionStats(const DataModel::GamePhasesData& d);
    void RestoreCounterActionStats(const DataModel::GamePhasesData& d);
    void SetupAnarchizePreviousTargets(const GameActions::MainActions::Anarchize& anarchize);

    std::vector<Player::IZelkPlayerPtr> _zelkPlayers;
    Announcement::IGameAnnouncementBusPtr _gameAnnouncementBus;
    DataModel::AnnouncementTimesConfig _announcementTimesConfig;
    DataModel::DecisionTimesConfig _decisionTimesConfig;
    int32_t _turnHolderIndex = 0;
    DataModel::GamePhase _phase = DataModel::GamePhase::StartGame;
    DataModel::GameData _startingTurnGameData;
    DataModel::MainActionResultPtr _mainActionResult;
    std::vector<DataModel::ChallengeStat> _mainActionChallengingStats;
    GameActions::ChallengePtr _mainActionChallenge;
    GameActions::ChallengeResultPtr _mainActionChallengeResult;
    GameActions::CounterActionPhaseModelPtr _currentCounterActionPhaseModel;
    DataModel::TurnResultPtr _turnResult;
    DataModel::PlayerData _winnerPlayer;
    bool _announcementPhase = true;
    Platform::Async::TimePoint _announcementEndingTime;
    Platform::Async::TimePoint _decisionEndingTime;
    Agents::GameAgent& _gameAgent;
    PhaseChanged _phaseChanged;
    Agents::IGameLoggerPtr _logger;
    CtsPtr _operationCancellationToken;
    // The current phase entry's outcome was taken: a second (stale) outcome is ignored.
    bool _outcomeTaken = false;
    struct StepReporter;
    StepReporter* _reporter;
};

} // namespace GameLogic::Phase
