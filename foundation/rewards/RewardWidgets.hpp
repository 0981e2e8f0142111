#pragma once
// Animated widgets that other screens place and drive: the counting reward view, the coin
// collector's flight, the open-and-close text bubble, and layout decorators on an ellipse and
// by height.

#include <functional>
#include <memory>
#include <vector>

#include "platform/particles/ParticleSystem.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"

namespace Foundation::Rewards {

// Counts an amount up in the current language's digits.
class AnimatedRewardView final : public Platform::Scene::Component {
public:
    int32_t CurrentAmount = 0;
    Platform::Scene::ComponentRef<Platform::UI::Text> _rewardAmountText2;
    std::vector<Platform::Scene::NodeRef> particles;

    void Start() override;
    void SetAmount(int32_t amount);
    // Stops a running count; counts from CurrentAmount by `value` over 1 s.
    std::shared_ptr<Platform::Tween::Sequence> DoNumberSequence(int32_t value);
    void ShowFX(size_t index);

private:
    std::shared_ptr<Platform::Tween::Sequence> _sequence;
};

// Coins or gems flying from a point to the collector: at most 20 particles, then the hit
// volleys (one per three particles), then the end.
class CoinCollector final : public Platform::Scene::Component {
public:
    Platform::Scene::NodeRef forceField;
    float delayBeforeForceField = 0.3f;
    Platform::Scene::ComponentRef<Platform::Particles::ParticleSystem> mainParticleSystem;
    Platform::Scene::ComponentRef<Platform::Particles::ParticleSystem> sparksParticleSystem;
    Platform::Scene::ComponentRef<Platform::Particles::ParticleSystem> riotchetParticleSystem;
    Platform::Scene::ComponentRef<Platform::Particles::ParticleSystem> circlesParticleSystem;

    // None (and no completion) for a count of 0 or less.
    std::shared_ptr<Platform::Tween::Sequence> AnimateParticles(int count,
                                                                Platform::Render::Vector2 position,
                                                                Platform::Render::Vector2 target,
                                                                std::function<void()> onHitParticle,
                                                                std::function<void()> onComplete);
    void Reset();
    // The current run's hit callback (the collector's trigger calls it per particle).
    void OnParticleHit() const {
        if (_onHitParticle) _onHitParticle();
    }

private:
    std::function<void()> _onHitParticle;
    std::shared_ptr<Platform::Tween::Sequence> _sequence;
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
