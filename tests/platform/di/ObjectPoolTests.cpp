/*
 * Checks that the pool makes 13 objects up front and one more for the 14th Spawn, and that a
 * second Despawn of the same object returns false without running its hook.
 */
#include <gtest/gtest.h>

#include "platform/di/ObjectPool.hpp"

namespace {

using namespace Platform::DI;

struct Pooled : IPoolable {
    int spawned = 0;
    int despawned = 0;
    void OnSpawned() override { ++spawned; }
    void OnDespawned() override { ++despawned; }
};

TEST(ObjectPool, PrefillsGrowsRunsHooksAndIgnoresSecondDespawn) {
    int created = 0;
    ObjectPool<Pooled> pool(
        [&] {
            ++created;
            return std::make_shared<Pooled>();
        },
        13);
    EXPECT_EQ(created, 13);
    std::vector<std::shared_ptr<Pooled>> out;
    for (int i = 0; i < 14; ++i)
        out.push_back(pool.Spawn());
    EXPECT_EQ(created, 14);
    EXPECT_EQ(pool.NumActive(), 14u);
    EXPECT_EQ(out[0]->spawned, 1);
    EXPECT_TRUE(pool.Despawn(out[0]));
    EXPECT_FALSE(pool.Despawn(out[0]));
    EXPECT_EQ(out[0]->despawned, 1);
    // All 14 objects were out and one came back, so the pool has exactly one to give.
    auto again = pool.Spawn();
    EXPECT_EQ(again, out[0]); // reused, not made anew
    EXPECT_EQ(again->spawned, 2);
    EXPECT_EQ(created, 14);
}

} // namespace
