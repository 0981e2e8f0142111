#pragma once
// The servers' setters: a test sets on its own thread what the server's thread reads, under
// the server's mutex.

#include <mutex>
#include <utility>

namespace Testing::FakeServer {

template <typename Field, typename Value>
void StoreLocked(std::mutex& mutex, Field& field, Value&& value) {
    std::lock_guard lock(mutex);
    field = std::forward<Value>(value);
}

} // namespace Testing::FakeServer
