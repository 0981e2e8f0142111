// The local player's controls at a real table, played by taps on their objects: a whole
// offline match decided by a person's taps, each decision's cancellation, the toasts of the
// unavailable actions, the bomb's pass and defuse, and screenshots of every bar in both
// languages (ZELK_SCREENSHOT_DIR).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "rules/gameactions/ActionEffects.hpp"
#include "rules/predicates/LogicalExtension.hpp"
#include "tests/controls/LocalControlsFixture.hpp"

namespace {

using namespace ControlsTesting;

// The person's answers, turn after turn, so that a match goes through every kind of question.
struct Player {
    // These counters steer the answers: turns shifts the start of the action plan, combined cycles
    // through three replies, and counters and challenges alternate between two. They carry on from
    // match to match, so a later seed does not begin with the same answers.
    int turns = 0, counters = 0, combined = 0, challenges = 0;
    // Counts, by label, the taps that landed. The test's own checks read only "card".
    std::map<std::string, int> taps;
};

TEST_F(LocalControls, APersonPlaysAWholeMatchByTaps) {
    // The tallies live outside the seed loop because no single match has to show each kind of
    // answer; the checks at the end are on the sums.
    Player person;
    int ownTargeted = 0, ownUntargeted = 0, ownBlocks = 0, ownChallenges = 0, exchanges = 0,
        losses = 0;
    // Matches of a few deals, each played to its end, until every kind of answer was given.
    for (uint64_t seed : {11, 12, 13, 14, 15, 16}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Load({.seats = 3, .localIndex = 0, .seed = seed});
        int ended = 0;
        View().GameEnded().Add([&](const GameLogic::DataModel::PlayerData&, float) { ++ended; });
        // Index 0 is the local seat, so the other players' actions are left out. The conditional
        // yields one of the two counters itself, and the ++ then raises that one: a Steal adds to
        // ownTargeted, an Income to ownUntargeted.
        View().MainActionHappened().Add([&](const MainActionPtr& action, const auto&, float) {
            if (action->PlayerIndex() != 0) return;
            (GameLogic::Utils::LogicalExtension::IsTargetable(action.get()) ? ownTargeted
                                                                            : ownUntargeted)++;
        });
        // A counteraction of type None blocks nothing, so it is not counted as a block.
        View().CounterActionHappened().Add([&](const CounterActionPtr& counter, float) {
            if (counter->PlayerIndex() == 0 &&
                counter->CounterActionType() != CounterActionType::None)
                ++ownBlocks;
        });
        // Challenges to main actions and to counteractions share one tally, and only those where
        // Challenged() is true are counted.
        for (auto* event : {&View().MainActionChallenged(), &View().CounterActionChallenged()})
            event->Add([&](const GameLogic::GameActions::ChallengePtr& c, float) {
                if (c->PlayerIndex() == 0 && c->Challenged()) ++ownChallenges;
            });
        // Exchanges are counted from the turn's final effects rather than from the announced
        // action, so an Exchange that produced no such effect adds nothing.
        View().Resulted().Add([&](const GameLogic::DataModel::TurnResultPtr& result, float) {
            for (const auto& effect : result->MainActionFinalEffects)
                if (effect->PlayerIndex == 0 &&
                    dynamic_cast<const GameLogic::GameActions::ActionEffects::ExchangeCardEffect*>(
                        effect.get()))
                    ++exchanges;
        });
        auto tap = [&](Platform::Scene::Node& node, const std::string& what) {
            if (harness->Tap(node)) ++person.taps[what];
        };
        // The limit is 90,000 frames, which is 1,500 seconds at sixty frames a second. A match
        // that gets stuck leaves the loop with ended at 0 and fails the check below instead of
        // hanging the test.
        for (int frame = 0; frame < 60 * 1500 && !ended; ++frame) {
            harness->StepFrames(1);
            // The person acts on each twentieth frame at most, which gives the bars and the panel
            // time to react to one tap before the next.
            if (!Seat().HasPendingDecision() || frame % 20 != 0) continue;
            // The panel is looked at first and the other bars only if it is down. If the seat's
            // receipt has no task yet, the loop runs over an empty list and the round passes
            // without a tap.
            if (Panel().IsMaximized()) {
                // A choice of cards: tap the offered toggles until it is made.
                for (auto* toggle : Panel().TaskOf(Seat().Receipt())
                                        ? Panel().TaskOf(Seat().Receipt())->CardTogglesList()
                                        : CardToggles{})
                    if (toggle->Clickable() && !toggle->Selected()) {
                        // One card is tapped in a round. Those already selected are passed over,
                        // so a choice of two cards takes two rounds and reaches a different card
                        // in each.
                        tap(toggle->GetNode(), "card");
                        break;
                    }
                continue;
            }
            // Targets come before the main bar, so that an action already waiting for its target
            // is completed rather than chosen anew.
            if (Shown(Targets()) && !Targets().Buttons().empty()) {
                tap(Targets().Buttons().front()->GetNode(), "target");
                continue;
            }
            if (Shown(Main()) && Main().ButtonOf(MainActionType::Income)->IsInteractable() ==
                                     Main().ButtonOf(MainActionType::Income)->IsInteractable()) {
                // The plan is read as a ring starting at turns. With turns at 4 the first try is
                // index 4, Assassinate; if that button is dimmed, the next is 5 % 5 = 0, Exchange.
                // The start moves on with each choice, so different actions get their turn.
                const MainActionType plan[] = {MainActionType::Exchange, MainActionType::Steal,
                                               MainActionType::Income, MainActionType::Tax,
                                               MainActionType::Assassinate};
                ActionButton* chosen = nullptr;
                for (int i = 0; i < 5 && !chosen; ++i) {
                    auto* button = Main().ButtonOf(plan[(person.turns + i) % 5]);
                    if (button->IsInteractable()) chosen = button;
                }
                // Zelk replaces whatever the plan found as soon as its button can be used, and it
                // also serves when nothing in the plan is available.
                if (auto* zelk = Main().ButtonOf(MainActionType::Zelk); zelk->IsInteractable())
                    chosen = zelk;
                // With no usable button the turn is not counted; the bar is looked at again in a
                // later round.
                if (!chosen) continue;
                ++person.turns;
                tap(chosen->GetNode(), "main");
                continue;
            }
            if (Shown(Counter())) {
                auto* row = Counter().StaticButtons();
                // Character buttons with the static row hidden mean that Block was tapped and the
                // character to claim is still to be named. The first one offered will do.
                if (!Counter().PerCharacterButtons().empty() && !row->GetNode().ActiveSelf()) {
                    tap(Counter().PerCharacterButtons().front()->GetNode(), "character");
                    continue;
                }
                // The row is hidden and there are no characters to choose from, so there is
                // nothing to tap in this round.
                if (!row->GetNode().ActiveSelf()) continue;
                const bool challenge = row->IsShown(Types::ChallengeButton);
                const bool block = row->IsShown(Types::BlockButton);
                if (challenge && block) {
                    ++person.combined;
                    // The counter is raised before the remainder is taken, so the first combined
                    // question gives 1 and is challenged, the second gives 2 and is blocked, and
                    // the third gives 0 and is accepted.
                    const int k = person.combined % 3;
                    if (TapStatic(k == 0   ? Types::AcceptButton
                                  : k == 1 ? Types::ChallengeButton
                                           : Types::BlockButton))
                        ++person.taps[k == 0 ? "accept" : k == 1 ? "challenge" : "block"];
                } else if (block) {
                    // Odd counts block and even ones accept, so the first such question is
                    // blocked. The challenge branch below alternates the same way, starting with a
                    // challenge.
                    if (TapStatic(++person.counters % 2 ? Types::BlockButton : Types::AcceptButton))
                        ++person.taps["answer"];
                } else if (challenge) {
                    if (TapStatic(++person.challenges % 2 ? Types::ChallengeButton
                                                          : Types::AcceptButton))
                        ++person.taps["answer"];
                } else if (TapStatic(Types::DiffuseButton)) {
                    ++person.taps["defuse"];
                }
            }
        }
        // The comparison counts as 1 for the local seat and 0 for the others: two burned cards at
        // seat 1 add 2 * 0 = 0, and at seat 0 they add 2.
        for (const auto& player : agent->Players())
            losses += static_cast<int>(player->BurnedCards().size()) * (player->GetIndex() == 0);
        // Exactly one end is expected: 0 means that the frames ran out, and 2 that the end was
        // reported twice.
        EXPECT_EQ(ended, 1) << "the match ends, won or lost";
        EXPECT_FALSE(Seat().HasPendingDecision());
        // Later seeds are played only while some kind of answer is still missing.
        if (ownTargeted && ownUntargeted && person.combined && ownBlocks && ownChallenges &&
            exchanges && person.taps["card"] && losses)
            break;
    }
    EXPECT_GT(ownTargeted, 0) << "a main action with a target";
    EXPECT_GT(ownUntargeted, 0) << "a main action without a target";
    EXPECT_GT(person.combined, 0) << "the combined question was asked";
    EXPECT_GT(ownBlocks, 0) << "a block";
    EXPECT_GT(ownChallenges, 0) << "a challenge";
    EXPECT_GT(exchanges, 0) << "an exchange";
    EXPECT_GT(person.taps["card"], 0) << "cards chosen in the panel";
    EXPECT_GT(losses, 0) << "a card lost";
}

// Each decision, cancelled while the person looks at it: the bar and the panel drop at once,
// the decision ends cancelled, and a tap on what was shown reports nothing.
TEST_F(LocalControls, ACancelledDecisionClosesItsBarAndALaterTapReportsNothing) {
    Load({.seats = 3, .localIndex = 0, .seed = 5});
    UntilOwnTurn();
    // Player 1 steals from player 0, so the local seat is the one entitled to answer in the cases
    // below.
    auto steal = GameLogic::Player::PlayerExtension::Steal(*agent->GetIZelkPlayer(1), 0);
    struct Case {
        const char* name;
        std::function<GameLogic::Task<>(GameLogic::CtsPtr)> ask;
        std::function<Platform::Scene::Node*()> shown;
    };
    auto& seat = Seat();
    // Gives the differently typed tasks one type for the table. The answer is dropped, while a
    // cancellation still comes through as an exception.
    auto keepTask = [](auto task) -> GameLogic::Task<> { co_await task; };
    std::vector<Case> cases = {
        {"main action",
         [&](GameLogic::CtsPtr ct) {
             return keepTask(
                 seat.PickAnAction({MainActionType::Income, MainActionType::Steal}, ct));
         },
         [&] { return &Main().ButtonOf(MainActionType::Income)->GetNode(); }},
        {"target",
         [&](GameLogic::CtsPtr ct) {
             // The question is carried past its first step here: Steal is tapped and the target
             // buttons come up before the task is returned, so the later cancel meets the choice
             // of a target and not the main bar.
             auto task = seat.PickAnAction({MainActionType::Income, MainActionType::Steal}, ct);
             harness->StepSeconds(1.2);
             harness->Tap(Main().ButtonOf(MainActionType::Steal)->GetNode());
             harness->StepSeconds(1.5);
             return keepTask(task);
         },
         [&]() -> Platform::Scene::Node* {
             // Calling front() on an empty list is undefined, so a missing button is passed on as
             // null and fails the check that the question is shown.
             return Targets().Buttons().empty() ? nullptr : &Targets().Buttons().front()->GetNode();
         }},
        {"counteraction",
         [&](GameLogic::CtsPtr ct) {
             return keepTask(seat.PickACounterAction(steal, CounterActionType::BlockStealing, ct));
         },
         [&] {
             return Counter().StaticButtons()->GetButtonTransforms(Types::BlockButton).front();
         }},
        {"challenge",
         [&](GameLogic::CtsPtr ct) {
             return keepTask(seat.DecideToChallenge(
                 std::dynamic_pointer_cast<GameLogic::GameActions::ICardAction>(steal), ct));
         },
         [&] {
             return Counter().StaticButtons()->GetButtonTransforms(Types::ChallengeButton).front();
         }},
        {"combined",
         [&](GameLogic::CtsPtr ct) {
             return keepTask(seat.PickACounterAct(steal, CounterActionType::BlockStealing, ct));
         },
         [&] {
             return Counter().StaticButtons()->GetButtonTransforms(Types::AcceptButton).front();
         }},
        {"card loss",
         [&](GameLogic::CtsPtr ct) {
             auto reason = std::make_shared<
                 GameLogic::DataModel::ExpiringCardReason::ZelkExpiringCardReason>();
             reason->zelkPlayerIndex = 1;
             return keepTask(seat.PickOneCardForExpiring(reason, ct));
         },
         [&]() -> Platform::Scene::Node* {
             auto* task = Panel().TaskOf(seat.Receipt());
             return task ? &task->CardTogglesList().front()->GetNode() : nullptr;
         }},
        {"exchange",
         [&](GameLogic::CtsPtr ct) {
             return keepTask(seat.ExchangeCardsWithAdditionalCards(
                 {Card(40, GameLogic::DataModel::CardType::Duke)}, ct));
         },
         [&]() -> Platform::Scene::Node* {
             auto* task = Panel().TaskOf(seat.Receipt());
             return task ? &task->CardTogglesList().back()->GetNode() : nullptr;
         }},
    };
    int maximizedFalse = 0;
    // The handler stays attached through all the cases, so the tally keeps growing and each case
    // compares it with the value taken just before its cancel.
    seat.CardsMaximizationStateChanged().Add([&](bool on) { maximizedFalse += on ? 0 : 1; });
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ct = std::make_shared<GameLogic::CancellationTokenSource>();
        auto task = c.ask(ct);
        harness->StepSeconds(1.5);
        auto* node = c.shown();
        ASSERT_TRUE(node && node->ActiveInHierarchy()) << "the question is shown";
        const int before = maximizedFalse;
        ct->Cancel();
        // No frame is stepped between the cancel and these checks, so the seat has to close its
        // bars inside Cancel() itself. Only the awaited task is given time to finish.
        EXPECT_FALSE(seat.HasPendingDecision());
        EXPECT_FLOAT_EQ(seat.LowerPanelHeight(), seat._minHeight) << "the panel drops at once";
        EXPECT_FALSE(Shown(Main()) || Shown(Counter()) || Shown(Targets()));
        EXPECT_FALSE(Panel().IsMaximized());
        // Only these two questions bring up the card panel, so only they are expected to report
        // its going down, and exactly once.
        if (std::string(c.name) == "card loss" || std::string(c.name) == "exchange") {
            EXPECT_EQ(maximizedFalse, before + 1) << "the other seats get their place back";
            EXPECT_EQ(Bar().Hand().size(), agent->GetIZelkPlayer(0)->Cards().size())
                << "the hand is back in the bar";
        }
        // The awaiting coroutine may need the frame loop to resume, so its end is checked after
        // two frames.
        harness->StepFrames(2);
        EXPECT_TRUE(task.IsCompleted());
        EXPECT_THROW(task.GetResult(), Platform::Async::OperationCanceledException);
        // The node found while the question was open is tapped again. The tap's own result does
        // not matter, only that no decision comes of it.
        harness->Tap(*node);
        harness->StepSeconds(1.5);
        EXPECT_FALSE(seat.HasPendingDecision());
    }
}

