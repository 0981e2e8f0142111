// What the centre's parts leave in view at the real table: the challenge panel keeps clear of
// every seat's name and speech box, a blocked claim keeps its name and its blocker inside its
// card and off the target, and the bomb's chain shows no part cut at its edge once it scrolls.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/ui/CanvasGroup.hpp"
#include "rules/gameactions/ActionEffects.hpp"
#include "table/overlay/ChallengingWtfState.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/Text.hpp"
#include "table/seats/SpeechBoxes.hpp"
#include "tests/table/overlay/OverlayTable.hpp"

namespace {

using namespace OverlayTesting;
using Platform::Render::Rect;
using Platform::Scene::Node;
using Effects = std::vector<ActionEffects::ActionEffectPtr>;

bool Meet(const Rect& a, const Rect& b) {
    const Rect both = a.Intersect(b);
    return both.width > 0.5f && both.height > 0.5f;
}

Rect RectOf(const Node& node) { return node.Transform().WorldRect(); }

// Where a text's letters stand: its line's width, its font's height, in the middle of its box
// (the box itself is taller than the letters, for Persian marks).
Rect Ink(const Node& node) {
    const Rect box = RectOf(node);
    auto* text = node.GetComponent<Platform::UI::Text>();
    if (!text) return box;
    const float w = std::min(box.width, text->PreferredWidth());
    const float h = std::min(box.height, text->FontSize());
    return {box.x + (box.width - w) / 2, box.y + (box.height - h) / 2, w, h};
}

struct Seats {
    Tavrosk::MultiBuild::LanguageType language;
    int32_t seats;
};

struct ChallengePanel : ScriptedTurns, ::testing::WithParamInterface<Seats> {};

// The local player's claim challenged while every seat speaks its longest: the challenger's
// challenge in the local box (five lines in Persian), a three-line line in each remote box.
TEST_P(ChallengePanel, LeavesEverySeatsNameAndSpeechBoxUncovered) {
    const auto [language, seats] = GetParam();
    LoadScripted(Scenes::GameRoom::RoomMode::Classic, language, seats);
    Finish(View().AnnounceTurnChanged(0, 1, nullptr));
    auto tax = std::make_shared<MainActions::Tax>(0, false);
    Finish(
        View().AnnounceMainAction(std::make_shared<MainActionResult>(tax, Effects{}), 1, nullptr));
    auto challenged =
        View().AnnounceMainActionChallenged(std::make_shared<Challenge>(1, true), 1, nullptr);
    harness->StepSeconds(3.2); // the panel is up, the claim challenged on it
    Node* panel = Overlay().MainState()->GetNode().Find("BigBackground/Background");
    ASSERT_TRUE(panel && panel->ActiveInHierarchy());

    const char* kPersian =
        "کارتی را که با آن مالیات می‌گیری نشان بده!<br>"
        "تو دوک نداری";
    const char* kEnglish = "Show me that card!<br>you don't have Ambassador";
    using Scenes::Environment::PlayerBox;
    std::vector<PlayerBox*> boxes;
    for (const char* side : {"LocalPlayer", "OtherPlayers"}) {
        Node* seatsNode = harness->Find(side);
        ASSERT_TRUE(seatsNode) << side;
        for (auto* box : seatsNode->GetComponentsInChildren<PlayerBox>(true))
            boxes.push_back(box);
    }
    ASSERT_EQ(boxes.size(), static_cast<size_t>(seats));
    for (auto* box : boxes) {
        const bool local = box->GetNode().Path().find("LocalPlayer") != std::string::npos;
        if (local)
            box->Show(Scenes::Environment::ChallengePlayerBoxData(
                          "Dara",
                          language == Tavrosk::MultiBuild::LanguageType::Fa ? kPersian : kEnglish),
                      0);
        else
            box->Show(Scenes::Environment::PlayerBoxData("Let me see what else is there."), 0);
    }
    harness->StepSeconds(0.5);
    harness->Ui().LayoutNow();

    const Rect back = RectOf(*panel);
    for (auto* box : boxes)
        EXPECT_FALSE(Meet(back, RectOf(box->GetNode()))) << box->GetNode().Path();
    Node* others = harness->Find("OtherPlayers");
    ASSERT_TRUE(others);
    for (int32_t seat = 1; seat < seats; ++seat) {
        Node* view = others->Find("Seat" + std::to_string(seat));
        ASSERT_TRUE(view) << seat;
        Node* name = view->Find("Profile/Name");
        ASSERT_TRUE(name) << seat;
        EXPECT_FALSE(Meet(back, Ink(*name))) << "seat " << seat << "'s name under the panel";
        // The seat's own box stops under its name.
        Node* box = view->Find("PlayerBox");
        EXPECT_FALSE(Meet(RectOf(*box), Ink(*name))) << "seat " << seat << "'s name under its box";
    }
    Finish(challenged);
}

INSTANTIATE_TEST_SUITE_P(Seats, ChallengePanel,
                         ::testing::Values(Seats{Tavrosk::MultiBuild::LanguageType::Fa, 2},
                                           Seats{Tavrosk::MultiBuild::LanguageType::En, 4},
                                           Seats{Tavrosk::MultiBuild::LanguageType::Fa, 6}));

// A challenge's result: the winner's word, in either language and on either side, stands on the
// centre's panel clear of the challenged claim's card and of the card that burned, all the while
// they show together.
struct ChallengeResultWords
    : ScriptedTurns,
      ::testing::WithParamInterface<std::tuple<Tavrosk::MultiBuild::LanguageType, bool>> {};

TEST_P(ChallengeResultWords, TheWinnersWordKeepsOffTheClaimAndTheBurnedCard) {
    const auto [language, bluff] = GetParam();
    LoadScripted(Scenes::GameRoom::RoomMode::Classic, language, 4);
    TaxChallenged(1.5f);
    auto& state = *Overlay().ChallengeState();
    auto result = TaxChallengeResult(bluff, 1.5f);
    Node& word = *state._winnerTextParent;
    Node* claim = state._challengingClaimView->_claimContent.Get();
    Node* panel = Overlay().MainState()->GetNode().Find("BigBackground/Background");
    ASSERT_TRUE(claim && panel);
    int together = 0;
    std::optional<float> shownAt; // where the word shows, before it leaves with the winner
    for (int i = 0; i < 4 * 60 && !result.IsCompleted(); ++i) {
        harness->StepFrames(1);
        if (!word.ActiveInHierarchy()) continue;
        harness->Ui().LayoutNow();
        const Rect ink = Ink(word);
        if (claim->ActiveInHierarchy()) {
            ++together;
            const float x = word.Transform().Position().x;
            if (!shownAt) shownAt = x;
            const Rect back = RectOf(*panel);
            if (x == *shownAt) {
                EXPECT_TRUE(ink.x >= back.x && ink.x + ink.width <= back.x + back.width)
                    << "frame " << i << ": off the panel";
            }
            EXPECT_FALSE(Meet(ink, RectOf(*claim))) << "frame " << i << ": on the claim";
        }
        if (auto* card = state.BurnedCard(); card && card->GetNode().ActiveInHierarchy()) {
            EXPECT_FALSE(Meet(ink, RectOf(card->GetNode()))) << "frame " << i << ": on the card";
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(together, 0) << "the word never showed beside the claim";
    Finish(result);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, ChallengeResultWords,
    ::testing::Combine(::testing::Values(Tavrosk::MultiBuild::LanguageType::Fa,
                                         Tavrosk::MultiBuild::LanguageType::En),
                       ::testing::Bool()));

// A steal from the next seat blocked by it: the mark strikes the emblem only, the blocker's name
// stands in the amount's row inside the card, and the card keeps off the target's token.
TEST_F(ScriptedTurns, ABlockedClaimKeepsItsNameAndItsBlockerInsideTheCard) {
    LoadScripted();
    Finish(View().AnnounceTurnChanged(0, 1, nullptr));
    auto steal = std::make_shared<MainActions::Steal>(0, 1, false);
    Finish(View().AnnounceMainAction(std::make_shared<MainActionResult>(steal, Effects{}), 1,
                                     nullptr));
    auto block = std::make_shared<CounterActions::BlockStealingCaptain>(1, false);
    Finish(View().AnnounceCounterAction(block, 1, nullptr));
    auto result = std::make_shared<TurnResult>(
        steal, nullptr, nullptr, block, std::make_shared<Challenge>(-1, false), nullptr, Effects{});
    Finish(View().AnnounceTurnResult(result, 1, nullptr));
    harness->Ui().LayoutNow();

    auto* claim = Overlay().MainState()->ClaimView();
    ASSERT_TRUE(claim);
    Node& root = claim->GetNode();
    Node* card = root.Find("Content");
    Node* name = root.Find("Content/ActionName");
    Node* mark = root.Find("Block");
    Node* blocker = root.Find("Block/BlockerName");
    ASSERT_TRUE(card && name && mark && blocker);
    ASSERT_TRUE(blocker->ActiveInHierarchy());
    const Rect inside = RectOf(*card);
    const Rect who = Ink(*blocker);
    EXPECT_GE(who.x, inside.x);
    EXPECT_LE(who.xMax(), inside.xMax());
    EXPECT_GE(who.y, inside.y) << "the blocker's name inside the card, not across its edge";
    EXPECT_LE(who.yMax(), inside.yMax());
    EXPECT_FALSE(Meet(RectOf(*mark), Ink(*name))) << "the mark over the action's name";
    Node* amount = root.Find("Content/Number");
    ASSERT_TRUE(amount);
    EXPECT_FALSE(amount->ActiveInHierarchy()) << "the amount under the blocker's name";
    Node* target = Overlay().MainState()->GetNode().Find("TargetPlayerToken");
    ASSERT_TRUE(target);
    for (const char* part : {"Username", "TargetIndicator", "Avatar"})
        EXPECT_FALSE(Meet(inside, Ink(*target->Find(part)))) << part << " under the claim";
}

// Passed on once, the chain scrolls by one link: the claim and the first arrow it pushed
// across the area's left edge are hidden whole; none of what stands beside the tokens shows
// across that edge.
TEST_F(ScriptedTurns, AScrolledChainShowsNoPartCutAtItsEdge) {
    Anarchized(1, 2);
    auto* state = Overlay().MainState();
    Node* chain = state->GetNode().Find("ChainView");
    ASSERT_TRUE(chain);
    Node* content = chain->Find("Content");
    // What shows across the area's left edge (a part wholly past it is masked away).
    auto cut = [&] {
        const float edge = RectOf(*chain).x;
        std::string across;
        for (auto* graphic : content->GetComponentsInChildren<Platform::UI::Graphic>(false)) {
            const Node& node = graphic->GetNode();
            if (!node.ActiveInHierarchy() || !graphic->Enabled() ||
                Platform::UI::CanvasGroup::EffectiveAlpha(node) <= 0.01f)
                continue;
            // The tokens move by whole links; what stands beside them is the point here.
            bool token = false;
            for (const Node* n = &node; n && !token; n = n->Parent())
                token = n->GetComponent<Scenes::Environment::PlayerTokenView>() != nullptr;
            if (token) continue;
            const Rect r = Ink(node);
            if (r.x < edge - 1 && r.xMax() > edge + 1) across += node.Path() + " ";
        }
        return across;
    };
    ASSERT_TRUE(state->ClaimView());
    EXPECT_EQ(cut(), "") << "before the chain scrolls";

    Finish(View().AnnounceCounterAction(
        std::make_shared<CounterActions::BlockAnarchizing>(2, 3, false), 1, nullptr));
    harness->StepFrames(2);
    EXPECT_EQ(cut(), "") << "after one pass";
    EXPECT_EQ(Platform::UI::CanvasGroup::EffectiveAlpha(state->ClaimView()->GetNode()), 0)
        << "the claim pushed past the edge";
}

} // namespace
