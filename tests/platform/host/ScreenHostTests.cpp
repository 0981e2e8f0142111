/*
 * Checks how a ScreenHost runs frames in its three modes: headless on a manual clock, headless in
 * real time, and in a window. The manual clock exists in the first mode alone and the event pump
 * in the last, and the tests use these pointers to tell the modes apart. Frames drawn and frames
 * shown are counted separately, because a window can draw a frame without showing it. The last
 * test follows a coroutine that is still waiting when the host is destroyed.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>

#include "PointerRecorder.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/host/ScreenHost.hpp"

namespace {

using namespace Platform;
using HostTests::Log;

TEST(ScreenHost, HeadlessStepsTheManualClockAndDrawsOnlyWhenAsked) {
    Host::ScreenHost host(Host::ScreenHost::Options{});
    ASSERT_NE(host.ManualClock(), nullptr);
    EXPECT_EQ(host.Pump(), nullptr);
    auto log = std::make_shared<Log>();
    HostTests::RegisterTargets(host, log);
    host.Load(0);
    host.StepFrames(5);
    // One second is 60 frames, which with the 5 before makes 65.
    host.StepSeconds(1);
    EXPECT_EQ(host.Loop().Frames().Current().frame, 65u);
    EXPECT_EQ(host.Ui().FramesDrawn(), 0u);
    const auto picture = host.Capture();
    EXPECT_EQ(picture.Width(), 540);
    EXPECT_EQ(picture.Height(), 960);
    EXPECT_EQ(host.Ui().FramesDrawn(), 1u);
    // By path, else by name anywhere.
    EXPECT_EQ(host.Find("Panel/Right"), host.Find("Right"));
    EXPECT_NE(host.Find("Right"), nullptr);
    // A path is not cut down to its last name: "Right" exists, but not under "Nowhere".
    EXPECT_EQ(host.Find("Nowhere/Right"), nullptr);
}

TEST(ScreenHost, HeadlessInRealTimeRunsFramesAtTheirRateOnTheSteadyClock) {
    Host::ScreenHost::Options options;
    options.realTime = true;
    // Taken before the host is built, so the span measured below cannot come out shorter than the
    // frames themselves took.
    const auto before = std::chrono::steady_clock::now();
    Host::ScreenHost host(options);
    EXPECT_EQ(host.ManualClock(), nullptr);
    EXPECT_EQ(host.Pump(), nullptr);
    auto log = std::make_shared<Log>();
    HostTests::RegisterTargets(host, log);
    host.Load(0);
    host.PlayScript(Host::ParseScript("2 tap Left\n"));
    const auto start = host.Loop().Frames().Current().frame;
    host.StepFrames(6);
    EXPECT_EQ(host.Loop().Frames().Current().frame, start + 6);
    // Six frames at 60 a second cannot take less than a tenth of a second.
    EXPECT_GE(host.Loop().Clock().Now() - before, std::chrono::milliseconds(100));
    // 0.05 s at 60 frames a second is 3 frames, so the count goes from start + 6 to start + 9.
    host.StepSeconds(0.05);
    EXPECT_EQ(host.Loop().Frames().Current().frame, start + 9);
    // The tap gives three lines: down, up and click.
    EXPECT_EQ(log->size(), 3u) << "the script plays along";
    EXPECT_EQ(host.Ui().FramesDrawn(), 0u);
}

TEST(ScreenHost, AWindowDrawsEveryFrameUntilItsLimitAndTellsTheScreensItQuits) {
    std::string error;
    auto host = Host::ScreenHost::OpenWindow({}, &error);
    if (!host) GTEST_SKIP() << "no window: " << error;
    EXPECT_EQ(host->ManualClock(), nullptr);
    ASSERT_NE(host->Pump(), nullptr);
    auto log = std::make_shared<Log>();
    HostTests::RegisterTargets(*host, log);
    host->Load(0);
    host->RunWindow(3);
    EXPECT_EQ(host->Loop().Frames().Current().frame, 3u);
    EXPECT_EQ(host->Ui().FramesDrawn(), 3u);
    EXPECT_EQ(*log, Log{"quit at frame 3"});
}

TEST(ScreenHost, AWindowShowsAFrameOnlyWhenItChangedWasExposedOrIsDrawnOver) {
    std::string error;
    auto host = Host::ScreenHost::OpenWindow({}, &error);
    if (!host) GTEST_SKIP() << "no window: " << error;
    HostTests::RegisterTargets(*host, std::make_shared<Log>());
    host->Load(0);
    host->RunWindow(3);
    EXPECT_EQ(host->Ui().FramesShown(), 1u) << "the screen did not change after its first frame";

    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    ASSERT_EQ(SDL_PushEvent(&exposed), 1);
    // The limit is an absolute frame number, not a count of further frames: this call runs frames
    // 4 and 5, and the exposed event has one of them shown.
    host->RunWindow(5);
    EXPECT_EQ(host->Ui().FramesShown(), 2u) << "an exposed window gets its frame again";

    // A debug panel draws over every frame; the frame after it went is shown to clear it.
    const auto panel = host->Debug().OnGui().Add([](DebugGui::DebugGui&) {});
    // Frames 6 and 7 are both shown because of the panel, even though its callback draws nothing:
    // 2 + 2 = 4.
    host->RunWindow(7);
    EXPECT_EQ(host->Ui().FramesShown(), 4u);
    host->Debug().OnGui().Remove(panel);
    // Of frames 8 to 10 just the first is shown, to wipe the panel away.
    host->RunWindow(10);
    EXPECT_EQ(host->Ui().FramesShown(), 5u);
}


// A screen's component owns a thinker whose pause is still pending when the host goes, as a
// bot mid-decision is: the pause ends while its owner is still there, never after.
struct Probe {
    bool ownerAlive = true;
    bool resumed = false;
    bool resumedIntoFreedOwner = false;
};

// Stands in for an object whose coroutine uses `this` after a wait. Its destructor clears
// ownerAlive, so the coroutine can tell whether it was resumed too late.
class Thinker {
public:
    explicit Thinker(std::shared_ptr<Probe> probe) : _probe(std::move(probe)) {}
    ~Thinker() { _probe->ownerAlive = false; }
    // `probe` is a copy in the frame: it tells what became of the owner without reading it.
    Async::Task<> Think(std::shared_ptr<Probe> probe) {
        const bool open = co_await Async::DelayUnlessCancelled(Async::Seconds(30));
        probe->resumed = true;
        // This has to come before `_answered` is written, which goes through `this` and would
        // touch freed memory if the owner were gone.
        if (!probe->ownerAlive) {
            probe->resumedIntoFreedOwner = true;
            co_return;
        }
        _answered = !open;
    }

private:
    std::shared_ptr<Probe> _probe;
    bool _answered = false;
};

class Thinking : public Scene::Component {
public:
    // `_thinker` is declared first and so is initialised first, while `probe` is still whole; with
    // the members swapped, the thinker would be given the moved-from, null pointer.
    explicit Thinking(std::shared_ptr<Probe> probe)
        : _thinker(std::make_unique<Thinker>(probe)), _probe(std::move(probe)) {}
    void Start() override { Async::Forget(_thinker->Think(_probe)); }

private:
    std::unique_ptr<Thinker> _thinker;
    std::shared_ptr<Probe> _probe;
};

TEST(ScreenHost, WaitsPendingWhenTheHostGoesEndBeforeTheScreensThatOwnThem) {
    auto probe = std::make_shared<Probe>();
    {
        Host::ScreenHost host(Host::ScreenHost::Options{});
        host.Scenes().Register(0, Scene::ScreenDefinition{"Thinking", {}, [probe](Scene::Screen& s) {
                                                              s.Root().AddComponent<Thinking>(
                                                                  probe);
                                                          }});
        host.Load(0);
        // Three frames are enough to start the component, and far from the 30 seconds of the
        // pause.
        host.StepFrames(3);
        ASSERT_FALSE(probe->resumed) << "the pause is still pending";
    }
    // Leaving the scope destroyed the host, which ended the wait early. The thinker was still
    // alive when the coroutine went on, and was destroyed after that.
    EXPECT_TRUE(probe->resumed) << "the pending pause was left behind";
    EXPECT_FALSE(probe->resumedIntoFreedOwner);
    EXPECT_FALSE(probe->ownerAlive);
}

} // namespace
