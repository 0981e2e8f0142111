#pragma once
// Fire and forget: drop a running task without waiting for it. Outcomes are handed over as a
// separate step of the main loop (never inside the caller), and a failure nobody handles is
// logged rather than lost.

#include <functional>
#include <string>
#include <type_traits>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/Task.hpp"

namespace Platform::Async {

using FailureCallback = std::function<void(std::exception_ptr)>;

namespace detail {
inline void RunStep(std::function<void()> step) {
    if (auto* loop = MainLoop::TryCurrent())
        loop->Post(std::move(step));
    else
        step();
}

inline void ReportFailure(const std::exception_ptr& error, const FailureCallback& onFailure) {
    if (onFailure) {
        try {
            onFailure(error);
        } catch (...) {
            Log::Error("failure callback threw: {}", DescribeException(std::current_exception()));
        }
        return;
    }
    if (IsCancellation(error))
        Log::Debug("forgotten task was cancelled");
    else
        Log::Error("forgotten task failed: {}", DescribeException(error));
}

// The waiter of a task forgotten without a callback: a failure is logged as a later step.
inline void ForgottenCompleted(TaskStateBase& state, void*) {
    state.MarkObserved();
    if (!state.Error()) return;
    state.AddRef(); // the step's
    auto report = [](void* s) {
        auto& done = *static_cast<TaskStateBase*>(s);
        ReportFailure(done.Error(), {});
        done.Release();
    };
    if (auto* loop = MainLoop::TryCurrent())
        loop->PostStep(report, &state);
    else
        report(&state);
}
} // namespace detail

// Drops `task`; a failure goes to `onFailure`, or to the log when none is given.
template <typename T> void Forget(Task<T> task, FailureCallback onFailure = {}) {
    if (!task.IsValid()) return;
    if (!onFailure) {
        task.State()->OnCompleted(&detail::ForgottenCompleted, nullptr);
        return;
    }
    auto state = task.State();
    state->OnCompleted([state, onFailure = std::move(onFailure)]() mutable {
        state->MarkObserved();
        if (!state->Error()) return;
        detail::RunStep([state, onFailure = std::move(onFailure)] {
            detail::ReportFailure(state->Error(), onFailure);
        });
    });
}

namespace detail {
template <typename T> struct CompletionCallbackOf { using Type = std::function<void(const T&)>; };
template <> struct CompletionCallbackOf<void> { using Type = std::function<void()>; };
} // namespace detail
template <typename T> using CompletionCallback = typename detail::CompletionCallbackOf<T>::Type;

// Drops `task` and calls back with its outcome: `onComplete` on success (with the value for
// a task of a value), `onFailure` on failure, cancellation, or when `onComplete` throws.
template <typename T>
void ForgetAndCallBack(Task<T> task, CompletionCallback<T> onComplete,
                       FailureCallback onFailure = {}) {
    if (!task.IsValid()) return;
    auto state = task.State();
    state->OnCompleted(
        [state, onComplete = std::move(onComplete), onFailure = std::move(onFailure)]() mutable {
            state->MarkObserved();
            detail::RunStep([state, onComplete = std::move(onComplete),
                             onFailure = std::move(onFailure)]() mutable {
                if (state->Error()) {
                    detail::ReportFailure(state->Error(), onFailure);
                    return;
                }
                try {
                    if constexpr (std::is_void_v<T>) {
                        if (onComplete) onComplete();
                    } else {
                        if (onComplete) onComplete(*state->value);
                    }
                } catch (...) {
                    detail::ReportFailure(std::current_exception(), onFailure);
                }
            });
        });
}

} // namespace Platform::Async
