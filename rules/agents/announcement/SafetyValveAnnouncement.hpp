#pragma once
// Wraps the table's announcement view so that a slow, stuck or failing view never stalls the
// game: each announcement is forwarded without waiting for the view, and the valve itself
// waits the announcement's seconds on the game clock. It never fails.

#include "rules/agents/IGameLogger.hpp"
#include "rules/agents/announcement/IGameAnnouncement.hpp"

namespace GameLogic::Announcement {

class SafetyValveAnnouncement final : public IGameAnnouncementBus, public GameAnnouncementEvents {
public:
    SafetyValveAnnouncement(IGameAnnouncementBusPtr implementedAnnouncer,
                            Agents::IGameLoggerPtr logger);

    Task<> AnnounceStartGame(const DataModel::GameData& gameData, int32_t turnHolderIndex,
                             StartMode startMode, float seconds, CtsPtr ct) override;
    Task<> AnnounceMainAction(DataModel::MainActionResultPtr mainActionResult, float seconds,
                              CtsPtr ct) override;
    void AnnounceMainActionChallengeStats(const Stats& challengeStats) override;
    Task<> AnnounceMainActionChallenged(GameActions::ChallengePtr challenge, float seconds,
                                        CtsPtr ct) override;
    Task<> AnnounceMainActionChallengeResult(GameActions::ChallengeResultPtr challengeResult,
                                             float seconds, CtsPtr ct) override;
    Task<> AnnounceCounterAction(GameActions::CounterActions::CounterActionPtr counterAction,
                                 float seconds, CtsPtr ct) override;
    void AnnounceNewMainActionTargets(const std::vector<int32_t>& newTargetIndexes) override;
    void AnnounceCounterActionChallengeStats(const Stats& challengeStats) override;
    Task<> AnnounceCounterActionChallenged(GameActions::ChallengePtr challenge, float seconds,
                                           CtsPtr ct) override;
    Task<> AnnounceCounterActionChallengeResult(GameActions::ChallengeResultPtr challengeResult,
                                                float seconds, CtsPtr ct) override;
    Task<> AnnounceTurnResult(DataModel::TurnResultPtr turnResult, float seconds,
                              CtsPtr ct) override;
    Task<> AnnounceTurnChanged(int32_t playerIndex, float seconds, CtsPtr ct) override;
    Task<> AnnounceEndGame(const DataModel::PlayerData& winnerPlayer, float seconds,
                           CtsPtr ct) override;
    Task<> AnnouncementSync(CtsPtr getTurnOperationToken) override;

private:
    // Raises the event and forwards; any exception is logged in red and the valve goes on.
    template <typename Forward> void Pass(Forward&& forward);
    // Passes a timed announcement whose event carries the view's value and its seconds.
    template <typename Event, typename Announce, typename Value>
    void Relay(Event& event, Announce announce, const Value& value, float seconds,
               const CtsPtr& ct);
    static Task<> Wait(float seconds, CtsPtr ct);
    static Task<> WaitSeconds(float seconds, CtsPtr ct);

    IGameAnnouncementBusPtr _implementedAnnouncer;
    Agents::IGameLoggerPtr _logger;
};

} // namespace GameLogic::Announcement