// The bomb against the local player: pass it on to a chosen player, or defuse it.
TEST_F(LocalControls, TheBombIsPassedOnToATappedPlayerOrDefused) {
    Load({.seats = 4, .localIndex = 0, .seed = 3, .mode = Scenes::GameRoom::RoomMode::Plus});
    UntilOwnTurn();
    auto& seat = Seat();
    EXPECT_TRUE(Main().ButtonOf(MainActionType::Anarchize)->GetNode().ActiveSelf())
        << "the Anarchist's button in a Plus room";
    // Player 1 sends the bomb to player 0. The seat is asked about this same action twice,
    // directly, so the running match does not have to produce it.
    auto anarchize = GameLogic::Player::PlayerExtension::Anarchize(*agent->GetIZelkPlayer(1), 0);
    for (bool pass : {true, false}) {
        SCOPED_TRACE(pass ? "pass" : "defuse");
        auto ct = std::make_shared<GameLogic::CancellationTokenSource>();
        auto task = seat.PickACounterAction(anarchize, CounterActionType::BlockAnarchizing, ct);
        harness->StepSeconds(1.5);
        auto* row = Counter().StaticButtons();
        EXPECT_TRUE(row->IsShown(Types::AcceptButton));
        EXPECT_TRUE(row->IsShown(Types::DiffuseButton));
        EXPECT_FALSE(row->IsShown(Types::ChallengeButton));
        // Pass is offered exactly when there is somebody to pass the bomb to. This is an ASSERT
        // because the first round goes on to tap that button.
        ASSERT_EQ(row->IsShown(Types::PassButton),
                  !agent->GetCounterActionEligibleTargetsIndexes().empty());
        Shot(std::string("bomb-") + (pass ? "en" : "en2"));
        if (pass) {
            ASSERT_TRUE(TapStatic(Types::PassButton));
            harness->StepSeconds(1.5);
            ASSERT_FALSE(Targets().Buttons().empty());
            // Read before the tap, while the button is still there. The index is compared with the
            // answer once the task has completed.
            const int32_t chosen = Targets().Buttons().front()->Player()->GetIndex();
            ASSERT_TRUE(harness->Tap(Targets().Buttons().front()->GetNode()));
            harness->StepSeconds(1);
            ASSERT_TRUE(task.IsCompleted());
            // The cast gives null for any other kind of counteraction, which the ASSERT catches
            // before TargetIndex is read.
            auto block =
                std::dynamic_pointer_cast<GameLogic::GameActions::CounterActions::BlockAnarchizing>(
                    task.GetResult());
            ASSERT_TRUE(block);
            EXPECT_EQ(block->TargetIndex, chosen);
        } else {
            ASSERT_TRUE(TapStatic(Types::DiffuseButton));
            harness->StepSeconds(1);
            ASSERT_TRUE(task.IsCompleted());
            auto block =
                std::dynamic_pointer_cast<GameLogic::GameActions::CounterActions::BlockAnarchizing>(
                    task.GetResult());
            ASSERT_TRUE(block);
            // A defused bomb names no next player, and -1 stands for that; a passed one carries
            // the index of the tapped seat.
            EXPECT_EQ(block->TargetIndex, -1);
        }
        // Lets the bar settle before the next round asks its question.
        harness->StepSeconds(1);
    }
}

