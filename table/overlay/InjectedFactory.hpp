#pragma once
// Makes the overlay's pieces that have one template each: an injected copy of the template
// under a parent, handed back as its component `T`. `T::kObjectName` names the made object.

#include <stdexcept>
#include <string>

#include "platform/di/Context.hpp"
#include "platform/scene/SceneManager.hpp"

namespace Scenes::Environment {

template <class T>
class InjectedFactory {
public:
    InjectedFactory(Platform::DI::Context& container, Platform::Scene::Template pieceTemplate)
        : _container(container), _template(std::move(pieceTemplate)) {}

    T& Create(Platform::Scene::Node& parent) {
        Platform::Scene::Node& node =
            Platform::Scene::InstantiateInjected(_template, parent, T::kObjectName, _container);
        auto* piece = node.GetComponent<T>();
        if (!piece)
            throw std::logic_error(std::string("the template of ") + T::kObjectName +
                                   " has no such component");
        return *piece;
    }

private:
    Platform::DI::Context& _container;
    Platform::Scene::Template _template;
};

} // namespace Scenes::Environment
