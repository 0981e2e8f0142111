#pragma once
// Dropping a running operation, optionally with callbacks for its outcome. Outcomes are
// handled as a later step of the main loop, never inside the caller. A failure that no
// callback takes is logged, never dropped silently (a stopped phase chain must leave a trace).

#include <exception>
#include <functional>

#include "platform/async/Forget.hpp"
#include "rules/AsyncTypes.hpp"

namespace GameLogic {

struct TaskHelper {
    using OnExcepted = std::function<void(std::exception_ptr)>;

    // The outcome is discarded; a failure other than cancellation is logged.
    template <typename T> static void Forget(Task<T> fn) {
        if (fn.IsCompletedSuccessfully()) return; // nothing left to hand over
        Platform::Async::Forget(std::move(fn));
    }
    // As Forget, with the failure (cancellation included) handed to `onExcepted`.
    template <typename T> static void Forget(Task<T> fn, OnExcepted onExcepted) {
        if (fn.IsCompletedSuccessfully()) return;
        Platform::Async::Forget(std::move(fn), std::move(onExcepted));
    }

    // `onComplete` on success; `onExcepted` on failure, cancellation, or when `onComplete`
    // throws. Either may be empty.
    static void ForgetAndCallBack(Task<void> fn, std::function<void()> onComplete,
                                  OnExcepted onExcepted) {
        Platform::Async::ForgetAndCallBack(std::move(fn), std::move(onComplete),
                                           std::move(onExcepted));
    }
    template <typename T>
    static void ForgetAndCallBack(Task<T> fn, std::function<void(T)> result,
                                  OnExcepted onExcepted) {
        Platform::Async::ForgetAndCallBack(std::move(fn), std::move(result), std::move(onExcepted));
    }
};

} // namespace GameLogic
