/*
 * Steps particle systems by hand with fixed time steps, so counts and positions can be worked out
 * in advance. Tests adjust the settings, emit through Play or Emit, call Simulate and read the
 * particles back. The last test covers the cache, which makes systems on demand through a factory.
 */
#include <gtest/gtest.h>

#include "platform/async/MainLoop.hpp"
#include "platform/particles/ParticleCache.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "platform/render/DrawList.hpp"
#include "platform/scene/Node.hpp"

using namespace Platform::Particles;
using Platform::Async::Random;

namespace {
// Equal speed limits and zero spread leave nothing to chance in the path: x stays put and y grows
// by 100 a second.
EmitterSettings Upwards() {
    EmitterSettings s;
    s.lifetime = 1;
    s.speedMin = s.speedMax = 100;
    s.directionDegrees = 90;
    s.spreadDegrees = 0;
    return s;
}
} // namespace

TEST(ParticleSystemTest, BurstRateLifetimeGravityAndFade) {
    Random random(1);
    ParticleSystem system(Upwards());
    // The system is handed a pointer, so the generator is declared first and outlives it.
    system.SetRandom(&random);
    system.Settings().burst = 5;
    system.Settings().gravity = {0, -100};
    system.Settings().ratePerSecond = 10;
    system.SetEmitPosition(Vector2{50, 0});
    system.Play();
    EXPECT_EQ(system.ParticleCount(), 5u);
    for (int i = 0; i < 5; ++i)
        system.Simulate(0.1f);
    // 5 from the burst, 5 from half a second at 10 a second.
    EXPECT_EQ(system.ParticleCount(), 10u);
    // The front particle is from the burst. After 0.5 s its height is about 100*0.5 - 100*0.25/2 =
    // 37.5; the loose bounds allow for stepwise integration.
    const Particle& first = system.Particles().front();
    EXPECT_NEAR(first.position.x, 50, 1e-3);
    EXPECT_GT(first.position.y, 30); // up, slowed by gravity
    EXPECT_LT(first.position.y, 50);
    EXPECT_NEAR(first.color.a, 0.5f, 1e-4);
    // Stop ends emission only; particles already alive age on.
    system.Stop();
    for (int i = 0; i < 5; ++i)
        system.Simulate(0.1f);
    EXPECT_EQ(system.ParticleCount(), 5u); // the burst's reached their lifetime
    for (int i = 0; i < 5; ++i)
        system.Simulate(0.1f);
    EXPECT_EQ(system.ParticleCount(), 0u);
}

TEST(ParticleSystemTest, EmitClearMaximumAndVelocityOverLifetime) {
    Random random(2);
    ParticleSystem system(Upwards());
    system.SetRandom(&random);
    system.Settings().maxParticles = 3;
    system.Settings().velocityOverLifetime = [](float) { return Vector2{100, 0}; };
    system.Emit(5);
    EXPECT_EQ(system.ParticleCount(), 3u);
    system.Simulate(0.5f);
    EXPECT_NEAR(system.Particles()[0].position.x, 50, 1e-3);
    Platform::Render::DrawList list;
    system.Draw(list, 1);
    // Each particle is drawn as two triangles, hence six indices.
    EXPECT_EQ(list.Indices().size(), 3u * 6);
    system.Clear();
    EXPECT_EQ(system.ParticleCount(), 0u);
}

TEST(ParticleSystemTest, ATriggerSeesEachParticleOnceAndCanEndIt) {
    Random random(3);
    ParticleSystem system(Upwards());
    system.SetRandom(&random);
    std::vector<float> remaining;
    // At 10 units a step the particles enter the area on the fourth step. Zeroing the remaining
    // life ends them there, so two particles give two calls.
    system.SetTrigger(Rect{-10, 40, 20, 20}, [&](Particle& p) {
        remaining.push_back(p.RemainingLifetime());
        p.SetRemainingLifetime(0);
    });
    system.Emit(2);
    for (int i = 0; i < 10; ++i)
        system.Simulate(0.1f);
    ASSERT_EQ(remaining.size(), 2u);
    EXPECT_NEAR(remaining[0], 0.6f, 1e-4); // reached y 40 after 0.4 s of its 1 s
    EXPECT_EQ(system.ParticleCount(), 0u);
}

TEST(ParticleSystemTest, TheCacheKeepsOneLiveInstancePerType) {
    auto root = Platform::Scene::Node::CreateDetached("root");
    int made = 0;
    ParticleCache cache([&](const std::string& type) -> ParticleSystem& {
        ++made;
        return root->CreateChild(type).AddComponent<ParticleSystem>();
    });
    ParticleSystem& coins = cache.Get("Coins");
    EXPECT_EQ(&cache.Get("Coins"), &coins);
    cache.Get("Explosion");
    EXPECT_EQ(made, 2);
    // This leaves the coins reference dangling. The cache has to notice the loss and call the
    // factory a third time.
    coins.GetNode().Destroy();
    cache.Get("Coins");
    EXPECT_EQ(made, 3);
}
