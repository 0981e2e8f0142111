/*
 * Drives two token views, one for the turn holder and one for the target, by passing names,
 * avatars, positions and indicators on to them. The moves hand back a tween or sequence, so the
 * caller decides what follows. The target view is not fixed:
 * MoveTargetPlayerTokenViewAndChangeParent swaps in a button from elsewhere, and the other target
 * methods then act on that button.
 */
#include "table/overlay/MainActionTokens.hpp"

#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/Canvas.hpp"

namespace Scenes::Environment {

using namespace Platform;
using Platform::Tween::Sequence;

void MainActionTokens::ShowPlayerTokenView(const Participant& participant) {
    _playerTokenView->SetUsernameText(participant.Username);
    _playerTokenView->SetAvatar(Avatar(participant.AvatarId));
    _playerTokenView->SetActiveTurnIndicator(true);
}

TweenPtr MainActionTokens::MovePlayerTokenView(Vector2 targetPosition, float duration) {
    return _playerTokenView->MovePlayerTokenView(targetPosition, duration);
}

void MainActionTokens::SetupTargetPlayerToken(const Participant& participant) {
    _targetPlayerTokenView->SetUsernameText(participant.Username);
    _targetPlayerTokenView->SetAvatar(Avatar(participant.AvatarId));
    _targetPlayerTokenView->SetActiveTargetIndicator(true);
}

void MainActionTokens::SetTargetPlayerAsTarget(bool target) {
    _targetPlayerTokenView->SetActiveTargetIndicator(target);
}

TweenPtr MainActionTokens::MoveTargetPlayerTokenView(Vector2 targetPosition, float duration) {
    return _targetPlayerTokenView->MovePlayerTokenView(targetPosition, duration);
}

void MainActionTokens::SetTargetPlayerTokenViewPosition(Vector2 targetPosition) {
    _targetPlayerTokenView->SetPosition(targetPosition);
}

SequencePtr MainActionTokens::MoveTargetPlayerTokenViewAndChangeParent(PlayerTokenView& playerToken,
                                                                       Vector2 targetPosition) {
    Node& state = Self().GetNode();
    Node* canvas = nullptr;
    // The flight needs a parent that spans the screen: the nearest sorting canvas, or the topmost
    // ancestor if there is none.
    if (auto* sorting = UI::Canvas::NearestSorting(state)) canvas = &sorting->GetNode();
    if (!canvas) {
        canvas = &state;
        while (canvas->Parent())
            canvas = canvas->Parent();
    }
    // The button becomes the target token before it flies, so OnDestroy can find and destroy it
    // while it still hangs under the canvas.
    _targetPlayerTokenView = ComponentRef<PlayerTokenView>(playerToken);
    Node& button = playerToken.GetNode();
    _targetPlayerTokenTransform = NodeRef(button);
    button.SetParent(canvas);
    button.SetAsLastSibling();
    auto sequence = Sequence::Create();
    sequence->Append(Tween::DOMove(button, targetPosition, 1));
    // The resize runs beside the move and ends halfway through it; the callback below waits for
    // the full second.
    sequence->Join(
        Tween::DOSizeDelta(button, _playerTokenView->GetRectTransform().SizeDelta(), 0.5f));
    // Node references instead of plain ones: either node may be destroyed during the flight, and
    // the callback then does nothing.
    NodeRef buttonRef(button), stateRef(state);
    sequence->AppendCallback([buttonRef, stateRef] {
        if (auto* b = buttonRef.Get())
            if (auto* s = stateRef.Get()) b->SetParent(s);
    });
    return sequence;
}

} // namespace Scenes::Environment
