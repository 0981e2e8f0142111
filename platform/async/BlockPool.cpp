#include "platform/async/BlockPool.hpp"

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define ZELK_POOL_DISABLED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELK_POOL_DISABLED 1
#endif
#endif

namespace Platform::Async::detail {
#ifndef ZELK_POOL_DISABLED
namespace {

constexpr std::size_t kGranule = 32;
constexpr std::size_t kClasses = 32; // blocks up to 1 KiB
constexpr uint32_t kKeepPerClass = 4096;

// A free block holds the link to the next one.
struct FreeBlock {
    FreeBlock* next;
};

// Plain data, so that reaching it costs no guard; the blocks are given back at thread exit
// by the Keeper, which a list becoming non-empty sets up.
struct FreeLists {
    FreeBlock* heads[kClasses];
    uint32_t counts[kClasses];
};
thread_local FreeLists t_lists;

struct Keeper {
    ~Keeper() {
        for (std::size_t c = 0; c < kClasses; ++c) {
            while (FreeBlock* block = t_lists.heads[c]) {
                t_lists.heads[c] = block->next;
                ::operator delete(block);
            }
            t_lists.counts[c] = 0;
        }
    }
};

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

[[gnu::noinline]] void KeepUntilThreadExit() {
    thread_local Keeper keeper;
    (void)keeper;
}

} // namespace
#endif

void* PoolAllocate(std::size_t size) {
#ifndef ZELK_POOL_DISABLED
    const std::size_t c = ClassOf(size);
    if (c < kClasses) {
        if (FreeBlock* block = t_lists.heads[c]) {
            t_lists.heads[c] = block->next;
            --t_lists.counts[c];
            return block;
        }
        return ::operator new((c + 1) * kGranule);
    }
#endif
    return ::operator new(size);
}

void PoolFree(void* block, std::size_t size) noexcept {
#ifndef ZELK_POOL_DISABLED
    const std::size_t c = ClassOf(size);
    if (c < kClasses) {
        if (t_lists.counts[c] < kKeepPerClass) {
            if (t_lists.counts[c] == 0) KeepUntilThreadExit();
            auto* free = static_cast<FreeBlock*>(block);
            free->next = t_lists.heads[c];
            t_lists.heads[c] = free;
            ++t_lists.counts[c];
            return;
        }
        ::operator delete(block);
        return;
    }
#endif
    ::operator delete(block, size);
}

} // namespace Platform::Async::detail
