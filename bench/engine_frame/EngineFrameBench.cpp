// One frame of a busy screen (a few hundred widgets, a dozen texts in both languages) laid out
// and drawn offscreen at 1080x1920, beside an empty frame; allocations per frame are counted.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/render/Art.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Text.hpp"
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
using Render::Color;
using Scene::Node;

void BuildBusy(Scene::Screen& screen, bool withImages, bool withTexts) {
    Node& root = screen.Root();
    Node& bg = root.CreateChild("Bg");
    bg.Transform().Stretch();
    bg.AddComponent<UI::Image>().SetColor(Color::Hex(0x1B2631));
    Node& grid = root.CreateChild("Grid");
    grid.Transform().Stretch();
    auto& layout = grid.AddComponent<UI::GridLayoutGroup>();
    layout.SetCellSize({100, 100});
    layout.SetSpacing({8, 8});
    for (int i = 0; i < (withImages ? 300 : 0); ++i) {
        Node& cell = grid.CreateChild("Cell");
        auto& img = cell.AddComponent<UI::Image>();
        if (i % 3 == 0)
            img.SetSprite(Render::Art::Coin());
        else if (i % 3 == 1)
            img.SetShape(UI::ShapeKind::RoundedRectangle, 16);
        else
            img.SetShape(UI::ShapeKind::Circle);
        img.SetColor(Color(0.3f + (i % 7) * 0.1f, 0.5f, 0.8f, 1));
        if (i % 10 == 0) cell.AddComponent<UI::Button>();
    }
    Node& texts = root.CreateChild("Texts");
    texts.Transform().Stretch();
    auto& column = texts.AddComponent<UI::VerticalLayoutGroup>();
    column.SetSpacing(10);
    column.SetChildControl(true, false);
    for (int i = 0; i < (withTexts ? 12 : 0); ++i) {
        Node& line = texts.CreateChild("Line");
        line.Transform().SetSizeDelta({1000, 80});
        auto& t = line.AddComponent<UI::Text>();
        const bool fa = i % 2 == 0;
        t.SetText(fa ? "بازیکن " + std::to_string(i) +
                           " <color=#F7DC6F>سکه‌ها</color> ۱۲۳"
                     : "Player " + std::to_string(i) + " has <color=#F7DC6F>12 coins</color>");
        t.SetRightToLeft(fa);
        t.SetFontSize(48);
    }
}

struct Rig {
    Rig() : ui(loop, scenes) {
        Render::RendererOptions o;
        o.width = 1080;
        o.height = 1920;
        renderer = Render::Renderer::CreateOffscreen(o);
        ui.SetRenderer(renderer.get());
        scenes.Register(0, Scene::ScreenDefinition{
                               "Busy", {}, [](Scene::Screen& s) { BuildBusy(s, true, true); }});
        scenes.Register(2, Scene::ScreenDefinition{
                               "Images", {}, [](Scene::Screen& s) { BuildBusy(s, true, false); }});
        scenes.Register(3, Scene::ScreenDefinition{
                               "Texts", {}, [](Scene::Screen& s) { BuildBusy(s, false, true); }});
        scenes.Register(1, Scene::ScreenDefinition{"Empty", {}, {}});
    }
    Async::MainLoop loop{std::make_shared<Async::ManualGameClock>()};
    Scene::SceneManager scenes{DI::Context::CreateProject()};
    std::unique_ptr<Render::Renderer> renderer;
    UI::UiRuntime ui;
};

void RunFrames(benchmark::State& state, int screen) {
    Rig rig;
    rig.scenes.LoadSceneNow(screen);
    // Warm up: shaped texts, glyph atlas and textures are made once.
    for (int i = 0; i < 3; ++i) {
        rig.scenes.Update({});
        rig.ui.DrawNow();
    }
    uint64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = gAllocations.load();
        rig.scenes.Update({});
        rig.ui.DrawNow();
        allocations += gAllocations.load() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0;
    state.counters["draw_commands"] = static_cast<double>(rig.ui.BuildDrawList().Commands().size());
}

void BM_BusyFrame(benchmark::State& state) { RunFrames(state, 0); }
void BM_EmptyFrame(benchmark::State& state) { RunFrames(state, 1); }

// The busy frame's two halves, to see where its time goes.
void BM_ImagesOnlyFrame(benchmark::State& state) { RunFrames(state, 2); }
void BM_TextsOnlyFrame(benchmark::State& state) { RunFrames(state, 3); }

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImagesOnlyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextsOnlyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
