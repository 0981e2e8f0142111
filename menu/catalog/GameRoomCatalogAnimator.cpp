/*
 * Moves a room card and breaks the chain of a locked one. The card's states are clips of one
 * animator, built on first use and started by triggers of the same name; the swing is a separate
 * sequence turning the same body. Greyness and shadow are tweened on the materials of the shaded
 * images. Tweens are tied to the node or image they change, so they don't outlive it.
 */
#include "menu/catalog/GameRoomCatalogAnimator.hpp"

#include <cmath>

#include "platform/async/Awaitables.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/CanvasGroup.hpp"

namespace Scenes::MainMenu::Catalog {

using Platform::Render::Color;
using namespace Platform::Tween;

Platform::Animation::Animator& GameRoomCatalogAnimator::CatalogAnimator() {
    if (_clipsMade) return _catalogAnimator;
    _clipsMade = true;
    Platform::Scene::NodeRef body = _body;
    _catalogAnimator.SetLink([body] { return body.IsAlive(); });
    // "Pop": the card springs as it arrives at the centre; the other states hold it still.
    Platform::Animation::AnimationClip pop;
    // The clip captures a reference instead of a node pointer, as it is built later. Scale is
    // reset to 1 so that a Pop cut short doesn't shift the next one's rest size; a dead body gives
    // an empty sequence.
    pop.name = "Pop";
    pop.build = [body] {
        auto s = Sequence::Create();
        if (auto* node = body.Get()) {
            node->Transform().SetLocalScale(1);
            s->Append(Platform::Tween::DOPunchScale(*node, {0.06f, 0.06f}, 0.35f, 5, 0.5f));
        }
        return s;
    };
    _catalogAnimator.AddClip(pop);
    for (const char* still : {"Sleep", "Open", "Idle"}) {
        Platform::Animation::AnimationClip clip;
        clip.name = still;
        clip.length = 0.1;
        _catalogAnimator.AddClip(clip);
    }
    for (const char* state : {"Pop", "Sleep", "Open", "Idle"})
        _catalogAnimator.MapTrigger(state, state);
    return _catalogAnimator;
}

void GameRoomCatalogAnimator::SetTrigger(const std::string& trigger) {
    _state = trigger;
    CatalogAnimator().SetTrigger(trigger);
}

void GameRoomCatalogAnimator::DoLooseHangAnimation(float angle, float duration) {
    // The turns below are relative, so the old swing is killed and the rotation zeroed first;
    // otherwise a leftover tilt would remain after the new swing.
    if (_sequence) _sequence->Kill();
    auto* body = _body.Get();
    if (!body) return;
    body->Transform().SetLocalRotationZ(0);
    const float step = 0.3f * duration;
    using Platform::Tween::RotateMode;
    _sequence = Sequence::Create();
    // The three turns sum to zero: with angle 10 and duration 1 the body goes to 10, then -4, then
    // 0, in steps of 0.3 s, at rest after 0.9 s.
    auto swing = Platform::Tween::DORotate(*body, angle, step, RotateMode::Relative);
    swing->SetEase(Ease::OutBack);
    auto back = Platform::Tween::DORotate(*body, -1.4f * angle, step, RotateMode::Relative);
    auto rest = Platform::Tween::DORotate(*body, 0.4f * angle, step, RotateMode::Relative);
    rest->SetEase(Ease::OutBack);
    _sequence->Append(swing).Append(back).Append(rest);
    _sequence->SetLink(body->weak_from_this());
}

void GameRoomCatalogAnimator::SetGreyAmount(Platform::UI::Image& image, float amount) {
    image.SetFloat(GreyAmount, amount);
}

void GameRoomCatalogAnimator::SetGreynessState(bool isBlackAndWhite, float duration) {
    const float target = isBlackAndWhite ? Grey : 0.0f;
    for (const auto& ref : shadedImages) {
        auto* image = ref.Get();
        if (!image) continue;
        Platform::Tween::KillTweens(*image);
        auto tween = Platform::Tween::Tweens::To<float>(
            [ref] { return ref ? ref->GetFloat(GreyAmount) : 0.0f; },
            [ref](const float& v) {
                if (auto* i = ref.Get()) SetGreyAmount(*i, v);
            },
            target, duration);
        // Setting the image as target lets KillTweens above find this tween on the next call, so
        // two greyness changes don't pull against each other.
        tween->SetTarget(image);
        tween->SetLink([ref] { return ref.IsAlive(); });
    }
}

void GameRoomCatalogAnimator::SetFadedColor(bool isDarker, float duration) {
    const Color target = isDarker ? fadedColor : Color::White();
    for (const auto& ref : shadedImages) {
        auto* image = ref.Get();
        if (!image) continue;
        auto tween = Platform::Tween::Tweens::To<Color>(
            [ref] { return ref ? ref->GetMaterialColor(Shadow) : Color::White(); },
            [ref](const Color& c) {
                if (auto* i = ref.Get()) i->SetMaterialColor(Shadow, c);
            },
            target, duration);
        tween->SetLink([ref] { return ref.IsAlive(); });
    }
}

void GameRoomCatalogAnimator::OnDestroy() {
    if (_sequence) _sequence->Kill();
    _catalogAnimator.Stop();
}

// Must match the sequence in Unlock: 0.5 s of shaking plus 0.4 s of scaling, with the fade joined
// to the scaling.
double GameRoomCatalogLock::UnwrapSeconds() { return 0.9; }

Platform::Async::Task<void> GameRoomCatalogLock::Unlock(Platform::Async::CancellationToken token) {
    // Listeners hear of the unlocking before the chain starts to move, not after it has broken.
    _unlocked.Raise();
    if (auto* chain = _chain.Get()) {
        // The chain shakes loose, then bursts open and fades.
        auto& group = chain->GetOrAddComponent<Platform::UI::CanvasGroup>();
        auto s = Sequence::Create();
        s->Append(Platform::Tween::DOShakePosition(*chain, 0.5f, 14, 18));
        s->Append(Platform::Tween::DOScale(*chain, 1.25f, 0.4f));
        s->Join(Platform::Tween::DOFade(group, 0, 0.4f));
        s->SetLink(chain->weak_from_this());
    }
    // The wait runs on its own clock, 900 ms, and not on the sequence, so the task takes as long
    // even without a chain.
    const auto wait = std::chrono::milliseconds(static_cast<int64_t>(UnwrapSeconds() * 1000));
    auto end = Platform::Async::Delay(wait, token);
    co_await end;
}

} // namespace Scenes::MainMenu::Catalog
