#pragma once
// The rules engine's rule logic as one match on the device uses it: the table gives it the
// seats' names, then starts it with the deal, the requirement solver, the announcement bus and
// the time settings. It re-raises the bus's turn results and end of the game for the rooms.
//
// Online it also watches for lost step with the server. The shuffle generator is not part of a
// snapshot, so a client can end up with another deck than the server's; after every
// resynchronisation it checks the restored table against the snapshot (and that all 15 cards
// are there, each once) and raises Diverged when they differ, and it raises PhaseStepFailed
// when a phase step stopped (a relayed decision the rules refused): the online room answers
// both with a resynchronisation request. Resynchronised says a snapshot was applied whole.

#include <optional>
#include <string>
#include <vector>

#include "rules/agents/logic/LogicalAgent.hpp"

namespace ClientGame {

class ClientGameAgent final : public GameLogic::Agents::LogicalAgent {
public:
    ClientGameAgent(GameLogic::Agents::IGameLoggerPtr logger, Scenes::GameRoom::RoomMode roomMode);
    ~ClientGameAgent() override;

    void InitPlayersCount(int32_t playersCount, const std::vector<std::string>& names);
    // Deals, listens to `announcementBus` itself (never to the safety valve in front of it),
    // hands the rules engine its requirements and starts the game; completes once the start
    // has been announced.
    GameLogic::Task<> Start(GameLogic::DataModel::GameData gameData, int32_t starterPlayerIndex,
                            GameLogic::Phase::IGameRequirementSolverPtr requirementSolver,
                            GameLogic::Announcement::IGameAnnouncementBusPtr announcementBus,
                            GameLogic::DataModel::AnnouncementTimesConfig announcementTimesConfig,
                            GameLogic::DataModel::DecisionTimesConfig decisionTimesConfig,
                            bool activeSafetyValve, GameLogic::CtsPtr operationCancellationToken,
                            bool isStartingRecoveryRoom);
    // Removes the two listeners; nothing before Start, nothing the second time.
    void Dispose();

    // A resynchronisation from the server's snapshot, checked afterwards.
    GameLogic::Task<> Sync(GameLogic::DataModel::GamePhasesData gamePhasesData,
                           GameLogic::CtsPtr operationCancellationToken);

    GameLogic::Announcement::TurnResultDelegate Resulted;
    GameLogic::Announcement::EndGameDelegate GameEnded;
    Platform::Core::Event<const std::string&> Diverged;
    // A resynchronisation was applied and the table is the snapshot's.
    Platform::Core::Event<> Resynchronised;
    Platform::Core::Event<std::exception_ptr> PhaseStepFailed;

    // Where `local` contradicts `server` about the same moment of the match, if anywhere. They
    // are taken to show one turn's start when the turn holder and every seat's coins, burned
    // cards and fired flag agree; then hands and deck must agree too.
    static std::optional<std::string> FindDivergence(const GameLogic::DataModel::GameData& local,
                                                     const GameLogic::DataModel::GameData& server);
    // Whether the 15 cards are all in play exactly once (hands, burned cards, deck).
    static std::optional<std::string> CheckCards(const GameLogic::DataModel::GameData& table);

private:
    void OnResulted(const GameLogic::DataModel::TurnResultPtr& turnResult, float seconds);
    void OnInnerGameEnded(const GameLogic::DataModel::PlayerData& winner, float seconds);

    GameLogic::Announcement::IGameAnnouncementBusPtr _innerGameAnnouncement;
    GameLogic::Announcement::TurnResultDelegate::ListenerId _resultedListener = 0;
    GameLogic::Announcement::EndGameDelegate::ListenerId _endedListener = 0;
    GameLogic::Announcement::TurnHolderChangeDelegate::ListenerId _turnListener = 0;
    // Changes of turn announced so far: a resynchronisation that resumes the change of turn
    // it caught goes on into the next turn, whose start is no longer the snapshot's. The
    // holder alone cannot tell, as the snapshot names the next holder already.
    uint64_t _turnChanges = 0;
};

using ClientGameAgentPtr = std::shared_ptr<ClientGameAgent>;

} // namespace ClientGame
