#pragma once
// The centre overlay's stage: the claim of the main action, its block badge and tick, the arrow
// between the tokens and the background that grows behind a challenge.

#include "rules/gameactions/MainActions.hpp"
#include "table/overlay/MainActionStateParts.hpp"

namespace Scenes::Environment {

class MainActionClaimStage : public virtual MainActionStateParts {
public:
    SequencePtr ShowCenterPartsForTargetableAction(
        const GameLogic::GameActions::MainActions::MainAction& action);
    SequencePtr AnimateShowingCenterPartsAfterCreatingTargetableAction();
    SequencePtr ShowCenterPartsForUntargetableAction(
        const GameLogic::GameActions::MainActions::MainAction& action, Vector2 claimInitialPosition,
        float middleXPosition);
    SequencePtr AnimateShowingCenterPartsAfterCreatingUntargetableAction(float middleXPosition);
    SequencePtr AnimateShowingClaimContainer(float duration);
    void SetClaimContainerPosition(Vector2 targetPosition);
    void HideArrowPanel();
    SequencePtr PlayShowCenterPartsSequenceAfterChallengeTargetableAction();
    SequencePtr PlayShowCenterPartsSequenceAfterChallengeUntargetableAction(float middleXPosition);
    // 0.45 s: the stage empties for a challenge; the arrow flies off to the right, swelling.
    SequencePtr AnimateHidingObjects(Vector2 leftHidePosition, Vector2 rightHidePosition);
    SequencePtr ScaleUpBackground(float duration);
    SequencePtr ScaleDownBackground(float duration);
    SequencePtr FitBackgroundSizeToParent(Node& parent, float duration,
                                          std::function<void()> onComplete);
    SequencePtr ShowBlockBadge(int32_t playerIndex, float duration);
    SequencePtr DissolveClaim(float duration);
    void TryHidingClaimTick();
    void TryHidingBlockBadge();
    ActionClaimView* ClaimView() const { return _actionClaimView.Get(); }

protected:
    void KillStageSequences();

    NodeRef _backgroundRectTransform;

private:
    SequencePtr _showCenterPartsSequence;
    SequencePtr _hideSequence;
    SequencePtr _resizingSequence;
};

} // namespace Scenes::Environment
