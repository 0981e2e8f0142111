/*
 * Keeps a screen's open dialogs as a stack of references and moves one shared backdrop to match.
 * ShowDialog has a factory create the dialog, listens to its Closed and pushes it. The closing
 * methods only ask a dialog to close; its entry is taken off in OnDialogClosing when Closed is
 * raised. There the dialog below comes back to the front, or the backdrop is put away when none is
 * left.
 */
#include "foundation/dialogs/DialogsController.hpp"

#include <algorithm>

#include "foundation/common/Errors.hpp"
#include "platform/async/Log.hpp"

namespace Foundation::Dialogs {

void DialogsController::Awake() {
    if (auto* blocker = _blocker.Get()) blocker->SetActive(false);
}

void DialogsController::ForgetDestroyed() {
    // A dialog destroyed without closing (its screen went) leaves only an empty reference.
    std::erase_if(_dialogsStack, [](const auto& ref) { return !ref.IsAlive(); });
}

// `dialog` must not be null: an entry whose dialog was destroyed also yields null and would match.
bool DialogsController::OnStack(const DialogContentDisplayHandler* dialog) const {
    return std::any_of(_dialogsStack.begin(), _dialogsStack.end(),
                       [dialog](const auto& ref) { return ref.Get() == dialog; });
}

IDialogContent* DialogsController::ShowDialog(std::shared_ptr<DialogBaseModel> model,
                                              bool hideLastDialog) {
    if (auto* blocker = _blocker.Get(); blocker && _dialogsContainer) {
        // The backdrop goes to the end of the container first, so that the dialog added next comes
        // after it and draws over it.
        blocker->SetParent(_dialogsContainer.Get(), false);
        blocker->SetAsLastSibling();
    }
    return ShowDialog(std::move(model), _internalFactory.get(), hideLastDialog);
}

IDialogContent* DialogsController::ShowDialog(std::shared_ptr<DialogBaseModel> model,
                                              IDialogFactory* dialogFactory, bool hideLastDialog) {
    if (!dialogFactory) throw Foundation::NullReference();
    ForgetDestroyed();
    auto* content = dialogFactory->CreateDialog(model, *_dialogsContainer);
    auto* dialog = dynamic_cast<DialogContentDisplayHandler*>(content);
    if (dialog && OnStack(dialog)) {
        Platform::Log::Warning("The Dialog Box exist in queue");
        return nullptr;
    }
    if (!dialog) {
        Platform::Log::Error("Unexpected Argument Matcher Exception.");
        return nullptr;
    }
    // Added only after the checks above, so a dialog already on the stack does not get a second
    // listener that would run OnDialogClosing twice.
    dialog->Closed().Add([this, dialog] { OnDialogClosing(dialog); });
    _currentDialog = dialog;
    dialog->Show();
    // The new dialog is already the current one but not yet on the stack, so a listener that reads
    // OpenCount() gets the number without it.
    _dialogOpened.Raise(dialog);
    // Must come before the push: back() is still the previous dialog here.
    if (hideLastDialog && !_dialogsStack.empty())
        if (auto* below = _dialogsStack.back().Get()) below->Hide();
    _dialogsStack.emplace_back(dialog);
    if (auto* blocker = _blocker.Get(); blocker && !blocker->ActiveSelf()) blocker->SetActive(true);
    return dialog;
}

void DialogsController::OnDialogClosing(DialogContentDisplayHandler* dialog) {
    if (_dialogsStack.empty()) {
        Platform::Log::Warning("Something is wrong!!!\n just here is allow to pop from the stack");
        return;
    }
    if (_dialogsStack.back().Get() == dialog) {
        _dialogsStack.pop_back();
    } else {
        auto it = std::find_if(_dialogsStack.begin(), _dialogsStack.end(),
                               [dialog](const auto& ref) { return ref.Get() == dialog; });
        if (it != _dialogsStack.end()) _dialogsStack.erase(it);
    }
    DialogContentDisplayHandler* top = _dialogsStack.empty() ? nullptr : _dialogsStack.back().Get();
    if (top) top->GetNode().SetAsLastSibling();
    _currentDialog = nullptr;
    if (top) {
        _currentDialog = top;
        // A dialog hidden through `hideLastDialog` becomes visible again here.
        if (!top->IsShowing()) top->Show();
        _dialogOpened.Raise(top);
    }
    _dialogClosed.Raise(dialog);
    // Read after DialogClosed was raised: if a listener has shown another dialog, the stack is not
    // empty and the backdrop stays.
    if (_dialogsStack.empty()) {
        if (auto* blocker = _blocker.Get(); blocker && blocker->ActiveSelf()) {
            blocker->SetParent(&GetNode(), false);
            blocker->SetAsFirstSibling();
            blocker->SetActive(false);
        }
    }
}

void DialogsController::CloseDialog(IDialogContent* content) {
    auto* dialog = dynamic_cast<DialogContentDisplayHandler*>(content);
    if (!dialog) {
        Platform::Log::Error("Unexpected Argument Matcher Exception.");
        return;
    }
    if (!OnStack(dialog)) {
        Platform::Log::Warning("There isn't dialog in stack !!!");
        return;
    }
    dialog->Close();
}

void DialogsController::CloseLastDialog() {
    ForgetDestroyed();
    if (_dialogsStack.empty()) {
        Platform::Log::Warning("There isn't any dialog !!!");
        return;
    }
    CloseDialog(_dialogsStack.back().Get());
}

void DialogsController::CloseAllDialogs() {
    ForgetDestroyed();
    // Taken once because closing changes the stack; each turn then asks whichever dialog is on
    // top.
    const size_t count = _dialogsStack.size();
    for (size_t i = 0; i < count; ++i)
        CloseLastDialog();
}

} // namespace Foundation::Dialogs
