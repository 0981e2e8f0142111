/*
 * Checks the path from SDL's event queue through the host's pump to the screens. Each test pushes
 * hand-made events, runs the window, and compares the shared log that the two target nodes write.
 * One frame drains the queue, so a whole sequence lands in frame 1 in the order it was pushed. A
 * filter set on the pump can swallow an event before the screens get it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "PointerRecorder.hpp"
#include "platform/host/ScreenHost.hpp"

namespace {

using namespace Platform;
using HostTests::Log;

// A window on SDL's dummy driver, its own events drained, showing the two targets.
struct EventPumpTest : ::testing::Test {
    void SetUp() override {
        std::string error;
        host = Host::ScreenHost::OpenWindow({}, &error);
        // A skip in SetUp also keeps the test body from running, so the bodies can use `host`
        // without a null check.
        if (!host) GTEST_SKIP() << "no window: " << error;
        HostTests::RegisterTargets(*host, log);
        host->Load(0);
        // Opening the window queues events of its own, such as focus changes; they are pumped in
        // and thrown away so that the log holds just what a test pushes.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // Turns an offset from the canvas centre, the measure the targets are placed by, into window
    // pixels.
    Render::Vector2 PixelOf(Render::Vector2 offset) const {
        return host->Output().ToPixels(host->Output().CanvasSize() * 0.5f + offset);
    }
    // SDL_PushEvent copies the event and returns 1 on success; 0 would mean that an event filter
    // dropped it.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event Mouse(uint32_t type, uint8_t button, Render::Vector2 at) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = static_cast<int>(at.x);
        e.button.y = static_cast<int>(at.y);
        return e;
    }
    // SDL gives touch positions as fractions of the window, so pixels are divided by the output
    // size: x 270 in a width of 540 becomes 0.5.
    SDL_Event Finger(uint32_t type, SDL_FingerID id, Render::Vector2 at) const {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = at.x / static_cast<float>(host->Output().PixelWidth());
        e.tfinger.y = at.y / static_cast<float>(host->Output().PixelHeight());
        return e;
    }
    static SDL_Event Window(uint8_t event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    }
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::unique_ptr<Host::ScreenHost> host;
};

TEST_F(EventPumpTest, PointersKeysAndWindowEventsReachTheScreens) {
    const auto left = PixelOf(HostTests::kLeftOffset);
    const auto right = PixelOf(-HostTests::kLeftOffset);
    host->Ui().KeyPressed().Add([this](int key) { log->push_back("key " + std::to_string(key)); });
    Push(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, left)); // only the left button presses
    Push(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, left));
    Push(Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, left));
    // Finger 7 shows up in the log as pointer 8: touch ids are moved up by one, which leaves 0 to
    // the mouse.
    Push(Finger(SDL_FINGERDOWN, 7, right)); // a touch is a pointer of its own
    Push(Finger(SDL_FINGERUP, 7, right));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Push(key);
    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    Push(Window(SDL_WINDOWEVENT_MINIMIZED));
    Push(Window(SDL_WINDOWEVENT_RESTORED));
    // The argument is a frame limit. Reaching it also tells the screens to quit, hence the last
    // log line.
    host->RunWindow(1);
    const Log expected = {
        "down Left pointer 0 at frame 1",
        "up Left after 0.00s at frame 1",
        "click Left at frame 1",
        "down Right pointer 8 at frame 1",
        "up Right after 0.00s at frame 1",
        "click Right at frame 1",
        "key " + std::to_string(SDLK_ESCAPE),
        "focus false at frame 1",
        "focus true at frame 1",
        "pause true at frame 1",
        "pause false at frame 1",
        "quit at frame 1", // the frame limit
    };
    EXPECT_EQ(*log, expected);
}

TEST_F(EventPumpTest, TheFilterSeesEventsFirstAndClosingTheWindowEndsTheRun) {
    // Returning true means the event is dealt with, so the press on Left leaves no line in the
    // log.
    host->Pump()->SetFilter([](const SDL_Event& e) { return e.type == SDL_MOUSEBUTTONDOWN; });
    Push(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, PixelOf(HostTests::kLeftOffset)));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    // The quit event ends the run in frame 1, long before the limit of 1000.
    host->RunWindow(1000);
    EXPECT_EQ(*log, Log{"quit at frame 1"});
    EXPECT_TRUE(host->Pump()->QuitRequested());
    EXPECT_EQ(host->Loop().Frames().Current().frame, 1u);
}

} // namespace
