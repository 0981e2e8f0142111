#pragma once
// One particle system per template type, made on first use and reused while it lives.

#include <functional>
#include <map>
#include <string>

#include "platform/particles/ParticleSystem.hpp"
#include "platform/scene/Node.hpp"

namespace Platform::Particles {

class ParticleCache {
public:
    using Factory = std::function<ParticleSystem&(const std::string& type)>;
    explicit ParticleCache(Factory factory) : _factory(std::move(factory)) {}

    // The live instance of `type`, or a new one from the factory.
    ParticleSystem& Get(const std::string& type) {
        auto it = _instances.find(type);
        if (it != _instances.end())
            if (auto* live = it->second.Get()) return *live;
        ParticleSystem& made = _factory(type);
        _instances[type] = Scene::ComponentRef<ParticleSystem>(made);
        return made;
    }
    size_t Count() const { return _instances.size(); }

private:
    Factory _factory;
    std::map<std::string, Scene::ComponentRef<ParticleSystem>> _instances;
};

} // namespace Platform::Particles
