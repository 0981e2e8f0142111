#pragma once
// Tasks: C++20 coroutines that start eagerly (a call runs up to its first wait, as the game's
// asynchronous operations expect), can be awaited any number of times, and may be dropped
// while running: the coroutine then finishes on its own. A failure that nobody observed is
// logged when the last reference goes, so none is lost silently.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/async/BlockPool.hpp"
#include "platform/async/CancellationToken.hpp"

namespace Platform::Async {

// The message of a stored exception, for logs.
std::string DescribeException(const std::exception_ptr& error);
bool IsCancellation(const std::exception_ptr& error);

namespace detail {

// The cancellation every cancelled wait ends with: one object per thread, handed out without
// throwing (waiters that await it still get it thrown).
const std::exception_ptr& CanceledError();

// What a task's outcome is shared through. A task belongs to the thread of its loop (as every
// step does), so the count is a plain integer rather than an atomic.
class TaskStateBase {
public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    // Inline: on the common path (no failure, every waiter run) there is nothing to do.
    virtual ~TaskStateBase() {
        if (_error && !_observed) [[unlikely]]
            ReportUnobserved();
        if (!_first.Empty() || _more) [[unlikely]]
            DropWaiters();
    }

    void AddRef() noexcept { ++_refs; }
    // Nobody but the one holder reads the outcome: its value may be moved out.
    bool OnlyHolder() const noexcept { return _refs == 1; }
    void Release() noexcept {
        if (--_refs == 0) ReleasedLast();
    }

    // A coroutine's state lives in front of its frame, in the same block: the block goes
    // when both the frame and the last reference have.
    void PlaceInFrontOfFrame(uint32_t blockSize) noexcept { _blockSize = blockSize; }
    void FrameGone() noexcept {
        _frameGone = true;
        if (_refs == 0) FreeBlock();
    }

    bool IsCompleted() const { return _done; }
    bool IsFaulted() const { return _error != nullptr; }
    bool IsCanceled() const { return _error && IsCancellation(_error); }
    const std::exception_ptr& Error() const { return _error; }
    void MarkObserved() { _observed = true; }

    // Runs `callback` when the task completes (at once if it has). Callbacks must not throw.
    // The callable is kept in a pooled block of its own, not in a std::function.
    template <typename F>
    requires(std::is_invocable_v<std::decay_t<F>&> &&
             !std::is_convertible_v<F, std::coroutine_handle<>>) void OnCompleted(F&& callback) {
        using Stored = std::decay_t<F>;
        if constexpr (std::is_same_v<Stored, std::function<void()>>) {
            if (!callback) return; // an empty callback has nothing to run
        }
        if (_done) {
            callback();
            return;
        }
        AddWaiter(Waiter{&RunCallbackNode, new CallbackOf<Stored>(std::forward<F>(callback))});
    }
    // Resumes `waiter` when the task completes (at once if it has).
    void OnCompleted(std::coroutine_handle<> waiter) {
        if (_done)
            waiter.resume();
        else
            AddWaiter(Waiter{nullptr, waiter.address()});
    }
    // Calls `callback(*this, argument)` when the task completes (at once if it has): a
    // waiter without a callback object. It must not throw; the state is alive while it runs.
    using PlainCallback = void (*)(TaskStateBase& state, void* argument);
    void OnCompleted(PlainCallback callback, void* argument) {
        if (_done)
            callback(*this, argument);
        else
            AddWaiter(Waiter{callback, argument});
    }
    void SetError(std::exception_ptr error) { _error = std::move(error); }
    void Finish() {
        _done = true;
        RunWaiters();
    }
    // Completes the task. When its only waiter is a coroutine, hands it back to be resumed in
    // place of the finishing one; otherwise runs every waiter and hands back nothing to do.
    std::coroutine_handle<> FinishAndTakeWaiter() noexcept {
        _done = true;
        if (!_more && _first.IsCoroutine()) {
            auto handle = std::coroutine_handle<>::from_address(_first.argument);
            _first = {};
            return handle;
        }
        RunWaiters();
        return std::noop_coroutine();
    }

