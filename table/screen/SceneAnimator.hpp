#pragma once
// The table's danger frame (a full-screen colour that pulses while the Anarchist's bomb is
// out) and the background's shake when it explodes.

#include "platform/render/Color.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Image.hpp"

namespace Scenes::Environment {

class SceneAnimator final : public Platform::Scene::Component {
public:
    Platform::Scene::ComponentRef<Platform::UI::Image> dangerZoneImage;
    Platform::Render::Color lowIntensityColor{0.75f, 0.1f, 0.05f, 0.08f};
    Platform::Render::Color mediumIntensityColor{0.8f, 0.1f, 0.05f, 0.2f};
    Platform::Render::Color highIntensityColor{0.9f, 0.05f, 0.02f, 0.38f};
    Platform::Scene::NodeRef backgroundTransform;

    void StartDangerZone(bool isIntense);
    void StopDangerZone();
    void ShakeScreen();
    bool DangerZoneRunning() const { return _sequence && _sequence->IsActive(); }
    Platform::Render::Color DangerColor() const;

    void OnDestroy() override;

private:
    Platform::Tween::SequencePtr _sequence;
    Platform::Tween::TweenPtr _shake;
};

} // namespace Scenes::Environment
