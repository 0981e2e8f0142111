#pragma once
// The remote seat's marks and countdowns: the turn, target and bomb marks, the turn ring and
// the bar countdown, and the seat's growing while its ring counts down.

#include "table/seats/PlayerViewParts.hpp"

namespace Scenes::Environment {

class PlayerViewMarks : public virtual PlayerViewParts {
public:
    void SetBombStatus(bool status) override;
    Node& GetParticleContainerTransform() override { return *_particleContainer; }
    Node& GetBombContainerTransform() override { return *_particleContainer; }
    void SetTargetIndicatorActive(bool state) override;
    void SetActiveTurnIndicator(bool status) override;
    void SetTurnTimerActive(bool state) override;
    void SetTurnTimerAmount(float fillAmount) override;
    void SetSliderTimerActive(bool state) override;
    void StartSliderAmount(float amount) override;

    bool TurnIndicatorShown() const;
    bool TargetIndicatorShown() const;
    bool BombShown() const;
    bool TurnTimerShown() const;
    float TurnTimerFill() const;
    bool SliderTimerShown() const;
    float SliderTimerValue() const;

protected:
    TweenPtr _resizeTween;

private:
    void Resize(Platform::Render::Vector2 scale);
};

} // namespace Scenes::Environment
