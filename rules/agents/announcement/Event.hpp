#pragma once
// A multicast event: listeners are added and removed by id; raising calls a snapshot of the
// list, so a listener may add or remove listeners while it runs. Everything runs on the main
// loop, so the compare-and-swap a threaded design would need is not there.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace GameLogic::Announcement {

template <typename... Args> class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Add(Listener listener) {
        auto next = std::make_shared<List>(_listeners ? *_listeners : List{});
        next->emplace_back(++_nextId, std::move(listener));
        _listeners = std::move(next);
        return _nextId;
    }
    void Remove(Id id) {
        if (!_listeners) return;
        auto next = std::make_shared<List>();
        for (const auto& entry : *_listeners)
            if (entry.first != id) next->push_back(entry);
        _listeners = next->empty() ? nullptr : std::move(next);
    }
    bool HasListeners() const { return _listeners != nullptr; }
    void Raise(Args... args) const {
        if (!_listeners) return;
        auto snapshot = _listeners;
        for (const auto& entry : *snapshot)
            entry.second(args...);
    }

private:
    using List = std::vector<std::pair<Id, Listener>>;
    std::shared_ptr<const List> _listeners;
    Id _nextId = 0;
};

} // namespace GameLogic::Announcement
