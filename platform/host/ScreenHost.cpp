#include "platform/host/ScreenHost.hpp"

#include <SDL.h>

#include "platform/async/Random.hpp"

namespace Platform::Host {

ScreenHost::ScreenHost(Options options) : ScreenHost(options, nullptr) {}

std::unique_ptr<ScreenHost> ScreenHost::OpenWindow(const Options& options, std::string* error) {
    Render::RendererOptions ro;
    ro.width = options.width;
    ro.height = options.height;
    ro.software = false;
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
        _clock = std::make_shared<Async::ManualGameClock>();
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
    if (headless) {
        _loop->Frames().StartDriving(options.framesPerSecond);
    } else {
        _ui->SetDrawEveryFrame(true);
        _pump = std::make_unique<EventPump>(*_ui, *_scenes, *_renderer);
    }
}

ScreenHost::~ScreenHost() {
    _loop->Frames().StopDriving();
    _script.reset();
    _pump.reset();
    _ui.reset();
    _scenes.reset();
    _project->Dispose();
    _tweens.reset();
    _loop.reset();
}

Scene::Screen& ScreenHost::Load(int type, Scene::LoadSceneMode mode, DI::Installer extraBindings) {
    Scene::Screen& screen = _scenes->LoadSceneNow(type, mode, std::move(extraBindings));
    _loop->Poll();
    return screen;
}

void ScreenHost::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        _loop->Advance(_loop->Frames().FrameInterval());
}

void ScreenHost::StepSeconds(double seconds) { _loop->Advance(Async::Seconds(seconds)); }

void ScreenHost::RunWindow(std::optional<int> frames) {
    _frameLimit = frames;
    _loop->Frames().StartDriving(_options.framesPerSecond);
    _loop->Run();
}

// First in every frame: the window's events, then the script, then whether to stop.
void ScreenHost::BeforeUpdate() {
    if (_pump) _pump->Poll();
    if (_script) _script->OnFrame();
    if (!_pump) return;
    const auto frame = static_cast<int>(_loop->Frames().Current().frame);
    if (_pump->QuitRequested() || (_frameLimit && frame >= *_frameLimit)) {
        _scenes->SendApplicationQuit();
        _loop->Stop();
    }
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
