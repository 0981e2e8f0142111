#include "platform/async/BlockPool.hpp"

namespace Platform::Async::detail {

constinit thread_local PoolLists t_poolLists [[gnu::tls_model("initial-exec")]]{};

#ifndef ZELK_POOL_DISABLED
namespace {

// The blocks are given back at thread exit by the Keeper, which a list becoming non-empty
// sets up.
struct Keeper {
    ~Keeper() {
        for (std::size_t c = 0; c < kPoolClasses; ++c) {
            while (PoolFreeBlock* block = t_poolLists.heads[c]) {
                t_poolLists.heads[c] = block->next;
                ::operator delete(block);
            }
            t_poolLists.room[c] = 0; // blocks given back from now on go to the heap
        }
    }
};

[[gnu::noinline]] void KeepUntilThreadExit() {
    thread_local Keeper keeper;
    (void)keeper;
}

} // namespace
#endif

void* PoolAllocateSlow(std::size_t size) {
#ifndef ZELK_POOL_DISABLED
    const std::size_t c = PoolClassOf(size);
    if (c < kPoolClasses) return ::operator new((c + 1) * kPoolGranule);
#endif
    return ::operator new(size);
}

void PoolFreeSlow(void* block, std::size_t size) noexcept {
#ifndef ZELK_POOL_DISABLED
    const std::size_t c = PoolClassOf(size);
    if (c < kPoolClasses) {
        if (!t_poolLists.kept) {
            // The first block this thread gives back: from now on the lists are kept.
            t_poolLists.kept = true;
            KeepUntilThreadExit();
            for (auto& room : t_poolLists.room)
                room = kPoolKeepPerClass;
            PoolFree(block, size);
            return;
        }
        ::operator delete(block); // the list is full
        return;
    }
#endif
    ::operator delete(block, size);
}

} // namespace Platform::Async::detail
