#include "foundation/rewards/RewardWidgets.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/tween/Tweens.hpp"

namespace Foundation::Rewards {

using Foundation::Localization::NumbersLocalizationUtils;
using Platform::Scene::Node;

void AnimatedRewardView::Start() {
    for (auto& p : particles)
        if (auto* n = p.Get()) n->SetActive(false);
}

void AnimatedRewardView::SetAmount(int32_t amount) {
    if (auto* text = _rewardAmountText2.Get())
        text->SetText(
            NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(std::to_string(amount)));
}

std::shared_ptr<Platform::Tween::Sequence> AnimatedRewardView::DoNumberSequence(int32_t value) {
    if (_sequence) _sequence->Kill();
    const int32_t start = CurrentAmount;
    CurrentAmount = start + value;
    _sequence = Platform::Tween::Sequence::Create();
    Platform::Scene::ComponentRef<Platform::UI::Text> label = _rewardAmountText2;
    _sequence->PrependCallback([label] {
        if (auto* t = label.Get()) t->GetNode().Transform().SetLocalScale(1.5f);
    });
    std::weak_ptr<Platform::Scene::Component> self = weak_from_this();
    _sequence->Append(
        Platform::Tween::Tweens::Counter(start, start + value, 1.f, [self, this](int v) {
            if (self.lock()) SetAmount(v);
        }));
    if (auto* t = label.Get())
        _sequence->Insert(0, Platform::Tween::DOScale(t->GetNode(), 1.f, 1.f));
    return _sequence;
}

void AnimatedRewardView::ShowFX(size_t index) {
    if (index < particles.size())
        if (auto* n = particles[index].Get()) n->SetActive(true);
}

std::shared_ptr<Platform::Tween::Sequence> CoinCollector::AnimateParticles(
    int count, Platform::Render::Vector2 position, Platform::Render::Vector2 target,
    std::function<void()> onHitParticle, std::function<void()> onComplete) {
    if (count <= 0) return Platform::Tween::Sequence::Create();
    if (auto* field = forceField.Get()) field->SetActive(false);
    Reset();
    _onHitParticle = std::move(onHitParticle);
    if (auto* main = mainParticleSystem.Get()) main->GetNode().Transform().SetPosition(position);
    if (auto* sparks = sparksParticleSystem.Get())
        sparks->GetNode().Transform().SetPosition(target);
    count = std::min(count, 20);
    if (auto* main = mainParticleSystem.Get()) main->Emit(count);
    _sequence = Platform::Tween::Sequence::Create();
    _sequence->AppendInterval(delayBeforeForceField);
    Platform::Scene::NodeRef field = forceField;
    _sequence->AppendCallback([field] {
        if (auto* f = field.Get()) f->SetActive(true);
    });
    _sequence->AppendInterval(0.2);
    const int volleys = (count + 2) / 3;
    auto sparks = sparksParticleSystem, riotchet = riotchetParticleSystem,
         circles = circlesParticleSystem;
    for (int i = 0; i < volleys; ++i) {
        _sequence->AppendCallback([sparks, riotchet, circles] {
            if (auto* s = sparks.Get()) s->Emit(5);
            if (auto* r = riotchet.Get()) r->Emit(1);
            if (auto* c = circles.Get()) c->Emit(2);
        });
        _sequence->AppendInterval(0.2);
    }
    _sequence->AppendInterval(2);
    _sequence->AppendCallback([onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
    });
    return _sequence;
}

void CoinCollector::Reset() {
    if (_sequence) _sequence->Kill();
    _sequence.reset();
    if (auto* main = mainParticleSystem.Get()) main->Clear();
}

void BubbleButton::Show(const std::string& text, std::function<void()> clickAction,
                        float duration) {
    _isOpen = true;
    if (auto* t = _text.Get()) t->SetText(text);
    _clickAction = std::move(clickAction);
    auto* node = bubble.Get();
    if (!node) return;
    node->SetActive(true);
    if (_scaleSequence) _scaleSequence->Kill();
    const auto size = GetNode().Transform().SizeDelta();
    _scaleSequence = Platform::Tween::DOSizeDelta(GetNode(), {size.x, _openedSizeHeight}, duration);
}

bool BubbleButton::TryHide(float duration) {
    if (!_isOpen) return false;
    _isOpen = false;
    if (_scaleSequence) _scaleSequence->Kill();
    _clickAction = nullptr;
    const auto size = GetNode().Transform().SizeDelta();
    Platform::Scene::NodeRef node = bubble;
    if (duration <= 0) {
        GetNode().Transform().SetSizeDelta({size.x, 0});
        if (auto* b = node.Get()) b->SetActive(false);
        return true;
    }
    auto tween = Platform::Tween::DOSizeDelta(GetNode(), {size.x, 0}, duration);
    tween->OnComplete([node] {
        if (auto* b = node.Get()) b->SetActive(false);
    });
    _scaleSequence = tween;
    return true;
}

void CircleDecorator::Decorate(const std::vector<Node*>& transforms) {
    if (transforms.empty()) return;
    const auto basement =
        _basement.Get() ? _basement->Transform().LocalPosition() : Platform::Render::Vector2{};
    const double step = 360.0 / static_cast<double>(transforms.size());
    double angle = _magnetFirstTransformAtStartDegree ? _startDegree : _startDegree + step;
    for (auto* t : transforms) {
        const double rad = angle * std::numbers::pi / 180.0;
        if (t)
            t->Transform().SetLocalPosition(
                {basement.x + static_cast<float>(std::cos(rad)) * _xRadius,
                 basement.y + static_cast<float>(std::sin(rad)) * _yRadius});
        angle += step;
    }
}

void PerspectiveDecorator::Decorate(const std::vector<Node*>& transforms) {
    const float baseY = _basement.Get() ? _basement->Transform().Position().y : 0;
    for (auto* t : transforms) {
        if (!t) continue;
        float s = _basementScale - (t->Transform().Position().y - baseY) * _distanceScaleFactor;
        s = std::clamp(s, 0.f, 2147483648.f);
        t->Transform().SetLocalScale({s, s});
    }
}

void TransformDecorator::Decorate(const std::vector<Node*>& transforms) {
    for (auto& d : _transformDecorators)
        if (d) d->Decorate(transforms);
}

void TransformDecorator::DecorateChildren() {
    std::vector<Node*> children;
    for (auto& c : GetNode().Children())
        children.push_back(c.get());
    Decorate(children);
}

} // namespace Foundation::Rewards
