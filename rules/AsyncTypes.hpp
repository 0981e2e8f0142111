#pragma once
// The asynchronous vocabulary of the rules engine: eager tasks, and cancellation sources
// passed as "a source or none".

#include <memory>

#include "platform/async/CancellationToken.hpp"
#include "platform/async/Task.hpp"

namespace GameLogic {

template <typename T = void> using Task = Platform::Async::Task<T>;
using CancellationTokenSource = Platform::Async::CancellationTokenSource;
using CtsPtr = std::shared_ptr<Platform::Async::CancellationTokenSource>;

inline Platform::Async::CancellationToken TokenOf(const CtsPtr& source) {
    return source ? source->Token() : Platform::Async::CancellationToken{};
}
inline bool IsCancelled(const CtsPtr& source) {
    return source && source->IsCancellationRequested();
}
// A finished task, shared by everyone who hands one back (nothing waits on a finished task,
// so sharing it is safe): an outcome that changes nothing allocates nothing.
inline Task<> CompletedStep() {
    static thread_local const Task<> done [[gnu::tls_model("initial-exec")]] =
        Task<>::CompletedTask();
    return done;
}

} // namespace GameLogic
