// A screen's component draws a developer panel on the run's debug GUI, found in the project
// context, and the harness clicks it and releases keys on it.
#include <gtest/gtest.h>

#include "platform/scene/Injection.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "platform/ui/Image.hpp"

namespace {

using namespace Platform;

// A "Sync" button at the top left, and the S key on release, each counting a resynchronisation.
class SyncPanel final : public Scene::Component, public Scene::IInjectable {
public:
    void Inject(DI::Context& container) override { _gui = container.Resolve<DebugGui::DebugGui>(); }
    void OnEnable() override {
        _listener = _gui->OnGui().Add([this](DebugGui::DebugGui& gui) { Draw(gui); });
    }
    void OnDisable() override { _gui->OnGui().Remove(_listener); }

    int syncs = 0;

private:
    void Draw(DebugGui::DebugGui& gui) {
        static const DebugGui::SolidTexture red{10, 10, {1, 0, 0, 1}};
        gui.BeginArea({0, 0, 200, 100}, &red);
        if (gui.Button("Sync", 90) || gui.KeyReleased('s')) ++syncs;
        gui.EndArea();
    }
    std::shared_ptr<DebugGui::DebugGui> _gui;
    uint64_t _listener = 0;
};

TEST(DebugPanel, AScreenDrawsOnTheRunsDebugGuiAndTheHarnessClicksAndReleasesKeys) {
    Testing::ScreenHarness h;
    h.Scenes().Register(1, Scene::ScreenDefinition{"Developer", {}, [](Scene::Screen& s) {
                                                       auto& bg = s.Root().CreateChild("Bg");
                                                       bg.Transform().Stretch();
                                                       bg.AddComponent<UI::Image>().SetColor(
                                                           Render::Color::Hex(0x202020));
                                                       s.Root().AddComponent<SyncPanel>();
                                                   }});
    auto& screen = h.Load(1);
    auto* panel = screen.FindComponent<SyncPanel>();
    h.StepFrames(1);
    EXPECT_EQ(h.Debug().Labels(), (std::vector<std::string>{"Sync"}));

    EXPECT_TRUE(h.ClickDebug("Sync"));
    EXPECT_EQ(panel->syncs, 1);
    h.ReleaseKey('s');
    EXPECT_EQ(panel->syncs, 2);
    h.ReleaseKey('d');
    EXPECT_EQ(panel->syncs, 2);

    // The panel is in the picture, over the screen.
    const auto picture = h.Capture();
    // The button over the panel's red, at the top left (rows top down), and the screen below.
    const auto button = picture.GetPixel(100, 30);
    EXPECT_GT(button.r, 0.5f);
    EXPECT_LT(button.g, 0.4f);
    const auto below = picture.GetPixel(100, picture.Height() / 2);
    EXPECT_LT(below.r, 0.2f);

    h.Scenes().UnloadAll();
    h.StepFrames(1);
    EXPECT_FALSE(h.ClickDebug("Missing"));
    EXPECT_FALSE(h.Debug().DrawLastPass()) << "no panel, no pass";
}

} // namespace
