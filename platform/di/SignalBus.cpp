/*
 * Keeps the subscriber lists by signal type and delivers a signal, passed as an untyped pointer,
 * to the handlers of its type. Subscribing and firing share one lookup, which throws for an
 * undeclared type, while unsubscribing from one only reports false.
 */
#include "platform/di/SignalBus.hpp"

#include <fmt/core.h>

#include <algorithm>

namespace Platform::DI {

std::vector<SignalBus::Entry>& SignalBus::Declared(std::type_index type, const char* what) {
    auto it = _signals.find(type);
    if (it == _signals.end())
        throw SignalError(fmt::format("cannot {} undeclared signal {}", what, type.name()));
    return it->second;
}

bool SignalBus::UnsubscribeFrom(std::type_index type, SubscriptionId id) {
    auto it = _signals.find(type);
    if (it == _signals.end()) return false;
    auto& list = it->second;
    auto found =
        std::find_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; });
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

void SignalBus::FireErased(std::type_index type, const void* signal) {
    // A copy: a handler may subscribe or unsubscribe while the signal is delivered.
    auto handlers = Declared(type, "fire");
    for (auto& h : handlers) {
        // Each copied handler is looked up by id in the live list, so one removed by an earlier
        // handler is skipped, and one added meanwhile waits for the next Fire.
        auto& now = _signals[type];
        const bool still =
            std::any_of(now.begin(), now.end(), [&](const Entry& e) { return e.id == h.id; });
        if (still) h.call(signal);
    }
}

} // namespace Platform::DI
