#pragma once
// A toggle: on/off with a change event, a graphic shown while on, and an optional group in
// which one toggle at most is on.

#include <vector>

#include "platform/core/Event.hpp"
#include "platform/ui/Selectable.hpp"

namespace Platform::UI {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    ~Toggle() override;
    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Core::Event<bool>& OnValueChanged() { return _onValueChanged; }

    // Shown while on (a check mark, a highlighted tab).
    void SetGraphic(Scene::Node* graphic);
    void SetGroup(ToggleGroup* group);
    ToggleGroup* Group() const { return _group; }

    void OnPointerClick(PointerEventData& e) override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool _isOn = false;
    Core::Event<bool> _onValueChanged;
    Scene::NodeRef _graphic;
    ToggleGroup* _group = nullptr;
};

class ToggleGroup : public Scene::Component {
public:
    ~ToggleGroup() override;
    // Whether every toggle of the group may be off.
    bool AllowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool on) { _allowSwitchOff = on; }
    const std::vector<Toggle*>& Toggles() const { return _toggles; }
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff(bool notify = true);

private:
    friend class Toggle;
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    void NotifyOn(Toggle* toggle, bool notify);

    std::vector<Toggle*> _toggles;
    bool _allowSwitchOff = false;
};

} // namespace Platform::UI
