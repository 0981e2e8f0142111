/*
 * Exercises the kit's waiting helper, id lookup, blocker, toast and highlighter. Each test that
 * involves time owns a harness and moves its clock by hand, so tasks, spins and fades advance only
 * at the step and poll calls. The blocker, toast and highlighter tests are single stories in which
 * a check relies on the calls before it.
 */
#include <gtest/gtest.h>

#include "foundation/uikit/UiKit.hpp"
#include "platform/async/Forget.hpp"
#include "platform/testing/ScreenHarness.hpp"

using namespace Foundation::UiKit;

namespace {

TEST(WaitUntil, HoldsPollsAndFaultsWhenTheConditionThrows) {
    Platform::Testing::ScreenHarness harness;
    int tries = 0;
    auto already = Wait::WaitUntil([&] { return ++tries > 0; }, 25);
    harness.Poll();
    EXPECT_TRUE(already.IsCompleted());
    EXPECT_EQ(tries, 1) << "a condition already true is tried once, without a pause";

    bool flag = false;
    tries = 0;
    // The condition captures the flag and the counter by reference, so setting the flag below is
    // seen by the next try.
    auto later = Wait::WaitUntil(
        [&] {
            ++tries;
            return flag;
        },
        25);
    harness.Loop().Advance(std::chrono::milliseconds(100));
    harness.Poll();
    EXPECT_FALSE(later.IsCompleted());
    flag = true;
    harness.StepFrames(3);
    EXPECT_TRUE(later.IsCompleted());

    // The return type is spelled out because a body that only throws would otherwise be deduced as
    // void.
    auto throwing = Wait::WaitUntil([]() -> bool { throw std::runtime_error("socket gone"); }, 25);
    harness.Poll();
    ASSERT_TRUE(throwing.IsCompleted());
    // The exception is kept in the finished task and comes out when the result is asked for, not
    // at the call to WaitUntil.
    EXPECT_THROW(throwing.GetResult(), std::runtime_error) << "a failure, not a success";
}

TEST(IdSprites, LookupByIdTextDefaultAndTheFirstSixteenIds) {
    // The three sprites are built alike, so the checks below can only tell them apart by pointer.
    auto def =
        std::make_shared<Platform::Render::Sprite>("s", nullptr, Platform::Render::SpriteBorder{});
    auto a =
        std::make_shared<Platform::Render::Sprite>("s", nullptr, Platform::Render::SpriteBorder{});
    auto b =
        std::make_shared<Platform::Render::Sprite>("s", nullptr, Platform::Render::SpriteBorder{});
    // Both "012" and "12" read as the number twelve; the lookup for 12 must find b, which shows
    // that the number is turned into text and not the text into a number.
    std::vector<IdSprite> list{{"012", a}, {"12", b}};
    // Two entries plus eighteen make twenty, enough to show that the id list is cut at sixteen and
    // keeps the list's order.
    for (int i = 0; i < 18; ++i)
        list.push_back({"x" + std::to_string(i), a});
    IdSpriteContainer sprites(list, def);
    EXPECT_EQ(sprites.GetSprite(12), b);
    EXPECT_EQ(sprites.GetSprite("012"), a);
    EXPECT_EQ(sprites.GetSprite(7), def);
    const auto ids = sprites.GetSpritesIds();
    ASSERT_EQ(ids.size(), 16u);
    EXPECT_EQ(ids.front(), "012");
}

TEST(BlockerAndToast, StatesAndReplacement) {
    Platform::Testing::ScreenHarness harness;
    auto& root = harness.Scenes().Persistent().Root();
    auto& blockerNode = Platform::Scene::Instantiate(BlockerPanel::MakeTemplate(), root, "Blocker");
    auto& blocker = *blockerNode.GetComponent<BlockerPanel>();
    auto& icon = blocker._loadingIcon->GetNode();
    EXPECT_FALSE(blocker.IsShown());
    blocker.ShowWithLoading();
    EXPECT_TRUE(blocker.IsShown());
    EXPECT_TRUE(icon.ActiveSelf());
    EXPECT_TRUE(blocker._loadingIcon->IsLoading());
    EXPECT_NEAR(blocker._image->GetColor().a, blocker._dimmerAlpha, 1e-6);
    harness.StepSeconds(0.35);
    EXPECT_NE(icon.Transform().LocalEulerAngles().z, 0) << "spinning";
    blocker.ShowTransparent();
    EXPECT_FALSE(icon.ActiveSelf());
    EXPECT_FALSE(blocker._loadingIcon->IsLoading()) << "hiding the icon stops it";
    EXPECT_NEAR(blocker._image->GetColor().a, 0, 1e-6);
    blocker.ShowWithLoading();
    blocker.Hide();
    EXPECT_FALSE(blocker.IsShown());
    EXPECT_FALSE(icon.ActiveSelf());
    EXPECT_FALSE(blocker._loadingIcon->IsLoading());
    // The angle reached at the stop is kept, to show that half a second more does not turn the
    // hidden icon.
    const float stopped = icon.Transform().LocalEulerAngles().z;
    harness.StepSeconds(0.5);
    EXPECT_EQ(icon.Transform().LocalEulerAngles().z, stopped);

    auto& toastNode = Platform::Scene::Instantiate(TextToast::MakeTemplate(), root, "Toast");
    auto& toast = *toastNode.GetComponent<TextToast>();
    auto& content = *toast._content;
    toast.Show(TextToastModel({540, 900, 0}, "first", 1));
    harness.StepSeconds(1.0);
    auto second = toast.Show(TextToastModel({540, 600, 0}, "second", 1, std::nullopt, true));
    // The second toast is fading from 2.0 to 2.5 seconds after its start, so the checks at 2.2 and
    // 2.6 fall within the fade and after it.
    EXPECT_NEAR(second->FullDuration(), 1 + 1 + 0.5, 1e-6);
    EXPECT_FLOAT_EQ(toast._canvasGroup->Alpha(), 1);
    EXPECT_NEAR(content.Transform().Position().y, 600, 1e-3)
        << "in the overlay canvas at the point itself, the first toast's rise stopped";
    harness.StepSeconds(1.1);
    EXPECT_NEAR(content.Transform().Position().y, 650, 1e-3) << "risen by 50";
    // The first toast was shown one second earlier with the same duration, so its own end would
    // fall 1.5 seconds into the second one; at 2.2 a leftover timer would already have hidden it.
    harness.StepSeconds(1.1);
    EXPECT_TRUE(toast.IsVisible()) << "the first toast's timing does not hide the second";
    EXPECT_EQ(toast.ShownText(), "second");
    EXPECT_LT(toast._canvasGroup->Alpha(), 1) << "fading";
    harness.StepSeconds(0.4);
    EXPECT_FALSE(toast.IsVisible());

    toast.Show(TextToastModel({540, 600, 0}, "world", 0));
    EXPECT_NEAR(content.Transform().Position().y, 600 + toast._yOffset, 1e-3)
        << "outside the overlay canvas, raised by the offset";
}

TEST(Highlighter, OnlyTheHolderReleasesAndEverythingGoesBack) {
    Platform::Testing::ScreenHarness harness;
    auto& root = harness.Scenes().Persistent().Root();
    auto& panel = root.CreateChild("Panel");
    auto& first = panel.CreateChild("First");
    auto& button = panel.CreateChild("Button");
    // A sibling after the button makes its place matter: put back at the end it would have index
    // 2, not 1.
    panel.CreateChild("Last");
    auto& overlay = root.CreateChild("Overlay");
    auto& dimmer = overlay.CreateChild("Dimmer");
    auto& highlighter = overlay.AddComponent<UiHighlighter>();
    highlighter._obstacle = Platform::Scene::NodeRef(dimmer);
    highlighter._container = Platform::Scene::NodeRef(overlay);
    highlighter._frames = &harness.Loop().Frames();
    int released = 0;
    // Only the addresses of these two are used, as the identities of two holders; their values
    // play no part.
    int a = 0, b = 0;
    highlighter.Highlight(
        {&button}, [&] { ++released; }, &a, true);
    // While highlighted, the button is moved under the container, and the last argument, true,
    // slows the game to a quarter.
    EXPECT_EQ(button.Parent(), &overlay);
    EXPECT_FLOAT_EQ(harness.Loop().Frames().TimeScale(), 0.25f);
    // This request comes while the first holder still has the highlight, so its release must not
    // free the button or run the first callback.
    highlighter.Highlight({&first}, {}, &b, false);
    highlighter.Release(&b);
    EXPECT_EQ(button.Parent(), &overlay) << "another holder changes nothing";
    highlighter.Release(&a);
    EXPECT_EQ(button.Parent(), &panel);
    EXPECT_EQ(button.SiblingIndex(), 1);
    EXPECT_FALSE(dimmer.ActiveSelf());
    EXPECT_FLOAT_EQ(harness.Loop().Frames().TimeScale(), 1.f);
    // Exactly one call, counted at the end, also rules out a call made by the other holder's
    // release.
    EXPECT_EQ(released, 1);
}

} // namespace
