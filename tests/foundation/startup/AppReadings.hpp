#pragma once
// What a started app shows on a headless harness: the active screen and the dialog on top.

#include <memory>

#include "foundation/dialogs/DialogsController.hpp"
#include "platform/testing/ScreenHarness.hpp"

namespace StartupTest {

// The active screen's type; -1 while none is.
inline int ActiveScreen(Platform::Testing::ScreenHarness& harness) {
    auto* s = harness.Scenes().ActiveScene();
    return s ? s->Type() : -1;
}

inline Foundation::Dialogs::DialogsController*
DialogStack(Platform::Testing::ScreenHarness& harness) {
    auto* s = harness.Scenes().ActiveScene();
    return s ? s->FindComponent<Foundation::Dialogs::DialogsController>() : nullptr;
}

// The model of the dialog on top when it is a `Model`; null when there is none or another.
template <typename Model>
std::shared_ptr<Model> CurrentDialogModel(Platform::Testing::ScreenHarness& harness) {
    auto* d = DialogStack(harness);
    if (!d || !d->CurrentDialog()) return nullptr;
    return std::dynamic_pointer_cast<Model>(d->CurrentDialog()->GetDialogBaseModel());
}

} // namespace StartupTest
