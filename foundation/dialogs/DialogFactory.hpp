#pragma once
// Turns a model into its dialog: the model's class picks the dialog template, which is made
// through the screen's container (so the dialog's injection runs) and then given the model.
// Classes are tried in registration order; the generic dialogs are registered here, the
// screens' own dialogs by their installers.

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "foundation/dialogs/DialogContentDisplayHandler.hpp"
#include "platform/scene/SceneManager.hpp"

namespace Foundation::Dialogs {

class DialogFactory final : public IDialogFactory {
public:
    using HandOver = std::function<void(DialogContentDisplayHandler& dialog,
                                        const std::shared_ptr<DialogBaseModel>& model)>;

    explicit DialogFactory(Platform::DI::Context* container) : _container(container) {}

    // A model class, its dialog's template and how the model reaches the dialog. A model class
    // registered without a template makes creating its dialog fail. Registering a class again
    // replaces its template where it stood: a screen's own look of a generic dialog wins.
    template <typename Model>
    void Register(Platform::Scene::Template dialogTemplate, HandOver handOver,
                  std::string name = typeid(Model).name()) {
        for (auto& row : _rows)
            if (row.name == name) {
                row.dialogTemplate = std::move(dialogTemplate);
                row.handOver = std::move(handOver);
                return;
            }
        _rows.push_back(
            {[](const DialogBaseModel& m) { return dynamic_cast<const Model*>(&m) != nullptr; },
             std::move(dialogTemplate), std::move(handOver), std::move(name)});
    }
    // The usual hand-over: the dialog's Initialize(model).
    template <typename Model, typename Dialog>
    void RegisterInitialized(Platform::Scene::Template dialogTemplate) {
        Register<Model>(
            std::move(dialogTemplate),
            [](DialogContentDisplayHandler& dialog, const std::shared_ptr<DialogBaseModel>& model) {
                auto* typed = dynamic_cast<Dialog*>(&dialog);
                if (!typed) throw std::logic_error("the template makes another kind of dialog");
                typed->Initialize(std::static_pointer_cast<Model>(model));
            });
    }

    // An empty model is a NullReference; a model of no registered class an
    // ArgumentOutOfRange naming "dialogModel", and nothing is made.
    IDialogContent* CreateDialog(const std::shared_ptr<DialogBaseModel>& dialogModel,
                                 Platform::Scene::Node& parent) override;

private:
    struct Row {
        std::function<bool(const DialogBaseModel&)> matches;
        Platform::Scene::Template dialogTemplate;
        HandOver handOver;
        std::string name;
    };
    Platform::DI::Context* _container;
    std::vector<Row> _rows;
};

} // namespace Foundation::Dialogs
