#pragma once
// A pool of reusable objects: prefilled with an initial count, grown on demand, with spawn and
// despawn hooks. Despawning an object twice (or one the pool does not hold) does nothing.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace Platform::DI {

// Optional hooks an pooled object may implement.
class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void OnSpawned() {}
    virtual void OnDespawned() {}
};

template <typename T> class ObjectPool {
public:
    using Maker = std::function<std::shared_ptr<T>()>;
    using Hook = std::function<void(T&)>;

    explicit ObjectPool(Maker make, size_t initialSize = 0, Hook onSpawned = {},
                        Hook onDespawned = {})
        : _make(std::move(make)), _onSpawned(std::move(onSpawned)),
          _onDespawned(std::move(onDespawned)) {
        Prefill(initialSize);
    }

    void Prefill(size_t count) {
        while (_free.size() < count)
            _free.push_back(Create());
    }

    std::shared_ptr<T> Spawn() {
        std::shared_ptr<T> item;
        if (_free.empty()) {
            item = Create();
        } else {
            item = std::move(_free.back());
            _free.pop_back();
        }
        _active.push_back(item);
        if (_onSpawned) _onSpawned(*item);
        if constexpr (std::is_base_of_v<IPoolable, T>) static_cast<IPoolable&>(*item).OnSpawned();
        return item;
    }

    // False when `item` was not spawned from this pool or was despawned already.
    bool Despawn(const std::shared_ptr<T>& item) { return Despawn(item.get()); }
    bool Despawn(T* item) {
        auto it = std::find_if(_active.begin(), _active.end(),
                               [item](auto& p) { return p.get() == item; });
        if (it == _active.end()) return false;
        auto held = std::move(*it);
        _active.erase(it);
        if constexpr (std::is_base_of_v<IPoolable, T>) static_cast<IPoolable&>(*held).OnDespawned();
        if (_onDespawned) _onDespawned(*held);
        _free.push_back(std::move(held));
        return true;
    }
    void DespawnAll() {
        while (!_active.empty())
            Despawn(_active.back().get());
    }

    size_t NumActive() const { return _active.size(); }
    size_t NumInactive() const { return _free.size(); }
    size_t NumTotal() const { return _active.size() + _free.size(); }
    const std::vector<std::shared_ptr<T>>& Active() const { return _active; }

private:
    std::shared_ptr<T> Create() { return _make(); }

    Maker _make;
    Hook _onSpawned;
    Hook _onDespawned;
    std::vector<std::shared_ptr<T>> _free;
    std::vector<std::shared_ptr<T>> _active;
};

} // namespace Platform::DI
