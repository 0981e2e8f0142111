#pragma once
// A loaded screen: its type number, its own context (below the project context, or below its
// parent screen's) and one root object covering the canvas. Screens added to the current one
// draw above it.

#include <memory>
#include <string>

#include "platform/async/CancellationToken.hpp"
#include "platform/di/Context.hpp"
#include "platform/scene/Node.hpp"

namespace Platform::Scene {

class SceneManager;

class Screen {
public:
    Screen(SceneManager& manager, int type, std::string name, std::shared_ptr<DI::Context> context);
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    int Type() const { return _type; }
    const std::string& Name() const { return _name; }
    Node& Root() const { return *_root; }
    DI::Context& Context() const { return *_context; }
    std::shared_ptr<DI::Context> ContextPtr() const { return _context; }
    SceneManager& Manager() const { return _manager; }
    bool IsLoaded() const { return _loaded; }
    // The loaded screen whose context this screen's context hangs below (the table's game
    // room); none for a screen below the project context.
    Screen* Parent() const { return _parent; }
    // Cancelled when the screen closes, before its objects are destroyed: the screen's work
    // awaits under it, so nothing resumes into a closed screen.
    Async::CancellationToken ClosingToken() const { return _closing.Token(); }

    // A descendant of the root by path ("Panel/Button"), inactive ones included.
    Node* Find(std::string_view path) const { return _root->Find(path); }
    Node* FindDeep(std::string_view name) const { return _root->FindDeep(name); }
    template <typename T> T* FindComponent(bool includeInactive = true) const {
        return _root->GetComponentInChildren<T>(includeInactive);
    }
    template <typename T> std::vector<T*> FindComponents(bool includeInactive = true) const {
        return _root->GetComponentsInChildren<T>(includeInactive);
    }

private:
    friend class SceneManager;
    void Unload();

    SceneManager& _manager;
    int _type;
    std::string _name;
    std::shared_ptr<DI::Context> _context;
    std::shared_ptr<Node> _root;
    Screen* _parent = nullptr;
    Async::CancellationTokenSource _closing;
    bool _loaded = false;
};

} // namespace Platform::Scene