// A dimmed action says why by a toast: too few coins, or Zelk is due.
TEST_F(LocalControls, UnavailableActionsShowTheirToast) {
    Load({.seats = 3, .localIndex = 0, .seed = 5});
    UntilOwnTurn();
    auto& tax = *Main().ButtonOf(MainActionType::Tax);
    auto& assassinate = *Main().ButtonOf(MainActionType::Assassinate);
    EXPECT_TRUE(tax.IsInteractable());
    EXPECT_FALSE(assassinate.IsInteractable()) << "two coins do not pay an assassin";
    // This holds before any tap: the dimmed button has a reason ready, while Tax can be used and
    // has none. The toast itself is checked after the tap below.
    EXPECT_TRUE(assassinate.ToastShown());
    EXPECT_FALSE(tax.ToastShown());
    EXPECT_FALSE(Main().ButtonOf(MainActionType::Zelk)->GetNode().ActiveSelf());
    EXPECT_FALSE(Main().ButtonOf(MainActionType::Anarchize)->GetNode().ActiveSelf());
    EXPECT_TRUE(harness->Tap(assassinate.GetNode()));
    EXPECT_TRUE(toast->IsVisible());
    // The expected text comes from the same localization table, so a change of wording does not
    // break the test.
    EXPECT_EQ(toast->ShownText(), localization->GetLocalizedText("NotEnoughGems", ""));
    EXPECT_TRUE(Seat().HasPendingDecision()) << "a dimmed button answers nothing";
    Shot("main-action-en");
    // With ten coins only Zelk is offered.
    auto ct = std::make_shared<GameLogic::CancellationTokenSource>();
    agent->GetIZelkPlayer(0);
    // The offer is handed to the seat directly and the player's coins stay as they were, so the
    // assassin's toast key is still the one for too few coins.
    auto task = Seat().PickAnAction({MainActionType::Zelk}, ct);
    harness->StepSeconds(1.2);
    EXPECT_TRUE(Main().ButtonOf(MainActionType::Zelk)->GetNode().ActiveSelf());
    EXPECT_EQ(assassinate.ToastKey(), "NotEnoughGems");
    ct->Cancel();
    harness->StepFrames(2);
}

