/*
 * Animates reward counts, icon glows and text bubbles with tweens, and places or scales lists of
 * nodes. An animation that can be asked for again keeps its tween in a member and kills it before
 * starting the next. Tween callbacks hold references and look them up at each call, because the
 * node may be gone by then. The decorators keep no results between calls and write straight to the
 * transforms.
 */
#include "foundation/rewards/RewardWidgets.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/tween/Shortcuts.hpp"
#include "platform/tween/Tweens.hpp"

namespace Foundation::Rewards {

using Platform::Scene::Node;

void AnimatedRewardView::Start() {
    for (auto& p : particles)
        if (auto* n = p.Get()) n->SetActive(false);
}

std::shared_ptr<Platform::Tween::Sequence> AnimatedRewardView::DoNumberSequence(int32_t value) {
    if (_sequence) _sequence->Kill();
    const int32_t start = CurrentAmount;
    // The total takes its end value at once, not with the count. From 10, a call with 5 counts 10
    // to 15; a call with 3 halfway through then counts 15 to 18, so no amount is lost.
    CurrentAmount = start + value;
    _sequence = Platform::Tween::Sequence::Create();
    Platform::Scene::ComponentRef<Platform::UI::Text> label = _rewardAmountText2;
    _sequence->PrependCallback([label] {
        if (auto* t = label.Get()) t->GetNode().Transform().SetLocalScale(1.5f);
    });
    Platform::Scene::ComponentRef<AnimatedRewardView> self(*this);
    _sequence->Append(Platform::Tween::Tweens::Counter(start, start + value, 1.f, [self](int v) {
        if (auto* view = self.Get()) view->SetAmount(std::to_string(v));
    }));
    // Placed at 0 to run beside the count; appended, it would start only after the count ended.
    if (auto* t = label.Get())
        _sequence->Insert(0, Platform::Tween::DOScale(t->GetNode(), 1.f, 1.f));
    return _sequence;
}

std::shared_ptr<Platform::Tween::Sequence> AnimatedRewardView::DoGlowSequence() {
    if (_glowSequence) _glowSequence->Kill();
    _glowSequence = Platform::Tween::Sequence::Create();
    auto* glow = iconGlowImage.Get();
    auto* icon = iconTransform.Get();
    Platform::Scene::ComponentRef<Platform::UI::Image> glowRef = iconGlowImage;
    Platform::Scene::NodeRef iconRef = iconTransform;
    // A glow killed midway leaves its sizes and colour where they were, so each run first puts
    // them back.
    _glowSequence->PrependCallback([glowRef, iconRef] {
        if (auto* g = glowRef.Get()) {
            g->SetColor(Platform::Render::Color(0.5f, 0.8f, 0.9f, 1));
            g->GetNode().Transform().SetLocalScale(1);
        }
        if (auto* i = iconRef.Get()) i->Transform().SetLocalScale(1);
    });
    if (glow) {
        _glowSequence->Insert(0, Platform::Tween::DOScale(glow->GetNode(), 5.f, 2.f));
        _glowSequence->Insert(
            0, Platform::Tween::DOColor(*glow, Platform::Render::Color(0, 0, 0, 0), 2.f));
    }
    if (icon) {
        // The icon steps join end to end: to 0.5 by 0.2 s, to 1.5 by 0.4 s, and to 1 by 0.7 s,
        // where OutBack overshoots before settling.
        _glowSequence->Insert(0, Platform::Tween::DOScale(*icon, 0.5f, 0.2f));
        _glowSequence->Insert(0.2, Platform::Tween::DOScale(*icon, 1.5f, 0.2f));
        auto settle = Platform::Tween::DOScale(*icon, 1.f, 0.3f);
        settle->SetEase(Platform::Tween::Ease::OutBack);
        _glowSequence->Insert(0.4, settle);
    }
    return _glowSequence;
}

void AnimatedRewardView::ShowFX(size_t index) {
    if (index < particles.size())
        if (auto* n = particles[index].Get()) n->SetActive(true);
}

void TrailPath::Start() {
    // The zigzag is drawn about where the object stands.
    const auto base = GetNode().Transform().LocalPosition();
    // The positions are fixed here once: with base (100, 50) the second point is (100.4, 120). The
    // tween overwrites later moves of the object.
    std::vector<Platform::Render::Vector2> points;
    for (const auto& p : std::initializer_list<Platform::Render::Vector2>{
             {0, 0}, {0.4f, 70}, {0.3f, 0}, {0, 0}, {-0.2f, -70}, {-0.4f, 0}})
        points.push_back(base + p);
    Platform::Scene::NodeRef self(GetNode());
    auto tween = Platform::Tween::Tweens::Path<Platform::Render::Vector2>(
        [self] {
            auto* n = self.Get();
            return n ? n->Transform().LocalPosition() : Platform::Render::Vector2{};
        },
        [self](const Platform::Render::Vector2& v) {
            if (auto* n = self.Get()) n->Transform().SetLocalPosition(v);
        },
        std::move(points), 0.4f,
        [](const Platform::Render::Vector2& a, const Platform::Render::Vector2& b) {
            return (b - a).Length();
        });
    // The loop has no end of its own, so the link to the node and the kill in OnDestroy are what
    // stop it.
    tween->SetLoops(-1, Platform::Tween::LoopType::Restart);
    tween->SetTarget(&GetNode()).SetLink([self] { return self.IsAlive(); });
    _tween = tween;
}

void TrailPath::OnDestroy() {
    if (_tween) _tween->Kill();
}

void BubbleButton::Show(const std::string& text, std::function<void()> clickAction,
                        float duration) {
    _isOpen = true;
    if (auto* t = _text.Get()) t->SetText(text);
    _clickAction = std::move(clickAction);
    auto* node = bubble.Get();
    if (!node) return;
    node->SetActive(true);
    // A hide still running would switch the bubble off on completing, and both tweens would write
    // the height.
    if (_scaleSequence) _scaleSequence->Kill();
    const auto size = GetNode().Transform().SizeDelta();
    _scaleSequence = Platform::Tween::DOSizeDelta(GetNode(), {size.x, _openedSizeHeight}, duration);
}

bool BubbleButton::TryHide(float duration) {
    if (!_isOpen) return false;
    _isOpen = false;
    if (_scaleSequence) _scaleSequence->Kill();
    // Cleared before the shrinking starts, so a click on a closing bubble does nothing.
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
    // Without the magnet the start degree goes to the last entry, not the first. Four entries from
    // 270 have a step of 90 and stand at 360, 450, 540 and 630 degrees; with radius 100 the first
    // is at (100, 0) from the centre and the last at (0, -100).
    double angle = _magnetFirstTransformAtStartDegree ? _startDegree : _startDegree + step;
    for (auto* t : transforms) {
        const double rad = angle * std::numbers::pi / 180.0;
        if (t)
            t->Transform().SetLocalPosition(
                {basement.x + static_cast<float>(std::cos(rad)) * _xRadius,
                 basement.y + static_cast<float>(std::sin(rad)) * _yRadius});
        // A null entry still uses up its angle, so the others keep their places.
        angle += step;
    }
}

void PerspectiveDecorator::Decorate(const std::vector<Node*>& transforms) {
    const float baseY = _basement.Get() ? _basement->Transform().Position().y : 0;
    for (auto* t : transforms) {
        if (!t) continue;
        // Higher nodes get smaller: with scale 1 and factor 0.001, a node 200 above the basement
        // gets 0.8 and one 200 below gets 1.2. The clamp keeps a very high node at 0 instead of a
        // negative, mirrored scale.
        float s = _basementScale - (t->Transform().Position().y - baseY) * _distanceScaleFactor;
        s = std::clamp(s, 0.f, 2147483648.f);
        t->Transform().SetLocalScale({s, s});
    }
}

// List order matters: PerspectiveDecorator reads the positions that CircleDecorator writes, so the
// circle must come first for the scales to fit the new places.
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
