/*
 * Pins down the easing functions by value. A table checks chosen points of the built-in curves, a
 * sweep checks how far the back and bounce curves range, and a keyed curve is registered under a
 * name and looked up again. The curves are called directly, without a tween or a main loop.
 */
#include <gtest/gtest.h>

#include "platform/tween/Ease.hpp"

using namespace Platform::Tween;

TEST(EaseTest, CurvesAtChosenPoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Unset has the same value as OutQuad here, 0.75 at 0.5, so the two rows must change together.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 0.29289f},
        {Ease::OutSine, 0.5f, 0.70711f},
        {Ease::InOutSine, 0.25f, 0.14645f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::Unset, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.75f, 0.96875f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f);
        // The ends are compared exactly: a raw formula such as 2^(10t - 10) gives about 0.001 at
        // 0, which would leave a tween slightly off its start.
        EXPECT_EQ(Evaluate(c.ease, 0), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1), 1.0f);
    }
}

TEST(EaseTest, BackCurvesOvershootAndBounceStaysInside) {
    float lowest = 1, highest = 0;
    // InBack dips lowest near t = 0.42, at about -0.1, so steps of 0.01 are fine enough to get
    // past the -0.09 bound.
    for (int i = 1; i < 100; ++i) {
        lowest = std::min(lowest, Evaluate(Ease::InBack, i / 100.0f));
        highest = std::max(highest, Evaluate(Ease::OutBack, i / 100.0f));
        float bounce = Evaluate(Ease::OutBounce, i / 100.0f);
        EXPECT_GE(bounce, 0.0f);
        EXPECT_LE(bounce, 1.0f);
    }
    EXPECT_LT(lowest, -0.09f);
    EXPECT_GT(highest, 1.09f);
}

TEST(EaseTest, KeyedAndNamedCurves) {
    AnimationCurve curve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 0.5f); // flat tangents: the midpoint of a segment
    EXPECT_FLOAT_EQ(curve.Evaluate(2), 0);
    RegisterNamedEase("Toss", curve.AsEase());
    EXPECT_FLOAT_EQ(NamedEase("Toss")(0.5f), 1);
    // An unknown name does not fail: 0.3 comes back as 0.3, as on a linear curve.
    EXPECT_FLOAT_EQ(NamedEase("NoSuchCurve")(0.3f), 0.3f);
}
