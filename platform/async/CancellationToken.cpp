#include "platform/async/CancellationToken.hpp"

#include <algorithm>

#include "platform/async/BlockPool.hpp"
#include "platform/async/MainLoop.hpp"

namespace Platform::Async {

void* detail::AllocateCancellationCallback(std::size_t size) { return PoolAllocate(size); }

void detail::CancellationCallback::Free() noexcept {
    const uint32_t bytes = size;
    DropCallable();
    PoolFree(this, bytes);
}

void detail::CancellationState::Link(CancellationCallback& callback) noexcept {
    callback.state = this;
    callback.previous = last;
    callback.next = nullptr;
    if (last)
        last->next = &callback;
    else
        first = &callback;
    last = &callback;
}

void detail::CancellationState::Unlink(CancellationCallback& callback) noexcept {
    if (callback.previous)
        callback.previous->next = callback.next;
    else
        first = callback.next;
    if (callback.next)
        callback.next->previous = callback.previous;
    else
        last = callback.previous;
    callback.previous = callback.next = nullptr;
    callback.state = nullptr;
}

detail::CancellationState::~CancellationState() {
    while (first) {
        auto& callback = *first;
        Unlink(callback);
        callback.DropCallable();
    }
}

void detail::CancellationState::Cancel() {
    if (cancelled) return;
    cancelled = true;
    // Callbacks may dispose others while we run (new ones run at once, the state being
    // cancelled): take them one at a time, in order, each out of the list before it runs.
    while (first) {
        auto& callback = *first;
        Unlink(callback);
        callback.running = true;
        // Its captures go once it has run (even if it threw); the node goes with its
        // registration, at once if that went while it ran.
        struct AfterRun {
            CancellationCallback& callback;
            ~AfterRun() {
                callback.running = false;
                if (callback.released)
                    callback.Free();
                else
                    callback.DropCallable();
            }
        } afterRun{callback};
        callback.run(callback);
    }
}

void CancellationRegistration::DisposeNow() noexcept {
    auto& callback = *std::exchange(_callback, nullptr);
    if (callback.running) {
        callback.released = true; // freed once it has run
        return;
    }
    if (callback.state) callback.state->Unlink(callback);
    callback.Free();
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException();
}

CancellationTokenSource::CancellationTokenSource()
    : _state(MakePooled<detail::CancellationState>()) {}

CancellationTokenSource::~CancellationTokenSource() { Dispose(); }

std::shared_ptr<CancellationTokenSource>
CancellationTokenSource::CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens) {
    auto source = MakePooled<CancellationTokenSource>();
    // The source outlives its links (it disposes them as it goes), so they hold it plainly.
    source->_links.reserve(tokens.size());
    for (const auto& token : tokens) {
        if (token.IsCancellationRequested()) {
            source->Cancel();
            break;
        }
        if (!token.CanBeCanceled()) continue;
        source->_links.push_back(token.Register([linked = source.get()] { linked->Cancel(); }));
    }
    return source;
}

std::shared_ptr<CancellationTokenSource>
CancellationTokenSource::CreateLinkedTokenSource(const CancellationToken& a,
                                                 const CancellationToken& b) {
    return CreateLinkedTokenSource(std::vector<CancellationToken>{a, b});
}

void CancellationTokenSource::Cancel() {
    auto state = _state; // keep alive while callbacks run
    state->Cancel();
}

void CancellationTokenSource::CancelAfter(Duration delay) {
    auto* loop = MainLoop::TryCurrent();
    if (!loop) throw std::logic_error("CancelAfter needs a running main loop");
    if (_cancelAfterTimer != 0) loop->CancelTimer(_cancelAfterTimer);
    std::weak_ptr<detail::CancellationState> weak = _state;
    _cancelAfterTimer = loop->ScheduleAfter(delay, [weak] {
        if (auto state = weak.lock()) state->Cancel();
    });
}

void CancellationTokenSource::Dispose() {
    _links.clear();
    if (_cancelAfterTimer != 0) {
        if (auto* loop = MainLoop::TryCurrent()) loop->CancelTimer(_cancelAfterTimer);
        _cancelAfterTimer = 0;
    }
}

} // namespace Platform::Async