    // States come from the thread's block pool.
    static void* operator new(std::size_t size) { return PoolAllocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { PoolFree(block, size); }

private:
    // A waiter is a plain function and its argument; without a function, the argument is a
    // suspended coroutine's address.
    struct Waiter {
        PlainCallback plain = nullptr;
        void* argument = nullptr;
        bool Empty() const { return !plain && !argument; }
        bool IsCoroutine() const { return !plain && argument; }
        void Run(TaskStateBase& state) const {
            if (plain)
                plain(state, argument);
            else
                std::coroutine_handle<>::from_address(argument).resume();
        }
    };
    // A callback object's own block.
    struct CallbackNode {
        virtual ~CallbackNode() = default;
        virtual void Run() = 0;
        static void* operator new(std::size_t size) { return PoolAllocate(size); }
        static void operator delete(void* block, std::size_t size) noexcept {
            PoolFree(block, size);
        }
    };
    template <typename F> struct CallbackOf final : CallbackNode {
        template <typename G> explicit CallbackOf(G&& f) : callback(std::forward<G>(f)) {}
        void Run() override { callback(); }
        F callback;
    };
    static void RunCallbackNode(TaskStateBase&, void* node) {
        const std::unique_ptr<CallbackNode> callback(static_cast<CallbackNode*>(node));
        callback->Run();
    }

    void AddWaiter(Waiter waiter) {
        // Most tasks have one waiter: it is kept inline, the rest in a list.
        if (_first.Empty())
            _first = waiter;
        else
            AddMoreWaiter(waiter);
    }
    void AddMoreWaiter(Waiter waiter);
    void RunWaiters() {
        const Waiter first = _first;
        _first = {};
        if (!_more) {
            if (first.IsCoroutine()) {
                // The common case: one coroutine, resumed after this state is left alone (it
                // may drop the last reference).
                std::coroutine_handle<>::from_address(first.argument).resume();
                return;
            }
            if (first.Empty()) return;
        }
        RunOtherWaiters(first);
    }
    // A waiter may drop the last reference to this state (a completion source it held):
    // the state stays until every waiter has run.
    void RunOtherWaiters(Waiter first);
    // The state goes with waiters that never ran: their callback objects go with it.
    void DropWaiters() noexcept;
    void ReportUnobserved() noexcept;

    [[gnu::noinline]] void ReleasedLast() noexcept {
        if (_blockSize == 0)
            delete this;
        else if (_frameGone)
            FreeBlock();
    }
    void FreeBlock() noexcept {
        const uint32_t size = _blockSize;
        void* block = this;
        this->~TaskStateBase();
        PoolFree(block, size);
    }

    uint32_t _refs = 0;
    uint32_t _blockSize = 0; // 0: a block of its own
    bool _done = false;
    bool _observed = false;
    bool _frameGone = false;
    std::exception_ptr _error;
    Waiter _first;
    std::vector<Waiter>* _more = nullptr; // waiters after the first, rare
};

template <typename T> class TaskState : public TaskStateBase {
public:
    std::optional<T> value;
};
template <> class TaskState<void> : public TaskStateBase {};

// A counted reference to a task's state.
template <typename S> class StatePtr {
public:
    StatePtr() noexcept = default;
    StatePtr(std::nullptr_t) noexcept {}
    explicit StatePtr(S* state) noexcept : _p(state) {
        if (_p) _p->AddRef();
    }
    StatePtr(const StatePtr& other) noexcept : _p(other._p) {
        if (_p) _p->AddRef();
    }
    StatePtr(StatePtr&& other) noexcept : _p(std::exchange(other._p, nullptr)) {}
    StatePtr& operator=(const StatePtr& other) noexcept {
        StatePtr(other).Swap(*this);
        return *this;
    }
    StatePtr& operator=(StatePtr&& other) noexcept {
        StatePtr(std::move(other)).Swap(*this);
        return *this;
    }
    ~StatePtr() {
        if (_p) _p->Release();
    }

    S* get() const noexcept { return _p; }
    S* operator->() const noexcept { return _p; }
    S& operator*() const noexcept { return *_p; }
    explicit operator bool() const noexcept { return _p != nullptr; }
    bool operator==(std::nullptr_t) const noexcept { return _p == nullptr; }
    bool operator==(const StatePtr& other) const noexcept { return _p == other._p; }
    void reset() noexcept { StatePtr().Swap(*this); }
    void Swap(StatePtr& other) noexcept { std::swap(_p, other._p); }

private:
    S* _p = nullptr;
};

template <typename T> using TaskStatePtr = StatePtr<TaskState<T>>;

template <typename T> struct TaskAwaiter {
    TaskStatePtr<T> state;
    bool move;
    bool await_ready() const noexcept { return state->IsCompleted(); }
    void await_suspend(std::coroutine_handle<> h) const { state->OnCompleted(h); }
    T await_resume() const {
        state->MarkObserved();
        if (state->Error()) std::rethrow_exception(state->Error());
        if constexpr (!std::is_void_v<T>) {
            // A value nobody else can read any more (the awaiter holds the last reference:
            // the awaited temporary's) is moved rather than copied.
            if (move || state->OnlyHolder()) return std::move(*state->value);
            return *state->value;
        }
    }
};

template <typename T> TaskStatePtr<T> MakeTaskState() {
    return TaskStatePtr<T>(new TaskState<T>());
}

// The finished state every default (completed) task of void shares, one per thread.
inline const TaskStatePtr<void>& FinishedState() {
    static thread_local const TaskStatePtr<void> finished [[gnu::tls_model("initial-exec")]] = [] {
        auto state = MakeTaskState<void>();
        state->Finish();
        return state;
    }();
    return finished;
}

template <typename T> struct PromiseBase {
    TaskStatePtr<T> state; // set by the promise from the state in front of the frame

    // Frames come from the thread's block pool, each with its task's state in front of it
    // (one block per coroutine instead of two).
    static constexpr std::size_t kStateSpace = (sizeof(TaskState<T>) + 15) & ~std::size_t{15};
    static void* operator new(std::size_t size) {
        const std::size_t total = kStateSpace + size;
        void* block = PoolAllocate(total);
        auto* placed = ::new (block) TaskState<T>();
        placed->PlaceInFrontOfFrame(static_cast<uint32_t>(total));
        return static_cast<char*>(block) + kStateSpace;
    }
    static void operator delete(void* frame, std::size_t) noexcept {
        StateOfFrame(frame)->FrameGone();
    }
    static TaskState<T>* StateOfFrame(void* frame) noexcept {
        return std::launder(
            reinterpret_cast<TaskState<T>*>(static_cast<char*>(frame) - kStateSpace));
    }

    std::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            // The frame goes first, then whoever waits runs: nothing refers to it afterwards.
            // A single waiting coroutine is resumed in place of this one.
            auto state = std::move(h.promise().state);
            h.destroy();
            return state->FinishAndTakeWaiter();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { state->SetError(std::current_exception()); }
};

} // namespace detail

template <typename T = void> class [[nodiscard]] Task;

class MainLoop;

namespace detail {
// A completion source that may still be waited on. The loop it was made on ends it as
// cancelled when the loop shuts down, so a coroutine that holds its own source (and so keeps
// it alive) cannot be left suspended for ever.
class PendingSource {
public:
    PendingSource();
    virtual ~PendingSource();
    PendingSource(const PendingSource&) = delete;
    PendingSource& operator=(const PendingSource&) = delete;

