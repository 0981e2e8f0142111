/*
 * Maps each declared signal type to a list of type-erased handlers, so that one non-template
 * implementation serves every T. The templates turn T into a type_index and a void pointer, and
 * the wrapper stored by Subscribe casts the pointer back. Declaring must come before subscribing
 * or firing. SignalSubscription ties a handler's stay in the list to the lifetime of an object.
 */
#pragma once
// A typed signal bus: a signal type is declared once, then subscribers of that type hear every
// Fire, synchronously and in subscription order. Firing an undeclared signal is a fault of the
// wiring and throws.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <vector>

namespace Platform::DI {

class SignalError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class SignalBus {
public:
    using SubscriptionId = uint64_t;

    // Declaring a type again keeps its subscribers, as try_emplace leaves an entry that is present
    // alone.
    template <typename T> void DeclareSignal() { _signals.try_emplace(std::type_index(typeid(T))); }
    template <typename T> bool IsDeclared() const {
        return _signals.count(std::type_index(typeid(T))) != 0;
    }

    template <typename T> SubscriptionId Subscribe(std::function<void(const T&)> handler) {
        auto& list = Declared(std::type_index(typeid(T)), "subscribe to");
        const auto id = _next++;
        // The cast is sound because this list is stored under T's own type_index, and Fire passes
        // the address of a T under that same key.
        list.push_back(Entry{id, [handler = std::move(handler)](const void* s) {
                                 handler(*static_cast<const T*>(s));
                             }});
        return id;
    }
    // An id matches only under the type it was issued for; with another T the result is false.
    template <typename T> bool Unsubscribe(SubscriptionId id) {
        return UnsubscribeFrom(std::type_index(typeid(T)), id);
    }
    template <typename T> void Fire(const T& signal) {
        FireErased(std::type_index(typeid(T)), &signal);
    }
    // Fires only when declared (for optional listeners such as analytics).
    template <typename T> bool TryFire(const T& signal) {
        if (!IsDeclared<T>()) return false;
        Fire(signal);
        return true;
    }
    template <typename T> size_t SubscriberCount() const {
        auto it = _signals.find(std::type_index(typeid(T)));
        return it == _signals.end() ? 0 : it->second.size();
    }

private:
    struct Entry {
        SubscriptionId id;
        std::function<void(const void*)> call;
    };
    std::vector<Entry>& Declared(std::type_index type, const char* what);
    bool UnsubscribeFrom(std::type_index type, SubscriptionId id);
    void FireErased(std::type_index type, const void* signal);

    std::map<std::type_index, std::vector<Entry>> _signals;
    SubscriptionId _next = 1;
};

// Unsubscribes when it goes out of scope.
class SignalSubscription {
public:
    SignalSubscription() = default;
    template <typename T>
    static SignalSubscription Make(std::shared_ptr<SignalBus> bus,
                                   std::function<void(const T&)> handler) {
        SignalSubscription s;
        const auto id = bus->Subscribe<T>(std::move(handler));
        // Held weakly, so that the subscription neither keeps the bus alive nor touches it once it
        // is gone; releasing then does nothing.
        std::weak_ptr<SignalBus> weak = bus;
        s._release = [weak, id] {
            if (auto b = weak.lock()) b->Unsubscribe<T>(id);
        };
        return s;
    }
    SignalSubscription(SignalSubscription&& o) noexcept : _release(std::move(o._release)) {
        // A moved-from std::function is left in an unspecified state; clearing it makes sure that
        // only the new owner unsubscribes.
        o._release = {};
    }
    SignalSubscription& operator=(SignalSubscription&& o) noexcept {
        if (this != &o) {
            // The handler held so far is unsubscribed first, or it would stay on the bus with no
            // owner.
            Reset();
            _release = std::move(o._release);
            o._release = {};
        }
        return *this;
    }
    ~SignalSubscription() { Reset(); }
    void Reset() {
        if (_release) _release();
        _release = {};
    }

private:
    std::function<void()> _release;
};

} // namespace Platform::DI
