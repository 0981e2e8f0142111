#include "app/AppRunner.hpp"

#include <SDL.h>
#include <fmt/core.h>

#include <fstream>
#include <sstream>

#include "app/DemoScreen.hpp"
#include "foundation/startup/Application.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/debuggui/DebugGui.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "platform/tween/TweenManager.hpp"
#include "platform/ui/UiRuntime.hpp"

namespace App {

namespace {

using namespace Platform;

constexpr int kDefaultHeadlessFrames = 300;

std::vector<ScriptStep> LoadScript(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream in(path);
    if (!in) throw std::invalid_argument("cannot read script " + path);
    std::stringstream text;
    text << in.rdbuf();
    return ParseScript(text.str());
}

// Opens the game's first screen (or the demo) on `scenes`; the returned object lives as long
// as the run.
std::unique_ptr<Foundation::Startup::Application>
OpenFirstScreen(const AppOptions& options, Scene::SceneManager& scenes, bool loadNow) {
    if (options.demo) {
        RegisterDemoScreen(scenes);
        if (loadNow) scenes.LoadSceneNow(kDemoScreenType);
        return nullptr;
    }
    Foundation::Startup::ApplicationOptions game;
    game.args = options.gameArgs;
    game.serverType = Foundation::Startup::ParseServerType(options.gameArgs);
    auto app = std::make_unique<Foundation::Startup::Application>(scenes, std::move(game));
    app->Start();
    return app;
}

} // namespace

int RunHeadless(const AppOptions& options) {
    const auto script = LoadScript(options.script);
    Testing::ScreenHarness::Options ho;
    ho.width = options.width;
    ho.height = options.height;
    ho.framesPerSecond = options.fps;
    Testing::ScreenHarness harness(ho);
    auto game = OpenFirstScreen(options, harness.Scenes(), false);
    if (options.demo) harness.Load(kDemoScreenType);
    const int frames = options.frames.value_or(kDefaultHeadlessFrames);
    size_t next = 0;
    for (int frame = 0; frame < frames; ++frame) {
        while (next < script.size() && script[next].frame <= frame) {
            const auto& step = script[next++];
            auto* node = harness.Find(step.path);
            if (!node) {
                Log::Warning("script: no object \"{}\" at frame {}", step.path, frame);
                continue;
            }
            if (step.kind == ScriptStep::Kind::Tap)
                harness.Tap(*node);
            else
                harness.Hold(*node, step.seconds);
        }
        harness.StepFrames(1);
    }
    if (!options.screenshot.empty()) {
        if (!harness.SavePng(options.screenshot)) {
            Log::Error("could not write the screenshot {}", options.screenshot);
            return 1;
        }
        Log::Info("screenshot written to {}", options.screenshot);
    }
    return 0;
}

int Run(const AppOptions& options) {
    if (options.headless) return RunHeadless(options);

    Render::RendererOptions ro;
    ro.width = options.width;
    ro.height = options.height;
    ro.software = false;
    ro.vsync = false;
    std::string error;
    // Touches arrive as touches only, not also as mouse clicks.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    auto renderer = Render::Renderer::CreateWindowed(ro, &error);
    if (!renderer) {
        Log::Warning("no display ({}): running headless", error);
        return RunHeadless(options);
    }

    Async::MainLoop loop;
    Tween::TweenManager tweens(loop);
    auto project = DI::Context::CreateProject();
    Scene::SceneManager scenes(project);
    UI::UiRuntime ui(loop, scenes);
    ui.SetRenderer(renderer.get());
    ui.SetDrawEveryFrame(true);
    auto game = OpenFirstScreen(options, scenes, true);

    const auto script = LoadScript(options.script);
    size_t nextStep = 0;
    bool quitting = false;
    // The demo also shows a developer's debug window over the screen.
    std::unique_ptr<DebugGui::DebugGui> debug;
    int debugPresses = 0;
    if (options.demo) {
        debug = std::make_unique<DebugGui::DebugGui>(renderer->SdlRenderer(), renderer->Window());
        ui.OnAfterDraw([&] {
            debug->BeginFrame(loop.Frames().Current().unscaledDeltaTime);
            debug->BeginArea({10, 10, 220, 110});
            debug->Box(fmt::format("frame {}", loop.Frames().Current().frame));
            if (debug->Button("Press")) ++debugPresses;
            debug->Box(fmt::format("pressed {}", debugPresses));
            debug->EndArea();
            debug->EndFrame();
        });
    }
    ui.OnBeforeUpdate([&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (debug && debug->ProcessEvent(e)) continue;
            switch (e.type) {
            case SDL_QUIT:
                quitting = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    ui.PointerDownPixels(0, {float(e.button.x), float(e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                ui.PointerMovePixels(0, {float(e.motion.x), float(e.motion.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT)
                    ui.PointerUpPixels(0, {float(e.button.x), float(e.button.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Touches are pointers of their own (the mouse is pointer 0).
                const int id = 1 + static_cast<int>(e.tfinger.fingerId % 1000);
                const Render::Vector2 at{e.tfinger.x * renderer->PixelWidth(),
                                         e.tfinger.y * renderer->PixelHeight()};
                if (e.type == SDL_FINGERDOWN)
                    ui.PointerDownPixels(id, at);
                else if (e.type == SDL_FINGERMOTION)
                    ui.PointerMovePixels(id, at);
                else
                    ui.PointerUpPixels(id, at);
                break;
            }
            case SDL_TEXTINPUT:
                ui.TextInput(e.text.text);
                break;
            case SDL_KEYDOWN:
                ui.KeyDown(static_cast<int>(e.key.keysym.sym));
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    scenes.SendApplicationFocus(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    ui.Events().CancelAll(ui.Now());
                    scenes.SendApplicationFocus(false);
                }
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) scenes.SendApplicationPause(true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) scenes.SendApplicationPause(false);
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    int w = 0, h = 0;
                    SDL_GetRendererOutputSize(SDL_GetRenderer(renderer->Window()), &w, &h);
                    renderer->Resize(w, h);
                    scenes.SetCanvasSize(renderer->CanvasSize());
                }
                break;
            default:
                break;
            }
        }
        const auto frame = static_cast<int>(loop.Frames().Current().frame);
        while (nextStep < script.size() && script[nextStep].frame <= frame) {
            const auto& step = script[nextStep++];
            if (auto* node = scenes.Find(step.path)) {
                const auto at = node->Transform().WorldRect().Center();
                ui.Events().PointerDown(0, at, ui.Now());
                ui.Events().PointerUp(0, at, ui.Now());
            }
        }
        if (options.frames && frame >= *options.frames) quitting = true;
        if (quitting) {
            scenes.SendApplicationQuit();
            loop.Stop();
        }
    });
    loop.Frames().StartDriving(options.fps);
    loop.Run();
    if (!options.screenshot.empty()) renderer->SaveScreenshot(options.screenshot);
    scenes.UnloadAll();
    return 0;
}

} // namespace App
