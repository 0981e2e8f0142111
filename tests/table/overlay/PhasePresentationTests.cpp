// The centre overlay at the real table: each phase's presentation lasts its announced seconds
// and shows the right tokens, claims and texts; a second challenge in a turn reuses the
// challenge state; the bomb's chain in a Plus match; the results under the tokens; pooled card
// views survive the overlay's clean; a seeded match runs to its end with the overlay on.

#include <gtest/gtest.h>

#include <functional>

#include "platform/async/Log.hpp"
#include "rules/gameactions/ActionEffects.hpp"
#include "tests/table/overlay/OverlayTable.hpp"

namespace {

using namespace OverlayTesting;
using Effects = std::vector<ActionEffects::ActionEffectPtr>;

// Reads the text through the banner's own narratorText reference, so the tests compare what is on
// screen and not what was passed to the announcer. The referenced node must carry a Text
// component, because the pointer is used without a check.
std::string BannerText(TurnAnnouncer& banner) {
    return banner.narratorText->GetNode().GetComponent<Platform::UI::Text>()->GetText();
}

// Builds a challenge result whose single effect costs the loser a card. The card argument goes
// into the result itself, while the lost card is a Contessa numbered 90 plus the loser's index:
// loser 2 loses card 92, loser 0 card 90, so two losers in one turn never share a card id.
ChallengeResultPtr Result(int32_t loser, bool bluff, CardType card) {
    return std::make_shared<ChallengeResult>(
        0, 0, card, bluff,
        Effects{std::make_shared<ActionEffects::ExpireCardEffect>(
            loser, Card(90 + loser, CardType::Contessa), ExpiringCardReasonType::Challenge)});
}

// Plays one whole turn on one overlay. The phases run in the order a turn has them, and each
// builds on the state the previous one left behind, so they can't be reordered or run singly.
TEST_F(ScriptedTurns, EveryPhaseLastsItsSecondsAndAChallengedBlockReusesTheChallengeState) {
    LoadScripted();
    const float s = 1.2f;
    // Player 2 steals from the local player; Player 3 challenges and loses; the local player
    // blocks with a bluffed Ambassador, Player 2 challenges the block and wins.
    auto steal = std::make_shared<MainActions::Steal>(1, 0, false);
    // Each announcement is wrapped in a function so that its task is created when the loop reaches
    // it, not while the list is being built. The flag marks a phase that must end within a frame
    // although it is handed the full duration.
    struct Phase {
        const char* name;
        std::function<Task<>()> announce;
        bool empty;
    };
    std::vector<Phase> phases = {
        {"turn", [&] { return View().AnnounceTurnChanged(1, s, nullptr); }, false},
        {"steal",
         [&] {
             return View().AnnounceMainAction(std::make_shared<MainActionResult>(steal, Effects{}),
                                              s, nullptr);
         },
         false},
        {"challenge",
         [&] {
             return View().AnnounceMainActionChallenged(std::make_shared<Challenge>(2, true), s,
                                                        nullptr);
         },
         false},
        {"challenge result",
         [&] {
             return View().AnnounceMainActionChallengeResult(Result(2, false, CardType::Captain), s,
                                                             nullptr);
         },
         false},
        {"block",
         [&] {
             // Blocking a steal passes no bomb and has nothing of its own to present here, so this
             // phase is expected to return at once, even with 1.2 seconds announced.
             return View().AnnounceCounterAction(
                 std::make_shared<CounterActions::BlockStealingAmbassador>(0, true), s, nullptr);
         },
         true},
        {"block challenged",
         [&] {
             return View().AnnounceCounterActionChallenged(std::make_shared<Challenge>(1, true), s,
                                                           nullptr);
         },
         false},
        {"block challenge result",
         [&] {
             return View().AnnounceCounterActionChallengeResult(
                 Result(0, true, CardType::Ambassador), s, nullptr);
         },
         false},
    };
    // Remembers the state made for the first challenge, so that the challenge of the block can be
    // checked by address: it must be the same object with new tokens, not a second one built
    // alike.
    ChallengingWtfState* firstChallengeState = nullptr;
    for (auto& phase : phases) {
        SCOPED_TRACE(phase.name);
        auto task = phase.announce();
        const double took = Finish(task);
        // One frame is the tolerance on both kinds of phase. The extra 1e-9 absorbs floating-point
        // error, so a phase that is off by exactly one frame still passes.
        if (phase.empty)
            EXPECT_LE(took, kFrame + 1e-9);
        else
            EXPECT_NEAR(took, s, kFrame + 1e-9);
        const std::string name = phase.name;
        // The phase names double as keys here, so a renamed phase must be renamed in its branch
        // too, or its checks no longer run. The plain block has no branch: its duration is all
        // that is checked.
        if (name == "turn") {
            ASSERT_TRUE(Overlay().MainState());
            // Player indices count from zero and the default names from one, so index 1 is shown
            // as "Player 2". The same shift applies to the names expected in the other tests.
            EXPECT_EQ(Overlay().MainState()->GetPlayerTokenView().Username(), "Player 2");
            ASSERT_TRUE(Overlay().Banner());
            EXPECT_EQ(BannerText(*Overlay().Banner()), "Player 2's turn");
            EXPECT_TRUE(Overlay().Banner()->orange->ActiveSelf()) << "another player's turn";
        } else if (name == "steal") {
            auto* state = Overlay().MainState();
            ASSERT_TRUE(state->ClaimView());
            EXPECT_EQ(state->ClaimView()->_actionType, MainActionType::Steal);
            EXPECT_EQ(state->TargetPlayerTokenView()->Username(), "Player 1");
            // A targeted action puts the actor at the left container and the target at the right
            // one. Positions are compared in world space with half a unit of slack, since the
            // tokens have moved there.
            EXPECT_NEAR(state->GetPlayerTokenView().GetNode().Transform().Position().x,
                        View()._leftContainer->Transform().Position().x, 0.5f);
            EXPECT_NEAR(state->TargetPlayerTokenView()->GetNode().Transform().Position().x,
                        View()._rightContainer->Transform().Position().x, 0.5f);
            Shot("overlay-steal-en.png");
        } else if (name == "challenge") {
            auto* challenge = Overlay().ChallengeState();
            ASSERT_TRUE(challenge);
            firstChallengeState = challenge;
            EXPECT_TRUE(challenge->GetNode().ActiveSelf());
            EXPECT_EQ(challenge->ChallengerToken().Username(), "Player 3");
            EXPECT_EQ(challenge->ChallengedToken().Username(), "Player 2");
            Shot("overlay-challenge-en.png");
        } else if (name == "challenge result") {
            // Player 3 challenged a true claim and lost, so the burned card belongs to the
            // challenger and Bluffed stays false. The winner's text must already be inactive when
            // the task ends, or it would still be there for the block's challenge.
            auto* challenge = Overlay().ChallengeState();
            ASSERT_TRUE(challenge->BurnedCard());
            EXPECT_FALSE(challenge->Bluffed());
            EXPECT_FALSE(challenge->_winnerTextParent->ActiveSelf()) << "cleared away";
        } else if (name == "block challenged") {
            EXPECT_EQ(Overlay().ChallengeState(), firstChallengeState);
            // The roles have turned round: Player 2, challenged a moment ago, is now the
            // challenger on the left, and the blocking local player is the challenged one. Stale
            // names from the first challenge would show up here.
            auto* challenge = Overlay().ChallengeState();
            EXPECT_EQ(challenge->ChallengerToken().Username(), "Player 2");
            EXPECT_EQ(challenge->ChallengedToken().Username(), "Player 1");
            EXPECT_NEAR(challenge->ChallengerToken().GetNode().Transform().Position().x,
                        View()._leftContainer->Transform().Position().x, 0.5f);
        } else if (name == "block challenge result") {
            EXPECT_TRUE(Overlay().ChallengeState()->Bluffed());
        }
    }
    // The block was a bluff: the steal stands.
    auto result = std::make_shared<TurnResult>(
        steal, std::make_shared<Challenge>(2, true), Result(2, false, CardType::Captain),
        std::make_shared<CounterActions::BlockStealingAmbassador>(0, true),
        std::make_shared<Challenge>(1, true), Result(0, true, CardType::Ambassador),
        Effects{std::make_shared<ActionEffects::StealCoinEffect>(1, 0, 2)});
    // The final result is presented on the main action's state, after both challenges have used
    // the challenge state. Its effect moves 2 coins from index 0 to index 1, hence "+2" under the
    // actor's token and "-2" under the target's.
    auto outcome = View().AnnounceTurnResult(result, s, nullptr);
    EXPECT_NEAR(Finish(outcome), s, kFrame + 1e-9);
    auto* state = Overlay().MainState();
    EXPECT_NE(TextUnder(state->GetPlayerTokenView().GetNode()).find("+2"), std::string::npos);
    EXPECT_NE(TextUnder(state->TargetPlayerTokenView()->GetNode()).find("-2"), std::string::npos);
    EXPECT_TRUE(state->ClaimView()->_tickImage->GetNode().ActiveSelf()) << "the claim's tick";
    Shot("overlay-steal-result-en.png");
}

TEST_F(ScriptedTurns, EmptyPhasesEndAtOnce) {
    LoadScripted();
    // A turn and a main action come first, so that the empty phases below are announced in the
    // middle of a turn, with a main state already standing.
    auto turn = View().AnnounceTurnChanged(2, 0.5f, nullptr);
    Finish(turn);
    auto tax = View().AnnounceMainAction(
        std::make_shared<MainActionResult>(std::make_shared<MainActions::Tax>(2, false), Effects{}),
        0.5f, nullptr);
    Finish(tax);
    // Each case asks for 3 seconds, far more than a frame, so a presentation that waits despite
    // having nothing to show can't slip through. A challenger of -1 means that nobody challenged.
    const std::vector<std::pair<const char*, std::function<Task<>()>>> empty = {
        {"nobody challenged",
         [&] {
             return View().AnnounceMainActionChallenged(std::make_shared<Challenge>(-1, false), 3,
                                                        nullptr);
         }},
        {"a result without effects",
         [&] {
             return View().AnnounceMainActionChallengeResult(
                 std::make_shared<ChallengeResult>(2, 1, CardType::Duke, false, Effects{}), 3,
                 nullptr);
         }},
        {"a counteraction that passes no bomb",
         [&] {
             return View().AnnounceCounterAction(
                 std::make_shared<CounterActions::BlockForeignAid>(1, false), 3, nullptr);
         }},
    };
    for (const auto& [name, announce] : empty) {
        SCOPED_TRACE(name);
        auto task = announce();
        EXPECT_LE(Finish(task), kFrame + 1e-9);
    }
}

// Follows the local player's untargeted action to a caught bluff, in Persian: the other token
// position, the other banner colour and the claim's removal are all different from the steal
// above.
TEST_F(ScriptedTurns, AnUntargetedClaimAndTheLocalPlayersTurnAndTheBluffsDissolve) {
    LoadScripted(Scenes::GameRoom::RoomMode::Classic, Tavrosk::MultiBuild::LanguageType::Fa);
    auto turn = View().AnnounceTurnChanged(0, 2.75f, nullptr);
    // The picture is taken 0.9 seconds into a presentation of 2.75, while the banner is up. Finish
    // then runs only what remains of the same task.
    harness->StepSeconds(0.9);
    Shot("overlay-banner-fa.png");
    Finish(turn);
    EXPECT_EQ(BannerText(*Overlay().Banner()), "نوبت توست");
    EXPECT_TRUE(Overlay().Banner()->blue->ActiveSelf());
    auto tax = std::make_shared<MainActions::Tax>(0, true);
    auto picked =
        View().AnnounceMainAction(std::make_shared<MainActionResult>(tax, Effects{}), 1, nullptr);
    Finish(picked);
    auto* state = Overlay().MainState();
    // With no target to stand opposite, the actor's token goes to the untargetable right container
    // instead of the left one, which leaves the room on its left for the claim and the arrow.
    EXPECT_NEAR(state->GetPlayerTokenView().GetNode().Transform().Position().x,
                View()._untargetableRightContainer->Transform().Position().x, 0.5f);
    // The claim stands inside the chain's area beside the token, so it is shown, not hidden as
    // a link scrolled past the area's edge.
    ASSERT_NE(state->ClaimView(), nullptr);
    auto* claim = state->ClaimView()->GetNode().Parent();
    ASSERT_NE(claim->GetComponent<Platform::UI::CanvasGroup>(), nullptr);
    EXPECT_FLOAT_EQ(claim->GetComponent<Platform::UI::CanvasGroup>()->Alpha(), 1);
    // Claim, arrow head and token stand in a row, none over the next.
    const auto card = state->ClaimView()->GetNode().Transform().WorldRect();
    const auto head = state->_arrowPanel->_arrowHead->GetNode().Transform().WorldRect();
    const auto token = state->GetPlayerTokenView().GetNode().Transform().WorldRect();
    // From left to right the order is claim, arrow head, token. The comparisons are strict, so
    // edges that merely touch fail as well.
    EXPECT_LT(card.xMax(), head.x);
    EXPECT_LT(head.xMax(), token.x);
    Shot("overlay-tax-fa.png");
    auto challenged =
        View().AnnounceMainActionChallenged(std::make_shared<Challenge>(3, true), 1, nullptr);
    Finish(challenged);
    Shot("overlay-challenge-fa.png");
    auto caught =
        View().AnnounceMainActionChallengeResult(Result(0, true, CardType::Duke), 3, nullptr);
    // The caught bluff gets 3 seconds so that the picture at 1.2 falls in the middle of it.
    harness->StepSeconds(1.2);
    Shot("overlay-caught-bluff-fa.png");
    Finish(caught);
    auto* challenge = Overlay().ChallengeState();
    ASSERT_TRUE(challenge->BurnedCard());
    EXPECT_TRUE(challenge->Bluffed());
    auto result = std::make_shared<TurnResult>(tax, std::make_shared<Challenge>(3, true),
                                               Result(0, true, CardType::Duke), nullptr, nullptr,
                                               nullptr, Effects{});
    // The fail reason is worked out by the turn result from the challenge it was given, here one
    // with the bluff flag set. Asserting it first makes sure that the presentation below really
    // takes the bluff path.
    ASSERT_EQ(result->GetMainActionFailReason(), MainActionFailReason::Bluff);
    auto outcome = View().AnnounceTurnResult(result, 1.5f, nullptr);
    EXPECT_NEAR(Finish(outcome), 1.5, kFrame + 1e-9);
    // Both endings count as dissolved: the state no longer has a claim view, or it still has one
    // that is inactive in the hierarchy. The state pointer taken earlier is still good because no
    // new turn has been announced since.
    EXPECT_FALSE(state->ClaimView() && state->ClaimView()->GetNode().ActiveInHierarchy())
        << "the caught bluff's claim dissolved away";
}

TEST_F(ScriptedTurns, ABlockedActionShowsTheBlockersMark) {
    LoadScripted();
    auto turn = View().AnnounceTurnChanged(3, 2.75f, nullptr);
    harness->StepSeconds(0.9);
    Shot("overlay-banner-en.png");
    Finish(turn);
    auto aid = std::make_shared<MainActions::ForeignAid>(3);
    auto picked =
        View().AnnounceMainAction(std::make_shared<MainActionResult>(aid, Effects{}), 1, nullptr);
    Finish(picked);
    auto block = std::make_shared<CounterActions::BlockForeignAid>(1, false);
    auto counter = View().AnnounceCounterAction(block, 1, nullptr);
    Finish(counter);
    // The main action went unchallenged, so its two slots are null, while the block carries a
    // challenge with challenger -1. A block that nobody challenged stands, which gives the
    // Countered reason asserted next.
    auto result = std::make_shared<TurnResult>(
        aid, nullptr, nullptr, block, std::make_shared<Challenge>(-1, false), nullptr, Effects{});
    ASSERT_EQ(result->GetMainActionFailReason(), MainActionFailReason::Countered);
    auto outcome = View().AnnounceTurnResult(result, 1, nullptr);
    EXPECT_NEAR(Finish(outcome), 1, kFrame + 1e-9);
    auto* claim = Overlay().MainState()->ClaimView();
    ASSERT_TRUE(claim);
    EXPECT_TRUE(claim->_blockIndicator->GetNode().ActiveInHierarchy());
    // The name comes from the block's player, index 1, and not from the actor at index 3, who
    // would read "Player 4".
    EXPECT_EQ(claim->_blockerNameText->GetText(), "Player 2");
    Shot("overlay-blocked-en.png");
}

TEST_F(ScriptedTurns, TheBombsChainGrowsWithEveryPassAndIsDefusedOrExplodes) {
    LoadScripted(Scenes::GameRoom::RoomMode::Plus, Tavrosk::MultiBuild::LanguageType::En, 6);
    auto turn = View().AnnounceTurnChanged(0, 1, nullptr);
    Finish(turn);
    auto anarchize = std::make_shared<MainActions::Anarchize>(0, 1);
    auto picked = View().AnnounceMainAction(
        std::make_shared<MainActionResult>(
            anarchize, Effects{std::make_shared<ActionEffects::LoseCoinEffect>(0, 5)}),
        1, nullptr);
    Finish(picked);
    auto* state = Overlay().MainState();
    ASSERT_TRUE(state->BombIcon()) << "the bomb over its first target";
    // Passed on four times, the longest chain six seats allow.
    int32_t holder = 1;
    // The bomb starts at index 1 and goes to 2, 3, 4 and 5, so every seat but the actor's has held
    // it once. Each pass adds an arrow pack; the first target has its own token, so five holders
    // make four packs.
    for (int32_t next : {2, 3, 4, 5}) {
        SCOPED_TRACE("passed to " + std::to_string(next));
        auto pass = std::make_shared<CounterActions::BlockAnarchizing>(holder, next, false);
        auto counter = View().AnnounceCounterAction(pass, 1, nullptr);
        EXPECT_NEAR(Finish(counter), 1, kFrame + 1e-9);
        // After a pass, even a challenge phase with no challenger fills its second, unlike the
        // same phase for a main action, which ends at once.
        auto unchallenged = View().AnnounceCounterActionChallenged(
            std::make_shared<Challenge>(-1, false), 1, nullptr);
        EXPECT_NEAR(Finish(unchallenged), 1, kFrame + 1e-9);
        ASSERT_TRUE(state->LastArrowPack());
        EXPECT_EQ(state->LastArrowPack()->_playerTokenView->Username(),
                  "Player " + std::to_string(next + 1));
        EXPECT_TRUE(state->LastArrowPack()->_playerTokenView->TargetIndicatorShown());
        // The test does the rules' bookkeeping on the action object that it gave the overlay. It
        // comes after both announcements, so they see the holder before the pass. After the pass
        // to 3, the previous targets are 1 and 2 and the target is 3.
        anarchize->PreviousTargetPlayers.push_back(holder);
        anarchize->SetPreviousTargetPlayer(holder);
        anarchize->SetTargetPlayer(next);
        holder = next;
    }
    EXPECT_EQ(state->UsedArrowPacks().size(), 4u);
    EXPECT_NE(TextUnder(state->GetNode()).find("Pass it on"), std::string::npos);
    Shot("overlay-bomb-chain-en.png");
    // The last holder defuses it.
    auto defuse = std::make_shared<CounterActions::BlockAnarchizing>(holder, -1, false);
    auto counter = View().AnnounceCounterAction(defuse, 1, nullptr);
    // A next player of -1 defuses the bomb instead of passing it. No link is added, so this phase
    // ends within a frame, where each pass above took its full second.
    EXPECT_LE(Finish(counter), kFrame + 1e-9);
    auto unchallenged =
        View().AnnounceCounterActionChallenged(std::make_shared<Challenge>(-1, false), 1, nullptr);
    Finish(unchallenged);
    EXPECT_FALSE(state->BombIcon()->GetNode().ActiveSelf());
    EXPECT_NE(TextUnder(state->GetNode()).find("Defuse"), std::string::npos);
}

// The chain between the side seats' columns and above the raised lower panel (760 units):
// after a pass and the bomb going off at its new holder, every mark under a link lies inside
// it, the "Pass" in its token's first row and the lost card beside the bomb.
TEST_F(ScriptedTurns, TheChainsMarksStayBetweenTheSeatsAndAboveTheLocalPanel) {
    auto anarchize = Anarchized(1, 2);
    Finish(View().AnnounceCounterAction(
        std::make_shared<CounterActions::BlockAnarchizing>(2, 0, false), 1, nullptr));
    Finish(
        View().AnnounceCounterActionChallenged(std::make_shared<Challenge>(-1, false), 1, nullptr));
    // The action must name its new holder before the result is announced: index 0 now has the bomb
    // and loses the Duke, so the card belongs under the last link and not under the first target.
    anarchize->PreviousTargetPlayers.push_back(2);
    anarchize->SetPreviousTargetPlayer(2);
    anarchize->SetTargetPlayer(0);
    auto result = std::make_shared<TurnResult>(
        anarchize, nullptr, nullptr, nullptr, nullptr, nullptr,
        Effects{std::make_shared<ActionEffects::ExpireCardEffect>(
            0, Card(7, CardType::Duke), ExpiringCardReasonType::Anarchize)});
    Finish(View().AnnounceTurnResult(result, 1, nullptr));
    // The world rectangles are read below, so two more frames run first to let the layout take in
    // the marks just added.
    harness->StepFrames(2);

    auto* state = Overlay().MainState();
    using Platform::Scene::Node;
    Node* chainNode = state->GetNode().Find("ChainView");
    ASSERT_TRUE(chainNode);
    using Platform::Render::Rect;
    const Rect chain = chainNode->Transform().WorldRect();
    EXPECT_GE(chain.y, 760) << "above the raised lower panel";
    for (const char* seat : {"Seat1", "Seat2", "Seat3"}) {
        Node* frame = harness->Find("OtherPlayers")->Find(seat)->Find("Frame");
        ASSERT_TRUE(frame) << seat;
        const Rect r = frame->Transform().WorldRect();
        // Two rectangles overlap only if their intersection has both width and height, so a seat
        // that shares just an edge with the chain is accepted.
        const Rect both = r.Intersect(chain);
        EXPECT_TRUE(both.width <= 0 || both.height <= 0) << seat << " under the chain";
    }
    int marks = 0;
    std::string pass, card;
    // Walks the tree below the chain, children first, so the early return for one node never cuts
    // off its descendants. It is a std::function because a lambda can't call itself by name.
    std::function<void(Node&)> visit = [&](Node& node) {
        for (const auto& child : node.Children())
            visit(*child);
        Node* parent = node.Parent();
        // The two links in view: the first target and the holder it passed to.
        const std::string path = node.Path();
        // Keeps the marks themselves: active nodes directly inside a result container, under the
        // first target's token or an arrow pack. Containers nested in containers are skipped, and
        // so are the parts inside a mark, whose parent isn't a container.
        if (!parent || parent->Name().rfind("ResultContainer", 0) != 0 ||
            node.Name().rfind("ResultContainer", 0) == 0 || !node.ActiveInHierarchy() ||
            (path.find("TargetPlayerToken") == std::string::npos &&
             path.find("TokenArrowPack") == std::string::npos))
            return;
        ++marks;
        const Rect r = node.Transform().WorldRect();
        EXPECT_GE(r.x, chain.x - 1) << path;
        EXPECT_LE(r.xMax(), chain.xMax() + 1) << path;
        EXPECT_GE(r.y, chain.y - 1) << path;
        if (auto* text = node.GetComponent<Platform::UI::Text>();
            text && text->GetText() == "Pass it on")
            pass = parent->Name();
        if (node.GetComponent<BaseCardView>()) card = parent->Name();
    };
    visit(*chainNode);
    // Without a minimum count, the bounds checks in the walk would pass just as well if the filter
    // matched nothing.
    EXPECT_GE(marks, 3) << "the Pass, the bomb and the lost card";
    EXPECT_EQ(pass, "ResultContainer0") << "the first row under the first target";
    ASSERT_TRUE(state->BombIcon());
    // Rows are compared by container name, because the bomb and the card may be found in different
    // walks of the tree; sharing the name puts them in the same row.
    EXPECT_EQ(card, state->BombIcon()->GetNode().Parent()->Name()) << "the card beside the bomb";
}

TEST_F(ScriptedTurns, TheChainIsRebuiltAtOnceOnAResynchronisation) {
    LoadScripted(Scenes::GameRoom::RoomMode::Plus, Tavrosk::MultiBuild::LanguageType::En, 5);
    auto turn = View().AnnounceTurnChanged(2, 0.01f, nullptr);
    Finish(turn);
    auto anarchize = std::make_shared<MainActions::Anarchize>(2, 4);
    // A match picked up midway: the bomb went from 0 to 3 and is now at 4. The history must be
    // filled in before the action is announced, since the first token shows the front of this
    // list, not the current target.
    anarchize->PreviousTargetPlayers = {0, 3};
    anarchize->SetPreviousTargetPlayer(3);
    auto picked = View().AnnounceMainAction(
        std::make_shared<MainActionResult>(anarchize, Effects{}), 0.01f, nullptr);
    Finish(picked);
    auto* state = Overlay().MainState();
    EXPECT_EQ(state->TargetPlayerTokenView()->Username(), "Player 1") << "the first target";
    // This call returns no task to finish, and the links are checked straight after it with no
    // frame in between. Targets 3 and 4 give two arrow packs beside the first target, the last one
    // naming "Player 5".
    View().AnnounceNewMainActionTargets({3, 4});
    ASSERT_EQ(state->UsedArrowPacks().size(), 2u);
    EXPECT_EQ(state->LastArrowPack()->_playerTokenView->Username(), "Player 5");
    EXPECT_TRUE(state->LastArrowPack()->_playerTokenView->TargetIndicatorShown());
}

TEST_F(ScriptedTurns, ResultsUnderTheTokensAndPooledCardsSurviveTheClean) {
    LoadScripted(Scenes::GameRoom::RoomMode::Classic, Tavrosk::MultiBuild::LanguageType::Fa);
    auto& pool = *table->Context().Resolve<CardView::Factory>();
    // The baseline is taken once the table is loaded and before the overlay borrows anything, so
    // views used by the table itself are counted on both sides of the later comparison.
    const auto pooled = pool.NumActive();
    auto turn = View().AnnounceTurnChanged(1, 0.5f, nullptr);
    Finish(turn);
    auto exchange = std::make_shared<MainActions::Exchange>(1, false);
    auto picked = View().AnnounceMainAction(std::make_shared<MainActionResult>(exchange, Effects{}),
                                            0.5f, nullptr);
    Finish(picked);
    // Nothing was challenged or blocked, hence the five nulls. The coin effect of 0 is there on
    // purpose, to show how a change of nothing is written.
    auto result = std::make_shared<TurnResult>(
        exchange, nullptr, nullptr, nullptr, nullptr, nullptr,
        Effects{std::make_shared<ActionEffects::ExchangeCardEffect>(
                    1, std::vector<Card>{Card(1, CardType::Duke), Card(2, CardType::Captain)}),
                std::make_shared<ActionEffects::AddCoinEffect>(1, 0)});
    auto outcome = View().AnnounceTurnResult(result, 0.5f, nullptr);
    Finish(outcome);
    auto* state = Overlay().MainState();
    EXPECT_GE(state->GetNode().GetComponentsInChildren<BaseCardView>(true).size(), 2u)
        << "the two drawn cards";
    const std::string shown = TextUnder(state->GetPlayerTokenView().GetNode());
    EXPECT_NE(shown.find("۰"), std::string::npos) << "Persian digits: " << shown;
    EXPECT_EQ(shown.find("-"), std::string::npos) << "nothing gained reads without a sign";
    harness->StepSeconds(1.2);
    Shot("overlay-exchange-fa.png");
    // The next turn's clean hands the borrowed views back.
    auto next = View().AnnounceTurnChanged(2, 0.5f, nullptr);
    Finish(next);
    // An equal count means that the clean gave back every card view it borrowed. Destroying them
    // together with the old state would leave the pool counting them as active.
    EXPECT_EQ(pool.NumActive(), pooled);
    EXPECT_EQ(View().WtfStateCount(), 1u) << "only the new turn's state";
}

TEST_F(ScriptedTurns, TheTappedTargetFliesInOnlyForTheLocalPlayersActionAgainstThatPlayer) {
    LoadScripted();
    // Stands in for a tap on a target: a fresh token under the table's root is announced on the
    // bus by reference. The returned pointer lets the test tell whether the overlay took this very
    // token or made its own.
    auto tap = [&](const std::string& name) {
        auto& node = Platform::Scene::Instantiate(MakePlayerTokenTemplate({120, 150}),
                                                  table->Root(), "TappedToken");
        auto* token = node.GetComponent<PlayerTokenView>();
        token->SetUsernameText(name);
        bus->Fire(PlayerTokenSelected{Platform::Scene::ComponentRef<PlayerTokenView>(*token)});
        return token;
    };
    struct Case {
        const char* name;
        int32_t actor;
        int32_t target;
        bool fliesIn;
    };
    // The tapped token is "Player 3", index 2, in every case. Only the first has both a local
    // actor and that target; the other two break one condition each.
    const std::vector<Case> cases = {
        {"the local player's steal from the tapped player", 0, 2, true},
        {"another player's steal", 1, 2, false},
        {"the local player's steal from someone else", 0, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto turn = View().AnnounceTurnChanged(c.actor, 0.5f, nullptr);
        Finish(turn);
        auto* token = tap("Player 3");
        auto picked = View().AnnounceMainAction(
            std::make_shared<MainActionResult>(
                std::make_shared<MainActions::Steal>(c.actor, c.target, false), Effects{}),
            1, nullptr);
        Finish(picked);
        auto* state = Overlay().MainState();
        EXPECT_EQ(state->TargetPlayerTokenView() == token, c.fliesIn);
        // Whichever token is used, it must name the real target: in the last case "Player 4",
        // although "Player 3" was tapped.
        EXPECT_EQ(state->TargetPlayerTokenView()->Username(),
                  "Player " + std::to_string(c.target + 1));
        EXPECT_NEAR(state->TargetPlayerTokenView()->GetNode().Transform().Position().x,
                    View()._rightContainer->Transform().Position().x, 0.5f);
        if (c.fliesIn) {
            EXPECT_TRUE(token->TargetIndicatorShown());
            // The token was created directly under the table's root, so finding a main action
            // state among its ancestors proves that it was moved into the overlay.
            EXPECT_TRUE(token->GetNode().Parent()->GetComponentInParent<MainActionWtfState>())
                << "it became part of the overlay";
        }
    }
}

TEST_F(ScriptedTurns, NamesShowAsTypedNeitherMarkupNorKeys) {
    // One name looks like rich text markup and the other is a card's name. In a Persian match, a
    // name wrongly looked up as a text key would come back translated, and parsed markup would
    // lose its tags.
    LoadScripted(Scenes::GameRoom::RoomMode::Classic, Tavrosk::MultiBuild::LanguageType::Fa, 3,
                 {"You", "<b>Eve</b>", "Duke"});
    for (int32_t holder : {1, 2}) {
        auto turn = View().AnnounceTurnChanged(holder, 0.5f, nullptr);
        Finish(turn);
        const std::string name = holder == 1 ? "<b>Eve</b>" : "Duke";
        EXPECT_EQ(BannerText(*Overlay().Banner()), "نوبت " + name);
        EXPECT_EQ(Overlay().MainState()->GetPlayerTokenView().Username(), name);
    }
}

// A seeded Plus match played to its end by the bots and the scripted local seat, the overlay
// narrating every phase: no presentation fails, and each turn's banner names its holder.
TEST_F(OverlayTable, ASeededPlusMatchRunsToItsEndWithTheOverlay) {
    // The sink is added before the match is loaded, so errors logged during loading count as well
    // as those from play.
    auto sink = std::make_shared<Platform::Log::CaptureSink>();
    Platform::Log::AddSink(sink);
    Load({.seats = 5, .seed = 11, .mode = Scenes::GameRoom::RoomMode::Plus});
    int ended = 0, turns = 0, actions = 0, named = 0;
    std::string expected;
    View().GameEnded().Add([&](const PlayerData&, float) { ++ended; });
    // Notes what the banner should say for the new holder. The local seat is addressed directly,
    // the others by the name they joined with.
    View().TurnHolderChanged().Add([&](int32_t holder, float) {
        ++turns;
        expected = holder == 0 ? "Your turn" : participants[holder].Username;
    });
    // By the turn's main action its banner has named the holder.
    View().MainActionHappened().Add([&](const MainActions::MainActionPtr&, const Effects&, float) {
        if (expected.empty()) return;
        // The handler only tallies, and the totals are compared after the match. An action whose
        // banner names somebody else raises the first count but not the second.
        ++actions;
        if (BannerText(*Overlay().Banner()).find(expected) != std::string::npos) ++named;
    });
    // The limit turns a match that gets stuck into a failure that reports how many turns it
    // reached, instead of a test that hangs.
    ASSERT_TRUE(RunUntil([&] { return ended > 0; }, 1500)) << "turns: " << turns;
    // Presentations still running when the game ends get two more seconds, so that an error they
    // log late is also captured.
    harness->StepSeconds(2);
    Platform::Log::RemoveSink(sink);
    // These minimums keep the next comparison meaningful, since zero banners out of zero actions
    // would be equal too.
    EXPECT_GT(turns, 3);
    EXPECT_GT(actions, 3);
    EXPECT_EQ(named, actions);
    for (const auto& entry : sink->Entries())
        EXPECT_NE(entry.level, Platform::Log::Level::Error) << entry.line;
}

} // namespace
