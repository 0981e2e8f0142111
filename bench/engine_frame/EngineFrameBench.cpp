// One frame of a busy screen (a few hundred widgets, a dozen texts in both languages) laid out
// and drawn offscreen at 1080x1920, beside an empty frame; allocations per frame are counted.
// Each figure with a limit is also printed as a ratio to it (limit_*: 1 or less meets it), from
// the median frame:
//   BM_BusyFrame       composed in full: against 2 ms, and against 3 copies of one frame's
//                      pixels (memcpy, timed after each frame);
//   BM_UnchangedFrame  the same screen when nothing changed (composed_per_frame 0: no pixel
//                      written): against 0.5 ms.
// BM_OneTextChangesFrame has a line of text count up: only the part that changed is composed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "bench/engine_frame/BusyScreen.hpp"
#include "platform/ui/UiRuntime.hpp"

namespace {
std::atomic<uint64_t> gAllocations{0};
}

// The counting allocator replaces the global one, which GCC cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace Platform;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1080, kHeight = 1920;
constexpr double kBusyLimitMs = 2.0;
constexpr double kBusyLimitCopies = 3.0;
constexpr double kUnchangedLimitMs = 0.5;

struct Rig {
    explicit Rig(int threads) : ui(loop, scenes) {
        Render::RendererOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.composeThreads = threads;
        renderer = Render::Renderer::CreateOffscreen(o);
        ui.SetRenderer(renderer.get());
        scenes.Register(
            0, Scene::ScreenDefinition{"Busy", {}, [](Scene::Screen& s) { BusyScreen::Build(s); }});
        scenes.Register(2, Scene::ScreenDefinition{"Images", {}, [](Scene::Screen& s) {
                                                       BusyScreen::Build(s, true, false);
                                                   }});
        scenes.Register(3, Scene::ScreenDefinition{"Texts", {}, [](Scene::Screen& s) {
                                                       BusyScreen::Build(s, false, true);
                                                   }});
        scenes.Register(1, Scene::ScreenDefinition{"Empty", {}, {}});
    }
    Async::MainLoop loop{std::make_shared<Async::ManualGameClock>()};
    Scene::SceneManager scenes{DI::Context::CreateProject()};
    std::unique_ptr<Render::Renderer> renderer;
    UI::UiRuntime ui;
};

double Median(std::vector<double>& v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Frames of `screen`; `compose` makes every frame composed in full (else an unchanged frame is
// left as it is). Each frame is timed, and when `copies` is given so is a copy of one frame's
// pixels right after it (the machine is shared: both see the same load). Returns the median
// milliseconds per frame.
double RunFrames(benchmark::State& state, int screen, bool compose, double* copyMs = nullptr,
                 const std::function<void(Rig&, int64_t)>& change = {}, int threads = 0) {
    Rig rig(threads);
    rig.scenes.LoadSceneNow(screen);
    // Warm up: shaped texts, glyphs, masks and resized copies are made once.
    for (int i = 0; i < 3; ++i) {
        rig.scenes.Update({});
        rig.renderer->Invalidate();
        rig.ui.DrawNow();
    }
    const size_t bytes = static_cast<size_t>(kWidth) * kHeight * 4;
    std::vector<uint8_t> from(copyMs ? bytes : 0, 1), to(copyMs ? bytes : 0, 2);
    std::vector<double> frameTimes, copyTimes;
    frameTimes.reserve(1 << 16);
    copyTimes.reserve(1 << 16);
    uint64_t allocations = 0;
    int64_t frames = 0;
    const uint64_t composedBefore = rig.renderer->ComposedFrames();
    const uint64_t partlyBefore = rig.renderer->PartlyComposedFrames();
    for (auto _ : state) {
        const uint64_t before = gAllocations.load();
        const auto start = Clock::now();
        if (change) change(rig, frames);
        rig.scenes.Update({});
        if (compose) rig.renderer->Invalidate();
        rig.ui.DrawNow();
        const auto drawn = Clock::now();
        allocations += gAllocations.load() - before;
        state.SetIterationTime(std::chrono::duration<double>(drawn - start).count());
        if (frameTimes.size() < frameTimes.capacity()) frameTimes.push_back(Ms(drawn - start));
        if (copyMs) {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
            if (copyTimes.size() < copyTimes.capacity())
                copyTimes.push_back(Ms(Clock::now() - drawn));
        }
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0;
    state.counters["draw_commands"] = static_cast<double>(rig.ui.BuildDrawList().Commands().size());
    state.counters["composed_per_frame"] =
        frames ? static_cast<double>(rig.renderer->ComposedFrames() - composedBefore) / frames : 0;
    state.counters["partly_composed_per_frame"] =
        frames ? static_cast<double>(rig.renderer->PartlyComposedFrames() - partlyBefore) / frames
               : 0;
    if (copyMs) *copyMs = Median(copyTimes);
    return Median(frameTimes);
}

void BusyFrame(benchmark::State& state, int threads) {
    double copyMs = 0;
    const double ms = RunFrames(state, 0, true, &copyMs, {}, threads);
    state.counters["frame_ms"] = ms;
    state.counters["frame_copy_ms"] = copyMs;
    state.counters["x_frame_copy"] = copyMs > 0 ? ms / copyMs : 0;
    state.counters["limit_x_copy"] = copyMs > 0 ? ms / copyMs / kBusyLimitCopies : 0;
    state.counters["limit_ms"] = ms / kBusyLimitMs;
}
void BM_BusyFrame(benchmark::State& state) { BusyFrame(state, 0); }
// The same composed by the drawing thread alone (no bands on other threads).
void BM_BusyFrameOneThread(benchmark::State& state) { BusyFrame(state, 1); }
void BM_UnchangedFrame(benchmark::State& state) {
    const double ms = RunFrames(state, 0, false);
    state.counters["frame_ms"] = ms;
    state.counters["limit_ms"] = ms / kUnchangedLimitMs;
}
// The same screen where one line of text counts up every frame: only its part is composed.
void BM_OneTextChangesFrame(benchmark::State& state) {
    const double ms = RunFrames(state, 0, false, nullptr, [](Rig& rig, int64_t frame) {
        static UI::Text* text = nullptr;
        if (frame == 0) text = rig.scenes.Find("Texts/Line")->GetComponent<UI::Text>();
        text->SetText("Player 0 has " + std::to_string(frame % 100) + " coins");
    });
    state.counters["frame_ms"] = ms;
}
void BM_EmptyFrame(benchmark::State& state) { RunFrames(state, 1, true); }

// The busy frame's two halves, to see where its time goes.
void BM_ImagesOnlyFrame(benchmark::State& state) { RunFrames(state, 2, true); }
void BM_TextsOnlyFrame(benchmark::State& state) { RunFrames(state, 3, true); }

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ImagesOnlyFrame)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_TextsOnlyFrame)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BusyFrameOneThread)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_OneTextChangesFrame)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
