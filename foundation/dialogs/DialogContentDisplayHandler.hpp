/*
 * Keeps a dialog's life cycle in a plain base class and puts what depends on the model type in a
 * template above it. Concrete dialogs supply the model, the button factory and Initialize. Awake
 * calls OnCreated, which wires the close button; SetSetting then sizes the panel and may add a
 * close action, and CreateButtons fills the row. The button functions are defined at the end,
 * after DialogButton.hpp is included, because they need the complete DialogButton type.
 */
#pragma once
// The base of every dialog: shown, hidden while a dialog covers it, closed once. Closing
// tells the Closed listeners, drops them, and destroys the dialog's object at the end of the
// frame. The generic form adds sizing on the safe area, the close button and the button row.

#include <memory>
#include <stdexcept>
#include <vector>

#include "foundation/common/Errors.hpp"
#include "foundation/dialogs/DialogInterfaces.hpp"
#include "foundation/dialogs/DialogModels.hpp"
#include "platform/core/Errors.hpp"
#include "platform/core/Event.hpp"
#include "platform/di/Context.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Node.hpp"
#include "platform/ui/Button.hpp"

namespace Foundation::Dialogs {

class DialogContentDisplayHandler : public Platform::Scene::Component,
                                    public IDialogContent,
                                    public IInjectable {
public:
    Platform::Core::Event<>& Opened() override { return _onOpening; }
    Platform::Core::Event<>& Closed() override { return _onClosing; }
    // Follows Show and Hide only; Close does not change it.
    bool IsShowing() const { return _isShowing; }
    bool IsClosed() const { return _closed; }

    // Raises Opened on every call, so also when a hidden dialog is shown again.
    void Show();
    // Raises no event and leaves the dialog open, so Show can bring it back.
    void Hide();
    // The closed flag guards only the destruction. Listeners are told once because they are
    // removed after the first call; one added later would be told by the next Close.
    void Close();

    // Does nothing by default, so a dialog without dependencies need not override it.
    void Inject(Platform::DI::Context&) override {}
    // The creation hook (after injection).
    virtual void OnCreated() {}
    void Awake() override { OnCreated(); }

private:
    Platform::Core::Event<> _onOpening;
    Platform::Core::Event<> _onClosing;
    bool _isShowing = false;
    bool _closed = false;
};

// A dialog driven by a model of type T.
template <typename T> class DialogContentDisplayHandlerOf : public DialogContentDisplayHandler {
public:
    // Width and height are picked separately, so a Large width with a Small height gives 925 by
    // 600.
    float _smallWidth = 600, _smallHeight = 600;
    float _mediumWidth = 800, _mediumHeight = 750;
    float _largeWidth = 925, _largeHeight = 1100;
    Platform::Scene::NodeRef _safeAreaRect;
    Platform::Scene::ComponentRef<Platform::UI::Button> _closeButton;
    Platform::Scene::NodeRef _buttonsContainer;

    std::shared_ptr<DialogBaseModel> GetDialogBaseModel() const override { return DialogModel(); }
    virtual IDialogButtonFactory* DialogButtonFactory() const = 0;
    virtual std::shared_ptr<T> DialogModel() const = 0;
    virtual void Initialize(std::shared_ptr<T> model) = 0;

    // An override has to call this version, or the close button will not close the dialog.
    void OnCreated() override {
        DialogContentDisplayHandler::OnCreated();
        if (auto* close = _closeButton.Get()) close->OnClick().Add([this] { Close(); });
    }

    // Belongs after OnCreated: the close button runs its listeners in the order they were added,
    // and Close should be there before the setting's action.
    void SetSetting(const DialogSetting& setting) {
        SetHorizontalSize(setting.horizontalDialogSize);
        SetVerticalSize(setting.verticalDialogSize);
        SetExitButtonActive(setting.ActiveCloseButton, setting.CloseAction);
    }
    void SetHorizontalSize(DialogSize size) {
        // Pick takes medium, small, large in that order; all are floats, so a swapped pair would
        // compile unnoticed.
        const float width = Pick(size, _mediumWidth, _smallWidth, _largeWidth);
        if (auto* rect = _safeAreaRect.Get())
            rect->Transform().SetSize({width, rect->Transform().Size().y});
    }
    void SetVerticalSize(DialogSize size) {
        const float height = Pick(size, _mediumHeight, _smallHeight, _largeHeight);
        if (auto* rect = _safeAreaRect.Get())
            rect->Transform().SetSize({rect->Transform().Size().x, height});
    }
    // A click on the close button closes the dialog first, then runs `closeAction`.
    void SetExitButtonActive(bool flag, std::function<void()> closeAction) {
        auto* close = _closeButton.Get();
        if (!close) return;
        close->GetNode().SetActive(flag);
        // Adds to the listeners instead of replacing them, so a second call with an action leaves
        // both in place. The action is added even when the button is hidden.
        if (closeAction) close->OnClick().Add(std::move(closeAction));
    }
    std::vector<DialogButton*> CreateButtons(const std::vector<ButtonSetPtr>& buttonSets);
    DialogButton& CreateButton(const ButtonSetPtr& buttonSet);
    void DeleteButtons() {
        if (auto* container = _buttonsContainer.Get()) DeleteChildren(*container);
    }
    static void DeleteChildren(Platform::Scene::Node& node) {
        // Takes the last child each time and counts again, so the loop relies on Destroy removing
        // the child from its parent at once.
        while (node.ChildCount() > 0)
            node.Child(node.ChildCount() - 1).Destroy();
    }

private:
    static float Pick(DialogSize size, float medium, float small, float large) {
        switch (size) {
        case DialogSize::Medium:
            return medium;
        case DialogSize::Small:
            return small;
        case DialogSize::Large:
            return large;
        }
        // Reached only by a number cast to DialogSize that matches none of its values.
        throw Platform::Core::ArgumentOutOfRange("dialogSize");
    }
};

} // namespace Foundation::Dialogs

