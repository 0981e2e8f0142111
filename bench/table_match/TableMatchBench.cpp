// Offline matches at the real table, headless, through the app's own screens: the menu's offline
// classic room, the local seat answered by the plainest taps, the end panel's button back to the
// menu; every frame drawn as a window draws it. Prints the resident memory (at the deal, after
// 100 s of the first match, after each match and 15 s back at the menu, the peak) and the frame
// times (median, p99, the share that misses 60 fps) overall and per screen, each beside its limit.
//
//   bench_table_match [--matches N] [--width W] [--height H] [--seed S] [--shots DIR]
//                     [--shot-every FRAMES] [--seconds S] [--no-teardown 1]
//
// --seconds ends the run after that much game time (for profiling a part of it). --no-teardown
// ends the process right after the figures, freeing nothing: a heap profiler then lists what the
// run held at its end by where it was allocated.
// With --shots a picture is saved every --shot-every frames (default 600): two builds that
// draw alike save the same pictures (the match is seeded and runs on the manual clock).

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "controls/localseat/LocalPlayerView.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/TermStore.hpp"
#include "foundation/scenes/SceneType.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/startup/Application.hpp"
#include "menu/catalog/GameCatalogsPanel.hpp"
#include "platform/async/Random.hpp"
#include "platform/audio/AudioDevice.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "rooms/offline/OfflineGameRoom.hpp"
#include "screens/LoadingInstaller.hpp"
#include "screens/Screens.hpp"
#include "table/cards/CardPanelPresenter.hpp"
#include "table/endmatch/EndPanels.hpp"
#include "testing/support/TempFolder.hpp"
#include "tests/controls/PlainTaps.hpp"
#include "tests/screens/OfflineApp.hpp"

namespace {

using SceneType = Foundation::SceneControl::SceneType;
using Clock = std::chrono::steady_clock;

constexpr double kFrameBudgetMs = 1000.0 / 60;
constexpr double kScreenMedianLimitMs = 4;
constexpr double kTableMemoryLimitMb = 80;
constexpr int kFps = 60;

struct Options {
    int matches = 3;
    int width = 1080;
    int height = 1920;
    uint64_t seed = 7;
    std::string shots;
    int shotEvery = 600;
    long seconds = 0; // 0: no limit
    bool noTeardown = false;
};

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        const std::string value = argv[++i];
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        const bool number = end != value.c_str() && !*end && n >= 0;
        if (arg == "--shots") {
            o.shots = value;
            continue;
        }
        if (!number) return std::nullopt;
        if (arg == "--matches" && n >= 1 && n <= 1000)
            o.matches = static_cast<int>(n);
        else if (arg == "--width" && n >= 64 && n <= 4096)
            o.width = static_cast<int>(n);
        else if (arg == "--height" && n >= 64 && n <= 4096)
            o.height = static_cast<int>(n);
        else if (arg == "--seed")
            o.seed = static_cast<uint64_t>(n);
        else if (arg == "--shot-every" && n >= 1)
            o.shotEvery = static_cast<int>(n);
        else if (arg == "--seconds" && n >= 1)
            o.seconds = n;
        else if (arg == "--no-teardown")
            o.noTeardown = n != 0;
        else
            return std::nullopt;
    }
    return o;
}

// Resident and peak resident memory of the process, the heap in use, and what the renderer keeps
// for drawing, in MB.
struct Memory {
    double resident = 0, peak = 0, heap = 0, drawing = 0;
};
Memory MemoryNow(const Platform::Render::Renderer& renderer) {
    Memory m;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        auto field = [&](const char* name) -> std::optional<double> {
            if (line.rfind(name, 0) != 0) return std::nullopt;
            return std::strtod(line.c_str() + std::char_traits<char>::length(name), nullptr) / 1024;
        };
        if (auto v = field("VmRSS:")) m.resident = *v;
        if (auto v = field("VmHWM:")) m.peak = *v;
    }
    const struct mallinfo2 info = mallinfo2();
    m.heap = static_cast<double>(info.uordblks + info.hblkhd) / (1024 * 1024);
    m.drawing = static_cast<double>(renderer.CachedBytes()) / (1024 * 1024);
    return m;
}

// The process's CPU time (every thread's) in ms: on a loaded machine wall time also holds the
// time other processes ran.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Frame times in whole microseconds, counted per microsecond up to kCountedMs (the longer ones
// kept as they are): the record does not grow with the run, so the heap's figures are the app's.
struct Times {
    static constexpr int kCountedMs = 50;
    std::vector<uint32_t> counts = std::vector<uint32_t>(kCountedMs * 1000);
    std::vector<double> longer;
    size_t count = 0;
    void Add(double v) {
        ++count;
        const auto us = static_cast<size_t>(std::max(0.0, v) * 1000);
        if (us < counts.size())
            ++counts[us];
        else
            longer.push_back(v);
    }
    double Quantile(double q) const {
        if (count == 0) return 0;
        size_t k = std::min(count - 1, static_cast<size_t>(q * static_cast<double>(count)));
        for (size_t us = 0; us < counts.size(); ++us) {
            if (k < counts[us]) return (static_cast<double>(us) + 0.5) / 1000;
            k -= counts[us];
        }
        std::vector<double> sorted = longer;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(k, sorted.size() - 1)];
    }
    double Missed() const {
        if (count == 0) return 0;
        size_t over = static_cast<size_t>(
            std::count_if(longer.begin(), longer.end(), [](double v) { return v > kFrameBudgetMs; }));
        for (size_t us = static_cast<size_t>(kFrameBudgetMs * 1000) + 1; us < counts.size(); ++us)
            over += counts[us];
        return 100.0 * static_cast<double>(over) / static_cast<double>(count);
    }
};

