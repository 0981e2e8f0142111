/*
 * Holds the less common paths of task completion: classifying stored exceptions, registering
 * completion sources with the thread's loop, and running or discarding waiters. Finishing a task
 * comes here when it has several waiters or a lone callback; a lone coroutine is resumed inline.
 * The state's destructor reports an unobserved failure, then drops waiters that never ran.
 */
#include "platform/async/Task.hpp"

#include <typeinfo>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"

namespace Platform::Async {

std::string DescribeException(const std::exception_ptr& error) {
    if (!error) return "no error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

bool IsCancellation(const std::exception_ptr& error) {
    if (!error) return false;
#if defined(__GLIBCXX__) && defined(__GXX_RTTI)
    // The common case without unwinding: the exception's own type is the cancellation.
    if (const std::type_info* type = error.__cxa_exception_type();
        type && *type == typeid(OperationCanceledException))
        return true;
#endif
    // Also catches types derived from the cancellation, which an exact type comparison misses.
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

const std::exception_ptr& detail::CanceledError() {
    static thread_local const std::exception_ptr canceled =
        std::make_exception_ptr(OperationCanceledException());
    return canceled;
}

detail::PendingSource::PendingSource() {
    if (auto* loop = MainLoop::TryCurrent()) loop->AddPendingSource(this);
}

detail::PendingSource::~PendingSource() {
    // Null when no loop existed at construction or its shutdown already detached this source.
    if (_loop) _loop->RemovePendingSource(this);
}

void detail::TaskStateBase::ReportUnobserved() noexcept {
    if (IsCancellation(_error)) return;
    // An exception escaping this noexcept function would terminate the program.
    try {
        Log::Error("unobserved task failure: {}", DescribeException(_error));
    } catch (...) {
    }
}

void detail::TaskStateBase::AddMoreWaiter(Waiter waiter) {
    if (!_more) _more = new std::vector<Waiter>();
    _more->push_back(waiter);
}

void detail::TaskStateBase::RunOtherWaiters(Waiter first) {
    AddRef();
    // Detached before anything runs, so the destructor that Release may trigger finds no callback
    // nodes to delete twice.
    const std::unique_ptr<std::vector<Waiter>> more(std::exchange(_more, nullptr));
    if (!first.Empty()) first.Run(*this);
    if (more)
        for (const auto& waiter : *more)
            waiter.Run(*this);
    Release();
}

void detail::TaskStateBase::DropWaiters() noexcept {
    const auto drop = [](const Waiter& waiter) {
        // Only callback nodes belong to the state; coroutine addresses and plain callbacks'
        // arguments are left alone.
        if (waiter.plain == &RunCallbackNode) delete static_cast<CallbackNode*>(waiter.argument);
    };
    drop(_first);
    _first = {};
    if (_more) {
        for (const auto& waiter : *_more)
            drop(waiter);
        delete std::exchange(_more, nullptr);
    }
}

} // namespace Platform::Async
