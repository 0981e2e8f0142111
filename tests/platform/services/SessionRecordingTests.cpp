/*
 * Starts, feeds and stops the desktop session recorder, then searches the captured log to show
 * that a repeated start is reported once and the project key is not written.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.hpp"
#include "platform/services/SessionRecording.hpp"

using namespace Platform::Services;

TEST_F(ServicesTest, SessionRecorderStartsOnceAndNeverLogsTheProjectKey) {
    DesktopSessionRecorder recorder(SessionRecordingSettings{"PROJECT-KEY-SECRET", 2});
    ASSERT_TRUE(recorder.Settings());
    recorder.Start({"PROJECT-KEY-SECRET", 2, false, false});
    recorder.Start({"PROJECT-KEY-SECRET", 2, false, false});
    EXPECT_TRUE(recorder.IsRecording());
    recorder.SendCustomEvent("Userprofile", R"({"UserId":"u1"})");
    recorder.Stop();
    EXPECT_FALSE(recorder.IsRecording());
    auto entries = log.Sink().Entries();
    // Counts lines and does not merely look for one, since a repeated start would add a second.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](auto& e) { return e.line.find("started") != std::string::npos; }),
              1);
    EXPECT_FALSE(log.Sink().Contains("PROJECT-KEY-SECRET"));
    // Missing settings are a valid state, not an error on construction.
    EXPECT_FALSE(DesktopSessionRecorder(std::nullopt).Settings());
}