class Run {
public:
    explicit Run(const Options& options) : _options(options) {
        ::setenv("XDG_DATA_HOME", _temp.Path().c_str(), 1);
        _store = std::make_shared<Platform::Storage::PreferenceStore>(_temp.Path() / "prefs.json");
        Foundation::Settings::ClientOfflineDataContainer::UseStore(_store);
        _store->SetInt("InMenuTutorialStep", 8); // not a new player
        Foundation::Settings::ClientOfflineDataContainer::ResetRunState();
        Foundation::Settings::ClientOfflineDataContainer::UnlockRoom(1);
        Platform::Testing::ScreenHarness::Options host;
        host.width = options.width;
        host.height = options.height;
        host.framesPerSecond = kFps;
        host.seed = options.seed;
        _harness = std::make_unique<Platform::Testing::ScreenHarness>(host);
        auto app = Testing::Screens::OfflineAppOptions();
        _app = std::make_unique<Foundation::Startup::Application>(_harness->Scenes(), app);
        Platform::Async::Random::SeedGlobal(options.seed);
        _harness->Project().Resolve<Foundation::InitData::ClientInitDataContainer>()->SetUser(
            Testing::Screens::OfflinePlayer());
    }
    ~Run() {
        _app.reset();
        _harness.reset();
        Foundation::Settings::ClientOfflineDataContainer::UseStore(nullptr);
        Foundation::Localization::TermStore::SetCurrent(nullptr);
        ::unsetenv("XDG_DATA_HOME");
    }

    int Play() {
        _app->Start();
        for (int f = 0; f < 3 * kFps; ++f)
            Frame();
        if (!Is(SceneType::MainMenu)) return Fail("the menu did not come up");
        for (int match = 1; match <= _options.matches && !OutOfTime(); ++match) {
            if (!PlayMatch(match)) return 1;
            if (OutOfTime()) break;
            // A while at the idle menu (long enough for what the table drew to be dropped), then
            // its memory.
            for (int f = 0; f < 15 * kFps; ++f)
                Frame();
            _afterMatch.push_back(MemoryNow(_harness->Output()));
        }
        Print();
        return 0;
    }

private:
    bool Is(SceneType type) const {
        auto* active = _harness->Scenes().ActiveScene();
        return active && active->Type() == static_cast<int>(type);
    }
    Platform::Scene::Screen* Table() const {
        return _harness->Scenes().FindScene(static_cast<int>(SceneType::Environment));
    }
    bool OutOfTime() const {
        return _options.seconds > 0 && _frames >= static_cast<uint64_t>(_options.seconds) * kFps;
    }
    static int Fail(const std::string& why) {
        std::fprintf(stderr, "bench_table_match: %s\n", why.c_str());
        return 1;
    }

    // Which screen a frame shows, for the per-screen figures.
    std::string ScreenNow() const {
        if (auto* table = Table()) {
            for (auto* panel : table->FindComponents<Scenes::Environment::EndPanelBase>())
                if (panel->IsShown()) return "end of match";
            auto* cards = table->FindComponent<Scenes::Environment::CardPanelPresenter>();
            if (cards && cards->IsMaximized()) return "table, cards to choose";
            return "table";
        }
        if (Is(SceneType::MainMenu)) return "menu";
        return "other";
    }

    // One frame as a window makes it: the loop's frame, then the frame drawn.
    void Frame() {
        const std::string screen = ScreenNow();
        const double cpu = CpuMs();
        const auto start = Clock::now();
        _harness->StepFrames(1);
        _harness->Ui().DrawNow();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        ++_frames;
        _all.Add(ms);
        _allCpu.Add(CpuMs() - cpu);
        _perScreen[screen].Add(ms);
        // Where the resident memory peaks: sampled every half second.
        if (_frames % (kFps / 2) == 0) {
            const Memory now = MemoryNow(_harness->Output());
            if (now.resident > _peakResident[screen]) _peakResident[screen] = now.resident;
            if (now.resident > _highest.resident) _highest = now;
        }
        if (!_options.shots.empty() && _frames % _options.shotEvery == 0)
            _harness->SavePng(fmt::format("{}/frame-{:06}.png", _options.shots, _frames));
    }

