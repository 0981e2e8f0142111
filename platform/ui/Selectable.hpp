#pragma once
// The base of the interactive widgets: an interactable flag (also switched off by a canvas
// group above), and a colour transition on a target graphic (normal, pressed, disabled).

#include "platform/scene/Component.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/PointerEvents.hpp"

namespace Platform::UI {

class Selectable : public Scene::Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on);
    // Own flag, every canvas group above, active and enabled.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }

    Graphic* TargetGraphic() const { return _target.Get(); }
    void SetTargetGraphic(Graphic* graphic) { _target = graphic; }
    // Multipliers of the target's colour while pressed and while not interactable.
    void SetTransitionColors(Color normal, Color pressed, Color disabled) {
        _normalTint = normal, _pressedTint = pressed, _disabledTint = disabled;
    }

    void Awake() override;
    void OnDisable() override;
    void LateUpdate(const Scene::FrameInfo&) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

private:
    bool _interactable = true;
    bool _pressed = false;
    Scene::ComponentRef<Graphic> _target;
    Color _normalTint = Color::White();
    Color _pressedTint = Color(0.78f, 0.78f, 0.78f, 1);
    Color _disabledTint = Color(0.78f, 0.78f, 0.78f, 0.5f);
};

} // namespace Platform::UI
