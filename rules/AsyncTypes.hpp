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

} // namespace GameLogic
