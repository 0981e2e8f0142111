#pragma once
// The interfaces between the dialog stack, the dialogs, their buttons and the factories.

#include <memory>

#include "foundation/dialogs/DialogModels.hpp"
#include "platform/core/Event.hpp"
#include "platform/di/Context.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/Node.hpp"
#include "platform/scene/SceneManager.hpp"

namespace Foundation::Dialogs {

class DialogButton;

// Components that receive their services from the container when a template is made, before
// their creation hooks run: the engine's injected initialisation.
using IInjectable = Platform::Scene::IInjectable;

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

// Platform::Scene::InstantiateInjected, or a plain Instantiate without a container.
Platform::Scene::Node& InstantiateWithInjection(const Platform::Scene::Template& tmpl,
                                                Platform::Scene::Node& parent, std::string name,
                                                Platform::DI::Context* container);

} // namespace Foundation::Dialogs
