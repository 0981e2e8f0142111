// Float buttons: the factory picks the view by the model's class and makes none when the model
// says so; the controller places each by its side and removes it once.
#include <gtest/gtest.h>

#include "menu/floatbuttons/FloatButtonsController.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"
#include "platform/testing/ScreenHarness.hpp"
#include "platform/ui/Layout.hpp"

namespace {

using namespace Scenes::MainMenu::FloatButtons;
using Platform::Scene::Node;

// SetUp loads a single scene whose build callback fills the raw pointers below. The scene's tree
// owns those nodes, so they are usable only while `harness` keeps scene 1 loaded.
struct FloatButtonsTest : ::testing::Test {
    Platform::Testing::ScreenHarness harness;
    FloatButtonsController* controller = nullptr;
    Node *left = nullptr, *right = nullptr, *upRight = nullptr;
    std::shared_ptr<Platform::Log::CaptureSink> log =
        std::make_shared<Platform::Log::CaptureSink>();

    // The sink goes in before the scene loads, so it also captures whatever loading logs. A test
    // that expects an empty log has to clear it first.
    void SetUp() override {
        Platform::Log::AddSink(log);
        harness.Scenes().Register(
            1, Platform::Scene::ScreenDefinition{
                   "Menu", InstallFloatButtons, [this](Platform::Scene::Screen& s) {
                       auto& root = s.Root();
                       left = &Column(root, "Left", {-300, 0});
                       right = &Column(root, "Right", {300, 0});
                       upRight = &Column(root, "UpRight", {300, 600});
                       controller = &root.AddComponent<FloatButtonsController>();
                       // The containers are plain fields set by hand after the component is added,
                       // and every test relies on them being in place before its first AddButton.
                       controller->_leftSideContainer = left;
                       controller->_rightSideContainer = right;
                       controller->_UpRightSideContainer = upRight;
                   }});
        harness.Load(1);
    }
    // A side container that stacks its buttons.
    static Node& Column(Node& root, const char* name, Platform::Render::Vector2 at) {
        auto& node = root.CreateChild(name);
        node.Transform().SetAnchoredPosition(at);
        node.Transform().SetSizeDelta({200, 600});
        node.AddComponent<Platform::UI::VerticalLayoutGroup>().SetSpacing(20);
        return node;
    }
    void TearDown() override { Platform::Log::RemoveSink(log); }
    bool Logged(const std::string& text) const { return log->Contains(text); }
};

// The last case has no side of its own: FloatButtonSide::None ends up in the left container, the
// same one the referral button uses.
TEST_F(FloatButtonsTest, EachModelGetsItsViewInTheContainerOfItsSide) {
    int clicks = 0;
    auto click = [&] { ++clicks; };
    const struct {
        std::shared_ptr<FloatButtonModelBase> model;
        // Address of the fixture's pointer, which is why the loop dereferences it before asking
        // for the child count.
        Node** container;
    } cases[] = {
        {std::make_shared<ReferralFloatButtonModel>(click, FloatButtonSide::Left,
                                                    FloatButtonType::Referral, true),
         &left},
        {std::make_shared<DailyRewardFloatButtonModel>(click, FloatButtonSide::UpRight,
                                                       FloatButtonType::DailyReward, true),
         &upRight},
        {std::make_shared<DailyAdRewardFloatButtonModel>(click, FloatButtonSide::Right,
                                                         FloatButtonType::DailyAdReward, true),
         &right},
        {std::make_shared<LeagueLeaderboardFloatButtonModel>(
             click, FloatButtonSide::None, FloatButtonType::LeagueLeaderboard, true),
         &left},
    };
    for (const auto& c : cases) {
        // The count is compared with its earlier value because the left container is used twice:
        // it goes from 0 to 1 for the referral model and from 1 to 2 for the leaderboard model.
        const auto before = (*c.container)->ChildCount();
        auto button = controller->AddButton(c.model);
        ASSERT_NE(button, nullptr);
        // This compares pointers, so the button must hold the very model passed in and not a copy
        // of it.
        EXPECT_EQ(button->GetFloatButtonModelBase(), c.model);
        EXPECT_EQ((*c.container)->ChildCount(), before + 1);
        auto* view = dynamic_cast<FloatButtonBase*>(button.get());
        // One frame runs between adding the button and tapping it, so the tap meets a tree that
        // has been stepped with the new button in it.
        harness.StepFrames(1);
        EXPECT_TRUE(harness.Tap(view->GetNode()));
    }
    // All the click handlers capture the same counter by reference, so four taps on four buttons
    // must add up to exactly 4.
    EXPECT_EQ(clicks, 4);
    EXPECT_EQ(controller->ButtonCount(), 4u);
}

TEST_F(FloatButtonsTest, AModelWhoseConditionsAreFalseMakesNoButtonAndLogsNothing) {
    auto model = std::make_shared<DailyRewardFloatButtonModel>(nullptr, FloatButtonSide::UpRight,
                                                               FloatButtonType::DailyReward, false);
    // Drops anything logged while the scene loaded, so the empty log checked below speaks for
    // AddButton alone.
    log->Clear();
    // A false condition is an ordinary outcome that gives null, unlike the unknown model or side
    // in the next test, which throws.
    EXPECT_EQ(controller->AddButton(model), nullptr);
    EXPECT_EQ(upRight->ChildCount(), 0u);
    EXPECT_TRUE(log->Entries().empty());
}

TEST_F(FloatButtonsTest, AnUnknownModelOrSideIsRefused) {
    // The base class itself, with a valid side and the Referral type. It is still refused, which
    // shows that the view is chosen by the model's class and not by its FloatButtonType.
    auto plain = std::make_shared<FloatButtonModelBase>(nullptr, FloatButtonSide::Left,
                                                        FloatButtonType::Referral, true);
    EXPECT_THROW(controller->AddButton(plain), Platform::Core::ArgumentOutOfRange);
    // The model's class is a known one here, so only the side value 9 can be the cause of the
    // refusal.
    auto offSide = std::make_shared<ReferralFloatButtonModel>(
        nullptr, static_cast<FloatButtonSide>(9), FloatButtonType::Referral, true);
    EXPECT_THROW(controller->AddButton(offSide), Platform::Core::ArgumentOutOfRange);
}

TEST_F(FloatButtonsTest, AButtonIsRemovedOnceAndNoneIsReported) {
    auto button = controller->AddButton(std::make_shared<ReferralFloatButtonModel>(
        nullptr, FloatButtonSide::Left, FloatButtonType::Referral, true));
    controller->RemoveButton(button);
    EXPECT_EQ(left->ChildCount(), 0u);
    // The second removal of the same button must not throw; it only leaves a message in the log.
    controller->RemoveButton(button);
    EXPECT_TRUE(Logged("There isn't dialog in stack !!!"));
    // Null has its own message. The log is not cleared in between, so the two cases can be told
    // apart only because their texts differ.
    controller->RemoveButton(nullptr);
    EXPECT_TRUE(Logged("Unexpected Argument Matcher Exception."));
}

TEST_F(FloatButtonsTest, TheReferralButtonShakesAtOnceAndEveryFiveSeconds) {
    auto button = controller->AddButton(std::make_shared<ReferralFloatButtonModel>(
        nullptr, FloatButtonSide::Left, FloatButtonType::Referral, true));
    auto* referral = dynamic_cast<ReferralFloatButton*>(button.get());
    // The first shake is counted as soon as AddButton returns, before any frame is stepped.
    EXPECT_EQ(referral->ShakesPlayed(), 1);
    harness.StepSeconds(4.9);
    EXPECT_EQ(referral->ShakesPlayed(), 1);
    // Total time is now 5.1 seconds, just past the first five-second mark.
    harness.StepSeconds(0.2);
    EXPECT_EQ(referral->ShakesPlayed(), 2);
    // Total time reaches 15.1 seconds, which passes the marks at 10 and 15 and so adds two shakes
    // to the two already played.
    harness.StepSeconds(10);
    EXPECT_EQ(referral->ShakesPlayed(), 4);
    controller->RemoveButton(button);
    // Ten more seconds would bring two more shakes if removal left the timer running. The count
    // can still be read because `button` is still held here.
    harness.StepSeconds(10);
    EXPECT_EQ(referral->ShakesPlayed(), 4);
}

} // namespace
