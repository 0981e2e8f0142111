/*
 * Checks that making a tween throws std::logic_error when a main loop exists but no TweenManager
 * was built on it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/async/MainLoop.hpp"
#include "platform/tween/Tweens.hpp"

using namespace Platform::Tween;

TEST(TweenManagerTest, MakingATweenWithoutAManagerIsAClearError) {
    Platform::Async::MainLoop loop{std::make_shared<Platform::Async::ManualGameClock>()};
    EXPECT_THROW(Tweens::Interval(1), std::logic_error);
}
