/*
 * Turns a button set into a working button on screen. The factory makes the object from the
 * template, stores the set, and then applies caption, click listeners and colours. The set has to
 * be stored before the colours are chosen, because the choice reads it. Listeners added later
 * through AddCustomAction run after those of SetButtonAction.
 */
#include "foundation/dialogs/DialogButton.hpp"

#include <stdexcept>
#include <string>

#include "foundation/common/Errors.hpp"

namespace Foundation::Dialogs {

Platform::Scene::Node& InstantiateWithInjection(const Platform::Scene::Template& tmpl,
                                                Platform::Scene::Node& parent, std::string name,
                                                Platform::DI::Context* container) {
    // Without a container the template is instantiated plainly, and its components get nothing
    // injected.
    if (!container) return Platform::Scene::Instantiate(tmpl, parent, std::move(name));
    return Platform::Scene::InstantiateInjected(tmpl, parent, std::move(name), *container);
}

void DialogButton::SetName(const std::string& name) {
    if (auto* text = _text.Get()) text->SetTextWithoutLocalization(name);
}

std::string DialogButton::Caption() const {
    auto* text = _text.Get();
    return text ? text->Widget().GetText() : std::string();
}

// Starts afresh: the button becomes clickable again and earlier listeners go, including those from
// AddCustomAction, so custom actions must be added after this call.
void DialogButton::SetButtonAction(std::function<void()> action, bool deactivateOnClick) {
    auto& button = *_button;
    button.SetInteractable(true);
    button.OnClick().RemoveAll();
    if (action) button.OnClick().Add(std::move(action));
    if (deactivateOnClick) button.OnClick().Add([this] { DeActive(); });
}

bool DialogButton::IsPositive() const {
    // The kind is the set's runtime type. A missing set, or one of another type, counts as
    // neutral.
    return dynamic_cast<const PositiveButtonSet*>(_buttonSet.get()) != nullptr;
}

void DialogButton::SetImageBasedOnType() {
    if (auto* image = _image.Get())
        image->SetColor(IsPositive() ? _positiveButtonSprite : _neutralButtonSprite);
}

void DialogButton::SetColorBasedOnType() {
    if (auto* text = _text.Get())
        text->SetColor(IsPositive() ? _positiveButtonTextColor : _neutralButtonTextColor);
}

void DialogButton::AddCustomAction(std::function<void()> customAction) {
    if (customAction) _button->OnClick().Add(std::move(customAction));
}

void DialogButton::DeActive() { _button->SetInteractable(false); }

DialogButton& DialogButton::Factory::Create(const ButtonSetPtr& buttonSet,
                                            Platform::Scene::Node& parent) {
    // "Button1", "Button2"... in the row's order, so that a script reaches each one by name in
    // either language.
    const std::string name = "Button" + std::to_string(parent.ChildCount() + 1);
    auto& node = InstantiateWithInjection(_template, parent, name, _diContainer);
    // The component may sit below the template's root, so the children are searched too.
    auto* button = node.GetComponentInChildren<DialogButton>(true);
    if (!button) throw Foundation::NullReference("the button template has no DialogButton");
    button->_buttonSet = buttonSet;
    button->SetName(buttonSet ? buttonSet->Name() : std::string());
    // A null set still gives a button: no caption, no action, and the neutral colours.
    button->SetButtonAction(buttonSet ? buttonSet->Action() : std::function<void()>{},
                            buttonSet && buttonSet->DeactivateOnClick());
    button->SetImageBasedOnType();
    button->SetColorBasedOnType();
    return *button;
}

} // namespace Foundation::Dialogs
