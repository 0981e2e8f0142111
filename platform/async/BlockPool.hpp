#pragma once
// Recycles the small blocks that every task needs (its coroutine frame and its shared state),
// and the small records a turn of the game makes and drops by the dozen: the general heap was
// a third of that cost. Each thread keeps its own free lists, so no lock is taken; a block freed
// on another thread simply joins that thread's lists. Sanitizer builds use the plain heap so
// that use-after-free and leaks are still seen.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace Platform::Async::detail {

void* PoolAllocate(std::size_t size);
void PoolFree(void* block, std::size_t size) noexcept;

// An allocator for std::allocate_shared.
template <typename T> struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <typename U> PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(PoolAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { PoolFree(p, n * sizeof(T)); }
    template <typename U> bool operator==(const PoolAllocator<U>&) const noexcept { return true; }
};

} // namespace Platform::Async::detail

namespace Platform::Async {

// std::make_shared with the object and its count in one block from the thread's pool.
template <typename T, typename... Args> std::shared_ptr<T> MakePooled(Args&&... args) {
    return std::allocate_shared<T>(detail::PoolAllocator<T>(), std::forward<Args>(args)...);
}

} // namespace Platform::Async
