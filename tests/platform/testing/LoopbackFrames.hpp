#pragma once
// Screens that talk to the loopback server: frames on the harness's manual clock with the real
// socket I/O run between them, and tasks awaited with the clock standing still.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "platform/async/Task.hpp"
#include "platform/testing/ScreenHarness.hpp"

namespace Testing::Loopback {

// Steps frames until `done` holds or `frames` have passed; the I/O may end a frame's wait early.
inline bool Drive(Platform::Testing::ScreenHarness& harness, const std::function<bool()>& done,
                  int frames = 3000) {
    using namespace std::chrono_literals;
    for (int i = 0; i < frames && !done(); ++i) {
        harness.StepFrames(1);
        harness.Loop().RunUntil(done, 2ms);
    }
    return done();
}

template <typename T>
T Await(Platform::Testing::ScreenHarness& harness, const Platform::Async::Task<T>& task) {
    using namespace std::chrono_literals;
    EXPECT_TRUE(harness.Loop().RunUntil([&] { return task.IsCompleted(); }, 20s));
    return task.GetResult();
}

} // namespace Testing::Loopback
