// The game's start in a window as a person sees it, offline: from main() to the first frame
// shown (the loading screen) and to the first frame that shows the menu (wall time), and the
// frame that costs most on the way (the one that switches from the loading screen to the menu,
// when the menu is built; processor time of the main thread, so that the waits between frames
// do not count).
// Needs a display (DISPLAY=:NN under Xvfb); keeps generated pictures and sounds in a cache file
// of its own as the app does (run it twice for a warm start). The time before main (the dynamic
// loader) is not in these figures: time the whole process beside bench_bare_window for that
// (docs/foundation-startup.md). `--renderer accelerated` shows the frames through GL.
#include <fmt/core.h>

#include <time.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "app/AppRunner.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "foundation/startup/Application.hpp"
#include "platform/host/ScreenHost.hpp"
#include "screens/LoadingInstaller.hpp"
#include "screens/Screens.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// This thread's processor time: the work of a frame without the waits between frames.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    const auto start = Clock::now();
    Platform::Host::ScreenHost::Options options;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--renderer") == 0 && i + 1 < argc)
            options.acceleratedWindow = std::strcmp(argv[++i], "accelerated") == 0;
    App::UseGeneratedCache("bench-window-start.bin");
    std::string error;
    auto host = Platform::Host::ScreenHost::OpenWindow(options, &error);
    if (!host) {
        fmt::print(stderr, "bench_window_start: no window ({})\n", error);
        return 1;
    }
    Foundation::Startup::ApplicationOptions game;
    game.args = {"--server=offline"};
    game.serverType = Foundation::Startup::ParseServerType(game.args);
    game.registerScreens = Scenes::Installers::RegisterScreens;
    game.resumeBindings = Scenes::Installers::ResumeBindings;
    Foundation::Startup::Application app(host->Scenes(), std::move(game));
    app.Start();

    // A frame's work is timed on this thread's processor clock from the previous frame's end
    // (after it was shown) to its own, in three parts: the work before its draw (loop steps such
    // as a screen's load, the screens' updates), the draw (layout, draw list, composing), and
    // showing it.
    Clock::time_point firstShown{}, menuShown{};
    double lastEnd = CpuMs(), updated = lastEnd, drawn = lastEnd;
    struct Parts {
        double before = 0, draw = 0, show = 0;
        double Total() const { return before + draw + show; }
    } longest;
    uint64_t longestFrame = 0, menuFrame = 0;
    auto& frames = host->Loop().Frames();
    host->Ui().OnAfterDraw([&] { drawn = CpuMs(); });
    frames.Subscribe([&](const Platform::Async::FrameInfo& info) {
        updated = CpuMs();
        frames.AddEndOfFrame(
            [&, frame = info.frame] {
                const double end = CpuMs();
                const Parts parts{updated - lastEnd, drawn - updated, end - drawn};
                if (parts.Total() > longest.Total() && frame > 1 && drawn >= updated)
                    longest = parts, longestFrame = frame;
                lastEnd = end;
                const auto now = Clock::now();
                if (host->Ui().FramesShown() == 0) return;
                if (firstShown == Clock::time_point{}) firstShown = now;
                bool menu = false;
                for (const auto& screen : host->Scenes().Scenes())
                    menu |= screen->Type() ==
                            static_cast<int>(Foundation::SceneControl::SceneType::MainMenu);
                if (menu && menuFrame == 0) {
                    menuShown = now;
                    menuFrame = frame;
                }
                if (menuFrame != 0 && frame >= menuFrame + 5) host->Loop().Stop();
            },
            {});
    });
    host->RunWindow(std::nullopt);
    host->Scenes().UnloadAll();
    App::SaveGeneratedCache();
    fmt::print("first_frame_shown_ms {:.1f}\nmenu_shown_ms {:.1f} (frame {})\n"
               "longest_frame_cpu_ms {:.1f} (frame {}: {:.1f} before the draw, {:.1f} drawing, "
               "{:.1f} showing)\n",
               Ms(firstShown - start), Ms(menuShown - start), menuFrame, longest.Total(),
               longestFrame, longest.before, longest.draw, longest.show);
    return 0;
}
