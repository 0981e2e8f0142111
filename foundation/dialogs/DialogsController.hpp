/*
 * Gives screens an interface to show and close dialogs, and the scene component that implements
 * it. The component keeps dialogs and nodes as references that go empty when their target is
 * destroyed, and shares ownership of the default factory, which has to be set before ShowDialog is
 * called without one.
 */
#pragma once
// A screen's dialog stack: the newest dialog is the top and front-most, a backdrop (the
// blocker) lies directly below it while any dialog is open, and listeners hear each dialog
// that opens or closes. A caller learns that its dialog ended through the dialog's Closed.

#include <functional>
#include <memory>
#include <vector>

#include "foundation/dialogs/DialogContentDisplayHandler.hpp"
#include "platform/core/Event.hpp"

namespace Foundation::Dialogs {

using DisplayDialogEvent = Platform::Core::Event<IDialogContent*>;

class IDialogsController {
public:
    virtual ~IDialogsController() = default;
    // Raised for a newly shown dialog and again for the one left on top after another closes.
    virtual DisplayDialogEvent& DialogOpened() = 0;
    // Raised once the stack is updated and, if a dialog remains, after DialogOpened for that one.
    virtual DisplayDialogEvent& DialogClosed() = 0;
    // Returns null if the factory gives no usable dialog or one that is already on the stack.
    virtual IDialogContent* ShowDialog(std::shared_ptr<DialogBaseModel> model,
                                       bool hideLastDialog) = 0;
    // Uses the given factory in place of the screen's; a null one throws NullReference.
    virtual IDialogContent* ShowDialog(std::shared_ptr<DialogBaseModel> model,
                                       IDialogFactory* dialogFactory, bool hideLastDialog) = 0;
    virtual void CloseDialog(IDialogContent* content) = 0;
    virtual void CloseLastDialog() = 0;
    virtual void CloseAllDialogs() = 0;
};

class DialogsController final : public Platform::Scene::Component, public IDialogsController {
public:
    DialogsController(Platform::Scene::NodeRef blocker, Platform::Scene::NodeRef dialogsContainer)
        : _blocker(blocker), _dialogsContainer(dialogsContainer) {}

    // The screen's factory (the injection operation).
    void SetInternalFactory(std::shared_ptr<IDialogFactory> factory) {
        _internalFactory = std::move(factory);
    }

    DisplayDialogEvent& DialogOpened() override { return _dialogOpened; }
    DisplayDialogEvent& DialogClosed() override { return _dialogClosed; }
    IDialogContent* ShowDialog(std::shared_ptr<DialogBaseModel> model,
                               bool hideLastDialog) override;
    IDialogContent* ShowDialog(std::shared_ptr<DialogBaseModel> model,
                               IDialogFactory* dialogFactory, bool hideLastDialog) override;
    void CloseDialog(IDialogContent* content) override;
    void CloseLastDialog() override;
    void CloseAllDialogs() override;

    DialogContentDisplayHandler* CurrentDialog() const { return _currentDialog.Get(); }
    // Dialogs destroyed without closing still count until the next ShowDialog, CloseLastDialog or
    // CloseAllDialogs drops them.
    size_t OpenCount() const { return _dialogsStack.size(); }
    Platform::Scene::Node* Blocker() const { return _blocker.Get(); }
    Platform::Scene::Node* Container() const { return _dialogsContainer.Get(); }

    void Awake() override;

private:
    void OnDialogClosing(DialogContentDisplayHandler* dialog);
    bool OnStack(const DialogContentDisplayHandler* dialog) const;
    void ForgetDestroyed();

    // ShowDialog without a factory moves it into the container; closing the last dialog moves it
    // back under this component's node.
    Platform::Scene::NodeRef _blocker;
    Platform::Scene::NodeRef _dialogsContainer;
    std::shared_ptr<IDialogFactory> _internalFactory;
    DisplayDialogEvent _dialogOpened;
    DisplayDialogEvent _dialogClosed;
    Platform::Scene::ComponentRef<DialogContentDisplayHandler> _currentDialog;
    std::vector<Platform::Scene::ComponentRef<DialogContentDisplayHandler>> _dialogsStack;
};

} // namespace Foundation::Dialogs
