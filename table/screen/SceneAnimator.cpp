/*
 * Pulses the colour of the danger frame and shakes the background, with one running tween for each
 * effect. A new start first ends the previous tween of its kind, and links to this component stop
 * both when it is gone.
 */
#include "table/screen/SceneAnimator.hpp"

#include "platform/tween/Shortcuts.hpp"

namespace Scenes::Environment {

using Platform::Render::Color;
namespace Tween = Platform::Tween;

void SceneAnimator::StartDangerZone(bool isIntense) {
    if (_sequence) _sequence->Kill();
    auto* image = dangerZoneImage.Get();
    if (!image) return;
    image->SetColor(isIntense ? mediumIntensityColor : lowIntensityColor);
    _sequence = Tween::Sequence::Create();
    // Both loops end on the colour they began with, so the repeat shows no jump: 0.8 + 1 = 1.8
    // seconds when intense, otherwise 0.8 + 1 + 1 = 2.8 with the pause.
    if (isIntense) {
        _sequence->Append(Tween::DOColor(*image, highIntensityColor, 0.8f));
        _sequence->Append(Tween::DOColor(*image, mediumIntensityColor, 1));
    } else {
        _sequence->Append(Tween::DOColor(*image, mediumIntensityColor, 0.8f));
        _sequence->AppendInterval(1);
        _sequence->Append(Tween::DOColor(*image, lowIntensityColor, 1));
    }
    _sequence->SetLoops(-1);
    Platform::Scene::ComponentRef<SceneAnimator> self(*this);
    _sequence->SetLink([self] { return self.IsAlive(); });
}

void SceneAnimator::StopDangerZone() {
    // Killed before the colour is cleared, or the running pulse would paint over it.
    if (_sequence) _sequence->Kill();
    _sequence = nullptr;
    if (auto* image = dangerZoneImage.Get()) image->SetColor(Color(0, 0, 0, 0));
}

void SceneAnimator::ShakeScreen() {
    auto* background = backgroundTransform.Get();
    if (!background) return;
    // Completing the old shake puts the background back at rest; otherwise the new one would start
    // from a shifted position and the background could drift.
    if (_shake) _shake->Kill(true);
    _shake = Tween::DOShakePosition(*background, 1, 20, 10, 90, true);
    Platform::Scene::ComponentRef<SceneAnimator> self(*this);
    _shake->SetLink([self] { return self.IsAlive(); });
}

Color SceneAnimator::DangerColor() const {
    auto* image = dangerZoneImage.Get();
    return image ? image->GetColor() : Color(0, 0, 0, 0);
}

void SceneAnimator::OnDestroy() {
    if (_sequence) _sequence->Kill();
    if (_shake) _shake->Kill();
}

} // namespace Scenes::Environment