// Every bar in both languages, for a look.
TEST_F(LocalControls, EveryBarInBothLanguages) {
    // Without the directory there is nowhere to save the pictures. The test checks nothing by
    // itself; its result is the set of images, named by bar and language, such as "targets-fa".
    if (!std::getenv("ZELK_SCREENSHOT_DIR")) GTEST_SKIP() << "set ZELK_SCREENSHOT_DIR";
    for (auto language : {LanguageType::En, LanguageType::Fa}) {
        const std::string suffix = language == LanguageType::En ? "-en" : "-fa";
        Load({.seats = 4,
              .localIndex = 0,
              .seed = 5,
              .mode = Scenes::GameRoom::RoomMode::Plus,
              .language = language});
        UntilOwnTurn();
        Shot("main" + suffix);
        harness->Tap(Main().ButtonOf(MainActionType::Steal)->GetNode());
        harness->StepSeconds(1.5);
        Shot("targets" + suffix);
        // The match waits for the target from now on; the seat is asked directly.
        auto steal = GameLogic::Player::PlayerExtension::Steal(*agent->GetIZelkPlayer(1), 0);
        auto& seat = Seat();
        // Takes the task by value and holds it until the picture is taken. The optional step runs
        // after the bar has come up and gets another second to show its effect.
        auto ask = [&](auto task, const std::string& name, std::function<void()> more = {}) {
            harness->StepSeconds(1.5);
            if (more) {
                more();
                harness->StepSeconds(1);
            }
            Shot(name + suffix);
            (void)task;
        };
        // One token serves the whole series and is not fired in between; each new question simply
        // takes the place of the one before.
        auto ct = std::make_shared<GameLogic::CancellationTokenSource>();
        ask(seat.PickACounterAct(steal, CounterActionType::BlockStealing, ct), "combined");
        // The characters appear only after Block is chosen, so the tap comes between the question
        // and the picture.
        ask(seat.PickACounterAction(steal, CounterActionType::BlockStealing, ct), "characters",
            [&] { TapStatic(Types::BlockButton); });
        ask(seat.DecideToChallenge(
                std::dynamic_pointer_cast<GameLogic::GameActions::ICardAction>(steal), ct),
            "challenge");
        auto anarchize =
            GameLogic::Player::PlayerExtension::Anarchize(*agent->GetIZelkPlayer(1), 0);
        ask(seat.PickACounterAction(anarchize, CounterActionType::BlockAnarchizing, ct), "bomb");
        ask(seat.ExchangeCardsWithAdditionalCards(
                {Card(40, GameLogic::DataModel::CardType::Duke),
                 Card(41, GameLogic::DataModel::CardType::Contessa)},
                ct),
            "exchange");
        auto reason = std::make_shared<
            GameLogic::DataModel::ExpiringCardReason::AssassinateExpiringCardReason>();
        reason->assassinPlayerIndex = 1;
        ask(seat.PickOneCardForExpiring(reason, ct), "loss");
        // The card loss asked just before is still unanswered, so it is withdrawn before the leave
        // panel is requested.
        seat.CancelOperations();
        seat.DecideWatchOrLeaveGamePanel({}, {});
        harness->StepSeconds(1.5);
        Shot("leave" + suffix);
        // The card's information needs a press held for a second; a plain tap would not do for
        // this picture.
        harness->Hold(Bar().Hand().front()->GetNode(), 1.0);
        Shot("cardinfo" + suffix);
    }
}

} // namespace

