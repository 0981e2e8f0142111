// Scripted first turns through every row of the phase table: for each, the announcements in
// order and what the turn did to coins, hands and deck.

#include <gtest/gtest.h>

#include "tests/rules/Harness.hpp"

using namespace RulesTest;
using Scenes::GameRoom::RoomMode;

namespace {

// Runs a table of scripted turns and compares the announcements and the resulting table with each
// row. A script is a list of Answers, functions that install callbacks on the match's solver; they
// are applied before Start, which may ask for a decision. Once plays the scripted action for the
// first decision and Income afterwards, so the action under test happens once. Each row gets its
// own Match, plays one turn, and is judged by FirstTurn and then by its own check.
MainActionPtr Once(FunctionSolver& s, MainActionPtr first) {
    return s.decisions == 1
               ? first
               : PlayerExtension::Income(*s.agent->GetIZelkPlayer(s.agent->TurnHolderIndex()));
}

// One of the seats' scripted answers.
using Answers = std::function<void(Match&)>;

// The turn holder opens with `Action` (made with `args` after the seat), then takes Income.
template <typename Action, typename... Args> Answers Plays(Args... args) {
    // The arguments are captured by value because this function has returned by the time the
    // script is applied. The match is captured by reference, since the inner callback needs its
    // live decision count.
    return [=](Match& m) {
        m.solver->mainAction = [&m, args...](int32_t s, auto&) {
            return Once(*m.solver, std::make_shared<Action>(s, args...));
        };
    };
}
// Seat `challenger` challenges whatever it is asked about; the others let it pass.
Answers ChallengedBy(int32_t challenger) {
    return [=](Match& m) {
        // The same callback answers for main actions and for blocks, so in a row with both, this
        // seat would challenge each one it is asked about.
        m.solver->challenge = [challenger](int32_t s, auto&) {
            return std::make_shared<Challenge>(s, s == challenger);
        };
    };
}
// In the counteraction window seat `blocker` answers `Block` (with `args`), the others pass.
template <typename Block, typename... Args> Answers BlockedBy(int32_t blocker, Args... args) {
    return [=](Match& m) {
        // The return type is written out because the two branches make pointers to different
        // classes, from which a lambda cannot deduce one type.
        m.solver->counterAction = [blocker, args...](int32_t s, auto&, auto) -> CounterActionPtr {
            if (s == blocker) return std::make_shared<Block>(s, args...);
            return std::make_shared<NoneCounterAction>(s);
        };
    };
}
// Every seat asked in the counteraction window answers `Block` (with `args`).
template <typename Block, typename... Args> Answers EveryoneBlocks(Args... args) {
    return [=](Match& m) {
        // The answer is not tied to a seat, so if the window opens again for a new target, that
        // seat gives the same answer. Use BlockedBy when only one seat should block.
        m.solver->counterAction = [args...](int32_t s, auto&, auto) {
            return std::make_shared<Block>(s, args...);
        };
    };
}
// The target, asked to challenge or block at once, answers `Act` (with `args`).
template <typename Act, typename... Args> Answers TargetAnswers(Args... args) {
    return [=](Match& m) {
        // This sets counterAct, the target's answer in the combined window where it may challenge
        // or block. The later, separate counteraction window uses counterAction, so setting one
        // leaves the other as it was.
        m.solver->counterAct = [args...](int32_t s, auto&, auto) {
            return std::make_shared<Act>(s, args...);
        };
    };
}

struct Scenario {
    const char* name;
    int coins;
    int starter;
    RoomMode mode;
    // Applied in order, and a later entry replaces an earlier one that sets the same callback.
    std::vector<Answers> script;
    std::vector<std::string> firstTurn; // announcements up to the first turn change
    std::function<void(Match&)> check;
};

const Player::IZelkPlayer& S(Match& m, int i) { return m.Seat(i); }

std::vector<Scenario> Scenarios() {
    return {
        {"Income: 1 -> 7 -> 8",
         2,
         0,
         RoomMode::Classic,
         {Plays<Income>()},
         {"Start 0 0", "Main Income 0", "Result 1 2", "Turn 1"},
         [](Match& m) { EXPECT_EQ(S(m, 0).Coins(), 3); }},
        {"Zelk pays on declaration, the target loses a card",
         7,
         0,
         RoomMode::Classic,
         {Plays<Zelk>(2)},
         {"Start 0 0", "Main Zelk 0>2", "Result 1 2", "Turn 1"},
         [](Match& m) {
             // All 7 coins go on the Zelk.
             EXPECT_EQ(S(m, 0).Coins(), 0);
             EXPECT_EQ(S(m, 2).Cards().size(), 1u);
             // Seat 2 was dealt 4 and 2 and loses the first of them.
             EXPECT_EQ(S(m, 2).BurnedCards(), std::vector<Card>{C(4)});
         }},
        {"Tax nobody challenges: 1 -> 2 -> 7",
         2,
         0,
         RoomMode::Classic,
         {Plays<Tax>(false)},
         {"Start 0 0", "Main Tax 0", "MainChallenged -1", "Result 1 2", "Turn 1"},
         [](Match& m) { EXPECT_EQ(S(m, 0).Coins(), 5); }},
        {"Tax challenged and true: 2 -> 3 -> 7, the Duke is changed for the shuffled top",
         2,
         0,
         RoomMode::Classic,
         {Plays<Tax>(false), ChallengedBy(2)},
         {"Start 0 0", "Main Tax 0", "MainChallenged 2", "MainChallengeResult true", "Result 1 2",
          "Turn 1"},
         [](Match& m) {
             // The challenge fails, so Tax still pays its 3 on top of the 2 held.
             EXPECT_EQ(S(m, 0).Coins(), 5);
             // Seat 0 was dealt 1 and 7. It proves its claim with card 1, which leaves the hand,
             // and the top card of the shuffled deck, 15, is added at the end.
             EXPECT_EQ(S(m, 0).Cards(), (std::vector<Card>{C(7), C(15)}));
             EXPECT_EQ(S(m, 2).BurnedCards(), std::vector<Card>{C(4)});
             // The proven card 1 goes to the back and 15 has been drawn from the front, so the
             // deck keeps its seven cards.
             EXPECT_EQ(m.agent->Deck(),
                       (std::vector<Card>{C(6), C(12), C(3), C(5), C(8), C(9), C(1)}));
             // The turn's starting snapshot holds seven deck cards as well: the change of card is
             // one out and one in.
             EXPECT_EQ(m.agent->GetGamePhasesData().StartingTurnGameData.DeckCards.size(), 7u);
         }},
        {"Tax challenged and a bluff: 3 -> 7, no shuffle, no coins",
         2,
         1,
         RoomMode::Classic,
         {Plays<Tax>(true), ChallengedBy(2)},
         {"Start 1 0", "Main Tax 1", "MainChallenged 2", "MainChallengeResult bluff", "Result 0 0",
          "Turn 2"},
         [](Match& m) {
             // The bluff is caught, so Tax pays nothing and the 2 coins stay as they were.
             EXPECT_EQ(S(m, 1).Coins(), 2);
             EXPECT_EQ(S(m, 1).BurnedCards(), std::vector<Card>{C(10)});
             // The deck is still in the rising order it was dealt in, which shows that losing a
             // challenge by bluffing neither shuffles nor draws.
             EXPECT_EQ(m.agent->Deck(),
                       (std::vector<Card>{C(3), C(5), C(6), C(8), C(9), C(12), C(15)}));
         }},
        {"ForeignAid: 1 -> 4 -> 7 when nobody blocks",
         2,
         0,
         RoomMode::Classic,
         {Plays<ForeignAid>()},
         {"Start 0 0", "Main ForeignAid 0", "Counter None -1", "Result 1 2", "Turn 1"},
         [](Match& m) { EXPECT_EQ(S(m, 0).Coins(), 4); }},
        {"ForeignAid blocked, nobody challenges: 4 -> 5 -> 7, countered",
         2,
         0,
         RoomMode::Classic,
         {Plays<ForeignAid>(), BlockedBy<BlockForeignAid>(2, false)},
         {"Start 0 0", "Main ForeignAid 0", "Counter BlockForeignAid 2", "CounterChallenged -1",
          "Result 0 1", "Turn 1"},
         [](Match& m) { EXPECT_EQ(S(m, 0).Coins(), 2); }},
        {"ForeignAid block challenged and a bluff: 5 -> 6 -> 7, the aid goes through",
         2,
         0,
         RoomMode::Classic,
         {Plays<ForeignAid>(), BlockedBy<BlockForeignAid>(1, true), ChallengedBy(0)},
         {"Start 0 0", "Main ForeignAid 0", "Counter BlockForeignAid 1", "CounterChallenged 0",
          "CounterChallengeResult bluff", "Result 1 2", "Turn 1"},
         [](Match& m) {
             // The block has fallen, so the aid adds 2 to the 2 coins held.
             EXPECT_EQ(S(m, 0).Coins(), 4);
             // Seat 1, the bluffing blocker, pays with the first of its cards, 10 and 13.
             EXPECT_EQ(S(m, 1).BurnedCards(), std::vector<Card>{C(10)});
         }},
        {"ForeignAid block challenged and true: the challenger loses a card, countered",
         2,
         0,
         RoomMode::Classic,
         {Plays<ForeignAid>(), BlockedBy<BlockForeignAid>(2, false), ChallengedBy(3)},
         {"Start 0 0", "Main ForeignAid 0", "Counter BlockForeignAid 2", "CounterChallenged 3",
          "CounterChallengeResult true", "Result 0 1", "Turn 1"},
         [](Match& m) {
             EXPECT_EQ(S(m, 0).Coins(), 2);
             // The failed challenge costs seat 3 a card, not the blocker.
             EXPECT_EQ(S(m, 3).BurnedCards(), std::vector<Card>{C(14)});
             // Seat 2 showed card 2 to prove the block and drew 15 in its place, so its hand is
             // still two cards.
             EXPECT_EQ(S(m, 2).Cards(), (std::vector<Card>{C(4), C(15)}));
         }},
        {"Steal blocked by the target in the combined window: 2 -> 5 -> 7",
         2,
         0,
         RoomMode::Classic,
         {Plays<Steal>(1, true), TargetAnswers<BlockStealingCaptain>(false)},
         {"Start 0 0", "Main Steal 0>1", "Counter BlockStealing 1", "CounterChallenged -1",
          "Result 0 1", "Turn 1"},
         [](Match& m) { EXPECT_EQ(S(m, 1).Coins(), 2); }},
        {"Steal that everyone lets pass: 2 -> 7",
         2,
         0,
         RoomMode::Classic,
         {Plays<Steal>(1, true)},
         {"Start 0 0", "Main Steal 0>1", "Counter None -1", "Result 1 2", "Turn 1"},
         [](Match& m) {
             // Two coins move from seat 1 to seat 0: 2 + 2 = 4 on one side and 2 - 2 = 0 on the
             // other.
             EXPECT_EQ(S(m, 0).Coins(), 4);
             EXPECT_EQ(S(m, 1).Coins(), 0);
         }},
        {"Assassinate blocked, block challenged and a bluff: the target loses a card",
         3,
         0,
         RoomMode::Classic,
         {Plays<Assassinate>(2, false), TargetAnswers<BlockAssassination>(true),
          [](Match& m) {
              // Seat 0 challenges the block, not its own claim.
              m.solver->challenge = [](int32_t s, auto& a) {
                  // The cast gives null for a main action, so seat 0 challenges only when it is
                  // asked about a counteraction.
                  return std::make_shared<Challenge>(
                      s, s == 0 && dynamic_cast<const CounterAction*>(a.get()));
              };
          }},
         {"Start 0 0", "Main Assassinate 0>2", "Counter BlockAssassination 2",
          "CounterChallenged 0", "CounterChallengeResult bluff", "Result 2 2", "Turn 1"},
         [](Match& m) {
             // The block failed, so the assassination goes through and its 3 coins are spent.
             EXPECT_EQ(S(m, 0).Coins(), 0);
             EXPECT_TRUE(S(m, 2).IsFired()) << "one card for the bluff, one for the assassination";
         }},
        {"Assassinate blocked and unchallenged costs nothing",
         3,
         0,
         RoomMode::Classic,
         {Plays<Assassinate>(1, false), TargetAnswers<BlockAssassination>(false)},
         {"Start 0 0", "Main Assassinate 0>1", "Counter BlockAssassination 1",
          "CounterChallenged -1", "Result 0 1", "Turn 1"},
         [](Match& m) { EXPECT_EQ(S(m, 0).Coins(), 3); }},
        {"Exchange: shuffled, offered the top two, keeps one of each",
         2,
         0,
         RoomMode::Classic,
         {Plays<Exchange>(true),
          [](Match& m) {
              m.solver->exchange = [](int32_t, const std::vector<Card>& offered) {
                  // Checked inside the callback because the offer is visible only here. These are
                  // the top two cards after the shuffle, while both are still in the deck.
                  EXPECT_EQ(offered, (std::vector<Card>{C(15), C(6)}));
                  // Keeps card 1 from the hand and takes 6 from the offer, giving up 7 and leaving
                  // 15 unchosen.
                  return std::vector<Card>{C(1), C(6)};
              };
          }},
         {"Start 0 0", "Main Exchange 0", "MainChallenged -1", "Result 1 2", "Turn 1"},
         [](Match& m) {
             EXPECT_EQ(S(m, 0).Cards(), (std::vector<Card>{C(1), C(6)}));
             // The unchosen 15 stays at the front, 6 has gone to the hand and the returned 7 is at
             // the back.
             EXPECT_EQ(m.agent->Deck(),
                       (std::vector<Card>{C(15), C(12), C(3), C(5), C(8), C(9), C(7)}));
         }},
        {"Anarchize passed: the target loses a card",
         5,
         0,
         RoomMode::Plus,
         {Plays<Anarchize>(1)},
         {"Start 0 0", "Main Anarchize 0>1", "Counter None -1", "Result 1 2", "Turn 1"},
         [](Match& m) {
             // The 5 coins are paid and, with no block, seat 1 loses one card.
             EXPECT_EQ(S(m, 0).Coins(), 0);
             EXPECT_EQ(S(m, 1).BurnedCards().size(), 1u);
         }},
        {"Anarchize plainly blocked: 5 -> 7, the 5 coins are gone",
         5,
         0,
         RoomMode::Plus,
         {Plays<Anarchize>(1), EveryoneBlocks<BlockAnarchizing>(-1, false)},
         {"Start 0 0", "Main Anarchize 0>1", "Counter BlockAnarchizing 1", "CounterChallenged -1",
          "Result 0 1", "Turn 1"},
         [](Match& m) {
             // A successful block does not bring the 5 coins back, unlike the blocked Assassinate
             // above, which leaves seat 0 its 3.
             EXPECT_EQ(S(m, 0).Coins(), 0);
             EXPECT_TRUE(S(m, 1).BurnedCards().empty());
         }},
        {"Anarchist passed on twice, then the last holder passes: 5 -> 4 -> 5 -> 4 -> 7",
         5,
         0,
         RoomMode::Plus,
         {Plays<Anarchize>(1),
          [](Match& m) {
              // Seat 1 passes the action to seat 2 and seat 2 passes it to seat 3, which then lets
              // it happen. Seat 2's pass is made as a bluff, but nobody challenges it, so it
              // holds.
              m.solver->counterAction = [](int32_t s, auto&, auto) -> CounterActionPtr {
                  if (s == 1) return std::make_shared<BlockAnarchizing>(s, 2, false);
                  if (s == 2) return std::make_shared<BlockAnarchizing>(s, 3, true);
                  return std::make_shared<NoneCounterAction>(s);
              };
          }},
         {"Start 0 0", "Main Anarchize 0>1", "Counter BlockAnarchizing 1", "CounterChallenged -1",
          "Counter BlockAnarchizing 2", "CounterChallenged -1", "Counter None -1", "Result 1 2",
          "Turn 1"},
         [](Match& m) {
             // Only the last holder pays; the seats that passed it on keep their cards.
             EXPECT_EQ(S(m, 3).BurnedCards().size(), 1u);
             EXPECT_TRUE(S(m, 1).BurnedCards().empty());
         }},
        {"Anarchist pass challenged and a bluff: the passer loses a card and takes it back",
         5,
         0,
         RoomMode::Plus,
         {Plays<Anarchize>(2), EveryoneBlocks<BlockAnarchizing>(3, true), ChallengedBy(3)},
         {"Start 0 0", "Main Anarchize 0>2", "Counter BlockAnarchizing 2", "CounterChallenged 3",
          "CounterChallengeResult bluff", "Result 1 2", "Turn 1"},
         [](Match& m) {
             // Seat 2 loses one card for the bluff and, being the target again, the other to the
             // action, which empties its hand.
             EXPECT_TRUE(S(m, 2).IsFired());
             // Seat 3 was named as the new target, but the pass failed, so nothing reaches it.
             EXPECT_TRUE(S(m, 3).BurnedCards().empty());
         }},
        {"Anarchist pass challenged and true: 6 -> 4 for the new target, who passes",
         5,
         0,
         RoomMode::Plus,
         {Plays<Anarchize>(1), BlockedBy<BlockAnarchizing>(1, 3, false), ChallengedBy(2)},
         {"Start 0 0", "Main Anarchize 0>1", "Counter BlockAnarchizing 1", "CounterChallenged 2",
          "CounterChallengeResult true", "Counter None -1", "Result 1 2", "Turn 1"},
         [](Match& m) {
             // Seat 2 pays for its wrong challenge, separately from the card the action takes.
             EXPECT_EQ(S(m, 2).BurnedCards(), std::vector<Card>{C(4)});
             // The pass held, so seat 3 is the target now and loses a card when it lets the action
             // through.
             EXPECT_EQ(S(m, 3).BurnedCards().size(), 1u);
             // Seat 1 proved its claim with 13 and drew 15 instead, so it ends the turn with two
             // cards.
             EXPECT_EQ(S(m, 1).Cards(), (std::vector<Card>{C(10), C(15)}));
         }},
        {"Anarchist passed to the turn holder is refused and counts as a pass",
         5,
         0,
         RoomMode::Plus,
         {Plays<Anarchize>(1), EveryoneBlocks<BlockAnarchizing>(0, false)},
         {"Start 0 0", "Main Anarchize 0>1", "Counter None -1", "Result 1 2", "Turn 1"},
         [](Match& m) {
             // The block names seat 0, the seat whose turn it is. The refusal is logged, and the
             // window closes as if nobody had answered.
             EXPECT_TRUE(m.logger->Has("Ineligible target for passing anarchist to"));
             // With its block refused, seat 1 remains the target and loses a card.
             EXPECT_EQ(S(m, 1).BurnedCards().size(), 1u);
         }},
    };
}

// Copies the announcements up to and including the first turn change, so anything played after it
// cannot disturb the comparison. If no turn change was announced, it returns all the lines and the
// mismatch shows how far the match got.
std::vector<std::string> FirstTurn(const Match& m) {
    std::vector<std::string> lines;
    for (const auto& l : m.bus->lines) {
        lines.push_back(l);
        if (l.rfind("Turn ", 0) == 0) break;
    }
    return lines;
}

} // namespace

