// The developer's seat: every question becomes debug buttons that a click answers, by label.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Errors.hpp"
#include "platform/scene/Node.hpp"
#include "table/devtable/GuiPlayerDecisionHandler.hpp"
#include "tests/client/Fixtures.hpp"
#include "tests/table/devtable/GuiPasses.hpp"

using namespace ClientTest;
using namespace GameLogic::GameActions;
using Scenes::GuiEnvironment::GuiPlayerDecisionHandler;
using Strings = std::vector<std::string>;

namespace {

// Seat 0 is the developer's; seat 2 is out.
struct DeveloperSeat : ::testing::Test {
    // Declared first, so it exists before the screen, the table and the handler are built and is
    // destroyed after them.
    ManualLoop loop;
    DevTableTest::SoftwareGui screen{600, 1000};
    // One row per seat, from seat 0 to seat 3. Seat 2 has an empty hand and its two cards in the
    // second list, which is what keeps it off the target buttons. The hand of seat 0, a Duke and a
    // Contessa, decides which claims below are bluffs.
    FakeTable table{{{2, {Duke(1), Contessa(13)}},
                     {2, {Captain(10), Assassin(7)}},
                     {2, {}, {Ambassador(4), Ambassador(5)}},
                     {2, {Duke(2), Captain(11)}}}};
    std::shared_ptr<Platform::Scene::Node> node = Platform::Scene::Node::CreateDetached("Seat");
    // The component belongs to the node, and this is only a reference to it, so node must stay
    // declared before it and alive as long as it is used.
    GuiPlayerDecisionHandler& handler = node->AddComponent<GuiPlayerDecisionHandler>();

    // Seat 0 is the asked player. The controls count seats from 1, so their heading reads "Player
    // 1.".
    void SetUp() override { handler.Init(table.GetIZelkPlayer(0), table); }
    void Pass() {
        screen.Pass([&](Platform::DebugGui::DebugGui& gui) { handler.OnGui(gui); });
    }
    // Not a plain read: it runs a GUI pass first, so the labels belong to the handler's present
    // state. That pass would also move a click in progress one step further. The "##" suffixes are
    // cut off, so two different buttons may show the same text.
    Strings Shown() {
        Pass();
        return screen.Shown();
    }
    // Presses and releases the button of that label over two passes.
    void Click(const std::string& label) {
        // Draws the buttons first, because a label can be clicked only if the last pass drew it.
        Pass();
        ASSERT_TRUE(screen.Gui().ClickByLabel(label))
            << label << " is not drawn; drawn: " << ::testing::PrintToString(screen.Shown());
        // The first of these passes sees the press and the second the release, and a button acts
        // on release. With just one, the question would still be open.
        Pass();
        Pass();
    }
};

// The completion check comes before the result is read, so a question that was not answered is
// reported as such.
template <typename T> T Result(const GameLogic::Task<T>& task) {
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    return task.GetResult();
}

} // namespace

// An empty list means that the "Player 1." heading is missing too, not just the buttons.
TEST_F(DeveloperSeat, NothingIsDrawnWhileNoQuestionIsOpen) { EXPECT_TRUE(Shown().empty()); }

TEST_F(DeveloperSeat, MainActionsWithoutTargetAnswerInThePassOfTheClick) {
    for (auto type : {MainActionType::Income, MainActionType::ForeignAid, MainActionType::Tax,
                      MainActionType::Exchange}) {
        SCOPED_TRACE(ToString(type));
        auto task = handler.PickAnAction({MainActionType::Income, MainActionType::ForeignAid,
                                          MainActionType::Tax, MainActionType::Exchange},
                                         nullptr);
        // The heading comes first and the buttons follow in the order in which the actions were
        // offered.
        EXPECT_EQ(Shown(), (Strings{"Player 1.", "Income", "ForeignAid", "Tax", "Exchange"}));
        // The click is spelled out here instead of using Click, so that the state between press
        // and release can be checked.
        Pass();
        ASSERT_TRUE(screen.Gui().ClickByLabel(ToString(type)));
        Pass(); // pressed
        EXPECT_FALSE(task.IsCompleted());
        Pass(); // released: chosen and answered in this pass
        auto action = Result(task);
        EXPECT_EQ(action->MainActionType(), type);
        EXPECT_EQ(action->PlayerIndex(), 0);
        EXPECT_TRUE(Shown().empty()) << "the controls go with the answer";
    }
}

