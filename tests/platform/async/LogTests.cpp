/*
 * Checks which log lines reach a scoped capture.
 */
#include <gtest/gtest.h>

#include "platform/async/Log.hpp"

using namespace Platform;

TEST(Log, CaptureSeesLinesAndTheSwitchSilencesThem) {
    Log::ScopedCapture capture;
    Log::Info("hello {}", 42);
    Log::SetEnabled(false);
    Log::Info("silenced");
    // Switched on again first, so that only the level can hold the Debug line back.
    Log::SetEnabled(true);
    Log::Debug("below the minimum level");
    EXPECT_TRUE(capture.Sink().Contains("hello 42"));
    EXPECT_FALSE(capture.Sink().Contains("silenced"));
    EXPECT_FALSE(capture.Sink().Contains("below the minimum"));
}
