#pragma once
// The table's announcement view: the one object through which every outcome of the rules
// engine reaches the match screen. For each timed announcement it logs, raises the matching
// event on the main loop (the presenter and the other listeners react for the same seconds)
// and plays the phase's presentation scaled to last exactly the announced seconds; the
// operation completes when the presentation has ended. It is both the rules engine's bus and
// the events the table's listeners subscribe to.
//
// Everything runs on the main loop, so the two reaction-statistics queues need no lock: an
// enqueue drains at once, and a listener that announces again is heard after the listener
// before it, in arrival order.

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "contracts/rooms/IConnectionEvent.hpp"
#include "platform/di/SignalBus.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "rules/agents/IGameLogger.hpp"
#include "rules/agents/announcement/IGameAnnouncement.hpp"
#include "table/announcement/PhasePresentations.hpp"
#include "table/overlay/PlayerTokenView.hpp"

namespace Scenes::Environment {

using GameLogic::CtsPtr;
using GameLogic::Task;
using Network::Game::Room::Commands::DataModel::Participant;
using Platform::Scene::ComponentRef;
using Platform::Scene::Node;
using Platform::Scene::NodeRef;

class GameViewAnnouncement : public Platform::Scene::Component,
                             public Platform::Scene::IInjectable,
                             public GameLogic::Announcement::IGameAnnouncementBus,
                             public GameLogic::Announcement::GameAnnouncementEvents {
public:
    using Stats = GameLogic::Announcement::Stats;

    // Shortest time an announcement is played for: below it a presentation jumps to its end
    // (a resumed match can hand the current phase no time at all).
    static constexpr float kMinimumSeconds = 1e-4f;

    // The injected initialisation. `connectionEvent` is the room's (none on a table without
    // one); `presentations` none gives the plain ones.
    void Init(std::vector<Participant> participants, Participant localParticipant,
              GameLogic::Agents::IGameLoggerPtr logger,
              std::shared_ptr<Scenes::GameRoom::IConnectionEvent> connectionEvent,
              std::shared_ptr<Platform::DI::SignalBus> signalBus,
              std::shared_ptr<IPhasePresentations> presentations);
    // The same from the table's context (a subclass with more services adds its own and calls
    // this one).
    void Inject(Platform::DI::Context& container) override;

    // The rules engine's operations.
    Task<> AnnounceStartGame(const GameLogic::DataModel::GameData& gameData,
                             int32_t turnHolderIndex, GameLogic::Announcement::StartMode startMode,
                             float seconds, CtsPtr ct) override;
    Task<> AnnounceMainAction(GameLogic::DataModel::MainActionResultPtr mainActionResult,
                              float seconds, CtsPtr ct) override;
    void AnnounceMainActionChallengeStats(const Stats& challengeStats) override;
    Task<> AnnounceMainActionChallenged(GameLogic::GameActions::ChallengePtr challenge,
                                        float seconds, CtsPtr ct) override;
    Task<> AnnounceMainActionChallengeResult(GameLogic::GameActions::ChallengeResultPtr challenge,
                                             float seconds, CtsPtr ct) override;
    Task<> AnnounceCounterAction(GameLogic::GameActions::CounterActions::CounterActionPtr counter,
                                 float seconds, CtsPtr ct) override;
    void AnnounceNewMainActionTargets(const std::vector<int32_t>& newTargetIndexes) override;
    void AnnounceCounterActionChallengeStats(const Stats& challengeStats) override;
    Task<> AnnounceCounterActionChallenged(GameLogic::GameActions::ChallengePtr challenge,
                                           float seconds, CtsPtr ct) override;
    Task<>
    AnnounceCounterActionChallengeResult(GameLogic::GameActions::ChallengeResultPtr challenge,
                                         float seconds, CtsPtr ct) override;
    Task<> AnnounceTurnResult(GameLogic::DataModel::TurnResultPtr turnResult, float seconds,
                              CtsPtr ct) override;
    Task<> AnnounceTurnChanged(int32_t playerIndex, float seconds, CtsPtr ct) override;
    Task<> AnnounceEndGame(const GameLogic::DataModel::PlayerData& winnerPlayer, float seconds,
                           CtsPtr ct) override;
    Task<> AnnouncementSync(CtsPtr getTurnOperationToken) override;

    // Clears the overlay between turns: the turn's context is forgotten, statistics still
    // queued are dropped, and every overlay object made since the last clean is destroyed at
    // once (pooled card views in them go back to their pool first).
    void Clean();
    void OnPlayerTokenSelected(const PlayerTokenSelected& selected);
    void Disconnected();
    void Reconnected();

    // The view as the rules engine's bus (shares the component's lifetime).
    GameLogic::Announcement::IGameAnnouncementBusPtr AsBus();
    // The participant of a seat; an InvalidOperation when there is none.
    const Participant& ParticipantOf(int32_t seatIndex) const;
    const Participant& LocalParticipant() const { return _localParticipant; }
    // Records an overlay object for the next clean.
    void AddWtfState(Node& state) { _wtfStates.emplace_back(state); }
    size_t WtfStateCount() const;

    // Template references (the anchors the presentations start and end at).
    NodeRef _mainActionWtfStateParent;
    NodeRef _connectingNarrator;
    NodeRef _narration;
    NodeRef _upHiddenContainer, _leftHiddenContainer, _rightHiddenContainer, _leftContainer,
        _rightContainer, _untargetableLeftContainer, _untargetableMiddleContainer,
        _untargetableRightContainer;
    // The turn's context, set by the presentations.
    GameLogic::GameActions::MainActions::MainActionPtr _mainAction;
    GameLogic::GameActions::CounterActions::CounterActionPtr _counterAction;
    ComponentRef<PlayerTokenView> _transferredTargetPlayerToken;

    void Start() override;
    void LateUpdate(const Platform::Scene::FrameInfo& frame) override;
    void OnDestroy() override;

private:
    // The screen's width changed from `before` to `after`: the states' pieces waiting beyond a
    // side of the screen stay beyond it, as far from it as before (the states' box keeps the
    // middle, so what stands on the screen follows it by itself).
    void KeepParkedPiecesBeyondTheSides(float before, float after);
    // Plays `sequence` scaled to `seconds`; a cancellation while it plays kills it where it
    // stands and ends normally, one already requested ends as cancelled.
    static Task<> Play(SequencePtr sequence, float seconds, CtsPtr ct);
    // The two statistics queues: drained in arrival order; a listener that fails is logged
    // and the rest still hear.
    void Drain(std::deque<Stats>& queue, bool& draining,
               GameLogic::Announcement::UpdateChallengeStatsDelegate& event);
    IPhasePresentations& Presentations();
    std::shared_ptr<GameViewAnnouncement> Self();

    std::vector<Participant> _participants;
    Participant _localParticipant;
    GameLogic::Agents::IGameLoggerPtr _logger;
    std::shared_ptr<Scenes::GameRoom::IConnectionEvent> _connectionEvent;
    std::shared_ptr<Platform::DI::SignalBus> _signalBus;
    std::shared_ptr<IPhasePresentations> _presentations;
    std::deque<Stats> _mainActionChallengeStatsEventList;
    std::deque<Stats> _counteractionChallengeStatsEventList;
    bool _drainingMain = false;
    bool _drainingCounter = false;
    std::vector<NodeRef> _wtfStates;
    Platform::DI::SignalSubscription _tokenSubscription;
    uint64_t _reconnectedListener = 0;
    uint64_t _disconnectedListener = 0;
    float _shownWidth = 0;
};

// The view's object: stretched over the table, with its anchors, the states' parent, the
// narration line and the "Connecting" line (inactive).
// `addView` adds the view component (a subclass of the tutorial's); none adds the plain view.
Platform::Scene::Template
MakeGameViewAnnouncementTemplate(std::function<GameViewAnnouncement&(Node&)> addView = {});

} // namespace Scenes::Environment
