#pragma once
// The developer table's announcement bus: it raises each announcement's event on the caller's
// thread and then simply waits the announcement's seconds of game time. No overlay, no
// presentation, no thread switch. Everything here runs on the main loop (the rules engine's
// phase steps run there too), so the events need no lock.

#include "rules/agents/announcement/IGameAnnouncement.hpp"

namespace Scenes::GuiEnvironment {

class GuiGameAnnouncement final : public GameLogic::Announcement::IGameAnnouncementBus,
                                  public GameLogic::Announcement::GameAnnouncementEvents {
public:
    GameLogic::Task<> AnnounceStartGame(const GameLogic::DataModel::GameData& gameData,
                                        int32_t turnHolderIndex,
                                        GameLogic::Announcement::StartMode startMode, float seconds,
                                        GameLogic::CtsPtr ct) override;
    GameLogic::Task<> AnnounceMainAction(GameLogic::DataModel::MainActionResultPtr mainActionResult,
                                         float seconds, GameLogic::CtsPtr ct) override;
    void
    AnnounceMainActionChallengeStats(const GameLogic::Announcement::Stats& challengeStats) override;
    GameLogic::Task<> AnnounceMainActionChallenged(GameLogic::GameActions::ChallengePtr challenge,
                                                   float seconds, GameLogic::CtsPtr ct) override;
    GameLogic::Task<>
    AnnounceMainActionChallengeResult(GameLogic::GameActions::ChallengeResultPtr challengeResult,
                                      float seconds, GameLogic::CtsPtr ct) override;
    GameLogic::Task<>
    AnnounceCounterAction(GameLogic::GameActions::CounterActions::CounterActionPtr counterAction,
                          float seconds, GameLogic::CtsPtr ct) override;
    void AnnounceNewMainActionTargets(const std::vector<int32_t>& newTargetIndexes) override;
    void AnnounceCounterActionChallengeStats(
        const GameLogic::Announcement::Stats& challengeStats) override;
    GameLogic::Task<>
    AnnounceCounterActionChallenged(GameLogic::GameActions::ChallengePtr challenge, float seconds,
                                    GameLogic::CtsPtr ct) override;
    GameLogic::Task<>
    AnnounceCounterActionChallengeResult(GameLogic::GameActions::ChallengeResultPtr challengeResult,
                                         float seconds, GameLogic::CtsPtr ct) override;
    GameLogic::Task<> AnnounceTurnResult(GameLogic::DataModel::TurnResultPtr turnResult,
                                         float seconds, GameLogic::CtsPtr ct) override;
    GameLogic::Task<> AnnounceTurnChanged(int32_t playerIndex, float seconds,
                                          GameLogic::CtsPtr ct) override;
    GameLogic::Task<> AnnounceEndGame(const GameLogic::DataModel::PlayerData& winnerPlayer,
                                      float seconds, GameLogic::CtsPtr ct) override;
    GameLogic::Task<> AnnouncementSync(GameLogic::CtsPtr getTurnOperationToken) override;

    // `seconds` of game time (following the time scale); ends cancelled when `ct` is cancelled,
    // at once when it already is. No time (zero, negative, not a number) is one loop step.
    static GameLogic::Task<> Delay(float seconds, GameLogic::CtsPtr ct);
};

} // namespace Scenes::GuiEnvironment
