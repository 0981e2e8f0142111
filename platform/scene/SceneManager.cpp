/*
 * Keeps the list of loaded screens plus one persistent screen, and drives the components on them.
 * A load creates a context, fills it with bindings, builds the tree, injects services, switches
 * the tree on and then tells the listeners. An unload destroys the objects before it disposes the
 * context. Frame and application hooks work from a snapshot of the active components, so a hook
 * may change the tree while the walk goes on.
 */
#include "platform/scene/SceneManager.hpp"

#include <fmt/core.h>

#include <algorithm>

#include "platform/async/Awaitables.hpp"
#include "platform/async/Log.hpp"
#include "platform/scene/Injection.hpp"

namespace Platform::Scene {

namespace {
constexpr int kPersistentType = -1;
}

SceneManager::SceneManager(std::shared_ptr<DI::Context> project) : _project(std::move(project)) {
    // Made in the body rather than the initializer list: the Screen constructor reads CanvasSize,
    // and _canvasSize is declared after _persistent, so it would not be set yet. This screen does
    // not pass through LoadSceneNow, so it is marked loaded and switched on here.
    _persistent = std::make_unique<Screen>(*this, kPersistentType, "Persistent", _project);
    _persistent->_loaded = true;
    _persistent->Root().RefreshActivity();
}

SceneManager::~SceneManager() {
    UnloadAll();
    _persistent->Unload();
}

void SceneManager::RegisterType(int type, ScreenDefinition definition) {
    if (definition.name.empty()) definition.name = fmt::format("Scene{}", type);
    _definitions[type] = std::move(definition);
}

Async::Task<Screen*> SceneManager::LoadSceneAsync(int type, LoadSceneMode mode,
                                                  DI::Installer extraBindings) {
    if (!IsRegistered(type))
        throw SceneError(fmt::format("no screen registered for type {}", type));
    // The bindings are taken by value because they must last in the coroutine across this
    // suspension.
    co_await Async::Yield();
    co_return &LoadSceneNow(type, mode, std::move(extraBindings));
}

Screen& SceneManager::LoadSceneNow(int type, LoadSceneMode mode, DI::Installer extraBindings) {
    auto it = _definitions.find(type);
    if (it == _definitions.end())
        throw SceneError(fmt::format("no screen registered for type {}", type));
    const ScreenDefinition definition = it->second; // the registry may change while building
    if (mode == LoadSceneMode::Single) UnloadAll();

    Screen* parent = nullptr;
    if (definition.parent) {
        // Single has just emptied the list, so a screen with a parent can only be loaded with
        // Additive.
        parent = FindScene(*definition.parent);
        if (!parent)
            throw SceneError(fmt::format("screen {} is added to screen {}, which is not loaded",
                                         definition.name, *definition.parent));
    }
    auto context = (parent ? parent->ContextPtr() : _project)->CreateChild(definition.name);
    // The caller's bindings go in first: that is how data passes from one screen to the next.
    if (extraBindings) extraBindings(*context);
    if (definition.installer) definition.installer(*context);
    context->ResolveEager();

    _scenes.push_back(std::make_unique<Screen>(*this, type, definition.name, context));
    Screen& scene = *_scenes.back();
    scene._parent = parent;
    if (definition.build) definition.build(scene);
    // What the build placed gets its services before any hook runs.
    InjectTree(scene.Root(), *context);
    // Hooks run once the whole tree exists.
    scene._loaded = true;
    scene.Root().RefreshActivity();
    Log::Debug("screen {} loaded ({})", definition.name,
               mode == LoadSceneMode::Single ? "single" : "additive");
    // A copy, since a listener may register another one; the newcomer hears from the next load on.
    auto listeners = _loadedListeners;
    for (auto& l : listeners)
        l(scene);
    return scene;
}

void SceneManager::UnloadScene(Screen& scene) {
    auto it =
        std::find_if(_scenes.begin(), _scenes.end(), [&](auto& s) { return s.get() == &scene; });
    if (it == _scenes.end()) return;
    // Screens added to this one go first: their contexts resolve through its context.
    for (auto child = _scenes.rbegin(); child != _scenes.rend(); ++child)
        if ((*child)->Parent() == &scene) {
            // The nested call erases from _scenes and invalidates the iterators, so the search
            // starts over afterwards. With A loaded first, then B and C both added to A, unloading
            // A removes C, then B, then A.
            UnloadScene(**child);
            UnloadScene(scene);
            return;
        }
    // Keep the screen alive while its objects are destroyed (their hooks may look it up).
    std::unique_ptr<Screen> held = std::move(*it);
    // Off the list before the destroy hooks run, so a hook that unloads the same screen finds
    // nothing and returns.
    _scenes.erase(it);
    held->Unload();
    // Comes last, so that OnDestroy hooks can still use the screen's services.
    held->Context().Dispose();
}

void SceneManager::UnloadAll() {
    // Reads the list afresh each turn, because one call can remove several screens. A parent must
    // be loaded before its children, so working from the back takes the children first.
    while (!_scenes.empty())
        UnloadScene(*_scenes.back());
}

Screen* SceneManager::FindScene(int type) const {
    for (auto& s : _scenes)
        if (s->Type() == type) return s.get();
    return nullptr;
}

void SceneManager::DontDestroyOnLoad(Node& node) { node.SetParent(&_persistent->Root(), true); }

void SceneManager::SetCanvasSize(Render::Vector2 size) {
    _canvasSize = size;
    // Screens loaded later read the new size in their constructor; the roots that already exist
    // are resized here.
    for (auto* root : Roots())
        root->Transform().SetSizeDelta(size);
}

namespace {
void Collect(Node& node, std::vector<std::shared_ptr<Component>>& out) {
    if (!node.ActiveInHierarchy()) return;
    for (auto& c : node.Components())
        if (c->Enabled()) out.push_back(c);
    for (auto& child : node.Children())
        Collect(*child, out);
}
} // namespace

void SceneManager::CollectComponents() {
    _frameComponents.clear();
    for (auto& s : _scenes)
        Collect(s->Root(), _frameComponents);
    Collect(_persistent->Root(), _frameComponents);
}

void SceneManager::Update(const FrameInfo& frame) {
    CollectComponents();
    // Every Start of the frame runs before any Update; objects made during this frame start
    // in the next one.
    for (size_t i = 0; i < _frameComponents.size(); ++i) {
        auto& c = *_frameComponents[i];
        // A component that is off at this moment stays unstarted and gets its chance in a later
        // frame.
        if (c._started || !c.IsActiveAndEnabled()) continue;
        // Set before the call, so a Start that throws is not repeated in the next frame.
        c._started = true;
        c.Start();
    }
    for (size_t i = 0; i < _frameComponents.size(); ++i) {
        auto& c = *_frameComponents[i];
        // Checked again because an earlier hook may have switched the component off. One that was
        // off during the Start loop and has come on since is skipped too, as it has not started.
        if (c._started && c.IsActiveAndEnabled()) c.Update(frame);
    }
    for (size_t i = 0; i < _frameComponents.size(); ++i) {
        auto& c = *_frameComponents[i];
        if (c._started && c.IsActiveAndEnabled()) c.LateUpdate(frame);
    }
    // Releases the shared pointers, which kept components removed during the frame alive until
    // here.
    _frameComponents.clear();
}

void SceneManager::SendToAll(const std::function<void(Component&)>& send) {
    // A list of its own: these may arrive while a frame's Update walks the frame list.
    std::vector<std::shared_ptr<Component>> all;
    for (auto& screen : _scenes)
        Collect(screen->Root(), all);
    Collect(_persistent->Root(), all);
    // Unlike Update, this does not look at _started, so a component can get these events before
    // its Start.
    for (auto& c : all)
        if (c->IsActiveAndEnabled()) send(*c);
}

void SceneManager::SendApplicationFocus(bool focused) {
    SendToAll([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void SceneManager::SendApplicationPause(bool paused) {
    SendToAll([paused](Component& c) { c.OnApplicationPause(paused); });
}

void SceneManager::SendApplicationQuit() {
    SendToAll([](Component& c) { c.OnApplicationQuit(); });
}

std::vector<Node*> SceneManager::Roots() const {
    std::vector<Node*> roots;
    for (auto& s : _scenes)
        roots.push_back(&s->Root());
    roots.push_back(&_persistent->Root());
    return roots;
}

Node* SceneManager::Find(std::string_view path) const {
    // A path that resolves to a root itself does not count as found, and the search moves on to
    // the next root.
    for (auto* root : Roots())
        if (auto* found = root->Find(path); found && found != root) return found;
    return nullptr;
}

Node* SceneManager::FindDeep(std::string_view name) const {
    for (auto* root : Roots())
        if (auto* found = root->FindDeep(name)) return found;
    return nullptr;
}

Node& Instantiate(const Template& tmpl, Node& parent, std::string name) {
    auto holder = Node::CreateDetached(std::move(name));
    if (tmpl) tmpl(*holder);
    // Hands the object to its parent; without this owner it would die with holder and the returned
    // reference would dangle.
    holder->SetParent(&parent, false);
    return *holder;
}

Node& InstantiateInjected(const Template& tmpl, Node& parent, std::string name,
                          DI::Context& container) {
    auto holder = Node::CreateDetached(std::move(name));
    if (tmpl) tmpl(*holder);
    InjectTree(*holder, container);
    holder->SetParent(&parent, false);
    return *holder;
}

void InjectTree(Node& root, DI::Context& container) {
    root.Visit([&container](Node& node) {
        // A copy: an injection may add components to its own object.
        const auto components = node.Components();
        for (const auto& component : components) {
            // One injection per component: what InstantiateInjected already served during a build
            // is skipped when the load injects the whole tree.
            if (component->_injected) continue;
            auto* injectable = dynamic_cast<IInjectable*>(component.get());
            if (!injectable) continue;
            component->_injected = true;
            injectable->Inject(container);
        }
        return true;
    });
}

Render::Vector2 CanvasSizeOf(const Node& node) {
    if (auto* screen = node.GetScene()) return screen->Manager().CanvasSize();
    return {1080, 1920};
}

} // namespace Platform::Scene
