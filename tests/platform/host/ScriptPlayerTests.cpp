/*
 * Checks that a script of timed taps and holds plays through a host as pointer input. Steps run
 * strictly one after another: a step whose frame has passed while an earlier one was busy starts
 * as soon as it can. A step whose object cannot be found leaves a warning in the log and takes up
 * no frame.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PointerRecorder.hpp"
#include "platform/async/Log.hpp"
#include "platform/host/ScreenHost.hpp"

namespace {

using namespace Platform;
using HostTests::Log;

TEST(ScriptPlayer, TapsAndHoldsAtTheirFramesOneAfterAnotherAndSkipsMissingObjects) {
    Host::ScreenHost host(Host::ScreenHost::Options{});
    auto log = std::make_shared<Log>();
    HostTests::RegisterTargets(host, log);
    host.Load(0);
    // With 10 frames gone, "3 tap Left" falls on frame 13.
    host.StepFrames(10); // frames count from where the script starts
    auto warnings = std::make_shared<Platform::Log::CaptureSink>();
    Platform::Log::AddSink(warnings);
    host.PlayScript(Host::ParseScript("3 tap Left\n"
                                      "3 hold Panel/Right 0.5\n"
                                      "4 tap Nowhere\n"
                                      "20 tap Right\n"));
    host.StepFrames(60);
    Platform::Log::RemoveSink(warnings);
    const Log expected = {
        "down Left pointer 0 at frame 13",
        "up Left after 0.02s at frame 14",
        "click Left at frame 14",
        // The hold waits for the tap to end and lets go half a second (30 frames) later.
        "down Right pointer 0 at frame 15",
        "up Right after 0.50s at frame 45",
        "click Right at frame 45",
        // A missing object is skipped; the next step, due long ago, follows in the same frame.
        "down Right pointer 0 at frame 46",
        "up Right after 0.02s at frame 47",
        "click Right at frame 47",
    };
    EXPECT_EQ(*log, expected);
    // The warning counts from the start of the script: frame 46 of the host is frame 36 here.
    EXPECT_TRUE(warnings->Contains("script: no object \"Nowhere\" at frame 36"));
    EXPECT_TRUE(host.ScriptFinished());
}

TEST(ScriptPlayer, AMissingObjectIsReportedInAWindowToo) {
    std::string error;
    auto host = Host::ScreenHost::OpenWindow({}, &error);
    if (!host) GTEST_SKIP() << "no window: " << error;
    auto log = std::make_shared<Log>();
    HostTests::RegisterTargets(*host, log);
    host->Load(0);
    auto warnings = std::make_shared<Platform::Log::CaptureSink>();
    Platform::Log::AddSink(warnings);
    // Both steps are due at frame 1. The missing one costs nothing, so Left is pressed in frame 1
    // and released in frame 2, where the click is logged.
    host->PlayScript(Host::ParseScript("1 tap Nowhere\n1 tap Left\n"));
    host->RunWindow(4);
    Platform::Log::RemoveSink(warnings);
    EXPECT_TRUE(warnings->Contains("script: no object \"Nowhere\" at frame 1"));
    EXPECT_NE(std::find(log->begin(), log->end(), "click Left at frame 2"), log->end())
        << "the next step still plays";
}

} // namespace