#include "foundation/dialogs/DialogButton.hpp"
#include "platform/ui/Layout.hpp"

namespace Foundation::Dialogs {

// Buttons keep their template width unless together they would not fit the row; then they
// share its width.
inline void FitButtonRow(Platform::Scene::Node& row) {
    const float width = row.Transform().LocalRect().width;
    float spacing = 0;
    if (auto* layout = row.GetComponent<Platform::UI::HorizontalLayoutGroup>())
        spacing = layout->Spacing();
    std::vector<Platform::Scene::Node*> buttons;
    float total = 0;
    // Inactive children take up no room, so they are neither counted nor resized.
    for (const auto& child : row.Children())
        if (child && child->ActiveSelf()) {
            buttons.push_back(child.get());
            total += child->Transform().SizeDelta().x;
        }
    // With no buttons, size() - 1 would wrap round to a huge unsigned number. A row with no width
    // yet has nothing to share out.
    if (buttons.empty() || width <= 0) return;
    total += spacing * static_cast<float>(buttons.size() - 1);
    if (total <= width) return;
    // The gaps come off first. In a row 600 wide, three buttons of 250 with spacing 30 need 810,
    // so each gets (600 - 60) / 3 = 180.
    const float each = (width - spacing * static_cast<float>(buttons.size() - 1)) /
                       static_cast<float>(buttons.size());
    for (auto* button : buttons)
        button->Transform().SetSizeDelta({each, button->Transform().SizeDelta().y});
}

template <typename T>
std::vector<DialogButton*>
DialogContentDisplayHandlerOf<T>::CreateButtons(const std::vector<ButtonSetPtr>& buttonSets) {
    std::vector<DialogButton*> buttons;
    buttons.reserve(buttonSets.size());
    for (const auto& set : buttonSets)
        buttons.push_back(&CreateButton(set));
    // Fitting waits until all buttons exist, since each one's share depends on how many there are.
    // CreateButton alone does not fit the row.
    if (auto* row = _buttonsContainer.Get()) FitButtonRow(*row);
    return buttons;
}

template <typename T>
DialogButton& DialogContentDisplayHandlerOf<T>::CreateButton(const ButtonSetPtr& buttonSet) {
    auto* container = _buttonsContainer.Get();
    auto* factory = DialogButtonFactory();
    if (!container || !factory)
        throw Foundation::NullReference("the dialog has no button row or button factory");
    auto& button = factory->Create(buttonSet, *container);
    // Added last, so the set's own action runs before this listener closes the dialog. A null set
    // gives a button that does not close it.
    if (buttonSet && buttonSet->CloseDialog()) button.AddCustomAction([this] { Close(); });
    return button;
}

} // namespace Foundation::Dialogs
