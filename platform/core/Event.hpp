#pragma once
// A multicast event. Listeners run in the order they were added; Add returns the id that
// removes one. While the event is raised:
// - a listener added is heard from the next Raise on (a nested Raise included);
// - a listener removed (itself or another) is not called after its removal;
// - the event may be destroyed by a listener: the rest of that Raise calls nobody.
// Raising walks a shared snapshot of the list, so it copies nothing; adding and removing copy
// the list instead, which is rare. Everything runs on the main loop, so there is no lock.
// Subscribe hands the listener's removal to a Subscription owned by the listener's owner; it
// follows the event through moves and does nothing once the event is gone.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Subscription.hpp"

namespace Platform::Core {

template <typename... Args> class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    Event() = default;
    // A copy has the same listeners (under the same ids), removed independently.
    // Subscriptions stay with the original.
    Event(const Event& other) : _listeners(Clone(other._listeners)), _nextId(other._nextId) {}
    Event& operator=(const Event& other) {
        if (this != &other) {
            Retire();
            _listeners = Clone(other._listeners);
            _nextId = other._nextId;
        }
        return *this;
    }
    Event(Event&& other) noexcept
        : _listeners(std::move(other._listeners)), _nextId(other._nextId),
          _anchor(std::move(other._anchor)) {
        if (_anchor) *_anchor = this;
    }
    Event& operator=(Event&& other) noexcept {
        if (this != &other) {
            Retire();
            _listeners = std::move(other._listeners);
            _nextId = other._nextId;
            _anchor = std::move(other._anchor);
            if (_anchor) *_anchor = this;
        }
        return *this;
    }
    ~Event() { Retire(); }

    ListenerId Add(Listener listener) {
        auto next = std::make_shared<List>();
        next->reserve(Count() + 1);
        if (_listeners) *next = *_listeners;
        next->push_back(std::make_shared<Entry>(Entry{++_nextId, std::move(listener), false}));
        _listeners = std::move(next);
        return _nextId;
    }
    // The listener stays while the returned subscription lives.
    Subscription Subscribe(Listener listener) {
        const auto id = Add(std::move(listener));
        if (!_anchor) _anchor = std::make_shared<Event*>(this);
        return Subscription([anchor = std::weak_ptr<Event*>(_anchor), id] {
            if (auto event = anchor.lock()) (*event)->Remove(id);
        });
    }
    // False when no listener has that id (never added, or removed already).
    bool Remove(ListenerId id) {
        if (!_listeners) return false;
        auto next = std::make_shared<List>();
        next->reserve(_listeners->size());
        bool found = false;
        for (const auto& entry : *_listeners) {
            if (entry->id == id) {
                entry->removed = true;
                found = true;
            } else {
                next->push_back(entry);
            }
        }
        if (!found) return false;
        _listeners = next->empty() ? nullptr : std::move(next);
        return true;
    }
    void RemoveAll() {
        Retire();
        _listeners = nullptr;
    }
    bool HasListeners() const { return _listeners != nullptr; }
    size_t ListenerCount() const { return Count(); }

    void Raise(Args... args) const {
        if (!_listeners) return;
        const auto snapshot = _listeners;
        for (const auto& entry : *snapshot)
            if (!entry->removed) entry->call(args...);
    }

private:
    struct Entry {
        ListenerId id;
        Listener call;
        bool removed;
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    size_t Count() const { return _listeners ? _listeners->size() : 0; }
    // A Raise still walking the old list calls none of them.
    void Retire() {
        if (_listeners)
            for (const auto& entry : *_listeners)
                entry->removed = true;
    }
    static std::shared_ptr<const List> Clone(const std::shared_ptr<const List>& list) {
        if (!list) return nullptr;
        auto copy = std::make_shared<List>();
        copy->reserve(list->size());
        for (const auto& entry : *list)
            copy->push_back(std::make_shared<Entry>(Entry{entry->id, entry->call, false}));
        return copy;
    }

    std::shared_ptr<const List> _listeners; // null when there is none
    ListenerId _nextId = 0;
    // Where this event is, for its subscriptions (made at the first Subscribe).
    std::shared_ptr<Event*> _anchor;
};

} // namespace Platform::Core
