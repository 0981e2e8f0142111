#pragma once
// Contexts: the project context lives for the run, each screen has one below it, and child
// contexts hang below those. Bindings are looked up by interface type (and an optional id),
// first here, then through the parents. Installers are plain functions that bind.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace Platform::DI {

class ResolveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Context;
using Installer = std::function<void(Context&)>;

class Context : public std::enable_shared_from_this<Context> {
public:
    // Use CreateProject / CreateChild: contexts are always shared.
    struct Token {};
    Context(Token, std::shared_ptr<Context> parent, std::string name);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    static std::shared_ptr<Context> CreateProject(std::string name = "Project");
    std::shared_ptr<Context> CreateChild(std::string name);

    const std::string& Name() const { return _name; }
    Context* Parent() const { return _parent.get(); }

    // An existing instance, shared by every resolve.
    template <typename I> void BindInstance(std::shared_ptr<I> instance, std::string id = {}) {
        std::shared_ptr<I> held = std::move(instance);
        Binding b;
        b.make = [held](Context&) -> std::any { return held; };
        b.instance = held;
        Add<I>(std::move(id), {}, std::move(b));
    }
    // One instance, made on first resolve (or at once with NonLazy) by `make`.
    template <typename I>
    void BindSingle(std::function<std::shared_ptr<I>(Context&)> make, std::string id = {}) {
        Add<I>(std::move(id), {}, MakeBinding<I>(std::move(make), true));
    }
    // A new instance for every resolve.
    template <typename I>
    void BindFactory(std::function<std::shared_ptr<I>(Context&)> make, std::string id = {}) {
        Add<I>(std::move(id), {}, MakeBinding<I>(std::move(make), false));
    }
    // Only seen by ResolveFor<I, Into>: "bind this only into X".
    template <typename I, typename Into>
    void BindFactoryInto(std::function<std::shared_ptr<I>(Context&)> make) {
        Add<I>({}, std::type_index(typeid(Into)), MakeBinding<I>(std::move(make), false));
    }
    template <typename I, typename Into>
    void BindSingleInto(std::function<std::shared_ptr<I>(Context&)> make) {
        Add<I>({}, std::type_index(typeid(Into)), MakeBinding<I>(std::move(make), true));
    }
    // A single instance of Concrete, reachable as Concrete and as each interface in Also...
    template <typename Concrete, typename... Also>
    std::shared_ptr<Concrete> BindSingleAs(std::shared_ptr<Concrete> instance) {
        BindInstance<Concrete>(instance);
        (BindInstance<Also>(std::static_pointer_cast<Also>(instance)), ...);
        return instance;
    }

    // Makes every single binding of this context now ("created as soon as the context is ready").
    template <typename I> void NonLazy(std::string id = {}) {
        _eager.push_back([this, id] { Resolve<I>(id); });
    }
    void ResolveEager();

    template <typename I> std::shared_ptr<I> TryResolve(const std::string& id = {}) {
        return TryResolveKey<I>(Key{std::type_index(typeid(I)), id}, nullptr);
    }
    template <typename I> std::shared_ptr<I> Resolve(const std::string& id = {}) {
        auto found = TryResolve<I>(id);
        if (!found) Missing(typeid(I).name(), id);
        return found;
    }
    // Prefers a binding made only for `Into`, else the ordinary one.
    template <typename I, typename Into> std::shared_ptr<I> ResolveFor() {
        const std::type_index into(typeid(Into));
        auto found = TryResolveKey<I>(Key{std::type_index(typeid(I)), {}}, &into);
        if (!found) Missing(typeid(I).name(), {});
        return found;
    }
    template <typename I> bool HasBinding(const std::string& id = {}) const {
        const Key key{std::type_index(typeid(I)), id};
        for (auto* c = this; c; c = c->_parent.get())
            if (c->_bindings.count(key)) return true;
        return false;
    }
    template <typename I> bool HasLocalBinding(const std::string& id = {}) const {
        return _bindings.count(Key{std::type_index(typeid(I)), id}) != 0;
    }

    // Disposers run, newest first, when the context goes (screens unloading).
    void OnDispose(std::function<void()> dispose) { _disposers.push_back(std::move(dispose)); }
    void Dispose();

private:
    struct Key {
        std::type_index type;
        std::string id;
        bool operator<(const Key& o) const {
            if (type != o.type) return type < o.type;
            return id < o.id;
        }
    };
    struct Binding {
        std::function<std::any(Context&)> make;
        bool single = true;
        std::any instance; // std::shared_ptr<I> once made
        std::optional<std::type_index> into;
        bool resolving = false;
    };

    template <typename I>
    static Binding MakeBinding(std::function<std::shared_ptr<I>(Context&)> make, bool single) {
        Binding b;
        b.make = [make = std::move(make)](Context& c) -> std::any { return make(c); };
        b.single = single;
        return b;
    }
    template <typename I>
    void Add(std::string id, std::optional<std::type_index> into, Binding binding) {
        binding.into = into;
        _bindings[Key{std::type_index(typeid(I)), std::move(id)}].push_back(std::move(binding));
    }
    template <typename I>
    std::shared_ptr<I> TryResolveKey(const Key& key, const std::type_index* into) {
        for (auto* c = this; c; c = c->_parent.get()) {
            auto it = c->_bindings.find(key);
            if (it == c->_bindings.end()) continue;
            Binding* chosen = nullptr;
            for (auto& b : it->second) {
                if (b.into && into && *b.into == *into) {
                    chosen = &b;
                    break;
                }
            }
            if (!chosen)
                for (auto& b : it->second)
                    if (!b.into) chosen = &b;
            if (!chosen) continue;
            return std::any_cast<std::shared_ptr<I>>(c->Produce(*chosen, key));
        }
        return nullptr;
    }
    std::any Produce(Binding& binding, const Key& key);
    [[noreturn]] void Missing(const char* type, const std::string& id) const;

    std::shared_ptr<Context> _parent;
    std::string _name;
    std::map<Key, std::vector<Binding>> _bindings;
    std::vector<std::function<void()>> _eager;
    std::vector<std::function<void()>> _disposers;
    bool _disposed = false;
};

} // namespace Platform::DI