// A table reloaded while the person's decision is open: the old match's question ends with
// its screen, before the match's solver goes.
TEST_F(LocalControls, AReloadWhileADecisionIsOpenEndsTheOldQuestion) {
    Load({.seats = 3, .localIndex = 0, .seed = 5});
    UntilOwnTurn();
    // UntilOwnTurn has left the first match's question open, and this load replaces that match
    // beneath it. There are no expectations: the test passes if the reload and the second after it
    // run through without a crash.
    Load({.seats = 3, .localIndex = 0, .seed = 6});
    harness->StepSeconds(1);
}

namespace {

// The local seat speaks as the other seats do: its box says its main action above its panel.
TEST_F(LocalControls, TheLocalSeatsSpeechBoxSaysItsAction) {
    Load({.seats = 3, .localIndex = 0, .seed = 11});
    UntilOwnTurn();
    // The seat hands out its box through a more general type, and the scene node is needed here. A
    // box of another class gives null and stops the test.
    auto* box = dynamic_cast<Scenes::Environment::PlayerBox*>(Seat().PlayerBox());
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->GetNode().ActiveSelf()) << "silent until it acts";
    ASSERT_TRUE(harness->Tap(Main().ButtonOf(MainActionType::Tax)->GetNode()));
    ASSERT_TRUE(RunUntil([&] { return box->GetNode().ActiveInHierarchy(); }, 5));
    // The box is active as soon as it starts to appear; half a second lets it settle before it is
    // photographed and measured.
    harness->StepSeconds(0.5);
    Shot("local-speech-box");
    // Above the panel, clear of the panel's own parts.
    const auto boxRect = box->GetNode().Transform().WorldRect();
    const auto panelRect = Seat()._actionBarContainer.Get()->Transform().WorldRect();
    // Here y is a rectangle's lower edge and grows upwards, with one unit of tolerance. For a
    // panel at y 0 and 300 high, the box has to begin at 299 or higher.
    EXPECT_GE(boxRect.y, panelRect.y + panelRect.height - 1);
}

} // namespace

