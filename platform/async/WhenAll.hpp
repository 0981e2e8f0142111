#pragma once
// Awaiting several tasks: all of them, or the first to finish.

#include <cstddef>
#include <vector>

#include "platform/async/Task.hpp"

namespace Platform::Async {

// Waits for every task; then rethrows the first failure in list order, if any.
inline Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::exception_ptr first;
    for (auto& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

template <typename T> Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    std::exception_ptr first;
    std::vector<T> results;
    results.reserve(tasks.size());
    for (auto& task : tasks) {
        try {
            results.push_back(co_await task);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
    co_return results;
}

// Completes with the index of the first task to complete (the lowest index when several
// already have). The others keep running: cancel their token to stop them. The winner's
// outcome is read by awaiting it.
template <typename T> Task<size_t> WhenAny(const std::vector<Task<T>>& tasks) {
    if (tasks.empty()) throw std::invalid_argument("WhenAny needs at least one task");
    for (size_t i = 0; i < tasks.size(); ++i)
        if (tasks[i].IsCompleted()) co_return i;
    TaskCompletionSource<size_t> first;
    for (size_t i = 0; i < tasks.size(); ++i)
        tasks[i].State()->OnCompleted([first, i]() mutable { first.TrySetResult(i); });
    co_return co_await first.GetTask();
}

} // namespace Platform::Async
