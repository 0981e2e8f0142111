/*
 * Passes the profile panel's colour on to the graphics below it and keeps the bar countdown's
 * value in its slider, reading 0 when there is no slider.
 */
#include "table/seats/PlayerViewParts.hpp"

#include "foundation/uikit/UiExtension.hpp"

namespace Scenes::Environment {

using namespace Platform;
using Platform::Render::Vector2;
using Platform::UI::Image;

// The profile panel ---------------------------------------------------------------------------

void PlayerViewProfilePanel::SetColor(const Color& color) {
    Foundation::UiKit::UiExtension::SetSubGraphicsColor(GetNode(), color);
}

TweenPtr PlayerViewProfilePanel::AnimateColor(const Color& color, float duration) {
    return Foundation::UiKit::UiExtension::AnimateSubGraphicsColor(GetNode(), color, duration);
}

// The bar countdown ----------------------------------------------------------------------------

void SliderTimer::SetTimerSliderState(bool state) { GetNode().SetActive(state); }

// Written without notifying, so the slider's change listeners do not run.
void SliderTimer::StartTimer(float amount) {
    if (auto* slider = _slider.Get()) slider->SetValueWithoutNotify(amount);
}

float SliderTimer::Value() const {
    auto* slider = _slider.Get();
    return slider ? slider->Value() : 0;
}

// Refills the bar on enabling, so a share such as 0.4 must be set after activation or it is
// overwritten by 1.
void SliderTimer::OnEnable() { StartTimer(1); }

} // namespace Scenes::Environment
