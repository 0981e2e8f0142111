/*
 * Plays triggered, speeded-up and looping clips on a clock moved by hand at 60 frames a second,
 * and checks the animated value and the frame of each event.
 */
#include <gtest/gtest.h>

#include "platform/animation/Animator.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/scene/Node.hpp"
#include "platform/tween/TweenManager.hpp"
#include "platform/tween/Tweens.hpp"

namespace {
struct AnimatorTest : ::testing::Test {
    Platform::Async::MainLoop loop{std::make_shared<Platform::Async::ManualGameClock>()};
    // Declared after the loop because it is built on it.
    Platform::Tween::TweenManager tweens{loop};
    AnimatorTest() { loop.Frames().StartDriving(60); }
    void Frames(int n) { loop.Advance(loop.Frames().FrameInterval() * n); }
};
} // namespace

TEST_F(AnimatorTest, TriggersPlayClipsWithEventsAtTheirTimesAndSpeed) {
    using namespace Platform::Tween;
    float dial = 0;
    Platform::Animation::Animator animator;
    std::vector<std::string> events;
    animator.OnEvent([&](const std::string& clip, const std::string& event) {
        events.push_back(clip + ":" + event + "@" + std::to_string(loop.Frames().Current().frame));
    });
    // The clip builds its tween when needed: 0 to 90 in one second, linear, so the value shows
    // directly how much clip time has passed.
    animator.AddClip({"Dial",
                      [&] {
                          auto s = Sequence::Create();
                          s->Append(Tweens::To<float>([&] { return dial; },
                                                      [&](const float& v) { dial = v; }, 90, 1.0f)
                                        ->SetEase(Ease::Linear));
                          return s;
                      },
                      {{0.5, "Tick"}, {1.0, "Done"}}});
    // Has no tween, so its length is the 0.5 s given here: 60 frames make two loops and two
    // Blinks.
    animator.AddClip({"Idle", nullptr, {{0.25, "Blink"}}, true, 0.5});
    animator.MapTrigger("Open", "Dial");
    animator.SetFloat("speed", 2);
    animator.SetTrigger("Open");
    // At speed 2, 15 frames are 0.25 s of real time and 0.5 s of clip time: half of 90, and the
    // moment of Tick.
    Frames(15);
    EXPECT_NEAR(dial, 45, 1e-3); // twice as fast
    Frames(15);
    EXPECT_EQ(dial, 90);
    EXPECT_EQ(events, (std::vector<std::string>{"Dial:Tick@15", "Dial:Done@30"}));
    EXPECT_FALSE(animator.IsPlaying());

    events.clear();
    animator.SetFloat("speed", 1);
    animator.Play("Idle");
    Frames(60);
    EXPECT_EQ(events.size(), 2u); // a looping clip raises its events every loop
    animator.Play("Dial");        // stops Idle where it stands
    Frames(60);
    EXPECT_EQ(animator.CurrentClip(), "Dial");
    EXPECT_EQ(events.back(), "Dial:Done@" + std::to_string(loop.Frames().Current().frame));
    // A trigger with no clip mapped to it must simply be accepted.
    animator.SetTrigger("Unknown");
}
