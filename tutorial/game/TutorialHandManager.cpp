#include "tutorial/game/TutorialHandManager.hpp"

#include <chrono>
#include <cmath>

#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/scene/SceneManager.hpp"

namespace Tutorial {

using Platform::Render::Color;
using Platform::Render::Vector2;

void TutorialHand::PointAtPosition(Vector2 position, Vector2 offset) {
    StopAnimation();
    auto& t = GetNode().Transform();
    t.SetPosition(position);
    t.SetAnchoredPosition(t.AnchoredPosition() + offset);
    _mirrored = t.Position().x > HalfScreenWidth;
    t.SetLocalScale(Vector2{_mirrored ? -1.f : 1.f, 1.f});
    PlayAnimationSequence();
}

void TutorialHand::PlayAnimationSequence() {
    _playing = true;
    _clock = 0;
}

void TutorialHand::StopAnimation() {
    _playing = false;
    _clock = 0;
    if (auto* image = _image.Get()) image->SetColor(Color(1, 1, 1, 1));
}

void TutorialHand::OnEnable() {
    if (_isStarted) PlayAnimationSequence();
}

void TutorialHand::OnDisable() { StopAnimation(); }

void TutorialHand::Update(const Platform::Async::FrameInfo& frame) {
    if (!_playing) return;
    // Real time: the hand keeps its pace while the table is slowed for a message.
    _clock += frame.unscaledDeltaTime;
    auto* image = _image.Get();
    if (!image) return;
    const float fadeIn = _animationStartDelay > 0
                             ? static_cast<float>(std::min(1.0, _clock / _animationStartDelay))
                             : 1.f;
    // One press gesture, then the hold, again and again.
    const double period = 0.6 + _holdAnimationTime;
    const double phase = std::fmod(_clock, period);
    const float press = phase < 0.6 ? static_cast<float>(std::sin(phase / 0.6 * 3.14159265)) : 0.f;
    image->SetColor(Color(1, 0.86f, 0.35f, fadeIn));
    const float sign = _mirrored ? -1.f : 1.f;
    GetNode().Transform().SetLocalScale(Vector2{sign * (1 - 0.15f * press), 1 - 0.15f * press});
}

TutorialHandManager::~TutorialHandManager() { _cancellationTokenSource->Cancel(); }

TutorialHand* TutorialHandManager::ShownHand() const {
    auto* hand = _instantiatedHand.Get();
    return hand && hand->GetNode().ActiveSelf() && hand->IsStarted() ? hand : nullptr;
}

void TutorialHandManager::HideHand() {
    _cancellationTokenSource->Cancel();
    if (auto* hand = _instantiatedHand.Get()) {
        hand->GetNode().SetActive(false);
        hand->SetIsStarted(false);
    }
}

void TutorialHandManager::ShowHand(Platform::Scene::NodeRef target, Vector2 offset,
                                   int startDelayInMilliseconds) {
    HideHand();
    _cancellationTokenSource = std::make_shared<Platform::Async::CancellationTokenSource>();
    Platform::Async::Forget(
        Place(target, offset, startDelayInMilliseconds, _cancellationTokenSource->Token()));
}

Platform::Async::Task<void> TutorialHandManager::Place(Platform::Scene::NodeRef target,
                                                       Vector2 offset, int delayMs,
                                                       Platform::Async::CancellationToken token) {
    try {
        auto delay =
            Platform::Async::Delay(std::chrono::milliseconds(delayMs < 0 ? 0 : delayMs), token);
        co_await delay;
    } catch (const Platform::Async::OperationCanceledException&) {
        Platform::Log::Info("Canceled tutorial hand");
        co_return;
    }
    Platform::Scene::Node* parent = target.Get();
    if (!parent) co_return;
    auto* hand = _instantiatedHand.Get();
    if (hand)
        hand->GetNode().SetParent(parent, false);
    else {
        auto& node = Platform::Scene::Instantiate(MakeHandTemplate(), *parent, "TutorialHand");
        hand = node.GetComponent<TutorialHand>();
        _instantiatedHand = Platform::Scene::ComponentRef<TutorialHand>(*hand);
    }
    hand->GetNode().SetActive(true);
    hand->PointAtPosition(parent->Transform().Position(), offset);
    hand->SetIsStarted(true);
}

Platform::Scene::Template TutorialHandManager::MakeHandTemplate() {
    return [](Platform::Scene::Node& root) {
        root.Transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        root.Transform().SetSizeDelta({110, 110});
        root.Transform().SetPivot({0.2f, 0.9f});
        auto& image = root.AddComponent<Platform::UI::Image>();
        image.SetShape(Platform::UI::ShapeKind::Ring);
        image.SetRingThickness(0.22f);
        image.SetColor(Color(1, 0.86f, 0.35f, 0));
        image.SetRaycastTarget(false);
        Platform::Scene::Node& tip = root.CreateChild("Tip");
        tip.Transform().SetSizeDelta({40, 40});
        auto& dot = tip.AddComponent<Platform::UI::Image>();
        dot.SetShape(Platform::UI::ShapeKind::Circle);
        dot.SetColor(Color(1, 0.86f, 0.35f, 1));
        dot.SetRaycastTarget(false);
        auto& hand = root.AddComponent<TutorialHand>();
        hand._image = Platform::Scene::ComponentRef<Platform::UI::Image>(image);
    };
}

} // namespace Tutorial