// These actions take two clicks under one task: the action's button leaves the question open and
// swaps the buttons for seats, and the seat then completes it. Of seats 0 to 3, the own seat 0 and
// the empty-handed seat 2 are left out, so seats 1 and 3 appear as "2" and "4".
TEST_F(DeveloperSeat, TargetedMainActionsAskForASeatOtherThanOwnAndNotOut) {
    for (auto type : {MainActionType::Zelk, MainActionType::Assassinate, MainActionType::Steal,
                      MainActionType::Anarchize}) {
        SCOPED_TRACE(ToString(type));
        auto task = handler.PickAnAction({type, MainActionType::Income}, nullptr);
        Click(ToString(type));
        EXPECT_FALSE(task.IsCompleted());
        EXPECT_EQ(Shown(), (Strings{"Player 1.", "2", "4"})) << "seat numbers count from 1";
        Click("4");
        auto action = Result(task);
        EXPECT_EQ(action->MainActionType(), type);
        auto* targeted = dynamic_cast<const ITargetableAction*>(action.get());
        ASSERT_NE(targeted, nullptr);
        // The button "4" must come back as the zero-based seat 3.
        EXPECT_EQ(targeted->TargetPlayer(), 3);
    }
}

TEST_F(DeveloperSeat, CounteractionsOfferTheBlocksOfTheirKindAndAPass) {
    // One offered kind of block, the buttons it should give and the action expected from the
    // clicked one. Stealing has two rows because two characters can block it and the button
    // decides which one is claimed.
    struct Case {
        CounterActionType available;
        Strings labels;
        std::string click;
        CounterActionType type;
        CardType card;
        // True when the claimed card is not in the hand: Captain and Ambassador are bluffs here,
        // Duke and Contessa are not.
        bool bluff; // the seat holds a Duke and a Contessa
    };
    const Case cases[] = {
        {CounterActionType::BlockAssassination,
         {"BlockAssassination", "None"},
         "BlockAssassination",
         CounterActionType::BlockAssassination,
         CardType::Contessa,
         false},
        {CounterActionType::BlockStealing,
         {"BlockStealing (Captain)", "BlockStealing (Ambassador)", "None"},
         "BlockStealing (Ambassador)",
         CounterActionType::BlockStealing,
         CardType::Ambassador,
         true},
        {CounterActionType::BlockStealing,
         {"BlockStealing (Captain)", "BlockStealing (Ambassador)", "None"},
         "BlockStealing (Captain)",
         CounterActionType::BlockStealing,
         CardType::Captain,
         true},
        {CounterActionType::BlockForeignAid,
         {"BlockForeignAid", "None"},
         "BlockForeignAid",
         CounterActionType::BlockForeignAid,
         CardType::Duke,
         false},
        {CounterActionType::BlockAnarchizing,
         {"None"},
         "None",
         CounterActionType::None,
         CardType::None,
         false},
    };
    // The same steal goes with every row, also with those offering other blocks. The buttons
    // therefore follow the offered kind, not the action being answered.
    auto steal = std::make_shared<MainActions::Steal>(1, 0, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.click);
        auto task = handler.PickACounterAction(steal, c.available, nullptr);
        Strings expected{"Player 1."};
        expected.insert(expected.end(), c.labels.begin(), c.labels.end());
        EXPECT_EQ(Shown(), expected);
        Click(c.click);
        auto counter = Result(task);
        EXPECT_EQ(counter->CounterActionType(), c.type);
        EXPECT_EQ(counter->PlayerIndex(), 0);
        // A pass claims no character, so card and bluff are compared only for real blocks.
        if (c.type != CounterActionType::None) {
            EXPECT_EQ(counter->CardType(), c.card);
            EXPECT_EQ(counter->IsBluff(), c.bluff);
        }
    }
}

