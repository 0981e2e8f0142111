#pragma once
// Injected initialisation: a component that needs services implements IInjectable and receives
// them from the container once, after its object and the rest of its template are built and
// before any of its hooks runs. Templates made through InstantiateInjected, and every
// component a screen's build placed, get it from the container they are made in (the screen's
// context for the screen's own objects). Plain classes take their services through their
// constructor instead.

#include <string>

#include "platform/di/Context.hpp"
#include "platform/scene/Node.hpp"

namespace Platform::Scene {

class IInjectable {
public:
    virtual ~IInjectable() = default;
    virtual void Inject(DI::Context& container) = 0;
};

// Injects every IInjectable component under `root` (inactive ones included) that has not had
// its injection yet, in tree order.
void InjectTree(Node& root, DI::Context& container);

} // namespace Platform::Scene
