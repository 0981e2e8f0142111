/*
 * Gives each test its own loop and manager, where time moves when Frames is called, so tests can
 * expect exact frame numbers.
 */
#pragma once
// A manual-clock loop ticking 60 frames a second, with a tween manager.

#include <gtest/gtest.h>

#include <memory>

#include "platform/async/MainLoop.hpp"
#include "platform/async/Random.hpp"
#include "platform/tween/TweenManager.hpp"

struct TweenFixture : ::testing::Test {
    std::shared_ptr<Platform::Async::ManualGameClock> clock =
        std::make_shared<Platform::Async::ManualGameClock>();
    // Member order matters: the loop is built from the clock and the manager from the loop, which
    // must outlive it.
    Platform::Async::MainLoop loop{clock};
    Platform::Tween::TweenManager tweens{loop};

    TweenFixture() {
        Platform::Async::Random::SeedGlobal(7);
        loop.Frames().StartDriving(60);
    }
    ~TweenFixture() override { loop.Frames().StopDriving(); }

    void Frames(int count) { loop.Advance(loop.Frames().FrameInterval() * count); }
    uint64_t Frame() const {
        return const_cast<TweenFixture*>(this)->loop.Frames().Current().frame;
    }
};