TEST_F(DeveloperSeat, TheCombinedDecisionBlocksChallengesOrPasses) {
    // The answer may be a challenge or a counteraction behind one interface, so a row carries a
    // check that finds out which of the two it received.
    struct Case {
        MainActions::MainActionPtr mainAction;
        CounterActionType available;
        Strings labels;
        std::string click;
        std::function<void(const ICounterAct&)> check;
    };
    auto steal = std::make_shared<MainActions::Steal>(1, 0, false);
    auto assassinate = std::make_shared<MainActions::Assassinate>(3, 0, false);
    // Makes a check that the answer is a Challenge with the given decision. The lambda returns
    // nothing, as ASSERT_NE requires; a failed assertion leaves only the lambda, not the test.
    auto isChallenge = [](bool challenged) {
        return [challenged](const ICounterAct& act) {
            auto* challenge = dynamic_cast<const Challenge*>(&act);
            ASSERT_NE(challenge, nullptr);
            EXPECT_EQ(challenge->Challenged(), challenged);
        };
    };
    // Makes a check that the answer is a counteraction. "None" goes through here as well: passing
    // gives a counteraction of type None, not a challenge that was declined.
    auto isBlock = [](CounterActionType type, CardType card) {
        return [type, card](const ICounterAct& act) {
            auto* counter = dynamic_cast<const CounterActions::CounterAction*>(&act);
            ASSERT_NE(counter, nullptr);
            EXPECT_EQ(counter->CounterActionType(), type);
            if (type != CounterActionType::None) {
                EXPECT_EQ(counter->CardType(), card);
            }
        };
    };
    const Strings stealLabels{"BlockStealing (Captain)", "BlockStealing (Ambassador)",
                              "ChallengeResult", "None"};
    const Case cases[] = {
        {steal, CounterActionType::BlockStealing, stealLabels, "ChallengeResult",
         isChallenge(true)},
        {steal, CounterActionType::BlockStealing, stealLabels, "BlockStealing (Captain)",
         isBlock(CounterActionType::BlockStealing, CardType::Captain)},
        {steal, CounterActionType::BlockStealing, stealLabels, "None",
         isBlock(CounterActionType::None, CardType::None)},
        {assassinate,
         CounterActionType::BlockAssassination,
         {"BlockAssassination", "ChallengeResult", "None"},
         "BlockAssassination",
         isBlock(CounterActionType::BlockAssassination, CardType::Contessa)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.click);
        auto task = handler.PickACounterAct(c.mainAction, c.available, nullptr);
        Strings expected{"Player 1."};
        expected.insert(expected.end(), c.labels.begin(), c.labels.end());
        EXPECT_EQ(Shown(), expected);
        Click(c.click);
        auto act = Result(task);
        // Holds for both kinds of answer: it must be signed with the developer's own seat.
        EXPECT_EQ(act->PlayerIndex(), 0);
        c.check(*act);
    }
}

TEST_F(DeveloperSeat, AChallengeIsYesOrNo) {
    auto tax = std::make_shared<MainActions::Tax>(1, true);
    // "No" is an answer as well: it completes the task with a Challenge whose Challenged is false,
    // not with null.
    for (auto [label, challenged] : {std::pair{"ChallengeResult", true}, std::pair{"No", false}}) {
        auto task = handler.DecideToChallenge(tax, nullptr);
        EXPECT_EQ(Shown(), (Strings{"Player 1.", "ChallengeResult", "No"}));
        Click(label);
        auto challenge = Result(task);
        EXPECT_EQ(challenge->PlayerIndex(), 0);
        EXPECT_EQ(challenge->Challenged(), challenged);
    }
}

TEST_F(DeveloperSeat, AnExchangeCompletesTheMomentAsManyCardsAsInHandAreTicked) {
    // Two cards are held and two drawn, so two ticks are needed. The cards are numbered through
    // both groups: Duke##0, Contessa##1, Captain##2, Duke##3.
    auto task = handler.ExchangeCardsWithAdditionalCards({Captain(12), Duke(3)}, nullptr);
    EXPECT_EQ(Shown(), (Strings{"Player 1.", "Duke", "Contessa", "Captain", "Duke"}))
        << "own cards, then the drawn ones";
    // Only one card shows "Captain", so its full label can be looked up by the shown text. For
    // "Duke" the lookup would return the first match, the held one.
    Click(DevTableTest::Label(screen, "Captain"));
    EXPECT_FALSE(task.IsCompleted());
    Click("Duke##3"); // the drawn Duke, not the own one
    EXPECT_EQ(Result(task), (std::vector<Card>{Captain(12), Duke(3)}));

    // With one card in hand a single tick completes the exchange. The numbering moves with the
    // hand: Contessa is 0, the drawn Captain 1 and the drawn Duke 2. The handler sees the new hand
    // without another Init.
    table.Set({{2, {Contessa(13)}}, {2, {Captain(10)}}, {2, {}}, {2, {Duke(2)}}});
    auto single = handler.ExchangeCardsWithAdditionalCards({Captain(12), Duke(3)}, nullptr);
    Click("Duke##2");
    EXPECT_EQ(Result(single), (std::vector<Card>{Duke(3)}));
}