    bool PlayMatch(int match) {
        auto* catalog = _harness->Scenes().ActiveScene()
                            ? _harness->Scenes()
                                  .ActiveScene()
                                  ->FindComponent<Scenes::MainMenu::Catalog::GameCatalogsPanel>()
                            : nullptr;
        if (!catalog || catalog->Cards().empty()) return Fail("no room in the menu's carousel");
        _harness->Tap(*catalog->Cards().at(0)->GetButtonTransform());
        for (int f = 0; f < 3; ++f)
            Frame();
        if (!Is(SceneType::GameRoom) || !Table()) return Fail("the room's table did not open");
        if (match == 1) _atDeal = MemoryNow(_harness->Output());
        const uint64_t start = _frames;
        bool tappedEnd = false;
        for (uint64_t f = 0; f < 60 * 3600 * kFps / 60; ++f) {
            Frame();
            if (match == 1 && _frames - start == 100 * kFps)
                _after100s = MemoryNow(_harness->Output());
            if (Is(SceneType::MainMenu) || OutOfTime()) return true;
            auto* table = Table();
            if (!table || f % 20 != 0) continue;
            for (auto* panel : table->FindComponents<Scenes::Environment::EndPanelBase>())
                if (panel->IsShown() && panel->_button && !tappedEnd &&
                    panel->_button->IsInteractable()) {
                    tappedEnd = _harness->Tap(panel->_button->GetNode());
                    break;
                }
            // A tap runs frames: the table may have closed under it.
            if (tappedEnd || !(table = Table())) continue;
            if (auto* seat =
                    table->FindComponent<Scenes::Environment::LocalPlayer::LocalPlayerView>())
                ControlsTesting::TapPlainAnswer(
                    *_harness, *seat,
                    table->FindComponent<Scenes::Environment::CardPanelPresenter>());
        }
        return Fail("the match did not end within an hour of game time");
    }

    void Print() const {
        const Memory end = MemoryNow(_harness->Output());
        fmt::print("table match: {} matches at {}x{}, {} frames, {:.1f} s of game time\n",
                   _options.matches, _options.width, _options.height, _frames,
                   static_cast<double>(_frames) / kFps);
        fmt::print(
            "memory (MB)             resident   heap  drawing  limit_x (resident / {:.0f} MB)\n",
            kTableMemoryLimitMb);
        auto row = [](const std::string& what, const Memory& m) {
            fmt::print("  {:<22}{:>8.1f}{:>7.1f}{:>9.1f}  {:.2f}\n", what, m.resident, m.heap,
                       m.drawing, m.resident / kTableMemoryLimitMb);
        };
        row("at the deal", _atDeal);
        if (_after100s.resident > 0) row("after 100 s", _after100s);
        for (size_t i = 0; i < _afterMatch.size(); ++i)
            row(fmt::format("menu after match {}", i + 1), _afterMatch[i]);
        row("highest sampled", _highest);
        fmt::print("  {:<22}{:>8.1f}                  {:.2f}\n", "peak", end.peak,
                   end.peak / kTableMemoryLimitMb);
        for (const auto& [screen, resident] : _peakResident)
            fmt::print("  {:<22}{:>8.1f}                  {:.2f}\n", "most on " + screen,
                       resident, resident / kTableMemoryLimitMb);
        fmt::print("frames (ms)             frames  median    p99  missed_60fps  "
                   "limit_x_median (/{:.0f} ms)  limit_x_p99 (/{:.1f} ms)\n",
                   kScreenMedianLimitMs, kFrameBudgetMs);
        auto times = [](const std::string& what, const Times& t) {
            fmt::print("  {:<22}{:>7}{:>8.2f}{:>7.2f}{:>12.2f} %{:>14.2f}{:>24.2f}\n", what,
                       t.count, t.Quantile(0.5), t.Quantile(0.99), t.Missed(),
                       t.Quantile(0.5) / kScreenMedianLimitMs, t.Quantile(0.99) / kFrameBudgetMs);
        };
        times("all", _all);
        times("all, CPU time", _allCpu);
        for (const auto& [screen, t] : _perScreen)
            times(screen, t);
    }

    Options _options;
    Testing::Support::TempFolder _temp;
    std::shared_ptr<Platform::Storage::PreferenceStore> _store;
    std::unique_ptr<Platform::Testing::ScreenHarness> _harness;
    std::unique_ptr<Foundation::Startup::Application> _app;
    uint64_t _frames = 0;
    Times _all, _allCpu;
    std::map<std::string, Times> _perScreen;
    std::map<std::string, double> _peakResident;
    Memory _atDeal, _after100s, _highest;
    std::vector<Memory> _afterMatch;
};

} // namespace

int main(int argc, char** argv) {
    Platform::Log::SetMinimumLevel(Platform::Log::Level::Warning);
    const auto options = Parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: bench_table_match [--matches N] [--width W] [--height H] "
                             "[--seed S] [--shots DIR] [--shot-every FRAMES] [--seconds S] "
                             "[--no-teardown 1]\n");
        return 2;
    }
    Run run(*options);
    const int result = run.Play();
    if (options->noTeardown) {
        std::fflush(stdout);
        ::_exit(result);
    }
    return result;
}
