#pragma once
// A horizontal slider: a value between min and max shown by a fill (its right anchor follows
// the value) and a handle; pressing or dragging on it sets the value.

#include "platform/core/Event.hpp"
#include "platform/ui/Selectable.hpp"

namespace Platform::UI {

class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
public:
    float Value() const { return _value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    void SetRange(float min, float max);
    bool WholeNumbers() const { return _whole; }
    void SetWholeNumbers(bool on) { _whole = on; }
    float NormalizedValue() const { return _max > _min ? (_value - _min) / (_max - _min) : 0; }
    void SetNormalizedValue(float v) { SetValue(_min + (_max - _min) * v); }

    void SetFillRect(Scene::Node* fill) {
        _fill = fill;
        UpdateVisuals();
    }
    void SetHandleRect(Scene::Node* handle) {
        _handle = handle;
        UpdateVisuals();
    }
    Core::Event<float>& OnValueChanged() { return _onValueChanged; }

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    void Set(float value, bool notify);
    void SetFromPointer(Render::Vector2 world);
    void UpdateVisuals();

    float _value = 0, _min = 0, _max = 1;
    bool _whole = false;
    Scene::NodeRef _fill, _handle;
    Core::Event<float> _onValueChanged;
};

} // namespace Platform::UI
