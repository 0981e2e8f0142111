#include "table/seats/PlayerViewMarks.hpp"

#include "platform/tween/Shortcuts.hpp"

namespace Scenes::Environment {

using namespace Platform;
using Platform::Render::Vector2;
using Platform::UI::Image;

void PlayerViewMarks::SetBombStatus(bool status) {
    if (auto* bomb = _bombImage.Get()) bomb->SetActive(status);
}

bool PlayerViewMarks::BombShown() const {
    auto* bomb = _bombImage.Get();
    return bomb && bomb->ActiveSelf();
}

void PlayerViewMarks::SetTargetIndicatorActive(bool state) {
    if (auto* target = _targetIndicator.Get()) target->SetActive(state);
}

bool PlayerViewMarks::TargetIndicatorShown() const {
    auto* target = _targetIndicator.Get();
    return target && target->ActiveSelf();
}

void PlayerViewMarks::SetActiveTurnIndicator(bool status) {
    if (auto* turn = _turnIndicator.Get()) turn->SetActive(status);
    _playerViewColorChangeService->ChangeColor(SeatIndex(), Section::All,
                                               status ? Color::White() : _dimColor);
}

bool PlayerViewMarks::TurnIndicatorShown() const {
    auto* turn = _turnIndicator.Get();
    return turn && turn->ActiveSelf();
}

void PlayerViewMarks::Resize(Vector2 scale) {
    if (_resizeTween) _resizeTween->Kill();
    _resizeTween = Tween::DOScale(Self().GetNode(), scale, _resizingDuration);
}

void PlayerViewMarks::SetTurnTimerActive(bool state) {
    if (state) {
        if (!TargetIndicatorShown()) Resize(_maximizeScale);
    } else if (TurnIndicatorShown()) {
        Resize(_minimizeScale);
    }
    if (auto* timer = _turnTimer.Get()) timer->SetActive(state);
}

bool PlayerViewMarks::TurnTimerShown() const {
    auto* timer = _turnTimer.Get();
    return timer && timer->ActiveSelf();
}

void PlayerViewMarks::SetTurnTimerAmount(float fillAmount) {
    if (auto* image = _turnTimerImage.Get()) image->SetFillAmount(fillAmount);
}

float PlayerViewMarks::TurnTimerFill() const {
    auto* image = _turnTimerImage.Get();
    return image ? image->FillAmount() : 0;
}

void PlayerViewMarks::SetSliderTimerActive(bool state) {
    if (auto* slider = _sliderTimer.Get()) slider->SetTimerSliderState(state);
}

bool PlayerViewMarks::SliderTimerShown() const {
    auto* slider = _sliderTimer.Get();
    return slider && slider->GetNode().ActiveSelf();
}

void PlayerViewMarks::StartSliderAmount(float amount) {
    if (auto* slider = _sliderTimer.Get()) slider->StartTimer(amount);
}

float PlayerViewMarks::SliderTimerValue() const {
    auto* slider = _sliderTimer.Get();
    return slider ? slider->Value() : 0;
}

} // namespace Scenes::Environment