    virtual bool IsDone() const = 0;
    virtual void AbandonAtShutdown() = 0;

private:
    friend class Platform::Async::MainLoop;
    MainLoop* _loop = nullptr;
    PendingSource* _previous = nullptr;
    PendingSource* _next = nullptr;
};

template <typename T> struct Promise : PromiseBase<T> {
    Promise() noexcept {
        this->state = TaskStatePtr<T>(PromiseBase<T>::StateOfFrame(
            std::coroutine_handle<Promise>::from_promise(*this).address()));
    }
    Task<T> get_return_object();
    template <typename U> void return_value(U&& value) {
        this->state->value.emplace(std::forward<U>(value));
    }
};
template <> struct Promise<void> : PromiseBase<void> {
    Promise() noexcept {
        this->state = TaskStatePtr<void>(
            StateOfFrame(std::coroutine_handle<Promise>::from_promise(*this).address()));
    }
    Task<void> get_return_object();
    void return_void() noexcept {}
};
} // namespace detail

template <typename T> class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using ValueType = T;

    // A default task of void is already completed (one finished state per thread, shared:
    // nothing waits on a finished task); of any other type it holds nothing.
    Task() {
        if constexpr (std::is_void_v<T>) _state = detail::FinishedState();
    }
    explicit Task(detail::TaskStatePtr<T> state) : _state(std::move(state)) {}

