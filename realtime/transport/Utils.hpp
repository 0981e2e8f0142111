#pragma once
// Network tools: time limits on tasks, logging of unawaited tasks, a bounded condition wait,
// and UTF-8 clean-up. All on the main loop and its clock.

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/Awaitables.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/Task.hpp"

namespace NetworkAdapter::Tools {

// The platform's standard time-out error.
class TimeoutException : public std::runtime_error {
public:
    TimeoutException() : std::runtime_error("The operation has timed out.") {}
};

class Utils {
public:
    // The task's outcome, or TimeoutException after `timeout`; OperationCanceledException
    // when `ct` fires first. The task itself is never cancelled: it goes on running and its
    // later outcome is ignored.
    template <typename T>
    static Platform::Async::Task<T> WithTimeout(Platform::Async::Task<T> task,
                                                Platform::Async::Duration timeout,
                                                Platform::Async::CancellationToken ct = {}) {
        using namespace Platform::Async;
        if (!task.IsCompleted()) {
            auto linked = CancellationTokenSource::CreateLinkedTokenSource(ct);
            auto delay = Delay(timeout, linked->Token());
            delay.State()->MarkObserved();
            TaskCompletionSource<bool> first;
            task.State()->OnCompleted([first]() mutable { first.TrySetResult(true); });
            delay.State()->OnCompleted([first]() mutable { first.TrySetResult(true); });
            co_await first.GetTask();
            linked->Cancel();
            if (ct.IsCancellationRequested()) {
                task.State()->MarkObserved();
                throw OperationCanceledException();
            }
            if (!task.IsCompleted()) {
                task.State()->MarkObserved();
                // The wait ended without its time passing: the loop is shutting down.
                if (delay.State()->IsCanceled()) throw OperationCanceledException();
                throw TimeoutException();
            }
        }
        co_return co_await task;
    }

    // Logs the task's failure (not its cancellation) when it fails; returns the task.
    template <typename T>
    static Platform::Async::Task<T> LogExceptions(Platform::Async::Task<T> task) {
        if (!task.IsValid()) return task;
        auto state = task.State();
        state->OnCompleted([state] {
            state->MarkObserved();
            if (state->Error() && !state->IsCanceled()) LogFailure(state->Error());
        });
        return task;
    }

    // Polls `condition` every `frequency` ms until it holds; TimeoutException after `timeout`.
    static Platform::Async::Task<void> WaitUntil(std::function<bool()> condition, int frequency,
                                                 int timeout);

    // UTF-8 bytes of the text with every invalid sequence replaced by U+FFFD.
    static std::string GetUTF8Bytes(std::string_view text);
    static std::string GetUTF8String(const std::vector<uint8_t>& data);

    // One info line per failure: "Exception in Task \n" + message + "\n".
    static void LogFailure(const std::exception_ptr& error);
};

} // namespace NetworkAdapter::Tools
