#pragma once
// A screen drawn offscreen at a size by a renderer of its own, on the manual clock: the frames
// two ways of drawing make are compared.
#include <functional>
#include <memory>

#include "platform/render/Renderer.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/UiRuntime.hpp"

namespace RenderTesting {

struct Rig {
    Rig(Platform::Render::Compositing compositing, int width, int height,
        std::function<void(Platform::Scene::Screen&)> build, int threads = 0)
        : ui(loop, scenes) {
        Platform::Render::RendererOptions o;
        o.width = width;
        o.height = height;
        o.compositing = compositing;
        o.composeThreads = threads;
        renderer = Platform::Render::Renderer::CreateOffscreen(o);
        ui.SetRenderer(renderer.get());
        scenes.Register(0, Platform::Scene::ScreenDefinition{"Screen", {}, std::move(build)});
        scenes.LoadSceneNow(0);
    }
    Platform::Render::Bitmap Frame() {
        ui.DrawNow();
        return renderer->ReadPixels();
    }
    Platform::Async::MainLoop loop{std::make_shared<Platform::Async::ManualGameClock>()};
    Platform::Scene::SceneManager scenes{Platform::DI::Context::CreateProject()};
    std::unique_ptr<Platform::Render::Renderer> renderer;
    Platform::UI::UiRuntime ui;
};

} // namespace RenderTesting
