/*
 * Maintains the object tree and tells components when they start or stop being active. Parents own
 * their children through shared pointers, while the links back up are plain pointers cleared on
 * destruction. Creating a child, switching a node, moving it and destroying it all pass through
 * ApplyActivity, which updates the flags and then calls the hooks through NotifyActivation. Hooks
 * run at once and may change the tree, so the loops that call them work on copies.
 */
#include "platform/scene/Node.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/scene/Screen.hpp"

namespace Platform::Scene {

RectTransform& Component::Transform() const { return GetNode().Transform(); }

// On an inactive node only the flag is stored; NotifyActivation reads it when the node becomes
// active.
void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_destroyed || !_node || !_node->ActiveInHierarchy()) return;
    Node::NotifyActivation(*this, enabled);
}

bool Component::IsActiveAndEnabled() const {
    return _node && !_destroyed && _enabled && _node->ActiveInHierarchy();
}

void Component::Destroy() {
    if (_destroyed) return;
    // Removal from the node may drop the last other reference, and members are still written after
    // it.
    auto self = shared_from_this();
    if (_enableNotified) {
        _enableNotified = false;
        OnDisable();
    }
    _destroyed = true;
    // The node is still linked here, so OnDestroy can use GetNode; a nested Destroy returns at
    // once because the flag is already set.
    if (_awoken) OnDestroy();
    if (_node) _node->RemoveComponent(*this);
    _node = nullptr;
}

Node::Node(Token, std::string name) : _name(std::move(name)), _transform(*this) {}

Node::~Node() = default;

// Nodes must be held by a shared pointer, since moving, marking and destroying them call
// shared_from_this.
std::shared_ptr<Node> Node::CreateDetached(std::string name) {
    return std::make_shared<Node>(Token{}, std::move(name));
}

Node& Node::CreateChild(std::string name) {
    auto child = CreateDetached(std::move(name));
    child->_parent = this;
    _children.push_back(child);
    // The new child has no components yet, so this only sets its flag; Attach notifies those added
    // later.
    child->ApplyActivity(_activeInHierarchy);
    return *child;
}

// Leaves out the topmost node: "b/c" for c under b under the root, and an empty string for the
// root itself.
std::string Node::Path() const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n && n->_parent; n = n->_parent)
        chain.push_back(n);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->_name;
    }
    return path;
}

void Node::SetActive(bool active) {
    if (_destroyed || _activeSelf == active) return;
    _activeSelf = active;
    RefreshActivity();
}

int Node::SiblingIndex() const {
    if (!_parent) return 0;
    auto& siblings = _parent->_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

// The index counts the siblings without this node: moving A to 1 in A, B, C gives B, A, C. Values
// outside the range go to the nearest end.
void Node::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    const int current = SiblingIndex();
    auto self = siblings[current];
    siblings.erase(siblings.begin() + current);
    const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, std::move(self));
}

// A node is not its own child here, which is why SetParent tests that case separately.
bool Node::IsChildOf(const Node& ancestor) const {
    for (const Node* n = _parent; n; n = n->_parent)
        if (n == &ancestor) return true;
    return false;
}

Screen* Node::GetScene() const {
    const Node* n = this;
    while (n->_parent)
        n = n->_parent;
    return n->_sceneRoot;
}

void Node::SetParent(Node* parent, bool keepWorld) {
    if (_destroyed || parent == _parent) return;
    if (!parent)
        throw std::logic_error("SetParent(nullptr): objects are kept in a tree; destroy instead");
    if (parent == this || parent->IsChildOf(*this))
        throw std::logic_error("cannot parent an object under itself or its own descendant");
    if (_sceneRoot) throw std::logic_error("a screen's root has no parent");

    // World values must be read before the move, while the old parent still determines them.
    const Vector2 worldPosition = _transform.Position();
    const float worldRotation = _transform.Rotation();
    const Vector2 worldScale = _transform.LossyScale();

    // Keeps the node alive between leaving the old list and joining the new one, where it becomes
    // the last sibling.
    std::shared_ptr<Node> self = shared_from_this();
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), self));
    }
    _parent = parent;
    parent->_children.push_back(self);

    if (keepWorld) {
        const Vector2 parentScale = parent->_transform.LossyScale();
        // A divisor near zero leaves the value unchanged instead of blowing it up; otherwise world
        // scale 6 under parent scale 2 gives 3.
        auto divide = [](float a, float b) { return std::fabs(b) < 1e-6f ? a : a / b; };
        const Vector3 euler = _transform.LocalEulerAngles();
        const float cy = std::cos(euler.y * 3.14159265358979f / 180.0f);
        const float cx = std::cos(euler.x * 3.14159265358979f / 180.0f);
        // Also undoes the cosine of the tilt: at 60 degrees it is 0.5, so the scale doubles.
        _transform.SetLocalScale({divide(divide(worldScale.x, parentScale.x), cy),
                                  divide(divide(worldScale.y, parentScale.y), cx)});
        _transform.SetRotation(worldRotation);
        _transform.SetPosition(worldPosition);
    }
    // Comes last so that hooks find the node under its new parent with its transform set.
    RefreshActivity();
}

void Node::Attach(std::shared_ptr<Component> component) {
    // Linked and listed before notifying, so Awake can already reach the node. On an inactive node
    // the hooks wait for its activation.
    component->_node = this;
    _components.push_back(component);
    if (_activeInHierarchy) NotifyActivation(*component, true);
}

