/*
 * Checks particles and animator clips in simulated time, so no test waits for real seconds. The
 * particle tests pass their own time steps to Simulate. The animator test instead advances a main
 * loop at 60 frames a second, which moves the tweens and raises the clip events, and compares
 * those events with exact frame numbers.
 */
#include <gtest/gtest.h>

#include "platform/async/MainLoop.hpp"
#include "platform/particles/Animator.hpp"
#include "platform/particles/ParticleCache.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "platform/render/DrawList.hpp"
#include "platform/scene/Node.hpp"
#include "platform/tween/TweenManager.hpp"
#include "platform/tween/Tweens.hpp"

using namespace Platform::Particles;
using Platform::Async::Random;

namespace {
// With one possible speed and no spread, every particle takes the same path, straight up at 100
// units a second for one second.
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
    // Expected height after half a second is near 50 - 12.5 = 37.5, and alpha has fallen linearly
    // to half. The reference points into the system's own storage, so it is read before the next
    // Simulate.
    const Particle& first = system.Particles().front();
    EXPECT_NEAR(first.position.x, 50, 1e-3);
    EXPECT_GT(first.position.y, 30); // up, slowed by gravity
    EXPECT_LT(first.position.y, 50);
    EXPECT_NEAR(first.color.a, 0.5f, 1e-4);
    // The rate's particles were born up to half a second after the burst, so they outlive it and
    // need the second loop to expire.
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
    // Emit asks for five but the maximum of three wins; the excess is dropped.
    EXPECT_EQ(system.ParticleCount(), 3u);
    system.Simulate(0.5f);
    EXPECT_NEAR(system.Particles()[0].position.x, 50, 1e-3);
    Platform::Render::DrawList list;
    system.Draw(list, 1);
    EXPECT_EQ(list.Indices().size(), 3u * 6);
    system.Clear();
    EXPECT_EQ(system.ParticleCount(), 0u);
}

TEST(ParticleSystemTest, ATriggerSeesEachParticleOnceAndCanEndIt) {
    Random random(3);
    ParticleSystem system(Upwards());
    system.SetRandom(&random);
    std::vector<float> remaining;
    // Without the zeroed lifetime the particles would stay in the area for several more steps, as
    // it is 20 high and they climb 10 a step.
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
    // The node tree under root owns the component; the cache gets just a reference to it.
    ParticleCache cache([&](const std::string& type) -> ParticleSystem& {
        ++made;
        return root->CreateChild(type).AddComponent<ParticleSystem>();
    });
    ParticleSystem& coins = cache.Get("Coins");
    EXPECT_EQ(&cache.Get("Coins"), &coins);
    cache.Get("Explosion");
    EXPECT_EQ(made, 2);
    coins.GetNode().Destroy();
    cache.Get("Coins");
    EXPECT_EQ(made, 3);
}

namespace {
// The tween manager is built on the loop, so the loop must be declared first. Frames(n) advances
// the clock by n frame intervals, 1/60 s each.
struct AnimatorTest : ::testing::Test {
    Platform::Async::MainLoop loop{std::make_shared<Platform::Async::ManualGameClock>()};
    Platform::Tween::TweenManager tweens{loop};
    AnimatorTest() { loop.Frames().StartDriving(60); }
    void Frames(int n) { loop.Advance(loop.Frames().FrameInterval() * n); }
};
} // namespace

TEST_F(AnimatorTest, TriggersPlayClipsWithEventsAtTheirTimesAndSpeed) {
    using namespace Platform::Tween;
    // The clip's lambdas hold this variable by reference, so it is declared before the animator
    // and outlives it.
    float dial = 0;
    Platform::Animation::Animator animator;
    std::vector<std::string> events;
    animator.OnEvent([&](const std::string& clip, const std::string& event) {
        // Records clip, event and frame, as in "Dial:Tick@15", so both order and timing can be
        // compared.
        events.push_back(clip + ":" + event + "@" + std::to_string(loop.Frames().Current().frame));
    });
    animator.AddClip({"Dial",
                      [&] {
                          auto s = Sequence::Create();
                          s->Append(Tweens::To<float>([&] { return dial; },
                                                      [&](const float& v) { dial = v; }, 90, 1.0f)
                                        ->SetEase(Ease::Linear));
                          return s;
                      },
                      {{0.5, "Tick"}, {1.0, "Done"}}});
    // There is no tween to take a length from, so the clip states its own: it loops every 0.5 s.
    animator.AddClip({"Idle", nullptr, {{0.25, "Blink"}}, true, 0.5});
    animator.MapTrigger("Open", "Dial");
    animator.SetFloat("speed", 2);
    animator.SetTrigger("Open");
    // 15 frames are 0.25 s, which at speed 2 is 0.5 s of clip time: the dial is halfway to 90 and
    // Tick is due. The next 15 reach 1.0 and Done.
    Frames(15);
    EXPECT_NEAR(dial, 45, 1e-3); // twice as fast
    Frames(15);
    EXPECT_EQ(dial, 90);
    EXPECT_EQ(events, (std::vector<std::string>{"Dial:Tick@15", "Dial:Done@30"}));
    EXPECT_FALSE(animator.IsPlaying());

    events.clear();
    animator.SetFloat("speed", 1);
    animator.Play("Idle");
    // One second covers two loops of 0.5 s, with Blink at 0.25 s and 0.75 s.
    Frames(60);
    EXPECT_EQ(events.size(), 2u); // a looping clip raises its events every loop
    animator.Play("Dial");        // stops Idle where it stands
    // At speed 1 the clip needs all 60 frames, so Done falls on the current one. CurrentClip still
    // names Dial after it has ended.
    Frames(60);
    EXPECT_EQ(animator.CurrentClip(), "Dial");
    EXPECT_EQ(events.back(), "Dial:Done@" + std::to_string(loop.Frames().Current().frame));
    // No clip is mapped to this trigger; the call just has to return without throwing.
    animator.SetTrigger("Unknown");
}