TEST(PhaseTable, ScriptedFirstTurns) {
    for (const auto& sc : Scenarios()) {
        if (sc.firstTurn.empty()) continue;
        SCOPED_TRACE(sc.name);
        // A new match for each row keeps coins, cards and solver callbacks from leaking into the
        // next.
        Match m(FourSeats(sc.coins), sc.mode);
        for (const auto& answers : sc.script)
            answers(m);
        m.Start(sc.starter);
        m.RunTurns(1);
        EXPECT_TRUE(m.failures.empty());
        EXPECT_EQ(FirstTurn(m), sc.firstTurn);
        if (sc.check) sc.check(m);
    }
}

TEST(PhaseTable, GenuineChallengeOfStealReopensTheUndecidedTargetsBlock) {
    // Seat 1 steals from seat 3 with a real Captain. Seats are asked in seat order, so seat 2's
    // challenge decides the combined window before the target answers; the target, still
    // undecided, is asked again in the counteraction window and blocks.
    Match m(FourSeats());
    Plays<Steal>(3, false)(m);
    // Seat 2 challenges the Steal but not the block that follows, since the cast gives null for a
    // block. That is why the block ends with "CounterChallenged -1".
    m.solver->challenge = [](int32_t s, auto& a) {
        return std::make_shared<Challenge>(s,
                                           s == 2 && dynamic_cast<const CardMainAction*>(a.get()));
    };
    // Sets the counteraction window's answer only. The target's first chance would come through
    // counterAct, but seat 2's challenge closes that window before it is asked.
    EveryoneBlocks<BlockStealingCaptain>(false)(m);
    m.Start(1);
    m.RunTurns(1);
    EXPECT_EQ(FirstTurn(m),
              (std::vector<std::string>{"Start 1 0", "Main Steal 1>3", "MainChallenged 2",
                                        "MainChallengeResult true", "Counter BlockStealing 3",
                                        "CounterChallenged -1", "Result 0 1", "Turn 2"}))
        << m.Lines();
    // The late block holds, so seat 3 keeps its 2 coins even though the Captain was real.
    EXPECT_EQ(m.Seat(3).Coins(), 2);
}

