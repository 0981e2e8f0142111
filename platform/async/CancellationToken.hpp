#pragma once
// Cancellation: a source that is cancelled once, tokens that observe it, callbacks that
// unregister when their registration goes out of scope, and linked sources.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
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
struct CancellationState {
    bool cancelled = false;
    uint64_t nextId = 1;
    // In registration order (ids rise): a disposed callback is emptied in place and the list
    // compacted when it holds only empty ones, so registering takes no node of its own.
    struct Callback {
        uint64_t id;
        std::function<void()> run;
    };
    std::vector<Callback> callbacks;
    size_t live = 0;
    uint64_t Add(std::function<void()> callback);
    void Remove(uint64_t id);
    void Cancel();
};
} // namespace detail

class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, uint64_t id);
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration() { Dispose(); }

    // Unregisters the callback; it will not run after this returns.
    void Dispose();

private:
    std::weak_ptr<detail::CancellationState> _state;
    uint64_t _id = 0;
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
    [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;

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