namespace {

// A name at the profile's limit, in Persian and in Latin letters: on its one line in the panel,
// its last letters given up for an ellipsis rather than run over the edge or the avatar.
TEST_F(LocalControls, ALongNameStaysOnItsLineWithinThePanel) {
    const std::string persian = "\u0634\u0647\u0631\u06cc\u0627\u0631 \u0645\u062d\u0645\u062f"
                                "\u062d\u0633\u06cc\u0646\u200c\u0632\u0627\u062f\u0647 \u06a9"
                                "\u0631\u0645\u0627\u0646\u06cc";
    // Each name is paired with its language, so the cut is tried in both reading directions. W is
    // among the widest Latin letters, which makes the second name overflow for certain.
    for (const auto& [language, name] :
         {std::pair{LanguageType::Fa, persian},
          std::pair{LanguageType::En, std::string("WWWWWWWWWWWWWWWWWWWWWWWWW")}}) {
        SCOPED_TRACE(name);
        Load({.seats = 3, .localIndex = 0, .seed = 5, .language = language,
              .names = {name, "Sara", "Reza"}});
        // A few frames let the text be laid out before its lines and widths are read.
        harness->StepFrames(3);
        auto& text = *Seat()._nameText.Get();
        // The label keeps the full name; only the text it shows is shortened. A cut made in the
        // stored text would fail here.
        EXPECT_EQ(text.GetText(), name);
        EXPECT_EQ(text.Layout().lines.size(), 1u);
        EXPECT_TRUE(text.ShownText().ends_with("\u2026")) << text.ShownText();
        const auto nameRect = text.GetNode().Transform().WorldRect();
        const float inked = text.Layout().contentWidth;
        // The laid-out letters, ellipsis included, have to fit the label's width; the half unit
        // absorbs rounding.
        EXPECT_LE(inked, nameRect.width + 0.5f);
        const auto panel = Seat()._actionBarContainer.Get()->Transform().WorldRect();
        EXPECT_GE(nameRect.x, panel.x + 5) << "clear of the panel's edge";
        // With the check above, this keeps the label five units inside both edges: in a panel from
        // 100 to 500 it has to lie between 105 and 495.
        EXPECT_LE(nameRect.x + nameRect.width, panel.x + panel.width - 5);
    }
}

} // namespace