TEST(PhaseTable, PassedTargetAndChallengingTargetKeepNoBlock) {
    {
        SCOPED_TRACE("the target challenged and lost");
        Match m(FourSeats());
        Plays<Steal>(1, false)(m);
        // A Challenge is accepted where a block could also be given, so the target's one answer in
        // the combined window can be either.
        TargetAnswers<Challenge>(true)(m);
        m.Start(3);
        m.RunTurns(1);
        // There is no "Counter" line after the challenge result: having spent its answer on a
        // challenge, the target is not asked to block.
        EXPECT_EQ(FirstTurn(m),
                  (std::vector<std::string>{"Start 3 0", "Main Steal 3>1", "MainChallenged 1",
                                            "MainChallengeResult true", "Result 1 2", "Turn 0"}));
        // The Steal goes through after the failed challenge, moving both of seat 1's coins to seat
        // 3.
        EXPECT_EQ(m.Seat(3).Coins(), 4);
        EXPECT_EQ(m.Seat(1).Coins(), 0);
    }
    {
        SCOPED_TRACE("the target passed before a third seat's challenge");
        Match m(FourSeats());
        Plays<Steal>(1, false)(m);
        // Seat 1 is asked before seat 2, so its pass is already recorded when seat 2 challenges.
        // In the test above the target sat after the challenger and was still undecided.
        TargetAnswers<NoneCounterAction>()(m);
        ChallengedBy(2)(m);
        m.Start(3);
        m.RunTurns(1);
        // The proven challenge does not reopen the window for a target that has passed, so the
        // turn goes straight to its result.
        EXPECT_EQ(FirstTurn(m),
                  (std::vector<std::string>{"Start 3 0", "Main Steal 3>1", "MainChallenged 2",
                                            "MainChallengeResult true", "Result 1 2", "Turn 0"}));
    }
}
