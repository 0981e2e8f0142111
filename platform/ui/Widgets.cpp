// Small widgets: graphic hit testing, canvas groups, selectables, buttons and toggles.
#include <algorithm>

#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/Selectable.hpp"
#include "platform/ui/Toggle.hpp"

namespace Platform::UI {

// Tests against the transformed corners, so the node's place and scale in the world count.
bool Graphic::HitTest(Vector2 world) const { return Transform().WorldCorners().Contains(world); }

// Multiplies the alphas from the node up to the root: 0.5 under 0.8 gives 0.4. A disabled group is
// passed over together with its ignore flag; an enabled one that ignores its parents still counts
// itself, then ends the walk.
float CanvasGroup::EffectiveAlpha(const Scene::Node& node) {
    float alpha = 1;
    for (const Scene::Node* n = &node; n; n = n->Parent()) {
        auto* group = n->GetComponent<CanvasGroup>();
        if (!group || !group->Enabled()) continue;
        alpha *= group->_alpha;
        if (group->_ignoreParentGroups) break;
    }
    return alpha;
}

// The same walk for a flag chosen by member pointer. One enabled group with the flag off is enough
// for false, and a node without groups gets true.
bool CanvasGroup::AllGroupsSet(const Scene::Node& node, bool CanvasGroup::*flag) {
    for (const Scene::Node* n = &node; n; n = n->Parent()) {
        auto* group = n->GetComponent<CanvasGroup>();
        if (!group || !group->Enabled()) continue;
        if (!(group->*flag)) return false;
        if (group->_ignoreParentGroups) break;
    }
    return true;
}

bool CanvasGroup::EffectiveInteractable(const Scene::Node& node) {
    return AllGroupsSet(node, &CanvasGroup::_interactable);
}

bool CanvasGroup::EffectiveBlocksRaycasts(const Scene::Node& node) {
    return AllGroupsSet(node, &CanvasGroup::_blocksRaycasts);
}

// Dropping the press here keeps the widget from looking pressed when it is switched on again.
void Selectable::SetInteractable(bool on) {
    _interactable = on;
    if (!on) _pressed = false;
}

bool Selectable::IsInteractable() const {
    return _interactable && IsActiveAndEnabled() && CanvasGroup::EffectiveInteractable(GetNode());
}

// A target set before Awake is kept; otherwise the graphic on the same node is used.
void Selectable::Awake() {
    if (!_target) _target = GetNode().GetComponent<Graphic>();
}

void Selectable::OnDisable() { _pressed = false; }

void Selectable::LateUpdate(const Scene::FrameInfo&) {
    if (auto* target = _target.Get()) {
        // Worked out anew on each update, since a canvas group above can change without telling
        // the widget. Disabled wins over pressed.
        const Color tint = !IsInteractable() ? _disabledTint
                           : _pressed        ? _pressedTint
                                             : _normalTint;
        target->SetStateTint(tint);
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) _pressed = true;
}

// Not tied to IsInteractable(), so a press also ends when the widget was switched off while held.
void Selectable::OnPointerUp(PointerEventData&) { _pressed = false; }

void Button::OnPointerClick(PointerEventData&) { Click(); }

bool Button::Click() {
    if (!IsInteractable()) return false;
    // A listener may destroy the button: keep it alive until the event is done.
    auto self = shared_from_this();
    _onClick.Raise();
    return true;
}

// Toggle and group hold raw pointers to each other, so each destructor clears the other side.
Toggle::~Toggle() {
    if (_group) _group->Unregister(this);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    // The rule applies only to notifying calls: SetIsOnWithoutNotify(false) can leave the group
    // with none on.
    if (_group && !on && _isOn && !_group->AllowSwitchOff() && _group->ActiveToggle() == this &&
        notify) {
        // The last toggle on in a group that needs one stays on.
        return;
    }
    if (_isOn == on) return;
    // The state is stored before any event, so listeners read the new value. With a group, the
    // other toggles are switched off and raise false before this one raises true.
    _isOn = on;
    ShowGraphic();
    if (_group && on) _group->NotifyOn(this, notify);
    if (notify) {
        // Keeps the toggle alive if a listener drops the last reference to it. This needs a toggle
        // owned by a shared pointer.
        auto self = shared_from_this();
        _onValueChanged.Raise(on);
    }
}

void Toggle::SetGraphic(Scene::Node* graphic) {
    _graphic = graphic;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (auto* g = _graphic.Get()) g->SetActive(_isOn);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (_group == group) return;
    if (_group) _group->Unregister(this);
    _group = group;
    if (_group) {
        _group->Register(this);
        // A toggle that joins while on switches the others off, without events.
        if (_isOn) _group->NotifyOn(this, false);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!_isOn);
}

void Toggle::OnDestroy() { SetGroup(nullptr); }

ToggleGroup::~ToggleGroup() {
    for (auto* t : _toggles)
        t->_group = nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (auto* t : _toggles)
        if (t->IsOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allow = _allowSwitchOff;
    // The permission is lifted for the loop, as Set would otherwise refuse to turn off the last
    // toggle when notifying.
    _allowSwitchOff = true;
    // Goes through a copy, so a listener that adds or removes toggles does not disturb the
    // iteration.
    for (auto* t : std::vector<Toggle*>(_toggles))
        t->Set(false, notify);
    _allowSwitchOff = allow;
}

void ToggleGroup::Register(Toggle* toggle) {
    if (std::find(_toggles.begin(), _toggles.end(), toggle) == _toggles.end())
        _toggles.push_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
    _toggles.erase(std::remove(_toggles.begin(), _toggles.end(), toggle), _toggles.end());
}

void ToggleGroup::NotifyOn(Toggle* on, bool notify) {
    for (auto* t : std::vector<Toggle*>(_toggles))
        if (t != on && t->IsOn()) {
            // Written directly instead of through Set: both toggles are on at this moment, and if
            // `t` comes first in the list, Set would take it for the last one on and refuse.
            t->_isOn = false;
            t->ShowGraphic();
            if (notify) t->_onValueChanged.Raise(false);
        }
}

} // namespace Platform::UI
