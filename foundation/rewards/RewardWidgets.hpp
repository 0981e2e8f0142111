#pragma once
// Animated widgets that other screens place and drive: the counting and glowing reward view,
// the wiggle path, the open-and-close text bubble, and layout decorators on an ellipse and by
// height. The coin flight is in CoinCollector.hpp, the plain reward label in RewardView.hpp.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/rewards/RewardView.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace Foundation::Rewards {

// The trophy counter of the end panels: counts an amount up in the current language's digits
// and makes its icon glow. It shows its own amount label, not the base view's.
class AnimatedRewardView final : public RewardView {
public:
    int32_t CurrentAmount = 0;
    RewardType _rewardType2 = RewardType::Trophy;
    Platform::Scene::ComponentRef<Platform::UI::Image> _rewardIconImage2;
    Platform::Scene::ComponentRef<Platform::UI::Text> _rewardAmountText2;
    Platform::Scene::ComponentRef<Platform::UI::Image> iconGlowImage;
    // Played by the owner.
    Platform::Scene::ComponentRef<Platform::Particles::ParticleSystem> trophyBlast;
    Platform::Scene::NodeRef iconTransform;
    std::vector<Platform::Scene::NodeRef> particles;

    void Start() override;
    Platform::Scene::Node* GetIconTransform() const { return iconTransform.Get(); }
    Platform::UI::Image* GetGlowImage() const { return iconGlowImage.Get(); }
    // Stops a running count; counts from CurrentAmount by `value` over 1 s.
    std::shared_ptr<Platform::Tween::Sequence> DoNumberSequence(int32_t value);
    // The glow swells to 5 and fades over 2 s while the icon dips and pops back.
    std::shared_ptr<Platform::Tween::Sequence> DoGlowSequence();
    void ShowFX(size_t index);

protected:
    // The second text: the animated view shows its amount there.
    Platform::UI::Text* AmountText() const override { return _rewardAmountText2.Get(); }

private:
    std::shared_ptr<Platform::Tween::Sequence> _sequence;
    std::shared_ptr<Platform::Tween::Sequence> _glowSequence;
};

// Wiggles its object along a short zigzag about where it stands, 0.4 s a pass, for ever.
class TrailPath final : public Platform::Scene::Component {
public:
    void Start() override;
    void OnDestroy() override;

private:
    Platform::Tween::TweenPtr _tween;
};

class BubbleButton final : public Platform::Scene::Component {
public:
    Platform::Scene::NodeRef bubble;
    Platform::Scene::ComponentRef<Platform::UI::Text> _text;
    float _openedSizeHeight = 120;

    void Show(const std::string& text, std::function<void()> clickAction, float duration);
    bool TryHide(float duration);
    bool IsOpen() const { return _isOpen; }
    void Click() const {
        if (_clickAction) _clickAction();
    }

private:
    std::function<void()> _clickAction;
    bool _isOpen = true;
    Platform::Tween::TweenPtr _scaleSequence;
};

class ITransformDecorator {
public:
    virtual ~ITransformDecorator() = default;
    virtual void Decorate(const std::vector<Platform::Scene::Node*>& transforms) = 0;
};

class CircleDecorator final : public ITransformDecorator {
public:
    Platform::Scene::NodeRef _basement;
    float _startDegree = 270;
    bool _magnetFirstTransformAtStartDegree = false;
    float _xRadius = 100, _yRadius = 100;
    void Decorate(const std::vector<Platform::Scene::Node*>& transforms) override;
};

class PerspectiveDecorator final : public ITransformDecorator {
public:
    Platform::Scene::NodeRef _basement;
    float _basementScale = 1, _distanceScaleFactor = 0;
    void Decorate(const std::vector<Platform::Scene::Node*>& transforms) override;
};

class TransformDecorator final : public Platform::Scene::Component, public ITransformDecorator {
public:
    std::vector<std::shared_ptr<ITransformDecorator>> _transformDecorators;
    void Decorate(const std::vector<Platform::Scene::Node*>& transforms) override;
    void DecorateChildren();
};

} // namespace Foundation::Rewards
