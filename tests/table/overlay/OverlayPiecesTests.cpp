// The centre overlay's pieces at the real table: a token shows one indicator at a time and a
// faded token stays dimly visible; a turn banner started over a running one starts clean; a
// challenge's lost card and winner show above the tokens by who lost, and leave on the sides;
// the claim opens before its arrow or with it; the overlay's one-axis tweens keep the other axis.

#include <gtest/gtest.h>

#include "rules/gameactions/ActionEffects.hpp"
#include "table/overlay/OverlayTweens.hpp"
#include "tests/table/overlay/OverlayTable.hpp"

namespace {

using namespace OverlayTesting;
using Effects = std::vector<ActionEffects::ActionEffectPtr>;

// A token's name is one line under its avatar: a long one shrinks and then ends in an
// ellipsis, within its box, instead of wrapping over the avatar; a short one stays whole.
TEST_F(ScriptedTurns, ATokensLongNameEndsInAnEllipsisOnItsOneLine) {
    LoadScripted();
    auto& node = Platform::Scene::Instantiate(MakePlayerTokenTemplate(), table->Root(), "Token");
    auto& token = *node.GetComponent<PlayerTokenView>();
    auto& text = *token._usernameText.Get();
    const std::string persian = "\u0634\u0647\u0631\u06cc\u0627\u0631 \u0645\u062d\u0645\u062f"
                                "\u062d\u0633\u06cc\u0646\u200c\u0632\u0627\u062f\u0647 \u06a9"
                                "\u0631\u0645\u0627";
    for (const std::string& name : {persian, std::string("Maximilian Wolfeschlegels"),
                                    std::string("Mina")}) {
        SCOPED_TRACE(name);
        token.SetUsernameText(name);
        EXPECT_EQ(token.Username(), name);
        EXPECT_EQ(text.Layout().lines.size(), 1u);
        EXPECT_LE(text.Layout().contentWidth, text.GetNode().Transform().Size().x + 0.5f);
        EXPECT_EQ(text.ShownText() != name, name != "Mina") << text.ShownText();
    }
}

TEST_F(ScriptedTurns, ATokenShowsOneIndicatorAtATimeAndFadesToAThird) {
    LoadScripted();
    auto& node = Platform::Scene::Instantiate(MakePlayerTokenTemplate(), table->Root(), "Token");
    auto& token = *node.GetComponent<PlayerTokenView>();
    struct Step {
        const char* what;
        std::function<void()> change;
        bool turn, target;
    };
    const Step steps[] = {
        {"target on", [&] { token.SetActiveTargetIndicator(true); }, false, true},
        {"turn off leaves the target", [&] { token.SetActiveTurnIndicator(false); }, false, true},
        {"turn on hides the target", [&] { token.SetActiveTurnIndicator(true); }, true, false},
        {"target off leaves the turn", [&] { token.SetActiveTargetIndicator(false); }, true, false},
        {"target on hides the turn", [&] { token.SetActiveTargetIndicator(true); }, false, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(token.TurnIndicatorShown(), step.turn);
        EXPECT_EQ(token.TargetIndicatorShown(), step.target);
    }
    token.FadeOut(0.2f);
    harness->StepSeconds(0.3);
    EXPECT_FLOAT_EQ(node.GetComponent<Platform::UI::CanvasGroup>()->Alpha(), 0.3f)
        << "dimmed, not gone";
    token.FadeIn(0.2f);
    harness->StepSeconds(0.3);
    EXPECT_FLOAT_EQ(node.GetComponent<Platform::UI::CanvasGroup>()->Alpha(), 1);
}

TEST_F(ScriptedTurns, ABannerStartedOverARunningOneStartsClean) {
    LoadScripted();
    auto turn = View().AnnounceTurnChanged(1, 1, nullptr);
    Finish(turn);
    auto& banner = *Overlay().Banner();
    auto& token = Overlay().MainState()->GetPlayerTokenView().GetNode();
    auto& text = banner.narratorText->GetNode();
    auto first =
        banner.ShowTurnAnnouncement(token, true, "NarratorTurnHolder", {LocalizeArg("Sara", false)});
    // Past the point where the first banner's frame faded and its text began to.
    harness->StepSeconds(1.65);
    ASSERT_TRUE(text.ActiveSelf());
    ASSERT_LT(banner.frameCanvasGroup->Alpha(), 0.1f);
    ASSERT_LT(banner.textCanvasGroup->Alpha(), 1);
    auto second = banner.ShowTurnAnnouncement(token, false, "NarratorTurnHolder",
                                              {LocalizeArg("Reza", false)});
    first->Kill();
    harness->StepFrames(1);
    EXPECT_FALSE(text.ActiveSelf()) << "the text waits for its pop again";
    EXPECT_FALSE(token.ActiveSelf()) << "the token waits for its pop again";
    EXPECT_FLOAT_EQ(banner.frameCanvasGroup->Alpha(), 1);
    EXPECT_FLOAT_EQ(banner.textCanvasGroup->Alpha(), 1);
    EXPECT_NE(text.GetComponent<Platform::UI::Text>()->GetText().find("Reza"), std::string::npos);
    EXPECT_TRUE(banner.orange->ActiveSelf());
    EXPECT_FALSE(banner.blue->ActiveSelf());
    harness->StepSeconds(2);
    EXPECT_FALSE(second->IsActive()) << "it plays to its end";
    EXPECT_TRUE(token.ActiveSelf());
}

// Player 2 taxes, Player 3 challenges: a caught bluff burns Player 2's card, a failed
// challenge Player 3's.
TEST_F(ScriptedTurns, TheLostCardAndTheWinnerShowAboveTheTokensByWhoLost) {
    for (bool bluff : {true, false}) {
        SCOPED_TRACE(bluff ? "caught bluff" : "failed challenge");
        LoadScripted();
        const float s = 1.5f;
        TaxChallenged(s);
        auto& state = *Overlay().ChallengeState();
        const float left = state.ChallengerToken().GetNode().Transform().Position().x;
        const float right = state.ChallengedToken().GetNode().Transform().Position().x;
        ASSERT_LT(left, right) << "the challenger on the left";
        auto result = TaxChallengeResult(bluff, s);
        // Where the card and the text first show, and where they are at the end.
        std::optional<float> cardAt, textAt;
        float cardEnd = 0, textEnd = 0;
        for (int i = 0; i < 4 * 60 && !result.IsCompleted(); ++i) {
            harness->StepFrames(1);
            auto* card = state.BurnedCard();
            if (card && card->GetNode().ActiveInHierarchy()) {
                if (!cardAt) cardAt = card->GetNode().Transform().Position().x;
                cardEnd = card->GetNode().Transform().Position().x;
            }
            if (state._winnerTextParent->ActiveInHierarchy()) {
                if (!textAt) textAt = state._winnerTextParent->Transform().Position().x;
                textEnd = state._winnerTextParent->Transform().Position().x;
            }
        }
        ASSERT_TRUE(result.IsCompleted());
        ASSERT_TRUE(cardAt && textAt);
        const float quarter = (right - left) / 4;
        EXPECT_NEAR(*cardAt, bluff ? right : left, quarter) << "above the loser";
        EXPECT_NEAR(*textAt, bluff ? left : right, quarter) << "above the winner";
        // Cleared away outwards: the card on its side, the text on the other.
        if (bluff) {
            EXPECT_GT(cardEnd, *cardAt);
            EXPECT_LT(textEnd, *textAt);
        } else {
            EXPECT_LT(cardEnd, *cardAt);
            EXPECT_GT(textEnd, *textAt);
        }
    }
}

// Every claim's success tick, once the claim has opened and the tick slammed down, lies on
// the claim card whole.
TEST_F(ScriptedTurns, EachClaimsTickLiesInsideItsCard) {
    LoadScripted();
    for (const auto& claim : MakeActionClaimTemplates()) {
        SCOPED_TRACE(GameLogic::GameActions::ToString(claim.actionType));
        Platform::Scene::Node& node =
            Platform::Scene::Instantiate(claim.build, table->Root(), "Claim");
        auto* view = node.GetComponent<ActionClaimView>();
        ASSERT_TRUE(view);
        auto opened = view->AnimateShowing(0.1f);
        auto tick = view->AnimateShowingTick(0.1f);
        harness->StepSeconds(0.3);
        const auto card = node.Find("Content")->Find("Panel")->Transform().WorldRect();
        const auto mark = node.Find("Tick")->Transform().WorldRect();
        EXPECT_TRUE(node.Find("Tick")->ActiveInHierarchy());
        EXPECT_GE(mark.x, card.x);
        EXPECT_LE(mark.xMax(), card.xMax());
        EXPECT_GE(mark.y, card.y);
        EXPECT_LE(mark.yMax(), card.yMax());
        node.Destroy();
    }
}

// The claim opens in 1 s; a new claim's arrow follows 0.2 s later, a challenged claim's comes
// with it. Each showing replaces the one before.
TEST_F(ScriptedTurns, TheClaimOpensBeforeOrWithItsArrow) {
    LoadScripted();
    Finish(View().AnnounceTurnChanged(1, 1, nullptr));
    Finish(View().AnnounceMainAction(
        std::make_shared<MainActionResult>(std::make_shared<MainActions::Steal>(1, 0, false),
                                           Effects{}),
        1, nullptr));
    auto& state = *Overlay().MainState();
    struct Case {
        const char* what;
        std::function<SequencePtr()> show;
        double seconds;
    };
    const Case cases[] = {
        {"a new targeted claim: the arrow's 0.225 s after",
         [&] { return state.AnimateShowingCenterPartsAfterCreatingTargetableAction(); }, 1.425},
        {"a new untargeted claim: the head's 0.125 s after",
         [&] { return state.AnimateShowingCenterPartsAfterCreatingUntargetableAction(540); },
         1.325},
        {"a challenged targeted claim: the arrow's 0.45 s within",
         [&] { return state.PlayShowCenterPartsSequenceAfterChallengeTargetableAction(); }, 1},
        {"a challenged untargeted claim: the arrow within",
         [&] { return state.PlayShowCenterPartsSequenceAfterChallengeUntargetableAction(540); },
         1},
    };
    SequencePtr before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto shown = c.show();
        EXPECT_NEAR(shown->Duration(), c.seconds, 1e-6);
        if (before) {
            EXPECT_FALSE(before->IsActive()) << "the showing before is killed";
        }
        before = shown;
    }
}

TEST_F(ScriptedTurns, AOneAxisTweenKeepsTheOtherAxis) {
    LoadScripted();
    using Platform::Render::Vector2;
    using Platform::Scene::Node;
    struct Case {
        const char* what;
        std::function<Platform::Tween::TweenPtr(Node&)> tween;
        std::function<Vector2(Node&)> read;
        Vector2 expected;
    };
    // Each starts at (10, 20) and goes to 70 on its axis.
    const Case cases[] = {
        {"world X", [](Node& n) { return OverlayTweens::MoveX(n, 70, 0.5f); },
         [](Node& n) { return n.Transform().Position(); }, {70, 20}},
        {"local X", [](Node& n) { return OverlayTweens::LocalMoveX(n, 70, 0.5f); },
         [](Node& n) { return n.Transform().LocalPosition(); }, {70, 20}},
        {"size X", [](Node& n) { return OverlayTweens::SizeDeltaX(n, 70, 0.5f); },
         [](Node& n) { return n.Transform().SizeDelta(); }, {70, 20}},
        {"size Y", [](Node& n) { return OverlayTweens::SizeDeltaY(n, 70, 0.5f); },
         [](Node& n) { return n.Transform().SizeDelta(); }, {10, 70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Node& node = table->Root().CreateChild("Moved");
        node.Transform().SetPosition({10, 20});
        node.Transform().SetLocalPosition({10, 20});
        node.Transform().SetSizeDelta({10, 20});
        auto tween = c.tween(node);
        harness->StepSeconds(0.6);
        EXPECT_NEAR(c.read(node).x, c.expected.x, 1e-3);
        EXPECT_NEAR(c.read(node).y, c.expected.y, 1e-3);
        node.Destroy();
    }
}

} // namespace
