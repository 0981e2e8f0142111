#pragma once
// Awaiting an operation that takes no token under one that stops the waiter: the wait ends with
// OperationCanceledException, as a loop step of its own, once `token` is cancelled (at once if it
// already is), or with the task's own outcome if that comes first. The task itself runs on; its
// later outcome is dropped (a failure nobody observed is still logged). A screen's work awaits
// its steps under the screen's token this way, so nothing resumes into a closed screen.

#include <utility>

#include "platform/async/CancellationToken.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/Task.hpp"

namespace Platform::Async {

template <typename T> Task<T> WithCancellation(Task<T> task, CancellationToken token) {
    token.ThrowIfCancellationRequested();
    if (!task.IsCompleted() && token.CanBeCanceled()) {
        TaskCompletionSource<bool> ended; // true: the task ended, false: the token was cancelled
        // A task that ends after the cancel (before its posted step) still counts as cancelled.
        task.State()->OnCompleted(
            [ended, token]() mutable { ended.TrySetResult(!token.IsCancellationRequested()); });
        auto registration = token.Register([ended]() mutable {
            if (auto* loop = MainLoop::TryCurrent())
                loop->Post([ended]() mutable { ended.TrySetResult(false); });
            else
                ended.TrySetResult(false);
        });
        auto waiting = ended.GetTask();
        const bool finished = co_await waiting;
        if (!finished) throw OperationCanceledException();
    }
    co_return co_await std::move(task);
}

} // namespace Platform::Async