void Node::RemoveComponent(Component& component) {
    auto it = std::find_if(_components.begin(), _components.end(),
                           [&](auto& c) { return c.get() == &component; });
    if (it != _components.end()) _components.erase(it);
}

// Ignores the active flags, so an inactive node of a loaded screen counts too.
bool Node::InWorld() const {
    const Node* n = this;
    while (n->_parent)
        n = n->_parent;
    return n->_sceneRoot && n->_sceneRoot->IsLoaded();
}

void Node::RefreshActivity() {
    // For a node without a parent the loaded state of its screen stands in; a detached node is
    // therefore inactive.
    const bool parentActive =
        _parent ? _parent->_activeInHierarchy : (_sceneRoot && _sceneRoot->IsLoaded());
    ApplyActivity(parentActive);
}

void Node::ApplyActivity(bool parentActive) {
    const bool target = parentActive && _activeSelf && !_destroyed;
    if (target == _activeInHierarchy) return;
    // Flags first, over the whole affected subtree, so that hooks read a consistent tree.
    std::vector<std::shared_ptr<Node>> changed;
    // Stops at a node whose state stays the same, so a child switched off by itself keeps its
    // whole subtree out. Parents are listed before their children, and the shared pointers keep
    // nodes alive if a hook destroys them.
    std::function<void(Node&, bool)> mark = [&](Node& n, bool active) {
        const bool t = active && n._activeSelf && !n._destroyed;
        if (t == n._activeInHierarchy) return;
        n._activeInHierarchy = t;
        changed.push_back(n.shared_from_this());
        for (auto& child : n._children)
            mark(*child, t);
    };
    mark(*this, parentActive);
    for (auto& n : changed) {
        auto components = n->_components;
        for (auto& c : components) {
            // An earlier hook may have switched the node back or destroyed the component; such
            // entries are skipped.
            if (n->_activeInHierarchy != target || c->_destroyed) continue;
            NotifyActivation(*c, target);
        }
    }
}

void Node::NotifyActivation(Component& c, bool active) {
    if (active) {
        // Awake runs even for a disabled component; only OnEnable depends on the flag.
        if (!c._awoken) {
            c._awoken = true;
            c.Awake();
        }
        // Checked after Awake, which may itself have destroyed, disabled or deactivated the
        // component. _enableNotified pairs every OnEnable with at most one OnDisable.
        if (c._destroyed || !c._enabled || c._enableNotified || !c._node->_activeInHierarchy)
            return;
        c._enableNotified = true;
        c.OnEnable();
    } else if (c._enableNotified) {
        c._enableNotified = false;
        c.OnDisable();
    }
}

// Takes the first child matching each segment and doesn't go back to try a later one of the same
// name. Empty segments are skipped, so "a//b" equals "a/b", and an empty path returns this node.
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current) {
        const auto slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (segment.empty()) continue;
        const Node* next = nullptr;
        for (auto& child : current->_children)
            if (child->_name == segment) {
                next = child.get();
                break;
            }
        current = next;
    }
    return const_cast<Node*>(current);
}

// Searches a child's whole subtree before the next sibling, so a deeper match can win over a later
// direct child. The node itself isn't tested.
Node* Node::FindDeep(std::string_view name) const {
    for (auto& child : _children) {
        if (child->_name == name) return child.get();
        if (auto* found = child->FindDeep(name)) return found;
    }
    return nullptr;
}

// Returning false skips the subtree of that node, not its siblings. The size is read again each
// round, so children appended by the visitor are visited too.
void Node::Visit(const std::function<bool(Node&)>& visit) {
    if (!visit(*this)) return;
    for (size_t i = 0; i < _children.size(); ++i) {
        auto child = _children[i];
        child->Visit(visit);
    }
}

void Node::VisitConst(const std::function<bool(const Node&)>& visit) const {
    if (!visit(*this)) return;
    for (size_t i = 0; i < _children.size(); ++i)
        _children[i]->VisitConst(visit);
}

void Node::Destroy() {
    if (_destroyed) return;
    auto self = shared_from_this();
    // OnDisable for the whole subtree first, as a deactivation would do.
    ApplyActivity(false);
    DestroyRecursive();
    if (_parent) {
        auto& siblings = _parent->_children;
        auto it = std::find(siblings.begin(), siblings.end(), self);
        if (it != siblings.end()) siblings.erase(it);
        _parent = nullptr;
    }
}

void Node::DestroyRecursive() {
    // Set before any OnDestroy, so ApplyActivity can't make the node active again from a hook.
    _destroyed = true;
    auto children = _children;
    // Children go first, so their OnDestroy hooks run before those of this node.
    for (auto& child : children) {
        child->DestroyRecursive();
        child->_parent = nullptr;
    }
    auto components = _components;
    for (auto& c : components) {
        if (c->_destroyed) continue;
        c->_destroyed = true;
        if (c->_awoken) c->OnDestroy();
    }
    // Leaves the local copy with one reference per component, so a count above one below means
    // another holder.
    _components.clear();
    // A component someone still holds outlives this object: it must not point at it.
    for (auto& c : components)
        if (c.use_count() > 1) c->_node = nullptr;
    _children.clear();
}

} // namespace Platform::Scene
