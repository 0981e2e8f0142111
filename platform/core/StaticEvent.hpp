#pragma once
// A class-wide event: one list per hub type, through which a view broadcasts to whichever views
// listen without either holding the other. A hub is a type of its own deriving from this
// (`struct OnSomething : StaticEvent<OnSomething, int> {};`); its listeners add themselves while
// they live and remove themselves by id. It keeps the Event's rules while raised (a listener
// removed is not called, one added is heard from the next Invoke on).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/core/Event.hpp"

namespace Platform::Core {

template <typename Hub, typename... Args> class StaticEvent {
public:
    using Id = typename Event<Args...>::ListenerId;

    static Id Register(std::function<void(Args...)> action) {
        return List().Add(std::move(action));
    }
    static void UnRegister(Id id) { List().Remove(id); }
    static void Invoke(Args... args) { List().Raise(args...); }
    static size_t Count() { return List().ListenerCount(); }

private:
    // Made at first use, so a hub is ready before any static listener needs it.
    static Event<Args...>& List() {
        static Event<Args...> list;
        return list;
    }
};

} // namespace Platform::Core
