#pragma once
// The turn holder's token and the target's token in the centre overlay.

#include "table/overlay/MainActionStateParts.hpp"

namespace Scenes::Environment {

class MainActionTokens : public virtual MainActionStateParts {
public:
    void ShowPlayerTokenView(const Participant& participant);
    PlayerTokenView& GetPlayerTokenView() { return *_playerTokenView; }
    TweenPtr MovePlayerTokenView(Vector2 targetPosition, float duration);
    void SetupTargetPlayerToken(const Participant& participant);
    void SetTargetPlayerAsTarget(bool target);
    TweenPtr MoveTargetPlayerTokenView(Vector2 targetPosition, float duration);
    void SetTargetPlayerTokenViewPosition(Vector2 targetPosition);
    // 1 s: the local player's target button flies in, takes the tokens' size and becomes the
    // target token.
    SequencePtr MoveTargetPlayerTokenViewAndChangeParent(PlayerTokenView& playerToken,
                                                         Vector2 targetPosition);
    PlayerTokenView* TargetPlayerTokenView() const { return _targetPlayerTokenView.Get(); }
};

} // namespace Scenes::Environment
