/*
 * Switches the seat's marks and countdowns on and off and scales the seat around its turn ring.
 * The marks' state is read back from the nodes themselves, and SetTurnTimerActive depends on it,
 * so the turn and target marks should be set before the ring is started or stopped.
 */
#include "table/seats/PlayerViewMarks.hpp"

#include "platform/tween/Shortcuts.hpp"
#include "table/cards/Shown.hpp"

namespace Scenes::Environment {

using namespace Platform;
using Platform::Render::Vector2;
using Platform::UI::Image;

void PlayerViewMarks::SetBombStatus(bool status) { SetShown(_bombImage, status); }

bool PlayerViewMarks::BombShown() const { return Shown(_bombImage); }

void PlayerViewMarks::SetTargetIndicatorActive(bool state) { SetShown(_targetIndicator, state); }

bool PlayerViewMarks::TargetIndicatorShown() const { return Shown(_targetIndicator); }

// Recolours every section of the seat, profile and cards alike: white on its turn, dimmed
// otherwise.
void PlayerViewMarks::SetActiveTurnIndicator(bool status) {
    SetShown(_turnIndicator, status);
    _playerViewColorChangeService->ChangeColor(SeatIndex(), Section::All,
                                               status ? Color::White() : _dimColor);
}

bool PlayerViewMarks::TurnIndicatorShown() const { return Shown(_turnIndicator); }

// Stops the running resize first, so two tweens never pull the scale towards different sizes.
void PlayerViewMarks::Resize(Vector2 scale) {
    if (_resizeTween) _resizeTween->Kill();
    _resizeTween = Tween::DOScale(Self().GetNode(), scale, _resizingDuration);
}

// Starting the ring grows the seat to 1.2 by default, unless it is marked as a target. Stopping it
// shrinks the seat only while the turn mark is still up; clear that mark first and the size stays
// as it is.
void PlayerViewMarks::SetTurnTimerActive(bool state) {
    if (state) {
        if (!TargetIndicatorShown()) Resize(_maximizeScale);
    } else if (TurnIndicatorShown()) {
        Resize(_minimizeScale);
    }
    SetShown(_turnTimer, state);
}

bool PlayerViewMarks::TurnTimerShown() const { return Shown(_turnTimer); }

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

// Sets the bar once and runs no countdown; the caller supplies each new share.
void PlayerViewMarks::StartSliderAmount(float amount) {
    if (auto* slider = _sliderTimer.Get()) slider->StartTimer(amount);
}

float PlayerViewMarks::SliderTimerValue() const {
    auto* slider = _sliderTimer.Get();
    return slider ? slider->Value() : 0;
}

} // namespace Scenes::Environment