TEST_F(DeveloperSeat, TheCardToLoseIsOneOfTheOwnCardsEvenOfOneCharacter) {
    table.Set({{2, {Duke(1), Duke(2)}}, {2, {Captain(10)}}, {2, {}}, {2, {Captain(11)}}});
    auto task = handler.PickOneCardForExpiring(nullptr, nullptr);
    EXPECT_EQ(Shown(), (Strings{"Player 1.", "Duke", "Duke"})) << "nothing else is drawn";
    // Both buttons show "Duke", so only the number tells them apart: 0 is Duke(1) and 1 is
    // Duke(2).
    Click("Duke##1");
    EXPECT_EQ(Result(task), Duke(2));
}

TEST_F(DeveloperSeat, ACancelledQuestionEndsCancelledAndTakesItsControlsAway) {
    auto source = std::make_shared<GameLogic::CancellationTokenSource>();
    auto task = handler.PickAnAction({MainActionType::Income}, source);
    EXPECT_FALSE(Shown().empty());
    source->Cancel();
    // Unlike the announcement bus, the handler needs no loop step here: the task is cancelled as
    // soon as Cancel returns.
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_TRUE(Shown().empty());

    auto early = std::make_shared<GameLogic::CancellationTokenSource>();
    early->Cancel();
    // A source cancelled beforehand gives a cancelled task and opens no question, so nothing is
    // left pending to draw.
    EXPECT_TRUE(handler.DecideToChallenge(nullptr, early).IsCanceled());
    EXPECT_FALSE(handler.HasPendingRequest());
}

TEST_F(DeveloperSeat, ANewQuestionDropsTheOldOneWhoseCancellationNoLongerCounts) {
    auto oldSource = std::make_shared<GameLogic::CancellationTokenSource>();
    auto old = handler.PickAnAction({MainActionType::Income}, oldSource);
    auto current = handler.DecideToChallenge(nullptr, nullptr);
    EXPECT_TRUE(old.IsCanceled()) << "dropped, not left waiting";
    // Cancelled after its question was replaced. If the handler still listened to this source, the
    // challenge question would vanish and the click on "No" would find no button.
    oldSource->Cancel();
    EXPECT_EQ(Shown(), (Strings{"Player 1.", "ChallengeResult", "No"}));
    Click("No");
    EXPECT_FALSE(Result(current)->Challenged());

    auto dropped = handler.PickOneCardForExpiring(nullptr, nullptr);
    // Drops the open question without any source, which is how a question asked with a null one
    // can still be ended.
    handler.CancelOperations();
    EXPECT_TRUE(dropped.IsCanceled());
    EXPECT_TRUE(Shown().empty());
}

TEST_F(DeveloperSeat, GetActionBuildsEveryMainActionAndRefusesTheRest) {
    const auto& me = *table.GetIZelkPlayer(0);
    // GetAction is static and builds the action from the player passed in, so no question has to
    // be open. The target is a zero-based seat here, unlike the button text.
    auto steal = std::dynamic_pointer_cast<MainActions::Steal>(
        GuiPlayerDecisionHandler::GetAction(me, MainActionType::Steal, 2));
    ASSERT_NE(steal, nullptr);
    EXPECT_EQ(steal->TargetPlayer(), 2);
    EXPECT_TRUE(steal->IsBluff()) << "a claim made from the seat's hand (no Captain)";
    // Target 1 is a usable seat, so the exception comes from the action type: None, or the number
    // 9 cast to the enum.
    for (auto type : {MainActionType::None, static_cast<MainActionType>(9)})
        EXPECT_THROW(GuiPlayerDecisionHandler::GetAction(me, type, 1),
                     Platform::Core::ArgumentOutOfRange);
}