    static Task CompletedTask() requires std::is_void_v<T> { return Task(); }
    template <typename U = T> static Task FromResult(U&& value) requires(!std::is_void_v<T>) {
        auto state = detail::MakeTaskState<T>();
        state->value.emplace(std::forward<U>(value));
        state->Finish();
        return Task(std::move(state));
    }
    static Task FromException(std::exception_ptr error) {
        auto state = detail::MakeTaskState<T>();
        state->SetError(std::move(error));
        state->Finish();
        return Task(std::move(state));
    }
    static Task FromCanceled() { return FromException(detail::CanceledError()); }

    bool IsValid() const { return _state != nullptr; }
    bool IsCompleted() const { return _state && _state->IsCompleted(); }
    bool IsFaulted() const { return _state && _state->IsFaulted(); }
    bool IsCanceled() const { return _state && _state->IsCanceled(); }
    bool IsCompletedSuccessfully() const { return IsCompleted() && !IsFaulted(); }
    const detail::TaskStatePtr<T>& State() const { return _state; }

    // The outcome of a completed task (rethrows its failure); for tests and callbacks.
    T GetResult() const {
        detail::TaskAwaiter<T> awaiter{_state, false};
        return awaiter.await_resume();
    }

    detail::TaskAwaiter<T> operator co_await() const& noexcept { return {_state, false}; }
    // A temporary task lives until its await ends: the awaiter takes its reference over.
    detail::TaskAwaiter<T> operator co_await() && noexcept {
        if constexpr (std::is_void_v<T>)
            return {std::move(_state), false};
        else
            return {std::move(_state), !std::is_copy_constructible_v<T>};
    }

private:
    detail::TaskStatePtr<T> _state;
};

template <typename T> Task<T> detail::Promise<T>::get_return_object() {
    return Task<T>(this->state);
}
inline Task<void> detail::Promise<void>::get_return_object() { return Task<void>(this->state); }

// A one-shot completion that bridges callbacks to awaits. When every copy of the source is
// gone before it was completed, waiters end with an OperationCanceledException instead of
// waiting for ever.
template <typename T = void> class TaskCompletionSource {
public:
    TaskCompletionSource() : _owner(MakePooled<Owner>()) {}

    Task<T> GetTask() const { return Task<T>(_owner->state); }
    bool IsCompleted() const { return _owner->state->IsCompleted(); }

    template <typename U = T> bool TrySetResult(U&& value) requires(!std::is_void_v<T>) {
        if (_owner->state->IsCompleted()) return false;
        _owner->state->value.emplace(std::forward<U>(value));
        _owner->state->Finish();
        return true;
    }
    bool TrySetResult() requires std::is_void_v<T> {
        if (_owner->state->IsCompleted()) return false;
        _owner->state->Finish();
        return true;
    }
    bool TrySetException(std::exception_ptr error) {
        if (_owner->state->IsCompleted()) return false;
        _owner->state->SetError(std::move(error));
        _owner->state->Finish();
        return true;
    }
    bool TrySetCanceled() { return TrySetException(detail::CanceledError()); }

private:
    struct Owner final : detail::PendingSource {
        detail::TaskStatePtr<T> state = detail::MakeTaskState<T>();
        Owner() = default;
        ~Owner() override { AbandonAtShutdown(); }
        bool IsDone() const override { return state->IsCompleted(); }
        void AbandonAtShutdown() override {
            if (state->IsCompleted()) return;
            state->SetError(std::make_exception_ptr(
                OperationCanceledException("The completion source was abandoned.")));
            state->MarkObserved();
            state->Finish();
        }
    };
    std::shared_ptr<Owner> _owner;
};

// ---- awaits that pass failures on without throwing -------------------------------------------
//
// A failure thrown through a coroutine costs an unwind at every layer it crosses. These end
// the awaiting coroutine with the failure instead, as if it had been thrown and not caught
// there, without unwinding: only for awaits that no try block around them is meant to catch.
// Inside our Task coroutines only.

namespace detail {
// Ends the suspended coroutine `h` with `error` (its locals destroyed, its task failed) and
// hands back whom to resume next.
template <typename P>
std::coroutine_handle<> EndCoroutine(std::coroutine_handle<P> h,
                                     std::exception_ptr error) noexcept {
    auto state = std::move(h.promise().state);
    state->SetError(std::move(error));
    h.destroy();
    return state->FinishAndTakeWaiter();
}

template <typename T> struct RelayAwaiter {
    TaskStatePtr<T> state;
    std::coroutine_handle<> resume;
    std::coroutine_handle<> (*end)(std::coroutine_handle<>, std::exception_ptr) noexcept = nullptr;

    bool await_ready() const noexcept { return state->IsCompleted() && !state->Error(); }
    template <typename P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) {
        if (state->IsCompleted()) {
            state->MarkObserved();
            return EndCoroutine(h, state->Error());
        }
        resume = h;
        end = [](std::coroutine_handle<> waiting, std::exception_ptr error) noexcept {
            return EndCoroutine(std::coroutine_handle<P>::from_address(waiting.address()),
                                std::move(error));
        };
        state->OnCompleted(
            [](TaskStateBase& done, void* self) {
                auto& awaiter = *static_cast<RelayAwaiter*>(self);
                if (!done.Error()) {
                    awaiter.resume.resume();
                    return;
                }
                done.MarkObserved();
                awaiter.end(awaiter.resume, done.Error()).resume();
            },
            this);
        return std::noop_coroutine();
    }
    T await_resume() const {
        state->MarkObserved();
        if constexpr (!std::is_void_v<T>) return std::move(*state->value);
    }
};

template <typename T> struct SettledAwaiter {
    TaskStatePtr<T> state;
    bool await_ready() const noexcept { return state->IsCompleted(); }
    void await_suspend(std::coroutine_handle<> h) const { state->OnCompleted(h); }
    void await_resume() const noexcept { state->MarkObserved(); }
};

struct EndAwaiter {
    std::exception_ptr error;
    bool await_ready() const noexcept { return false; }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
        return EndCoroutine(h, std::move(error));
    }
    void await_resume() const noexcept {}
};
} // namespace detail

// `co_await Relay(task)`: the task's value; its failure ends the awaiting coroutine with that
// same failure. The task's value is moved out: relay a task nobody else reads.
template <typename T> detail::RelayAwaiter<T> Relay(const Task<T>& task) {
    return {task.State(), {}, nullptr};
}
// `co_await Settled(task)`: waits for the task to end, whatever its outcome, and throws
// nothing; read the outcome from the task afterwards.
template <typename T> detail::SettledAwaiter<T> Settled(const Task<T>& task) {
    return {task.State()};
}
// `co_await EndWith(error)`: ends the coroutine with `error`, as an uncaught throw would.
inline detail::EndAwaiter EndWith(std::exception_ptr error) { return {std::move(error)}; }

} // namespace Platform::Async
