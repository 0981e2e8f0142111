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
#include "platform/ui/Image.hpp"

namespace Tutorial {

class TutorialHand final : public Platform::Scene::Component {
public:
    static constexpr const char* POINTING_ANIMATION = "HandMidDialAnimation";
    static constexpr const char* IDLE_ANIMATION = "HandIdleAnimation";
    // Half the portrait design width: a hand right of it is mirrored.
    static constexpr float HalfScreenWidth = 540;

    Platform::Scene::ComponentRef<Platform::UI::Image> _image;
    float _holdAnimationTime = 2;
    float _animationStartDelay = 1;

    void PointAtPosition(Platform::Render::Vector2 position, Platform::Render::Vector2 offset);
    void SetIsStarted(bool state) { _isStarted = state; }
    bool IsStarted() const { return _isStarted; }
    bool Mirrored() const { return _mirrored; }
    void PlayAnimationSequence();
    void StopAnimation();

    void OnEnable() override;
    void OnDisable() override;
    void Update(const Platform::Async::FrameInfo& frame) override;

private:
    bool _isStarted = false;
    bool _playing = false;
    bool _mirrored = false;
    double _clock = 0;
};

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
