#include "platform/testing/ScreenHarness.hpp"

#include <fmt/core.h>

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "platform/async/Random.hpp"
#include "platform/ui/Selectable.hpp"
#include "platform/ui/Text.hpp"

namespace Platform::Testing {

ScreenHarness::ScreenHarness() : ScreenHarness(Options{}) {}

ScreenHarness::ScreenHarness(Options options) : _options(options) {
    Async::Random::SeedGlobal(options.seed);
    _clock = std::make_shared<Async::ManualGameClock>();
    _loop = std::make_unique<Async::MainLoop>(_clock);
    _tweens = std::make_unique<Tween::TweenManager>(*_loop);
    _project = DI::Context::CreateProject();
    _scenes = std::make_unique<Scene::SceneManager>(_project);
    Render::RendererOptions ro;
    ro.width = options.width;
    ro.height = options.height;
    _renderer = Render::Renderer::CreateOffscreen(ro);
    _ui = std::make_unique<UI::UiRuntime>(*_loop, *_scenes);
    _ui->SetRenderer(_renderer.get());
    _loop->Frames().StartDriving(options.framesPerSecond);
}

ScreenHarness::~ScreenHarness() {
    _loop->Frames().StopDriving();
    _ui.reset();
    _scenes.reset();
    _project->Dispose();
    _tweens.reset();
    _loop.reset();
}

Scene::Screen& ScreenHarness::Load(int type, Scene::LoadSceneMode mode,
                                   DI::Installer extraBindings) {
    Scene::Screen& screen = _scenes->LoadSceneNow(type, mode, std::move(extraBindings));
    _loop->Poll();
    return screen;
}

void ScreenHarness::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        _loop->Advance(_loop->Frames().FrameInterval());
}

void ScreenHarness::StepSeconds(double seconds) { _loop->Advance(Async::Seconds(seconds)); }

Scene::Node* ScreenHarness::Find(std::string_view pathOrName) const {
    if (auto* n = _scenes->Find(pathOrName)) return n;
    if (pathOrName.find('/') == std::string_view::npos) return _scenes->FindDeep(pathOrName);
    return nullptr;
}

Scene::Node& ScreenHarness::Get(std::string_view pathOrName) const {
    if (auto* n = Find(pathOrName)) return *n;
    throw HarnessError(
        fmt::format("no object \"{}\" on screen; the tree:\n{}", pathOrName, DumpTree()));
}

Render::Vector2 ScreenHarness::CenterOf(const Scene::Node& node) const {
    // Layout first, so that the object is where the next drawn frame would show it.
    _ui->LayoutNow();
    return node.Transform().WorldRect().Center();
}

void ScreenHarness::Press(Scene::Node& target) {
    _ui->Events().PointerDown(0, CenterOf(target), _ui->Now());
}

void ScreenHarness::Release(Scene::Node& target) {
    _ui->Events().PointerUp(0, CenterOf(target), _ui->Now());
}

bool ScreenHarness::Tap(std::string_view pathOrName) { return Tap(Get(pathOrName)); }

bool ScreenHarness::Tap(Scene::Node& target) {
    Scene::NodeRef ref = target;
    const Render::Vector2 at = CenterOf(target);
    auto* hit = _ui->Events().Raycast(at);
    // The tap reaches the target when the topmost object there is the target, lies inside it,
    // or holds it (a label inside its button).
    const bool reaches = hit && (&hit->GetNode() == &target || hit->GetNode().IsChildOf(target) ||
                                 target.IsChildOf(hit->GetNode()));
    _ui->Events().PointerDown(0, at, _ui->Now());
    StepFrames(1);
    _ui->Events().PointerUp(0, at, _ui->Now());
    StepFrames(1);
    return reaches;
}

void ScreenHarness::TapAt(Render::Vector2 world) {
    _ui->Events().PointerDown(0, world, _ui->Now());
    StepFrames(1);
    _ui->Events().PointerUp(0, world, _ui->Now());
    StepFrames(1);
}

void ScreenHarness::Hold(Scene::Node& target, double seconds) {
    const Render::Vector2 at = CenterOf(target);
    _ui->Events().PointerDown(0, at, _ui->Now());
    StepSeconds(seconds);
    _ui->Events().PointerUp(0, at, _ui->Now());
    StepFrames(1);
}

void ScreenHarness::Drag(Scene::Node& target, Render::Vector2 delta, int frames) {
    const Render::Vector2 from = CenterOf(target);
    frames = std::max(1, frames);
    _ui->Events().PointerDown(0, from, _ui->Now());
    StepFrames(1);
    for (int i = 1; i <= frames; ++i) {
        _ui->Events().PointerMove(0, from + delta * (static_cast<float>(i) / frames), _ui->Now());
        StepFrames(1);
    }
    _ui->Events().PointerUp(0, from + delta, _ui->Now());
    StepFrames(1);
}

std::string ScreenHarness::TextOf(std::string_view pathOrName) const {
    auto& node = Get(pathOrName);
    if (auto* t = node.GetComponentInChildren<UI::Text>(true)) return t->GetText();
    return {};
}

bool ScreenHarness::IsActive(std::string_view pathOrName) const {
    return Get(pathOrName).ActiveInHierarchy();
}

Render::Rect ScreenHarness::WorldRect(std::string_view pathOrName) const {
    auto& node = Get(pathOrName);
    _ui->LayoutNow();
    return node.Transform().WorldRect();
}

bool ScreenHarness::IsInteractable(std::string_view pathOrName) const {
    auto* s = Get(pathOrName).GetComponent<UI::Selectable>();
    return s && s->IsInteractable();
}

namespace {
std::string TypeName(const Scene::Component& c) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(c).name();
    std::free(demangled);
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

void Dump(const Scene::Node& node, std::string& out, int depth) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ');
    out += node.Name();
    out += node.ActiveSelf() ? "" : " (inactive)";
    for (auto& c : node.Components()) {
        out += " [" + TypeName(*c) + "]";
        if (auto* t = dynamic_cast<const UI::Text*>(c.get())) out += " \"" + t->GetText() + "\"";
    }
    const auto r = node.Transform().WorldRect();
    out += fmt::format(" @({:.0f},{:.0f} {:.0f}x{:.0f})\n", r.x, r.y, r.width, r.height);
    for (auto& child : node.Children())
        Dump(*child, out, depth + 1);
}
} // namespace

std::string ScreenHarness::DumpTree() const {
    std::string out;
    for (auto* root : _scenes->Roots())
        Dump(*root, out, 0);
    return out;
}

Render::Bitmap ScreenHarness::Capture() {
    _ui->DrawNow();
    return _renderer->ReadPixels();
}

bool ScreenHarness::SavePng(const std::string& path) { return Capture().SavePng(path); }

} // namespace Platform::Testing
