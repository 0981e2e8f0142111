#pragma once
// A multicast event: listeners are added and removed by the id Add returns, and run in the
// order they were added. A listener added or removed while the event runs takes effect from
// the next Invoke (the listener list is copied first). All on the main loop, so no lock.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Foundation {

template <typename... Args> class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    ListenerId Add(Listener listener) {
        const auto id = _next++;
        _listeners.emplace_back(id, std::move(listener));
        return id;
    }
    bool Remove(ListenerId id) {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
            if (it->first == id) {
                _listeners.erase(it);
                return true;
            }
        }
        return false;
    }
    void RemoveAll() { _listeners.clear(); }
    bool HasListeners() const { return !_listeners.empty(); }
    size_t ListenerCount() const { return _listeners.size(); }

    void Invoke(Args... args) const {
        const auto listeners = _listeners;
        for (const auto& [id, listener] : listeners)
            if (listener) listener(args...);
    }

private:
    std::vector<std::pair<ListenerId, Listener>> _listeners;
    ListenerId _next = 1;
};

} // namespace Foundation
