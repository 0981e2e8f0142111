#pragma once
// A widget event with ordered listeners (a button's click, a toggle's change). Listeners added
// while the event runs hear the next invocation; a listener may remove itself.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace Platform::UI {

template <typename... Args> class Event {
public:
    using ListenerId = uint64_t;
    using Listener = std::function<void(Args...)>;

    ListenerId AddListener(Listener listener) {
        const auto id = _next++;
        _listeners.push_back({id, std::move(listener)});
        return id;
    }
    bool RemoveListener(ListenerId id) {
        auto it = std::find_if(_listeners.begin(), _listeners.end(),
                               [id](auto& l) { return l.id == id; });
        if (it == _listeners.end()) return false;
        _listeners.erase(it);
        return true;
    }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t ListenerCount() const { return _listeners.size(); }

    void Invoke(Args... args) {
        auto snapshot = _listeners;
        for (auto& l : snapshot) {
            const bool present = std::any_of(_listeners.begin(), _listeners.end(),
                                             [&](auto& x) { return x.id == l.id; });
            if (present) l.call(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener call;
    };
    std::vector<Entry> _listeners;
    ListenerId _next = 1;
};

} // namespace Platform::UI
