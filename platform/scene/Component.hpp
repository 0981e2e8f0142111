#pragma once
// A display component attached to an object. Hooks (all optional):
//   Awake      once, when the object is first active in the tree (or at once if it is);
//   OnEnable   each time the component becomes active and enabled;
//   Start      once, before the first Update it gets;
//   Update / LateUpdate every frame while active and enabled;
//   OnDisable  each time it stops being active and enabled (also before destruction);
//   OnDestroy  once, when the object or the component is destroyed (only if it had awoken);
//   OnApplicationFocus / OnApplicationPause / OnApplicationQuit for app events.

#include <memory>
#include <stdexcept>

#include "platform/async/FrameScheduler.hpp"

namespace Platform::DI {
class Context;
}

namespace Platform::Scene {

class Node;
class RectTransform;
using FrameInfo = Async::FrameInfo;

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Throws once the object is gone while something still holds the component.
    Node& GetNode() const {
        if (!_node) throw std::logic_error("the component's object was destroyed");
        return *_node;
    }
    RectTransform& Transform() const;

    // The enabled flag is separate from the object's active flag.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return _destroyed; }
    // Removes the component from its object now (OnDisable, then OnDestroy).
    void Destroy();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update(const FrameInfo&) {}
    virtual void LateUpdate(const FrameInfo&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Node;
    friend class SceneManager;
    friend void InjectTree(Node& root, DI::Context& container);
    Node* _node = nullptr;
    bool _injected = false;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableNotified = false;
    bool _destroyed = false;
};

} // namespace Platform::Scene
