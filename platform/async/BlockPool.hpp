#pragma once
// Recycles the small blocks that every task needs (its coroutine frame and its shared state):
// a task is made and dropped for nearly every step of a match, and the general heap was a
// third of that cost. Each thread keeps its own free lists, so no lock is taken; a block freed
// on another thread simply joins that thread's lists. Sanitizer builds use the plain heap so
// that use-after-free and leaks are still seen.

#include <cstddef>
#include <new>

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
