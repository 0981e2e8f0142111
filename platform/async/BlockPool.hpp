#pragma once
// Recycles the small blocks that every task needs (its coroutine frame and its shared state),
// and the small records a turn of the game makes and drops by the dozen: the general heap was
// a third of that cost. Each thread keeps its own free lists, so no lock is taken; a block freed
// on another thread simply joins that thread's lists. Sanitizer builds use the plain heap so
// that use-after-free and leaks are still seen.
//
// Taking and giving back a block are inline: a free list per size class, a few instructions
// each; anything else (an empty or full list, a large block) goes through the out-of-line path.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define ZELK_POOL_DISABLED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELK_POOL_DISABLED 1
#endif
#endif

namespace Platform::Async::detail {

inline constexpr std::size_t kPoolGranule = 32;
inline constexpr std::size_t kPoolClasses = 32; // blocks up to 1 KiB
inline constexpr uint32_t kPoolKeepPerClass = 4096;

struct PoolFreeBlock {
    PoolFreeBlock* next;
};
// Plain data with a constant initialiser, so that reaching it costs no guard or wrapper call.
// `room` is how many more blocks a list may keep: zero on a new thread until the first block
// given back sets up the lists' release at thread exit, so that one check covers both.
struct PoolLists {
    PoolFreeBlock* heads[kPoolClasses];
    uint32_t room[kPoolClasses];
    bool kept;
};
// Initial-exec: the libraries are loaded with the program, never opened later, so a thread's
// lists are found at a fixed offset rather than through a call (the shared test build).
extern thread_local constinit PoolLists t_poolLists [[gnu::tls_model("initial-exec")]];

void* PoolAllocateSlow(std::size_t size);
void PoolFreeSlow(void* block, std::size_t size) noexcept;

// The class of a size (a size of 0 falls outside every class).
constexpr std::size_t PoolClassOf(std::size_t size) {
    return (size + kPoolGranule - 1) / kPoolGranule - 1;
}

inline void* PoolAllocate(std::size_t size) {
#ifndef ZELK_POOL_DISABLED
    const std::size_t c = PoolClassOf(size);
    if (c < kPoolClasses) {
        if (PoolFreeBlock* block = t_poolLists.heads[c]) [[likely]] {
            t_poolLists.heads[c] = block->next;
            ++t_poolLists.room[c];
            return block;
        }
    }
#endif
    return PoolAllocateSlow(size);
}

inline void PoolFree(void* block, std::size_t size) noexcept {
#ifndef ZELK_POOL_DISABLED
    const std::size_t c = PoolClassOf(size);
    if (c < kPoolClasses && t_poolLists.room[c] != 0) [[likely]] {
        auto* free = static_cast<PoolFreeBlock*>(block);
        free->next = t_poolLists.heads[c];
        t_poolLists.heads[c] = free;
        --t_poolLists.room[c];
        return;
    }
#endif
    PoolFreeSlow(block, size);
}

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
