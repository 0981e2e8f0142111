#pragma once
// An object of the tree: a name, an active flag, a parent and ordered children (sibling order is
// draw order), a rect transform and components. Objects are owned by their parent (a screen owns
// its root); everyone else holds a NodeRef, which reports the object destroyed once it is.
// Destroy is immediate and takes the subtree.

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Component.hpp"
#include "platform/scene/RectTransform.hpp"

namespace Platform::Scene {

class Screen;

class Node : public std::enable_shared_from_this<Node> {
public:
    struct Token {};
    Node(Token, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // An object outside every screen: nothing runs on it until it is parented into one.
    static std::shared_ptr<Node> CreateDetached(std::string name);
    // A new last child.
    Node& CreateChild(std::string name);

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    // "Panel/Row/Button" from the screen's root (the root itself not included).
    std::string Path() const;

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    Node* Parent() const { return _parent; }
    size_t ChildCount() const { return _children.size(); }
    Node& Child(size_t index) const { return *_children.at(index); }
    const std::vector<std::shared_ptr<Node>>& Children() const { return _children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }
    // Moves under `parent` as its last child; keeps the world placement (position, z rotation,
    // scale) or, with keepWorld false, the local values. nullptr makes the object detached.
    void SetParent(Node* parent, bool keepWorld = true);
    bool IsChildOf(const Node& ancestor) const;
    // The screen this object belongs to (nullptr when detached).
    Screen* GetScene() const;

    RectTransform& Transform() { return _transform; }
    const RectTransform& Transform() const { return _transform; }

    template <typename T, typename... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(component);
        return ref;
    }
    template <typename T> T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T> std::shared_ptr<T> GetComponentShared() const {
        for (auto& c : _components)
            if (auto t = std::dynamic_pointer_cast<T>(c)) return t;
        return nullptr;
    }
    template <typename T> T& GetOrAddComponent() {
        if (auto* t = GetComponent<T>()) return *t;
        return AddComponent<T>();
    }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        return found;
    }
    // This object and its descendants in tree order.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitConst([&](const Node& n) {
            if (found) return false;
            if (!includeInactive && !n.ActiveInHierarchy() && &n != this) return false;
            found = n.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        VisitConst([&](const Node& n) {
            if (!includeInactive && !n._activeInHierarchy && &n != this) return false;
            for (auto* t : n.GetComponents<T>())
                found.push_back(t);
            return true;
        });
        return found;
    }
    // This object or its nearest ancestor with a T.
    template <typename T> T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->_parent)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& Components() const { return _components; }

    // A descendant by relative path ("Row/Button"); inactive objects included.
    Node* Find(std::string_view path) const;
    // The first descendant (tree order) with this name; inactive objects included.
    Node* FindDeep(std::string_view name) const;

    // Visits this object and its descendants in tree order; returning false skips the children.
    void Visit(const std::function<bool(Node&)>& visit);
    void VisitConst(const std::function<bool(const Node&)>& visit) const;

    // Destroys the subtree now: OnDisable, then OnDestroy, children before parents.
    void Destroy();
    bool IsDestroyed() const { return _destroyed; }

private:
    friend class Component;
    friend class Screen;
    friend class SceneManager;

    void Attach(std::shared_ptr<Component> component);
    void RemoveComponent(Component& component);
    void RefreshActivity();
    void ApplyActivity(bool parentActive);
    static void NotifyActivation(Component& c, bool active);
    void DestroyRecursive();
    bool InWorld() const;

    std::string _name;
    Node* _parent = nullptr;
    Screen* _sceneRoot = nullptr; // set on a screen's root only
    std::vector<std::shared_ptr<Node>> _children;
    std::vector<std::shared_ptr<Component>> _components;
    RectTransform _transform;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroyed = false;
};

// A weak handle: empty or destroyed objects read as absent.
class NodeRef {
public:
    NodeRef() = default;
    NodeRef(Node& node) : _node(node.weak_from_this()) {}
    NodeRef(Node* node) {
        if (node) _node = node->weak_from_this();
    }
    Node* Get() const {
        auto locked = _node.lock();
        return locked && !locked->IsDestroyed() ? locked.get() : nullptr;
    }
    bool IsAlive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsAlive(); }
    Node* operator->() const { return Get(); }
    Node& operator*() const { return *Get(); }
    bool operator==(const NodeRef& o) const { return Get() == o.Get(); }

private:
    std::weak_ptr<Node> _node;
};

// The same for a component of type T.
template <typename T> class ComponentRef {
public:
    ComponentRef() = default;
    ComponentRef(T& component)
        : _component(std::static_pointer_cast<T>(component.shared_from_this())) {}
    ComponentRef(T* component) {
        if (component) _component = std::static_pointer_cast<T>(component->shared_from_this());
    }
    T* Get() const {
        auto locked = _component.lock();
        return locked && !locked->IsDestroyed() ? locked.get() : nullptr;
    }
    bool IsAlive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsAlive(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

private:
    std::weak_ptr<T> _component;
};

} // namespace Platform::Scene
