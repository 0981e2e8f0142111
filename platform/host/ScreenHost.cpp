#include "platform/host/ScreenHost.hpp"

#include <SDL.h>

#include <cmath>

#include "platform/async/Random.hpp"

namespace Platform::Host {

ScreenHost::ScreenHost(Options options) : ScreenHost(options, nullptr) {}

std::unique_ptr<ScreenHost> ScreenHost::OpenWindow(const Options& options, std::string* error) {
    Render::RendererOptions ro;
    ro.width = options.width;
    ro.height = options.height;
    ro.software = !options.acceleratedWindow;
    ro.vsync = false;
    // Touches arrive as touches only, not also as mouse clicks.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    auto window = Render::Renderer::CreateWindowed(ro, error);
    if (!window) return nullptr;
    return std::unique_ptr<ScreenHost>(new ScreenHost(options, std::move(window)));
}

ScreenHost::ScreenHost(Options options, std::unique_ptr<Render::Renderer> window)
    : _options(options), _renderer(std::move(window)) {
    const bool headless = !_renderer;
    if (headless) {
        Async::Random::SeedGlobal(options.seed);
        if (!options.realTime) _clock = std::make_shared<Async::ManualGameClock>();
    }
    _loop = std::make_unique<Async::MainLoop>(_clock);
    _tweens = std::make_unique<Tween::TweenManager>(*_loop);
    _project = DI::Context::CreateProject();
    _scenes = std::make_unique<Scene::SceneManager>(_project);
    if (headless) {
        Render::RendererOptions ro;
        ro.width = options.width;
        ro.height = options.height;
        _renderer = Render::Renderer::CreateOffscreen(ro);
    }
    _ui = std::make_unique<UI::UiRuntime>(*_loop, *_scenes);
    _ui->SetRenderer(_renderer.get());
    _ui->OnBeforeUpdate([this] { BeforeUpdate(); });
    _debug = std::make_shared<DebugGui::DebugGui>(_renderer->SdlRenderer(), _renderer->Window());
    _project->BindInstance<DebugGui::DebugGui>(_debug);
    if (headless) {
        // A pass at the end of every frame, after the screens were updated and laid out.
        _debugFrames = _loop->Frames().Subscribe([this](const Async::FrameInfo& frame) {
            const float delta = frame.unscaledDeltaTime;
            _loop->Frames().AddEndOfFrame([this, delta] { _debug->Pass(delta, false); }, {});
        });
        // A picture shows the last pass; the next frame is composed whole again without it.
        _ui->OnAfterDraw([this] {
            if (_debug->DrawLastPass()) _renderer->Invalidate();
        });
        _loop->Frames().StartDriving(options.framesPerSecond);
    } else {
        _ui->SetDrawEveryFrame(true);
        _ui->SetOverlayActive([this] { return _debug->OnGui().HasListeners(); });
        _ui->OnAfterDraw([this] { _debug->Pass(_loop->Frames().Current().unscaledDeltaTime); });
        _pump = std::make_unique<EventPump>(*_ui, *_scenes, *_renderer);
        _pump->SetFilter([this](const SDL_Event& e) { return _debug->ProcessEvent(e); });
        // Resting needs input to wake the loop; elsewhere frames keep their rate.
        if (_pump->WakesOnInput())
            _loop->Frames().SetRestPolicy(Async::FrameScheduler::RestPolicy{
                [this] { return FrameWasQuiet(); }, Async::Seconds(kLongestRestSeconds)});
    }
}

ScreenHost::~ScreenHost() {
    _loop->Frames().SetRestPolicy(std::nullopt);
    _loop->Frames().StopDriving();
    if (_debugFrames != 0) _loop->Frames().Unsubscribe(_debugFrames);
    _script.reset();
    _pump.reset();
    // Waits still pending (a bot's pause, a screen's delay) end while the screens that own the
    // waiting work are still there; ended after them, they would resume into freed objects.
    _loop->Shutdown();
    _ui.reset();
    _scenes.reset();
    _project->Dispose();
    _debug.reset(); // before the renderer it draws with
    _tweens.reset();
    _loop.reset();
}

Scene::Screen& ScreenHost::Load(int type, Scene::LoadSceneMode mode, DI::Installer extraBindings) {
    Scene::Screen& screen = _scenes->LoadSceneNow(type, mode, std::move(extraBindings));
    _loop->Poll();
    return screen;
}

void ScreenHost::StepFrames(int frames) {
    if (_clock) {
        for (int i = 0; i < frames; ++i)
            _loop->Advance(_loop->Frames().FrameInterval());
        return;
    }
    if (frames <= 0) return;
    // Real time: the loop runs until the frame that ends the step has begun.
    _stepEnd = _loop->Frames().Current().frame + static_cast<uint64_t>(frames);
    _loop->Run();
}

void ScreenHost::StepSeconds(double seconds) {
    if (_clock) {
        _loop->Advance(Async::Seconds(seconds));
        return;
    }
    StepFrames(static_cast<int>(std::lround(seconds * _options.framesPerSecond)));
}

void ScreenHost::RunWindow(std::optional<int> frames) {
    _frameLimit = frames;
    _loop->Frames().StartDriving(_options.framesPerSecond);
    _loop->Run();
}

// First in every frame: the window's events, then the script, then whether to stop.
void ScreenHost::BeforeUpdate() {
    if (_pump) _pump->Poll();
    if (_script) _script->OnFrame();
    if (_stepEnd && _loop->Frames().Current().frame >= *_stepEnd) {
        _stepEnd.reset();
        _loop->Stop();
    }
    if (!_pump) return;
    const auto frame = static_cast<int>(_loop->Frames().Current().frame);
    if (_pump->QuitRequested() || (_frameLimit && frame >= *_frameLimit)) {
        _scenes->SendApplicationQuit();
        _loop->Stop();
    }
}

bool ScreenHost::FrameWasQuiet() {
    const uint64_t composed = _renderer->ComposedFrames();
    const bool drew = composed != _composedBefore;
    _composedBefore = composed;
    return !drew && !_tweens->AnyPlaying() && !_ui->Events().AnyPointerDown() && ScriptFinished() &&
           !_debug->OnGui().HasListeners() && !_pump->QuitRequested() && !_pump->EventsWaiting();
}

void ScreenHost::PlayScript(std::vector<ScriptStep> steps) {
    _script = std::make_unique<ScriptPlayer>(*_ui, std::move(steps));
}

Scene::Node* ScreenHost::Find(std::string_view pathOrName) const {
    return FindByPathOrName(*_scenes, pathOrName);
}

Render::Bitmap ScreenHost::Capture() {
    _ui->DrawNow();
    return _renderer->ReadPixels();
}

bool ScreenHost::SavePng(const std::string& path) { return Capture().SavePng(path); }

} // namespace Platform::Host
