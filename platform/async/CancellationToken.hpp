#pragma once
// Cancellation: a source that is cancelled once, tokens that observe it, callbacks that
// unregister when their registration goes out of scope, and linked sources.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/async/GameClock.hpp"

namespace Platform::Async {

// Ends an await whose token was cancelled; callers tell it apart from failures by type.
class OperationCanceledException : public std::runtime_error {
public:
    OperationCanceledException() : std::runtime_error("The operation was canceled.") {}
    explicit OperationCanceledException(const std::string& what) : std::runtime_error(what) {}
};

namespace detail {
struct CancellationState;

// A registered callback: a pooled node that holds the callable itself (no std::function and
// no node of a list or map), in its state's list in registration order, owned by its
// registration.
struct CancellationCallback {
    CancellationCallback* previous = nullptr;
    CancellationCallback* next = nullptr;
    CancellationState* state = nullptr; // null once it ran, or its state went
    void (*run)(CancellationCallback&) = nullptr;
    void (*drop)(CancellationCallback&) noexcept = nullptr; // destroys the callable
    uint32_t size = 0;                                      // of the whole node, for the pool
    bool holdsCallable = true;
    bool running = false;
    bool released = false; // its registration went while it ran

    void DropCallable() noexcept {
        if (!holdsCallable) return;
        holdsCallable = false;
        drop(*this);
    }
    // Frees a node that no list holds any more.
    void Free() noexcept;
};

template <typename F> struct CancellationCallbackOf final : CancellationCallback {
    union {
        F callable;
    };
    template <typename G> explicit CancellationCallbackOf(G&& g) {
        ::new (static_cast<void*>(&callable)) F(std::forward<G>(g));
        size = sizeof(CancellationCallbackOf);
        run = [](CancellationCallback& self) {
            static_cast<CancellationCallbackOf&>(self).callable();
        };
        drop = [](CancellationCallback& self) noexcept {
            static_cast<CancellationCallbackOf&>(self).callable.~F();
        };
    }
    ~CancellationCallbackOf() {}
};

struct CancellationState {
    CancellationState() = default;
    CancellationState(const CancellationState&) = delete;
    CancellationState& operator=(const CancellationState&) = delete;
    // Callbacks still registered lose their callables; their registrations free the nodes.
    ~CancellationState();

    bool cancelled = false;
    CancellationCallback* first = nullptr;
    CancellationCallback* last = nullptr;

    void Link(CancellationCallback& callback) noexcept;
    void Unlink(CancellationCallback& callback) noexcept;
    void Cancel();
};

void* AllocateCancellationCallback(std::size_t size);
} // namespace detail

class CancellationRegistration {
public:
    CancellationRegistration() = default;
    explicit CancellationRegistration(detail::CancellationCallback* callback) noexcept
        : _callback(callback) {}
    CancellationRegistration(CancellationRegistration&& other) noexcept
        : _callback(std::exchange(other._callback, nullptr)) {}
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept {
        if (this != &other) {
            Dispose();
            _callback = std::exchange(other._callback, nullptr);
        }
        return *this;
    }
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration() { Dispose(); }

    // Unregisters the callback; it will not run after this returns.
    void Dispose() noexcept {
        if (_callback) DisposeNow();
    }

private:
    void DisposeNow() noexcept;
    detail::CancellationCallback* _callback = nullptr;
};

class CancellationToken {
public:
    // A token that is never cancelled.
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const { return _state && _state->cancelled; }
    bool CanBeCanceled() const { return _state != nullptr; }
    void ThrowIfCancellationRequested() const;

    // Runs `callback` when the token is cancelled, at once if it already is. Callbacks run in
    // registration order on the thread that cancels.
    template <typename F>
    requires std::is_invocable_v < std::decay_t<F>
    & > [[nodiscard]] CancellationRegistration Register(F&& callback) const {
        using Stored = std::decay_t<F>;
        if (!_state) return {};
        if (_state->cancelled) {
            callback();
            return {};
        }
        if constexpr (std::is_same_v<Stored, std::function<void()>>) {
            if (!callback) return {}; // nothing would run
        }
        using Node = detail::CancellationCallbackOf<Stored>;
        auto* node = ::new (detail::AllocateCancellationCallback(sizeof(Node)))
            Node(std::forward<F>(callback));
        _state->Link(*node);
        return CancellationRegistration(node);
    }

    bool operator==(const CancellationToken& other) const { return _state == other._state; }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state)
        : _state(std::move(state)) {}
    std::shared_ptr<detail::CancellationState> _state;
};

class CancellationTokenSource {
public:
    CancellationTokenSource();
    ~CancellationTokenSource();
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;

    // A source cancelled when any of the tokens is (or already cancelled if one is).
    static std::shared_ptr<CancellationTokenSource>
    CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens);
    static std::shared_ptr<CancellationTokenSource>
    CreateLinkedTokenSource(const CancellationToken& a, const CancellationToken& b = {});

    CancellationToken Token() const { return CancellationToken(_state); }
    bool IsCancellationRequested() const { return _state->cancelled; }
    void Cancel();
    // Cancels after `delay` on the current loop's clock.
    void CancelAfter(Duration delay);
    // Stops following the parents of a linked source and any pending CancelAfter.
    void Dispose();

private:
    std::shared_ptr<detail::CancellationState> _state;
    std::vector<CancellationRegistration> _links;
    uint64_t _cancelAfterTimer = 0;
};

} // namespace Platform::Async
