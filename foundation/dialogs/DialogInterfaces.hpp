#pragma once
// The interfaces between the dialog stack, the dialogs, their buttons and the factories.

#include <memory>

#include "foundation/dialogs/DialogModels.hpp"
#include "platform/core/Event.hpp"
#include "platform/di/Context.hpp"
#include "platform/scene/Node.hpp"
#include "platform/scene/SceneManager.hpp"

namespace Foundation::Dialogs {

class DialogButton;

// Components that receive their services from the container when a template is made, before
// their creation hooks run.
class IInjectable {
public:
    virtual ~IInjectable() = default;
    virtual void Inject(Platform::DI::Context& container) = 0;
};

class IDialogContent {
public:
    virtual ~IDialogContent() = default;
    virtual std::shared_ptr<DialogBaseModel> GetDialogBaseModel() const = 0;
    virtual Platform::Core::Event<>& Opened() = 0;
    virtual Platform::Core::Event<>& Closed() = 0;
};

class IDialogButtonFactory {
public:
    virtual ~IDialogButtonFactory() = default;
    virtual DialogButton& Create(const ButtonSetPtr& buttonSet, Platform::Scene::Node& parent) = 0;
};

class IDialogFactory {
public:
    virtual ~IDialogFactory() = default;
    virtual IDialogContent* CreateDialog(const std::shared_ptr<DialogBaseModel>& dialogModel,
                                         Platform::Scene::Node& parent) = 0;
};

// Builds `tmpl` on a detached object, injects every IInjectable component in it from
// `container`, then places it under `parent`, so creation hooks run after injection.
Platform::Scene::Node& InstantiateWithInjection(const Platform::Scene::Template& tmpl,
                                                Platform::Scene::Node& parent, std::string name,
                                                Platform::DI::Context* container);

} // namespace Foundation::Dialogs
