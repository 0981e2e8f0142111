/*
 * Runs the application in this process through RunHeadless and App::Run, and once as a separate
 * program, and judges it by return values, exceptions, saved files and the requests a loopback
 * server has logged. Runs meant to finish carry a frame count, so that they end by themselves.
 * Files go into a temporary folder of the test. The environment is shared state: the XDG and SDL
 * variables set here stay set for the tests that run later in the same process.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/AppOptions.hpp"
#include "app/AppRunner.hpp"
#include "platform/render/Bitmap.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/event/Install.hpp"
#include "testing/fakeserver/rest/Install.hpp"
#include "testing/support/TempFolder.hpp"

namespace {

using namespace App;

TEST(App, HeadlessRunReplaysTapsAndSavesTheLastFrame) {
    Testing::Support::TempFolder folder;
    const auto& dir = folder.Path();
    const auto shot = (dir / "zelk-app-test.png").string();
    const auto script = (dir / "zelk-app-test.txt").string();
    // A script line holds the frame, the action and the target. Frames 5 and 8 lie inside the 20
    // frames of the run, so both taps fall due. The unnamed stream is destroyed at the end of this
    // statement, which flushes and closes the file before the run reads it.
    std::ofstream(script) << "5 tap Panel\n8 tap Panel/Label\n";
    AppOptions o;
    o.demo = true;
    o.headless = true;
    o.frames = 20;
    o.screenshot = shot;
    o.script = script;
    EXPECT_EQ(RunHeadless(o), 0);
    const auto png = Platform::Render::Bitmap::LoadPng(shot);
    // The options set no size, so 540 by 960 is what the run uses by default.
    EXPECT_EQ(png.Width(), 540);
    EXPECT_EQ(png.Height(), 960);

    // A window (the dummy video driver has one) runs the frame loop on the real clock.
    AppOptions windowed;
    windowed.demo = true;
    windowed.frames = 3;
    EXPECT_EQ(App::Run(windowed), 0);
    // Without a display the windowed run falls back to headless instead of failing.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    EXPECT_EQ(App::Run(windowed), 0);
    // The driver is put back because the variable holds for the whole process and later tests open
    // a window again.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

TEST(App, TheGameStartsOfflineHeadlessAndReachesItsMenu) {
    Testing::Support::TempFolder folder;
    const auto& dir = folder.Path();
    // Both variables point into the temporary folder, which keeps the run away from the settings
    // and data of the user who runs the tests.
    setenv("XDG_DATA_HOME", dir.string().c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.string().c_str(), 1);
    const auto options = ParseOptions({"--headless", "--frames", "30", "--server=offline",
                                       "--screenshot", (dir / "menu.png").string()});
    EXPECT_FALSE(options.demo);
    EXPECT_EQ(options.gameArgs, std::vector<std::string>{"--server=offline"});
    EXPECT_EQ(RunHeadless(options), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "menu.png"));
    EXPECT_THROW(RunHeadless(ParseOptions({"--headless", "--server=nowhere"})),
                 std::invalid_argument);
}

TEST(App, AHeadlessRunKeepsRealTimeWhenItTalksToAServer) {
    struct Case {
        std::vector<std::string> args;
        bool realTime;
    };
    // No run is started here; only the decision made from the parsed options is checked. The demo
    // outweighs the server switch: with --demo, even --server=local does not ask for real time.
    const Case cases[] = {{{"--headless", "--server=offline"}, false},
                          {{"--headless", "--demo", "--server=local"}, false},
                          {{"--headless", "--server=local"}, true},
                          {{"--headless"}, true}}; // the build's server type is Local
    for (const auto& c : cases)
        EXPECT_EQ(KeepsRealTime(ParseOptions(c.args)), c.realTime) << c.args.back();
}

TEST(App, AHeadlessRunAgainstTheLoopbackServerGetsItsAnswers) {
    Testing::Support::TempFolder folder;
    const auto& dir = folder.Path();
    setenv("XDG_DATA_HOME", dir.string().c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.string().c_str(), 1);
    Testing::FakeServer::FakeServer server;
    // The REST and event parts are installed before the server starts. Their handles are declared
    // after the server, so they are destroyed before it when the test ends.
    auto rest = Testing::FakeServer::Rest::Install(server);
    auto events = Testing::FakeServer::Event::Install(server);
    server.Start();
    // The start-up's user-creation dialog comes after a second of slider animation; its third
    // button ("Previous") goes on to the logins. Flat out on the manual clock, the run would
    // be over before the account service's answer could lead to the game server's login.
    const auto script = (dir / "previous.txt").string();
    std::ofstream(script) << "100 tap Button3\n";
    const auto options = ParseOptions({"--headless", "--frames", "180", "--script", script,
                                       "--server=local", "--server-url=" + server.BaseUrl(),
                                       "--gamecenter-url=" + server.BaseUrl() + "/"});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(RunHeadless(options), 0);
    // 180 frames in no less than three seconds means at most 60 frames a second, so the tap at
    // frame 100 comes no sooner than about 1.67 seconds, after the second of animation. The steady
    // clock is used because changes to the system time do not move it.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    std::vector<std::string> paths;
    for (const auto& request : server.RequestLog())
        paths.push_back(request.path);
    // Only the presence of the two logins is checked, not their order in the log. The second path
    // shows that the run got beyond the first answer.
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/v2/auth/login"), paths.end());
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/auth/login"), paths.end());
    server.Stop();
}

// Two frames of the demo, headless or in a window.
AppOptions ShortDemo(bool headless) {
    AppOptions o;
    o.demo = true;
    o.headless = headless;
    o.frames = 2;
    return o;
}

TEST(App, AScriptThatCannotBeReadStopsTheRunWithItsPath) {
    // App::Run is given both kinds of options, so the script has to be checked whether or not a
    // window is opened.
    for (const bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        AppOptions o = ShortDemo(headless);
        o.script = "/nonexistent-folder/script.txt";
        try {
            App::Run(o);
            // Reached only when nothing was thrown; without this line a run that ignored the
            // missing script would pass the test.
            ADD_FAILURE() << "the run went on without its script";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "cannot read script /nonexistent-folder/script.txt");
        }
    }
}

TEST(App, AScreenshotThatCannotBeWrittenFailsTheRun) {
    // Headless the picture is drawn offscreen; in a window it is the last frame shown.
    for (const bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        AppOptions o = ShortDemo(headless);
        o.screenshot = "/nonexistent-folder/shot.png";
        // The failure comes back as the return value 1, not as an exception, unlike a script that
        // cannot be read.
        EXPECT_EQ(App::Run(o), 1);
    }
}

// The program itself, run to its end: how it exits is what is checked.
struct ProgramRun {
    // Stays -1 when the program could not be started. On Linux WIFEXITED is false for that value,
    // so the caller's first check fails instead of taking it for an exit code.
    int status = -1;
    std::string output;
};
// Runs the program through the shell and collects what it prints. The two variables are set for
// that command alone, and 2>&1 puts error messages into the same output, where the test looks for
// them.
ProgramRun RunProgram(const std::filesystem::path& dataHome, const std::string& arguments) {
    const std::string command = "XDG_DATA_HOME='" + dataHome.string() + "' XDG_CONFIG_HOME='" +
                                dataHome.string() + "' " + ZELK_APP_PROGRAM + " " + arguments +
                                " 2>&1";
    ProgramRun run;
    FILE* program = ::popen(command.c_str(), "r");
    if (!program) return run;
    char chunk[256];
    // Reads until the pipe is at its end before closing it, so that the program is never stopped
    // by a full pipe or by a reader that has gone.
    while (size_t n = std::fread(chunk, 1, sizeof chunk, program))
        run.output.append(chunk, n);
    // pclose waits for the program and gives its wait status, which must be taken apart with
    // WIFEXITED and WEXITSTATUS.
    run.status = ::pclose(program);
    return run;
}

TEST(App, ASettingsFileThatCannotBeReadIsKeptAndTheRunStillEndsCleanly) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"a folder in its place",
         [](const std::filesystem::path& file) { std::filesystem::create_directories(file); }},
        {"a file nobody may read",
         [](const std::filesystem::path& file) {
             std::ofstream(file) << R"({"version":1,"ints":{},"strings":{"CurrentLanguage":"Fa"}})";
             ::chmod(file.c_str(), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Permissions do not stop the superuser.
        if (std::string(c.what) == "a file nobody may read" && ::geteuid() == 0) continue;
        Testing::Support::TempFolder folder;
        const auto file = folder.Path() / "zelk" / "preferences.json";
        // Only the parent folder is made here; what stands at the file's own path is left to the
        // case.
        std::filesystem::create_directories(file.parent_path());
        c.make(file);
        const auto run = RunProgram(folder.Path(), "--headless --frames 30 --server=offline");
        // The exit code means something only after a normal exit, so a crash or a failed start has
        // to stop the test here.
        ASSERT_TRUE(WIFEXITED(run.status)) << "the program did not exit normally:\n" << run.output;
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.output;
        EXPECT_NE(run.output.find("cannot be read"), std::string::npos) << run.output;
        EXPECT_TRUE(std::filesystem::exists(file)) << "the file is kept for the user";
        ::chmod(file.c_str(), 0700);
    }
}

} // namespace
