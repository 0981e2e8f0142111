// The room every other seat has on the portrait table, at every seat count and in both
// languages: targeted, and grown for its turn, its frame and the rings round its avatar stay
// on the screen; at rest they keep off the centre's claim cards.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/table/overlay/OverlayTable.hpp"

namespace {

using namespace OverlayTesting;
using Platform::Render::Rect;
using Platform::Scene::Node;
using Tavrosk::MultiBuild::LanguageType;
using Effects = std::vector<ActionEffects::ActionEffectPtr>;

Rect Union(const Rect& a, const Rect& b) {
    return Rect::FromMinMax({std::min(a.xMin(), b.xMin()), std::min(a.yMin(), b.yMin())},
                            {std::max(a.xMax(), b.xMax()), std::max(a.yMax(), b.yMax())});
}

bool Meet(const Rect& a, const Rect& b) {
    const Rect both = a.Intersect(b);
    return both.width > 0.5f && both.height > 0.5f;
}

bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float slack = 0.5f;
    return inner.xMin() >= outer.xMin() - slack && inner.yMin() >= outer.yMin() - slack &&
           inner.xMax() <= outer.xMax() + slack && inner.yMax() <= outer.yMax() + slack;
}

// What a seat draws beyond its speech box: its frame, the avatar's plate and whichever of the
// rings round the avatar show.
Rect Drawn(PlayerView& seat) {
    Node& node = seat.GetNode();
    Rect drawn = node.Find("Frame")->Transform().WorldRect();
    drawn = Union(drawn, node.Find("Profile/AvatarPlate")->Transform().WorldRect());
    for (Node* ring : {seat._turnTimer.Get(), seat._turnIndicator.Get(),
                       seat._targetIndicator.Get()})
        if (ring && ring->ActiveInHierarchy()) drawn = Union(drawn, ring->Transform().WorldRect());
    return drawn;
}

std::string Trace(LanguageType language, int32_t seats) {
    return std::to_string(seats) + (language == LanguageType::Fa ? " seats, fa" : " seats, en");
}

struct SeatRoom : ScriptedTurns {
    std::vector<PlayerView*> Others() {
        std::vector<PlayerView*> others;
        for (const auto& [index, view] : Presenter().PlayerViews())
            if (index != options.localIndex) others.push_back(&dynamic_cast<PlayerView&>(*view));
        return others;
    }
    Rect Screen() { return table->Root().Transform().WorldRect(); }
};

TEST_F(SeatRoom, AGrowingSeatStaysWholeOnTheScreen) {
    for (auto language : {LanguageType::En, LanguageType::Fa})
        for (int32_t seats = 2; seats <= 6; ++seats) {
            SCOPED_TRACE(Trace(language, seats));
            LoadScripted(Scenes::GameRoom::RoomMode::Classic, language, seats);
            const auto others = Others();
            ASSERT_EQ(others.size(), static_cast<size_t>(seats - 1));
            for (PlayerView* seat : others) {
                const int32_t index = seat->ZelkPlayer()->GetIndex();
                // At rest, a bomb's target; then its turn, with its ring counting down.
                seat->SetTargetIndicatorActive(true);
                EXPECT_TRUE(Inside(Drawn(*seat), Screen())) << "seat " << index << " targeted";
                seat->SetTargetIndicatorActive(false);
                seat->SetActiveTurnIndicator(true);
                seat->SetTurnTimerActive(true);
                harness->StepSeconds(1);
                EXPECT_NEAR(seat->GetNode().Transform().LocalScale().x, seat->_maximizeScale.x,
                            1e-3f);
                const Rect grown = Drawn(*seat);
                EXPECT_TRUE(Inside(grown, Screen())) << "seat " << index << " grown";
                seat->SetTurnTimerActive(false);
                seat->SetActiveTurnIndicator(false);
                harness->StepSeconds(1);
                EXPECT_FLOAT_EQ(seat->GetNode().Transform().LocalScale().x, 1);
            }
        }
}

// A claim stands on the centre while its seats wear their rings at rest: the actor its turn's,
// the target the target's.
TEST_F(SeatRoom, TheClaimCardsKeepOffEverySeat) {
    for (auto language : {LanguageType::En, LanguageType::Fa})
        for (int32_t seats = 2; seats <= 6; ++seats) {
            SCOPED_TRACE(Trace(language, seats));
            LoadScripted(Scenes::GameRoom::RoomMode::Classic, language, seats);
            const int32_t actor = seats - 1;
            Finish(View().AnnounceTurnChanged(actor, 1, nullptr));
            auto steal = std::make_shared<MainActions::Steal>(actor, 1, false);
            Finish(View().AnnounceMainAction(std::make_shared<MainActionResult>(steal, Effects{}),
                                             1, nullptr));
            harness->Ui().LayoutNow();
            auto* view = Overlay().MainState()->ClaimView();
            ASSERT_TRUE(view);
            Node* claim = view->GetNode().Find("Content");
            ASSERT_TRUE(claim && claim->ActiveInHierarchy());
            for (PlayerView* seat : Others())
                EXPECT_FALSE(Meet(claim->Transform().WorldRect(), Drawn(*seat)))
                    << "the main action's claim over seat " << seat->ZelkPlayer()->GetIndex();

            Finish(View().AnnounceMainActionChallenged(std::make_shared<Challenge>(0, true), 1,
                                                       nullptr));
            harness->Ui().LayoutNow();
            auto* state = Overlay().ChallengeState();
            ASSERT_TRUE(state);
            Node* challenged = state->_challengingClaimView->_claimContent.Get();
            ASSERT_TRUE(challenged && challenged->ActiveInHierarchy());
            for (PlayerView* seat : Others())
                EXPECT_FALSE(Meet(challenged->Transform().WorldRect(), Drawn(*seat)))
                    << "the challenged claim over seat " << seat->ZelkPlayer()->GetIndex();
        }
}

} // namespace
