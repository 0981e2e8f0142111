/*
 * Tests how reward views are made from templates and how their amounts are shown in the current
 * language's digits. The factory looks up a template by reward type, lets it fill a new node under
 * the given parent, and sets the amount on the view it finds there. Changing the language and
 * asking a view to redo its text converts the digits again. The failure tests check that nothing
 * stays under the parent when no view can be made.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/rewards/RewardView.hpp"
#include "foundation/rewards/RewardWidgets.hpp"
#include "tests/foundation/uikit/LocalizedScreen.hpp"

using namespace Foundation::Rewards;
using Platform::Scene::Node;
using Tavrosk::MultiBuild::LanguageType;

namespace {

struct Rewards : LocalizedScreen {};

TEST_F(Rewards, TheFactoryMakesTheFirstTemplateOfTheTypeWithTheAmountInTheLanguagesDigits) {
    auto templates = MakeRewardViewTemplates();
    // A second coin template after the shipped one: the first of a type wins.
    templates.push_back({RewardType::Coin, [](Node& root) {
                             // A template is a function that fills an empty root; it has to add
                             // the view itself and set its type.
                             root.AddComponent<RewardView>()._rewardType = RewardType::Coin;
                             // A marker: finding this child under a created view would mean that
                             // the later template had been used.
                             root.CreateChild("Second");
                         }});
    InstallRewards(harness->Project(), templates);
    auto factory = harness->Project().Resolve<RewardView::Factory>();
    EXPECT_EQ(factory, harness->Project().Resolve<RewardView::Factory>()) << "one for the run";

    Node& panel = Root().CreateChild("Panel");
    struct Case {
        RewardType type;
        LanguageType language;
        const char* amount;
        const char* shown;
    };
    for (const auto& c : {Case{RewardType::Coin, LanguageType::En, "90", "90"},
                          Case{RewardType::Trophy, LanguageType::Fa, "12", "۱۲"},
                          Case{RewardType::Xp, LanguageType::Fa, "+5", "+۵"}}) {
        // The language is set before Create because the digits are chosen when the amount is set.
        // Just the digits change, so "+5" keeps its plus sign.
        Speak(c.language);
        RewardView& view = factory->Create(c.type, c.amount, panel);
        EXPECT_EQ(view._rewardType, c.type);
        EXPECT_EQ(view.GetNode().Parent(), &panel);
        EXPECT_EQ(view.GetNode().Find("Second"), nullptr);
        EXPECT_EQ(view._rewardAmountText->GetText(), c.shown);
    }
    Speak(LanguageType::En);
    // The views hang under the panel in the order they were made, so index 1 is the trophy,
    // created in Persian. Its text has to go from ۱۲ back to 12, so converting cannot lose the
    // amount.
    auto& trophy = *panel.GetComponentsInChildren<RewardView>()[1];
    trophy.ModifyRewardTextByLanguage();
    EXPECT_EQ(trophy._rewardAmountText->GetText(), "12") << "digits follow a language switch";
}

// The animated view counts in its second text; the amount set through the view goes there too.
TEST_F(Rewards, TheAnimatedViewShowsTheAmountInItsSecondText) {
    Node& node = Root().CreateChild("Animated");
    auto& first = node.CreateChild("First").AddComponent<Platform::UI::Text>();
    auto& second = node.CreateChild("Second").AddComponent<Platform::UI::Text>();
    auto& animated = node.AddComponent<AnimatedRewardView>();
    animated._rewardAmountText = Platform::Scene::ComponentRef(first);
    animated._rewardAmountText2 = Platform::Scene::ComponentRef(second);
    // A known text, so that a write to the wrong label shows up.
    first.SetText("first");
    // Calls go through the base type, as the factory's callers make them. A call that kept to the
    // base behaviour would overwrite the first text instead of the second.
    RewardView& view = animated;
    Speak(LanguageType::Fa);
    view.SetAmount("12");
    EXPECT_EQ(second.GetText(), "۱۲");
    EXPECT_EQ(first.GetText(), "first");
    Speak(LanguageType::En);
    view.ModifyRewardTextByLanguage();
    EXPECT_EQ(second.GetText(), "12");
    EXPECT_EQ(first.GetText(), "first");
}

TEST_F(Rewards, AMissingTypeIsAnInvalidOperation) {
    RewardView::Factory factory({MakeRewardViewTemplates().front()});
    Node& panel = Root().CreateChild("Panel");
    // The lookup fails before a node is made, so the panel is empty at once, without stepping a
    // frame.
    EXPECT_THROW(factory.Create(RewardType::Trophy, "1", panel), std::logic_error);
    EXPECT_TRUE(panel.Children().empty()) << "nothing made";
    // This template matches the type but adds no view, which can be noticed only after it has run
    // on a node.
    RewardView::Factory broken({{RewardType::Xp, [](Node&) {}}});
    EXPECT_THROW(broken.Create(RewardType::Xp, "1", panel), std::logic_error)
        << "a template without a reward view";
    // A frame is stepped before looking, so the half-made node has gone from the panel by the time
    // its children are checked.
    harness->StepFrames(1);
    EXPECT_TRUE(panel.Children().empty());
}

} // namespace
