#include "platform/async/Task.hpp"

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
    try {
        std::rethrow_exception(error);
    } catch (const OperationCanceledException&) {
        return true;
    } catch (...) {
        return false;
    }
}

detail::PendingSource::PendingSource() {
    if (auto* loop = MainLoop::TryCurrent()) loop->AddPendingSource(this);
}

detail::PendingSource::~PendingSource() {
    if (_loop) _loop->RemovePendingSource(this);
}

detail::TaskStateBase::~TaskStateBase() {
    if (_error && !_observed && !IsCancellation(_error))
        Log::Error("unobserved task failure: {}", DescribeException(_error));
}

} // namespace Platform::Async
