#include "platform/async/BlockPool.hpp"

#include <array>
#include <vector>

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
constexpr std::size_t kKeepPerClass = 4096;

struct FreeLists {
    std::array<std::vector<void*>, kClasses> lists;
    ~FreeLists() {
        for (auto& list : lists)
            for (void* block : list)
                ::operator delete(block);
    }
};

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

FreeLists& Lists() {
    thread_local FreeLists lists;
    return lists;
}

} // namespace
#endif

void* PoolAllocate(std::size_t size) {
#ifndef ZELK_POOL_DISABLED
    const std::size_t c = ClassOf(size);
    if (c < kClasses) {
        auto& list = Lists().lists[c];
        if (!list.empty()) {
            void* block = list.back();
            list.pop_back();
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
        auto& list = Lists().lists[c];
        if (list.size() < kKeepPerClass) {
            try {
                list.push_back(block);
                return;
            } catch (...) {
            }
        }
        ::operator delete(block);
        return;
    }
#endif
    ::operator delete(block, size);
}

} // namespace Platform::Async::detail
