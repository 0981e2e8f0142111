/*
 * Checks the harness that runs screens without a window of their own, using a small screen whose
 * button recolours a panel and shows a greeting. The greeting comes in as a binding at load time,
 * Install derives a string from it, and Build hands that string to the button's callback. The
 * tests then tap the button directly or by script and look at the node tree, the picture and the
 * frame count.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace {

using namespace Platform;
using Render::Color;
using Scene::Node;

struct Greeting {
    std::string text;
};

// A screen whose button turns the panel green and writes the greeting it was given.
void Install(DI::Context& c) {
    // The string is made from the Greeting, so whoever loads this screen has to bind one, as the
    // tests do in the last argument of Load.
    c.BindSingle<std::string>([](DI::Context& ctx) {
        return std::make_shared<std::string>(ctx.Resolve<Greeting>()->text);
    });
}

void Build(Scene::Screen& s) {
    Node& panel = s.Root().CreateChild("Panel");
    panel.Transform().SetSizeDelta({600, 300});
    auto& image = panel.AddComponent<UI::Image>();
    image.SetColor(Color(0.5f, 0.5f, 0.5f));
    Node& label = panel.CreateChild("Label");
    label.Transform().Stretch();
    auto& text = label.AddComponent<UI::Text>();
    text.SetFontSize(60);
    Node& ok = s.Root().CreateChild("Ok");
    ok.Transform().SetAnchoredPosition({0, -400});
    ok.Transform().SetSizeDelta({300, 150});
    ok.AddComponent<UI::Image>();
    auto greeting = s.Context().Resolve<std::string>();
    // The callback runs long after Build has returned. It copies these refs because [=] on image
    // or text themselves would copy the components.
    Scene::ComponentRef<UI::Image> imageRef = &image;
    Scene::ComponentRef<UI::Text> textRef = &text;
    ok.AddComponent<UI::Button>().OnClick().Add([=] {
        imageRef->SetColor(Color(0, 1, 0));
        textRef->SetText(*greeting);
    });
}

TEST(ScreenHarness, LoadsWithBindingsTapsByNameAndSeesTheTreeAndThePicture) {
    Testing::ScreenHarness h;
    h.Scenes().Register(0, Scene::ScreenDefinition{"Greeter", Install, Build});
    h.Load(0, Scene::LoadSceneMode::Single,
           [](DI::Context& c) { c.BindInstance(std::make_shared<Greeting>(Greeting{"سلام"})); });
    EXPECT_EQ(h.TextOf("Panel"), "");
    EXPECT_TRUE(h.Tap("Ok"));
    EXPECT_EQ(h.TextOf("Panel/Label"), "سلام");
    EXPECT_TRUE(h.IsActive("Label"));
    const auto rect = h.WorldRect("Ok");
    // The button is anchored 400 below the middle of the screen at 960, so its centre is at 560,
    // with y growing upwards.
    EXPECT_NEAR(rect.Center().y, 960 - 400, 1e-3);

    const auto frame = h.Capture();
    // x = 790 is inside the panel, which reaches from 240 to 840 around 540. ToPixels turns the
    // screen's units into those of the captured picture.
    const auto p = h.Output().ToPixels({540 + 250, 960});
    const Color c = frame.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_NEAR(c.g, 1, 0.02);
    EXPECT_NEAR(c.r, 0, 0.02);
    // The process id keeps test runs at the same time from sharing a file.
    const auto path = (std::filesystem::temp_directory_path() /
                       ("zelk-harness-" + std::to_string(getpid()) + ".png"))
                          .string();
    EXPECT_TRUE(h.SavePng(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::filesystem::remove(path);

    EXPECT_THROW(h.Get("Nope"), Testing::HarnessError);
    EXPECT_NE(h.DumpTree().find("Label [Text] \"سلام\""), std::string::npos);
}

TEST(ScreenHarness, StepsFramesAndSecondsOnTheManualClock) {
    Testing::ScreenHarness h;
    const auto start = h.Loop().Frames().Current().frame;
    h.StepFrames(5);
    EXPECT_EQ(h.Loop().Frames().Current().frame, start + 5);
    h.StepSeconds(1);
    // 5 frames came from StepFrames and 60 from the one second, so the manual clock runs at 60
    // frames per second.
    EXPECT_EQ(h.Loop().Frames().Current().frame, start + 65);
    bool done = false;
    // The flag is a parameter, not a capture: the lambda object is gone after this statement,
    // while the parameter lives on in the coroutine's frame.
    Async::Forget([](bool& flag) -> Async::Task<void> {
        co_await Async::DelayFrames(3);
        flag = true;
    }(done));
    h.StepFrames(2);
    EXPECT_FALSE(done);
    h.StepFrames(2);
    EXPECT_TRUE(done);
}

TEST(ScreenHarness, PlaysTheAppsTapScripts) {
    Testing::ScreenHarness h;
    h.Scenes().Register(0, Scene::ScreenDefinition{"Greeter", Install, Build});
    h.Load(0, Scene::LoadSceneMode::Single,
           [](DI::Context& c) { c.BindInstance(std::make_shared<Greeting>(Greeting{"hi"})); });
    h.PlayScript(Host::ParseScript("2 tap Ok\n"));
    h.StepFrames(2);
    // After two frames the button is only pressed; its click comes with the release.
    EXPECT_EQ(h.TextOf("Panel/Label"), "");
    h.StepFrames(1); // let go in the frame after the press
    EXPECT_EQ(h.TextOf("Panel/Label"), "hi");
}

} // namespace
