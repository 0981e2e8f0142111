/*
 * Makes the dialog for a model from the first registered row that accepts the model's class, then
 * hands the model over.
 */
#include "foundation/dialogs/DialogFactory.hpp"

#include "foundation/common/Errors.hpp"
#include "platform/core/Errors.hpp"

namespace Foundation::Dialogs {

IDialogContent* DialogFactory::CreateDialog(const std::shared_ptr<DialogBaseModel>& dialogModel,
                                            Platform::Scene::Node& parent) {
    if (!dialogModel) throw Foundation::NullReference();
    for (const auto& row : _rows) {
        // The test is a dynamic_cast, so a row for a base class also takes derived models if it
        // was registered first.
        if (!row.matches(*dialogModel)) continue;
        if (!row.dialogTemplate)
            throw Foundation::NullReference("no template is bound for " + row.name);
        auto& node = InstantiateWithInjection(row.dialogTemplate, parent, "Dialog", _container);
        auto* dialog = node.GetComponentInChildren<DialogContentDisplayHandler>(true);
        // A template that makes no dialog component gives null, and its node is removed again.
        if (!dialog) {
            node.Destroy();
            return nullptr;
        }
        if (row.handOver) row.handOver(*dialog, dialogModel);
        return dialog;
    }
    throw Platform::Core::ArgumentOutOfRange("dialogModel");
}

} // namespace Foundation::Dialogs
