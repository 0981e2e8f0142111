#pragma once
// An event with any number of handlers. Adding and removing is safe from any thread; handlers
// run on the thread that raises (the main loop), in subscription order, and may unsubscribe
// while the event is being raised.

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace Network::EventSocket {

template <typename... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    size_t Subscribe(Handler handler) {
        std::lock_guard lock(_mutex);
        const size_t id = _next++;
        _handlers.emplace(id, std::move(handler));
        return id;
    }
    void Unsubscribe(size_t id) {
        std::lock_guard lock(_mutex);
        _handlers.erase(id);
    }
    bool HasHandlers() const {
        std::lock_guard lock(_mutex);
        return !_handlers.empty();
    }
    void Raise(const Args&... args) const {
        std::map<size_t, Handler> copy;
        {
            std::lock_guard lock(_mutex);
            copy = _handlers;
        }
        for (auto& [id, handler] : copy) {
            {
                std::lock_guard lock(_mutex);
                if (!_handlers.count(id)) continue;
            }
            handler(args...);
        }
    }

private:
    mutable std::mutex _mutex;
    std::map<size_t, Handler> _handlers;
    size_t _next = 1;
};

} // namespace Network::EventSocket
