#pragma once
// What a caller hands the dialog stack: a model whose class chooses the dialog and whose
// fields carry its data; the setting that sizes a dialog and shows or hides its close button;
// and the button descriptions, whose class is the button's kind.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/async/Task.hpp"

namespace Foundation::Dialogs {

class DialogBaseModel {
public:
    virtual ~DialogBaseModel() = default;
};

enum class DialogSize : int32_t { Medium = 0, Small = 1, Large = 2 };

struct DialogSetting {
    bool ActiveCloseButton = false;
    // Runs after the dialog closed when the close button is pressed; may be empty.
    std::function<void()> CloseAction;
    DialogSize horizontalDialogSize = DialogSize::Medium;
    DialogSize verticalDialogSize = DialogSize::Medium;

    // The close button shown, no close action, medium both ways. A default-made setting
    // differs only in hiding the close button.
    static DialogSetting Identity() {
        return DialogSetting{true, {}, DialogSize::Medium, DialogSize::Medium};
    }
};

class DialogModel : public DialogBaseModel {
public:
    explicit DialogModel(std::string title)
        : _title(std::move(title)), _setting(DialogSetting::Identity()) {}
    DialogModel(std::string title, DialogSetting setting)
        : _title(std::move(title)), _setting(std::move(setting)) {}
    const std::string& Title() const { return _title; }
    const DialogSetting& Setting() const { return _setting; }

private:
    std::string _title;
    DialogSetting _setting;
};

class ButtonSet {
public:
    ButtonSet(std::string name, bool closeDialog, bool deactivateOnClick, bool activateOnScrollEnd,
              std::function<void()> action)
        : _name(std::move(name)), _closeDialog(closeDialog), _deactivateOnClick(deactivateOnClick),
          _activateOnScrollEnd(activateOnScrollEnd), _action(std::move(action)) {}
    virtual ~ButtonSet() = default;

    // The caption, shown as it is (callers pass localized text).
    const std::string& Name() const { return _name; }
    // A click also closes the dialog, after the action.
    bool CloseDialog() const { return _closeDialog; }
    bool DeactivateOnClick() const { return _deactivateOnClick; }
    bool ActivateOnScrollEnd() const { return _activateOnScrollEnd; }
    const std::function<void()>& Action() const { return _action; }

private:
    std::string _name;
    bool _closeDialog;
    bool _deactivateOnClick;
    bool _activateOnScrollEnd;
    std::function<void()> _action;
};

class NeutralButtonSet final : public ButtonSet {
public:
    using ButtonSet::ButtonSet;
};

class PositiveButtonSet final : public ButtonSet {
public:
    using ButtonSet::ButtonSet;
};

using ButtonSetPtr = std::shared_ptr<ButtonSet>;

// Title, description and a row of buttons, all shown as they are.
class MessageDialogModel final : public DialogModel {
public:
    MessageDialogModel(std::string title, std::string description,
                       std::vector<ButtonSetPtr> buttons, DialogSetting setting)
        : DialogModel(std::move(title), std::move(setting)), _description(std::move(description)),
          _buttons(std::move(buttons)) {}
    MessageDialogModel(std::string title, std::string description, ButtonSetPtr button,
                       DialogSetting setting)
        : MessageDialogModel(std::move(title), std::move(description),
                             std::vector<ButtonSetPtr>{std::move(button)}, std::move(setting)) {}
    const std::string& Description() const { return _description; }
    const std::vector<ButtonSetPtr>& Buttons() const { return _buttons; }

private:
    std::string _description;
    std::vector<ButtonSetPtr> _buttons;
};

// A code typed by the player, checked by the caller's function: (success, error message).
class InputFieldDialogModel final : public DialogBaseModel {
public:
    using ConsumeCodeFunction =
        std::function<Platform::Async::Task<std::pair<bool, std::string>>(std::string)>;
    InputFieldDialogModel(ConsumeCodeFunction consumeCode, std::string titleTextKey,
                          std::string descTextKey)
        : ConsumeCode(std::move(consumeCode)), TitleTextKey(std::move(titleTextKey)),
          DescTextKey(std::move(descTextKey)) {}
    ConsumeCodeFunction ConsumeCode;
    std::string TitleTextKey;
    std::string DescTextKey;
};

class ExpirableInputFieldDialogModel final : public DialogBaseModel {
public:
    ExpirableInputFieldDialogModel(std::string titleTextKey, std::string descTextKey)
        : TitleTextKey(std::move(titleTextKey)), DescTextKey(std::move(descTextKey)) {}
    std::string TitleTextKey;
    std::string DescTextKey;
};

class CheatSheetDialogModel final : public DialogBaseModel {};

} // namespace Foundation::Dialogs
