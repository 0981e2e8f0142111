#pragma once
// The pointing hand: one hand view for the run, moved to whatever the tutorial points at (the
// table's scripted controls and cards four seconds after they are raised, the menu's first play
// button after the tutorial). A new show cancels a pending one, so only the last request
// places the hand.

#include <memory>

#include "contracts/tutorial/ITutorialHandManager.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/async/Task.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Image.hpp"

namespace Tutorial {

// The hand fades in, then taps: it presses down onto its target and lifts, a ring spreads
// from the fingertip, and it holds still before the next tap.
class TutorialHand final : public Platform::Scene::Component {
public:
    static constexpr const char* POINTING_ANIMATION = "HandMidDialAnimation";
    static constexpr const char* IDLE_ANIMATION = "HandIdleAnimation";
    // Half the portrait design width: a hand right of it is mirrored.
    static constexpr float HalfScreenWidth = 540;
    // The tap: down onto the target, then back up to where the hand hovers.
    static constexpr float PressSeconds = 0.2f;
    static constexpr float LiftSeconds = 0.25f;
    static constexpr float HoverHeight = 26;
    static constexpr float PressedScale = 0.9f;

    // The drawn hand (moved by the tap) and the ring at the fingertip.
    Platform::Scene::ComponentRef<Platform::UI::Image> _image;
    Platform::Scene::ComponentRef<Platform::UI::Image> _ripple;
    float _holdAnimationTime = 2;
    float _animationStartDelay = 1;

    void PointAtPosition(Platform::Render::Vector2 position, Platform::Render::Vector2 offset);
    void SetIsStarted(bool state) { _isStarted = state; }
    bool IsStarted() const { return _isStarted; }
    bool Mirrored() const { return _mirrored; }
    // The name of the animation the hand plays now (the tap or the rest pose).
    const char* CurrentAnimation() const { return _currentAnimation; }
    void PlayAnimationSequence();
    void StopAnimation();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Platform::Tween::SequencePtr Gesture();
    bool _isStarted = false;
    bool _mirrored = false;
    const char* _currentAnimation = IDLE_ANIMATION;
    Platform::Tween::SequencePtr _animationSequence;
    Platform::Tween::SequencePtr _startSequence;
};

// The hand's picture, drawn once: a pointing hand with its index finger up, the other fingers
// curled, the thumb across the palm and a cuff.
std::shared_ptr<Platform::Render::Sprite> PointingHandSprite();

class TutorialHandManager final : public ITutorialHandManager {
public:
    ~TutorialHandManager() override;
    void ShowHand(Platform::Scene::NodeRef target, Platform::Render::Vector2 offset,
                  int startDelayInMilliseconds) override;
    void HideHand() override;
    // The hand view, when it exists and is shown.
    TutorialHand* ShownHand() const;

    static Platform::Scene::Template MakeHandTemplate();

private:
    Platform::Async::Task<void> Place(Platform::Scene::NodeRef target,
                                      Platform::Render::Vector2 offset, int delayMs,
                                      Platform::Async::CancellationToken token);

    Platform::Scene::ComponentRef<TutorialHand> _instantiatedHand;
    std::shared_ptr<Platform::Async::CancellationTokenSource> _cancellationTokenSource =
        std::make_shared<Platform::Async::CancellationTokenSource>();
};

} // namespace Tutorial
