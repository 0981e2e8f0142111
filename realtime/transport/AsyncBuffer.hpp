#pragma once
// A first-in first-out queue that producers fill and one consumer empties by awaiting. On the
// main loop there is no second thread, so no lock: Enqueue wakes the waiting consumer at once.

#include <deque>
#include <optional>
#include <utility>

#include "platform/async/CancellationToken.hpp"
#include "platform/async/Task.hpp"

namespace NetworkAdapter::Tools {

template <typename T> class AsyncBuffer {
public:
    void Enqueue(T item) {
        _q.push_back(std::move(item));
        if (_source) {
            auto source = std::move(*_source);
            _source.reset();
            source.TrySetResult(true);
        }
    }

    // The oldest item, waiting while the buffer is empty. One consumer at a time.
    Platform::Async::Task<T> DequeueAsync(Platform::Async::CancellationToken token = {}) {
        for (;;) {
            if (!_q.empty()) {
                T item = std::move(_q.front());
                _q.pop_front();
                co_return item;
            }
            token.ThrowIfCancellationRequested();
            Platform::Async::TaskCompletionSource<bool> source;
            _source = source;
            auto registration = token.Register([source]() mutable { source.TrySetCanceled(); });
            co_await source.GetTask();
        }
    }

    // Cancels a waiting consumer, then empties the queue.
    void Clear() {
        if (_source) {
            auto source = std::move(*_source);
            _source.reset();
            source.TrySetCanceled();
        }
        _q.clear();
    }

    size_t Count() const { return _q.size(); }

private:
    std::deque<T> _q;
    std::optional<Platform::Async::TaskCompletionSource<bool>> _source;
};

} // namespace NetworkAdapter::Tools
