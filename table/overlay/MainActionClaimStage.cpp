/*
 * Runs the centre stage of a main action: it creates the claim's view, shows it together with the
 * arrow, clears both away, and grows or shrinks the background. The claim view made by the two
 * "ShowCenterParts" methods is the state the others lean on: showing, dissolving or badging a
 * claim throws without one, while moving it or hiding its tick and badge does nothing. The show,
 * hide and resize sequences are kept in members, so that a later run can stop an earlier one and
 * KillStageSequences can stop them all.
 */
#include "table/overlay/MainActionClaimStage.hpp"

#include "platform/tween/Shortcuts.hpp"
#include "rules/Errors.hpp"

namespace Scenes::Environment {

using namespace Platform;
using Platform::Tween::Sequence;
using namespace GameLogic::GameActions;

SequencePtr
MainActionClaimStage::ShowCenterPartsForTargetableAction(const MainActions::MainAction& action) {
    // The view is stored before the animation is built, because AnimateShowingClaimContainer
    // throws while there is no claim.
    _actionClaimView =
        ComponentRef<ActionClaimView>(_factory->Create(action.MainActionType(), *_claimContainer));
    return AnimateShowingCenterPartsAfterCreatingTargetableAction();
}

SequencePtr MainActionClaimStage::AnimateShowingCenterPartsAfterCreatingTargetableAction() {
    return ShowClaimAndArrow(
        _showCenterPartsSequence, [this] { return AnimateShowingClaimContainer(1); },
        [&] { return _arrowPanel->AnimateShowingAfterCreatingTargetableAction(); },
        ArrowTiming::AfterClaim);
}

SequencePtr MainActionClaimStage::ShowCenterPartsForUntargetableAction(
    const MainActions::MainAction& action, Vector2 claimInitialPosition, float middleXPosition) {
    _actionClaimView =
        ComponentRef<ActionClaimView>(_factory->Create(action.MainActionType(), *_claimContainer));
    // The start position has to reach the view before the showing animation is built from it.
    _actionClaimView->SaveNewInitialPosition(claimInitialPosition);
    return AnimateShowingCenterPartsAfterCreatingUntargetableAction(middleXPosition);
}

SequencePtr MainActionClaimStage::AnimateShowingCenterPartsAfterCreatingUntargetableAction(
    float middleXPosition) {
    // The arrow's lambda holds middleXPosition by reference, so it may run only before this method
    // returns, never from a later callback.
    return ShowClaimAndArrow(
        _showCenterPartsSequence, [this] { return AnimateShowingClaimContainer(1); },
        [&] { return _arrowPanel->AnimateShowingAfterCreatingUntargetableAction(middleXPosition); },
        ArrowTiming::AfterClaim);
}

SequencePtr MainActionClaimStage::AnimateShowingClaimContainer(float duration) {
    auto* claim = _actionClaimView.Get();
    if (!claim) throw GameLogic::InvalidOperation("The turn has no claim yet.");
    // The claim turns active as soon as this method is called, not when the returned sequence
    // plays.
    claim->SetActive(true);
    return claim->AnimateShowing(duration);
}

void MainActionClaimStage::SetClaimContainerPosition(Vector2 targetPosition) {
    if (auto* claim = _actionClaimView.Get()) claim->SetPosition(targetPosition);
}

void MainActionClaimStage::HideArrowPanel() { _arrowPanel->Hide(); }

SequencePtr MainActionClaimStage::PlayShowCenterPartsSequenceAfterChallengeTargetableAction() {
    return ShowClaimAndArrow(
        _showCenterPartsSequence, [this] { return AnimateShowingClaimContainer(1); },
        [&] { return _arrowPanel->AnimateShowingAfterChallengeTargetableAction(); },
        ArrowTiming::WithClaim);
}

SequencePtr MainActionClaimStage::PlayShowCenterPartsSequenceAfterChallengeUntargetableAction(
    float middleXPosition) {
    return ShowClaimAndArrow(
        _showCenterPartsSequence, [this] { return AnimateShowingClaimContainer(1); },
        [&] {
            return _arrowPanel->AnimateShowingAfterChallengeUntargetableAction(middleXPosition);
        },
        ArrowTiming::WithClaim);
}

// Everything starts together: claim, tokens and links take 0.25 s, the arrow 0.45 s, so the
// closing callback comes at 0.45 s.
SequencePtr MainActionClaimStage::AnimateHidingObjects(Vector2 leftHidePosition,
                                                       Vector2 rightHidePosition) {
    // A second call stops the first, so two runs never pull the same nodes; a caller still holding
    // the earlier sequence holds a killed one.
    if (_hideSequence) _hideSequence->Kill();
    _hideSequence = Sequence::Create();
    if (auto* claim = _actionClaimView.Get())
        _hideSequence->Append(claim->AnimateMoving(leftHidePosition, 0.25f));
    _hideSequence->Join(_playerTokenView->MovePlayerTokenView(leftHidePosition, 0.25f));
    _hideSequence->Join(_targetPlayerTokenView->MovePlayerTokenView(rightHidePosition, 0.25f));
    _hideSequence->Join(_arrowPanel->AnimateMovingTail(leftHidePosition.x, 0.45f));
    _hideSequence->Join(_arrowPanel->AnimateMovingAndScalingHead(rightHidePosition.x, 3.6f, 0.45f));
    // Goes over every link, used or not, and skips those whose node is gone.
    for (auto& ref : _tokenArrowPacks)
        if (auto* pack = ref.Get())
            _hideSequence->Join(pack->MoveToWorldXPos(rightHidePosition.x, 0.25f));
    // Tick and badge go only after the moves end; the guard drops the call if the state is gone by
    // then.
    _hideSequence->AppendCallback(WhileThere([this] {
        TryHidingClaimTick();
        TryHidingBlockBadge();
    }));
    return _hideSequence;
}

// With a duration of 0.5 the fade ends at 0.25 s and the resize at 0.5 s, so the background is
// opaque well before it is full size.
SequencePtr MainActionClaimStage::ScaleUpBackground(float duration) {
    auto& background = *_backgroundImage;
    // The callback runs later, when the node may be gone, so it holds a reference that it checks
    // instead of the node itself.
    NodeRef ref(background.GetNode());
    auto sequence = Sequence::Create();
    sequence->AppendCallback([ref] {
        if (auto* b = ref.Get()) b->SetActive(true);
    });
    sequence->Append(Tween::DOFade(background, 1, duration * 0.5f));
    sequence->Join(FitBackgroundSizeToParent(*_bigBackgroundImageContainer, duration, {}));
    return sequence;
}

SequencePtr MainActionClaimStage::ScaleDownBackground(float duration) {
    auto& background = *_backgroundImage;
    NodeRef ref(background.GetNode());
    auto sequence = Sequence::Create();
    sequence->Append(Tween::DOFade(background, 0, duration));
    sequence->Join(FitBackgroundSizeToParent(*_smallBackgroundImageContainer, duration, {}));
    // Switched off only after fade and resize have both ended; any sooner would cut the fade
    // short.
    sequence->AppendCallback([ref] {
        if (auto* b = ref.Get()) b->SetActive(false);
    });
    return sequence;
}

SequencePtr MainActionClaimStage::FitBackgroundSizeToParent(Node& parent, float duration,
                                                            std::function<void()> onComplete) {
    // One resize at a time: growing and shrinking share this member, and two at once would fight
    // over the same position and size.
    if (_resizingSequence) _resizingSequence->Kill();
    Node& background = *_backgroundRectTransform;
    NodeRef backgroundRef(background), parentRef(parent);
    _resizingSequence = Sequence::Create();
    // The parent changes when the sequence plays, not when it is built, and before the tweens,
    // whose zero targets are relative to the new parent.
    _resizingSequence->AppendCallback([backgroundRef, parentRef] {
        if (auto* b = backgroundRef.Get())
            if (auto* p = parentRef.Get()) b->SetParent(p);
    });
    _resizingSequence->Append(Tween::DOLocalMove(background, {0, 0}, duration));
    // For a rect whose anchors span its parent, a size delta of zero means exactly the parent's
    // size.
    _resizingSequence->Join(Tween::DOSizeDelta(background, {0, 0}, duration));
    if (onComplete) _resizingSequence->OnComplete(std::move(onComplete));
    return _resizingSequence;
}

SequencePtr MainActionClaimStage::ShowBlockBadge(int32_t playerIndex, float duration) {
    const auto player = _gameManagerMediator->GetIZelkPlayer(playerIndex);
    auto* claim = _actionClaimView.Get();
    if (!claim) throw GameLogic::InvalidOperation("The turn has no claim yet.");
    return claim->AnimateShowingBlock(player->Name(), duration);
}

SequencePtr MainActionClaimStage::DissolveClaim(float duration) {
    auto* claim = _actionClaimView.Get();
    if (!claim) throw GameLogic::InvalidOperation("The turn has no claim yet.");
    return claim->AnimateDissolving(duration);
}

// Without a claim this does nothing, so the end of AnimateHidingObjects can call it in either
// case.
void MainActionClaimStage::TryHidingClaimTick() {
    if (auto* claim = _actionClaimView.Get()) claim->TryHidingTick();
}

void MainActionClaimStage::TryHidingBlockBadge() {
    if (auto* claim = _actionClaimView.Get()) claim->TryHidingBlock();
}

void MainActionClaimStage::KillStageSequences() {
    // The pointers stay set after the kill; the list holds their addresses, so the members
    // themselves are tested.
    for (auto* sequence : {&_showCenterPartsSequence, &_hideSequence, &_resizingSequence})
        if (*sequence) (*sequence)->Kill();
}

} // namespace Scenes::Environment
