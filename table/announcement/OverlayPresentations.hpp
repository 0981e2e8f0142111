#pragma once
// The centre overlay's presentation of each phase: built from the main action and challenge
// states, the turn banner and fixed pauses at the announcement view's anchors, then paced by
// the view to the announcement's seconds. The main action state lives for one turn (the view's
// clean destroys it); a second challenge in a turn reuses the challenge state.

#include <memory>

#include "platform/di/Context.hpp"
#include "table/announcement/BombPresentation.hpp"
#include "table/announcement/PhasePresentations.hpp"
#include "table/overlay/ChallengingWtfState.hpp"
#include "table/overlay/MainActionWtfState.hpp"

namespace Scenes::Environment {

class OverlayPresentations final : public IPhasePresentations {
public:
    // The factories come from `container` when first needed.
    explicit OverlayPresentations(Platform::DI::Context& container) : _container(container) {}

    // In Plus rooms the bomb listens to the view too.
    void Attach(GameViewAnnouncement& view) override;
    SequencePtr ShowPickingMainActionPhase(int32_t playerIndex) override;
    SequencePtr ShowPickedMainActionPhase(
        const GameLogic::GameActions::MainActions::MainActionPtr& action) override;
    SequencePtr
    ShowMainActionChallengedPhase(const GameLogic::GameActions::ChallengePtr& challenge) override;
    SequencePtr ShowMainActionChallengeResultPhase(
        const GameLogic::GameActions::ChallengeResultPtr& challenge) override;
    SequencePtr ShowPickedCounterActionPhase(
        const GameLogic::GameActions::CounterActions::CounterActionPtr& counterAction) override;
    SequencePtr ShowCounterActionChallengedPhase(
        const GameLogic::GameActions::ChallengePtr& challenge) override;
    SequencePtr ShowCounterActionChallengeResultPhase(
        const GameLogic::GameActions::ChallengeResultPtr& challenge) override;
    SequencePtr ShowOutcome(const GameLogic::DataModel::TurnResultPtr& turnResult) override;
    void AnnounceNewMainActionTargets(const std::vector<int32_t>& newTargetIndexes) override;
    void Clean() override;

    MainActionWtfState* MainState() const { return _mainActionWtfState.Get(); }
    ChallengingWtfState* ChallengeState() const { return _challengingWtfState.Get(); }
    TurnAnnouncer* Banner() const { return _turnAnnouncer.Get(); }
    BombPresentation* Bomb() const { return _bomb.get(); }

private:
    SequencePtr ShowMainActionResultBadge(const GameLogic::DataModel::TurnResult& turnResult);
    SequencePtr TakeTargetPlayerTokenToMainActionWtfState();
    MainActionWtfState& State() const;
    // The turn's context; an InvalidOperation when the phase came before it.
    const GameLogic::GameActions::MainActions::MainActionPtr& TurnAction() const;
    const GameLogic::GameActions::CounterActions::CounterActionPtr& TurnCounterAction() const;
    TurnAnnouncer& Announcer();
    ChallengingWtfState& NewChallengeState();
    // A result's challenge state: the bluff set and the lost card made above its loser.
    ChallengingWtfState&
    ChallengeStateForResult(const GameLogic::GameActions::ChallengeResult& challenge) const;
    // The winner and the lost card shown and held 1.5 s, then the state leaves on the sides.
    void AppendResultReveal(Platform::Tween::Sequence& sequence,
                            ChallengingWtfState& challengeState) const;
    // The main action state comes back after a challenge, the actor over `actorMove` s.
    void AppendMainStateReturn(Platform::Tween::Sequence& sequence, float actorMove);
    Vector2 At(const NodeRef& anchor) const;

    Platform::DI::Context& _container;
    GameViewAnnouncement* _view = nullptr;
    ComponentRef<MainActionWtfState> _mainActionWtfState;
    ComponentRef<ChallengingWtfState> _challengingWtfState;
    ComponentRef<TurnAnnouncer> _turnAnnouncer;
    std::shared_ptr<BombPresentation> _bomb;
};

// The overlay's bindings in the table's context: the states', claims', outcome panel's and
// bomb's templates and factories, and the presentations (each kept when already bound).
void InstallCentreOverlay(Platform::DI::Context& context);

} // namespace Scenes::Environment
