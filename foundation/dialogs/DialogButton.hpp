#pragma once
// A dialog's button: caption, look by kind (positive or neutral), and click listeners in the
// order the set's action, its deactivation, and (when the set closes the dialog) the close.

#include <memory>

#include "foundation/dialogs/DialogInterfaces.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"

namespace Foundation::Dialogs {

class DialogButton final : public Platform::Scene::Component {
public:
    Platform::Scene::ComponentRef<Platform::UI::Image> _image;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _text;
    Platform::Scene::ComponentRef<Platform::UI::Button> _button;
    // The two looks (the button picture is drawn from code, so its "sprite" is a fill colour).
    Platform::Render::Color _neutralButtonSprite = Platform::Render::Color::Hex(0x4A5278);
    Platform::Render::Color _positiveButtonSprite = Platform::Render::Color::Hex(0x2FA866);
    Platform::Render::Color _neutralButtonTextColor = Platform::Render::Color::Hex(0xF1F2F8);
    Platform::Render::Color _positiveButtonTextColor = Platform::Render::Color::White();
    ButtonSetPtr _buttonSet;

    void SetName(const std::string& name);
    void SetButtonAction(std::function<void()> action, bool deactivateOnClick);
    void SetImageBasedOnType();
    void SetColorBasedOnType();
    void AddCustomAction(std::function<void()> customAction);
    void DeActive();

    bool IsPositive() const;
    Platform::UI::Button& GetButton() const { return *_button; }
    std::string Caption() const;

    // Makes buttons from the button template through the screen's container, named "Button1",
    // "Button2"... in the order of the row.
    class Factory;
};

class DialogButton::Factory final : public IDialogButtonFactory {
public:
    Factory(Platform::DI::Context* container, Platform::Scene::Template buttonTemplate)
        : _diContainer(container), _template(std::move(buttonTemplate)) {}
    DialogButton& Create(const ButtonSetPtr& buttonSet, Platform::Scene::Node& parent) override;

private:
    Platform::DI::Context* _diContainer;
    Platform::Scene::Template _template;
};

} // namespace Foundation::Dialogs
