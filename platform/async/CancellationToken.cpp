#include "platform/async/CancellationToken.hpp"

#include <algorithm>

#include "platform/async/BlockPool.hpp"
#include "platform/async/MainLoop.hpp"

namespace Platform::Async {

uint64_t detail::CancellationState::Add(std::function<void()> callback) {
    const uint64_t id = nextId++;
    if (callbacks.capacity() == 0) callbacks.reserve(4); // most tokens take a few
    callbacks.push_back(Callback{id, std::move(callback)});
    ++live;
    return id;
}

void detail::CancellationState::Remove(uint64_t id) {
    auto it = std::lower_bound(callbacks.begin(), callbacks.end(), id,
                               [](const Callback& c, uint64_t v) { return c.id < v; });
    if (it == callbacks.end() || it->id != id || !it->run) return;
    it->run = nullptr;
    --live;
    if (cancelled) return; // Cancel is walking the list
    if (live == 0)
        callbacks.clear();
    else if (it + 1 == callbacks.end())
        callbacks.pop_back();
    else if (callbacks.size() > 2 * live + 8)
        std::erase_if(callbacks, [](const Callback& c) { return !c.run; });
}

void detail::CancellationState::Cancel() {
    if (cancelled) return;
    cancelled = true;
    // Callbacks may dispose others while we run (new ones run at once, the state being
    // cancelled): take them one at a time, in order.
    for (size_t i = 0; i < callbacks.size(); ++i) {
        if (!callbacks[i].run) continue;
        auto callback = std::move(callbacks[i].run);
        callbacks[i].run = nullptr;
        --live;
        callback();
    }
    callbacks.clear();
    live = 0;
}

CancellationRegistration::CancellationRegistration(std::weak_ptr<detail::CancellationState> state,
                                                   uint64_t id)
    : _state(std::move(state)), _id(id) {}

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : _state(std::move(other._state)), _id(other._id) {
    other._id = 0;
}

CancellationRegistration&
CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        Dispose();
        _state = std::move(other._state);
        _id = other._id;
        other._id = 0;
    }
    return *this;
}

void CancellationRegistration::Dispose() {
    if (_id == 0) return;
    if (auto state = _state.lock()) state->Remove(_id);
    _id = 0;
    _state.reset();
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!_state) return {};
    if (_state->cancelled) {
        callback();
        return {};
    }
    return CancellationRegistration(_state, _state->Add(std::move(callback)));
}

CancellationTokenSource::CancellationTokenSource()
    : _state(MakePooled<detail::CancellationState>()) {}

CancellationTokenSource::~CancellationTokenSource() { Dispose(); }

std::shared_ptr<CancellationTokenSource>
CancellationTokenSource::CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens) {
    auto source = MakePooled<CancellationTokenSource>();
    std::weak_ptr<detail::CancellationState> weak = source->_state;
    for (const auto& token : tokens) {
        if (token.IsCancellationRequested()) {
            source->Cancel();
            break;
        }
        source->_links.push_back(token.Register([weak] {
            if (auto state = weak.lock()) state->Cancel();
        }));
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
