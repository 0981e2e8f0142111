#pragma once
// What the announcement view plays for each phase: a sequence built from the centre overlay's
// animations and fixed pauses, which the view then scales to last the announcement's seconds.
// The centre overlay brings its own presentations (bound as IPhasePresentations); until then
// PlainPresentations keeps each phase's pauses and names the turn holder in the middle of the
// table.

#include <memory>
#include <vector>

#include "platform/tween/Sequence.hpp"
#include "rules/datamodel/turn/TurnRecords.hpp"

namespace Scenes::Environment {

using Platform::Tween::SequencePtr;

class GameViewAnnouncement;

class IPhasePresentations {
public:
    virtual ~IPhasePresentations() = default;
    // The view the presentations belong to (its anchors, states, participants and turn
    // context), given once when the view is initialised.
    virtual void Attach(GameViewAnnouncement& view) = 0;
    // Each returns the phase's sequence, or none (or an empty one) when there is nothing to
    // show: the announcement then ends at once.
    virtual SequencePtr ShowPickingMainActionPhase(int32_t playerIndex) = 0;
    virtual SequencePtr
    ShowPickedMainActionPhase(const GameLogic::GameActions::MainActions::MainActionPtr& action) = 0;
    virtual SequencePtr
    ShowMainActionChallengedPhase(const GameLogic::GameActions::ChallengePtr& challenge) = 0;
    virtual SequencePtr ShowMainActionChallengeResultPhase(
        const GameLogic::GameActions::ChallengeResultPtr& challenge) = 0;
    virtual SequencePtr ShowPickedCounterActionPhase(
        const GameLogic::GameActions::CounterActions::CounterActionPtr& counterAction) = 0;
    virtual SequencePtr
    ShowCounterActionChallengedPhase(const GameLogic::GameActions::ChallengePtr& challenge) = 0;
    virtual SequencePtr ShowCounterActionChallengeResultPhase(
        const GameLogic::GameActions::ChallengeResultPtr& challenge) = 0;
    virtual SequencePtr ShowOutcome(const GameLogic::DataModel::TurnResultPtr& turnResult) = 0;
    // The bomb's chain rebuilt at once during a resynchronisation.
    virtual void AnnounceNewMainActionTargets(const std::vector<int32_t>& newTargetIndexes) = 0;
    // The view's clean between turns: forget the turn's context.
    virtual void Clean() = 0;
};

class PlainPresentations final : public IPhasePresentations {
public:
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
    void AnnounceNewMainActionTargets(const std::vector<int32_t>&) override {}
    void Clean() override {}

private:
    GameViewAnnouncement* _view = nullptr;
};

} // namespace Scenes::Environment
