/*
 * Puts the third generation bot at seat 0 of a fake table and checks its decisions, and in places
 * the exact percentages it asked for. A subclass of the bot takes over its random sources and the
 * question of who is a person, so Script answers the chances and integer draws and keeps a record
 * of the chances. ThirdGenFixture ties the loop, table, script and bot together, and its helpers
 * pass a started decision with the loop to Finish to obtain the answer. Tests set burned cards,
 * chances and draws before they ask, because the decision depends on them.
 */
#include <gtest/gtest.h>

#include "Fixtures.hpp"
#include "client/players/ThirdGenerationBot.hpp"

using namespace ClientTest;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::MainActions;
using namespace GameLogic::GameActions::CounterActions;
using namespace GameLogic::AI;

namespace {

// The rules of the bots with their chances under the test's control: every Chance asked is
// recorded, and answered by `chance`; integer draws come from `ints` (else the lowest value).
struct Script {
    // Without a script of its own a test gets a yes only for certainties: 36 is refused, 100 is
    // granted. That leaves the result to the bot's fixed rules and keeps bluffs and random moves
    // out.
    std::function<bool(int32_t)> chance = [](int32_t percent) { return percent >= 100; };
    std::deque<int32_t> ints;
    std::vector<int32_t> asked;
    bool Chance(int32_t percent) {
        // Recorded before it is answered, so `asked` keeps the order of the questions. Tests rely
        // on that when they read front() for the first chance and back() for the last.
        asked.push_back(percent);
        return chance(percent);
    }
    // The upper bound is exclusive, and a scripted value outside the range is pulled into it: a
    // queued 4 asked for with Int(0, 2) gives 1. A queued value is used up by one draw, and
    // clamping needs max to be greater than min.
    int32_t Int(int32_t min, int32_t max) {
        if (ints.empty()) return min;
        int32_t v = ints.front();
        ints.pop_front();
        return std::clamp(v, min, max - 1);
    }
};

// Fixed numbers, independent of any difficulty, from which the expected percentages below are
// worked out by hand. Changing the 12 or the factor 2 here changes those expectations too.
class Tuning final : public ThirdGenBotDecisionData {
public:
    explicit Tuning(int32_t includeRealPeople) : _include(includeRealPeople) {}
    int32_t IncludeRealPayerInTargetsPercent() const override { return _include; }
    int32_t ChanceForPickingRandomMainAction() const override { return 12; }
    int32_t ChanceForBluffingCounterAction() const override { return 12; }
    int32_t ChanceForRandomChallenging() const override { return 6; }
    int32_t ChanceFactorForBluffingCounterActWithOneCard() const override { return 2; }

private:
    int32_t _include;
};

// Overrides the bot's virtual hooks and leaves the decision logic itself in the base class. It
// keeps only a reference to the script, so a test can change chances and draws after the bot is
// built.
class ScriptedThirdGen final : public GameLogic::AI::ThirdGenerationBot {
public:
    ScriptedThirdGen(Player::IZelkPlayerPtr player, const Agents::IGameManagerMediator& table,
                     Announcement::IGameAnnouncement& events, Script& script,
                     std::vector<Participant> participants, int32_t includeRealPeople = 100)
        : ThirdGenerationBot(std::move(player), table, events, BotDifficulty::Normal),
          _script(script), _participants(std::move(participants)), _include(includeRealPeople) {}

protected:
    std::vector<int32_t> OrderPlayersBasedOnBotsWithChance(std::vector<int32_t> seats,
                                                           int32_t percent,
                                                           bool& reordered) override {
        // The percentage is the chance that people stay included, so the question is put the other
        // way round. With 100 it asks Chance(0), which the default script refuses; with 0 it asks
        // Chance(100), which it grants, and bots move to the front.
        reordered = Chance(100 - percent);
        // The sort must be stable: within the bots and within the people, seats keep the order in
        // which they came in.
        if (reordered)
            std::stable_sort(seats.begin(), seats.end(),
                             [&](int32_t a, int32_t b) { return IsBotSeat(a) && !IsBotSeat(b); });
        return seats;
    }
    std::shared_ptr<ThirdGenBotDecisionData>
    SetBotDecisionDataBaseOnDifficulty(BotDifficulty) override {
        return std::make_shared<Tuning>(_include);
    }
    int32_t GetRandomBetween(int32_t min, int32_t max) override { return _script.Int(min, max); }
    // Takes the low end without touching the queue, so a float draw can't use up an integer meant
    // for a later choice.
    float GetRandomBetween(float min, float) override { return min; }
    bool Chance(int32_t percent) override { return _script.Chance(percent); }
    bool IsTargetARealUser(int32_t seat) const override { return !IsBotSeat(seat); }
    bool IsTheOnlyPlayerLeftARealUser() const override {
        // Counts the seats still in the game, so at a table with three players left the answer is
        // no, even with a person among them.
        if (_gameManagerMediator.GetInGamePlayersIndexes().size() != 2) return false;
        for (const auto& p : _participants)
            if (!p.Bot) return true;
        return false;
    }
    bool IsBotSeat(int32_t seat) const override {
        // A seat outside the list, such as -1, counts as a bot. The range checks come first so
        // that the list is never indexed with it.
        return seat < 0 || seat >= static_cast<int32_t>(_participants.size()) ||
               _participants[seat].Bot;
    }

private:
    Script& _script;
    std::vector<Participant> _participants;
    int32_t _include;
};

struct ThirdGenFixture {
    // Members are built in this order and the bot needs the ones above it: its constructor takes a
    // player from the table and references to the table, events and script. Moving the bot up
    // would hand it objects that do not exist yet.
    ManualLoop loop;
    FakeTable table;
    EventsOnly events;
    Script script;
    ScriptedThirdGen bot;
    // Seat 0 of the list is the bot under test. By default no seat is marked as a person and
    // people are fully included, so tests about cards and coins are not affected by who sits
    // where.
    ThirdGenFixture(std::vector<FakeTable::Seat> seats, int realSeat = -1, int32_t include = 100)
        : table(seats), bot(table.GetIZelkPlayer(0), table, events, script,
                            Bots(static_cast<int>(seats.size()), realSeat), include) {}

    MainActions::MainActionPtr Pick(std::vector<MainActionType> offered) {
        return Finish(loop, bot.PickAnAction(std::move(offered), nullptr));
    }
    CounterActionPtr Block(MainActionPtr main, CounterActionType kind) {
        return Finish(loop, bot.PickACounterAction(std::move(main), kind, nullptr));
    }
    bool Challenges(std::shared_ptr<ICardAction> claim) {
        return Finish(loop, bot.DecideToChallenge(std::move(claim), nullptr))->Challenged();
    }
};

// The order matters because a scripted draw picks by index: 0 is Exchange, 2 is Income and 4 is
// Tax.
const std::vector<MainActionType> Usual = {MainActionType::Exchange, MainActionType::ForeignAid,
                                           MainActionType::Income, MainActionType::Steal,
                                           MainActionType::Tax};

struct MainCase {
    const char* name;
    std::vector<Card> hand;
    int32_t coins;
    std::vector<Card> burned;
    std::vector<MainActionType> offered;
    bool fiftyFifty; // what Chance(50) answers
    MainActionType expected;
};

class ThirdGenMainAction : public ::testing::TestWithParam<MainCase> {};

TEST_P(ThirdGenMainAction, FollowsTheRulesOfThumb) {
    const auto& c = GetParam();
    ThirdGenFixture f(
        {{c.coins, c.hand}, {2, {Duke(2), Captain(11)}}, {2, {Contessa(), Assassin(8)}}});
    f.table.extraBurned = c.burned;
    // Only the even chance is under the row's control. Smaller ones, such as the chance of a
    // random main action, are refused, so a row can't pass or fail by a random pick.
    f.script.chance = [&](int32_t p) { return p == 50 ? c.fiftyFifty : p >= 100; };
    EXPECT_EQ(f.Pick(c.offered)->MainActionType(), c.expected);
}

// Works on a copy, so the shared list stays as it is. The extra action goes to the front, which
// moves the usual ones up by one index.
std::vector<MainActionType> With(std::vector<MainActionType> list, MainActionType extra) {
    list.insert(list.begin(), extra);
    return list;
}

// Each row isolates one rule. The Ambassador hand appears twice with only the even chance
// differing, giving Exchange or Income, while the lone Contessa takes Income even when that chance
// says yes. The row names become test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Table, ThirdGenMainAction,
    ::testing::Values(
        MainCase{"TaxWithADuke", {Duke(), Contessa(14)}, 2, {}, Usual, false, MainActionType::Tax},
        MainCase{"ZelkWhenItIsAllThereIs",
                 {Duke(), Contessa(14)},
                 10,
                 {},
                 {MainActionType::Zelk},
                 false,
                 MainActionType::Zelk},
        MainCase{"ZelkBeforeCoins",
                 {Duke(), Contessa(14)},
                 8,
                 {},
                 With(Usual, MainActionType::Zelk),
                 false,
                 MainActionType::Zelk},
        MainCase{"AssassinateWithAnAssassin",
                 {Assassin(), Duke()},
                 3,
                 {},
                 With(Usual, MainActionType::Assassinate),
                 false,
                 MainActionType::Assassinate},
        MainCase{"StealWithACaptain",
                 {Captain(), Contessa(14)},
                 2,
                 {},
                 Usual,
                 false,
                 MainActionType::Steal},
        MainCase{"ForeignAidOnceAllDukesAreBurned",
                 {Contessa(14), Contessa(15)},
                 2,
                 {Duke(1), Duke(2), Duke(3)},
                 Usual,
                 false,
                 MainActionType::ForeignAid},
        MainCase{
            "IncomeWithALoneContessa", {Contessa(14)}, 2, {}, Usual, true, MainActionType::Income},
        MainCase{"ExchangeOnAHeadsWithAnAmbassador",
                 {Ambassador(), Contessa(14)},
                 2,
                 {},
                 Usual,
                 true,
                 MainActionType::Exchange},
        MainCase{"IncomeOnATailsWithAnAmbassador",
                 {Ambassador(), Contessa(14)},
                 2,
                 {},
                 Usual,
                 false,
                 MainActionType::Income},
        MainCase{"AnarchizeOnAHeadsInPlus",
                 {Contessa(14), Contessa(15)},
                 5,
                 {},
                 With(Usual, MainActionType::Anarchize),
                 true,
                 MainActionType::Anarchize}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the percentage instead of the action, since a wrong weight would seldom show in the
// choice. With one own Duke and one burned, one is left unseen: 12 + 3 x 1 = 15. With all three
// burned the base of 12 is dropped as well.
TEST(ThirdGenBot, WeighsTheDrawnMainActionByTheCardsInSight) {
    struct Row {
        std::vector<Card> hand, burned;
        int32_t expected;
    };
    // Tax drawn (index 4 of the usual list): 12 + 3 x (3 - burned - own Dukes); 0 with all burned.
    for (const auto& row :
         std::vector<Row>{{{Contessa(14), Contessa(15)}, {}, 21},
                          {{Duke(2), Contessa(15)}, {}, 18},
                          {{Duke(2), Contessa(15)}, {Duke(3)}, 15},
                          {{Contessa(14), Contessa(15)}, {Duke(1), Duke(2), Duke(3)}, 0}}) {
        // A fresh fixture for each row keeps the record of chances empty, so front() belongs to
        // this row's pick.
        ThirdGenFixture f({{2, row.hand}, {2, {Captain(11), Captain(12)}}});
        f.table.extraBurned = row.burned;
        f.script.ints = {4};
        f.Pick(Usual);
        ASSERT_FALSE(f.script.asked.empty());
        EXPECT_EQ(f.script.asked.front(), row.expected);
    }
}

TEST(ThirdGenBot, AimsAtMostCardsThenMostCoins) {
    ThirdGenFixture f(
        {{7, {Duke(), Assassin()}}, {3, {Duke(2), Captain()}}, {7, {Contessa(), Captain(11)}}});
    f.script.ints = {0, 0, 0};
    EXPECT_EQ(f.bot.GetBestTargetForZelk(), 2);
    // Seat 2 is now the richest with 9 coins but has one card in hand and one burned, so seat 1
    // wins with two cards and 3 coins: cards are compared before coins.
    f.table.Set(
        {{7, {Duke(), Assassin()}}, {3, {Duke(2), Captain()}}, {9, {Contessa()}, {Contessa(14)}}});
    EXPECT_EQ(f.bot.GetBestTargetForKilling(), 1);
    // Equal in cards and coins: the one whose history is good to assassinate.
    f.table.Set(
        {{7, {Duke(), Assassin()}}, {4, {Duke(2), Captain()}}, {4, {Contessa(), Captain(11)}}});
    // A claimed Contessa counts against seat 1, because that card blocks an assassination. The tie
    // then falls to seat 2.
    f.bot.OpponentHistories().at(1)->AddClaimedCard(CardType::Contessa);
    EXPECT_EQ(f.bot.GetBestTargetForKilling(), 2);
}

TEST(ThirdGenBot, BlocksHonestlyElseBluffsByTheUnseenCounterCards) {
    ThirdGenFixture f({{2, {Contessa(), Duke()}}, {5, {Duke(2), Assassin()}}});
    auto assassinate = std::make_shared<Assassinate>(1, 0, false);
    EXPECT_EQ(f.Block(assassinate, CounterActionType::BlockAssassination)->CounterActionType(),
              CounterActionType::BlockAssassination);

    struct Row {
        std::vector<Card> hand, burned;
        MainActionPtr main;
        CounterActionType kind;
        int32_t percent;
    };
    // The expected values fit 12 + 2 for each unseen card that could block. Three Contessas give
    // 18, and a bot down to one card doubles that to 36. For a steal, two Captains and three
    // Ambassadors remain, giving 22. With all Dukes burned, a foreign aid block is worth 0.
    for (const auto& row : std::vector<Row>{{{Duke(), Captain()},
                                             {},
                                             std::make_shared<Assassinate>(1, 0, false),
                                             CounterActionType::BlockAssassination,
                                             18},
                                            {{Duke()},
                                             {Duke(3)},
                                             std::make_shared<Assassinate>(1, 0, false),
                                             CounterActionType::BlockAssassination,
                                             36},
                                            {{Captain()},
                                             {Duke(1), Duke(2), Duke(3)},
                                             std::make_shared<ForeignAid>(1),
                                             CounterActionType::BlockForeignAid,
                                             0},
                                            {{Duke(1), Assassin()},
                                             {Captain(11)},
                                             std::make_shared<Steal>(1, 0, false),
                                             CounterActionType::BlockStealing,
                                             22}}) {
        ThirdGenFixture g({{2, row.hand}, {5, {Duke(2), Assassin(8)}}});
        g.table.extraBurned = row.burned;
        EXPECT_EQ(g.Block(row.main, row.kind)->CounterActionType(), CounterActionType::None);
        // The bluff is the last chance asked, and as each of these percentages is below 100 the
        // default script refuses it, hence None above.
        EXPECT_EQ(g.script.asked.back(), row.percent);
    }
    // A bluffed steal block claims the character with fewer burned cards.
    ThirdGenFixture h({{2, {Duke(), Assassin()}}, {5, {Duke(2), Assassin(8)}}});
    h.table.extraBurned = {Ambassador(5)};
    // Grants any chance except zero, so the bluff goes through while questions asked with 0
    // percent, such as the reordering of seats, are still refused.
    h.script.chance = [](int32_t p) { return p > 0; };
    EXPECT_TRUE(std::dynamic_pointer_cast<BlockStealingCaptain>(
        h.Block(std::make_shared<Steal>(1, 0, false), CounterActionType::BlockStealing)));
}

TEST(ThirdGenBot, PassesTheAnarchistOnToAnEligibleSeatOrNobody) {
    ThirdGenFixture f({{2, {Contessa(), Duke()}}, {5, {Duke(2), Assassin()}}, {2, {Captain()}}});
    f.table.eligible = {2};
    // Seat 2 is the one eligible seat; the draw of 1 goes past it and leads to a target of -1,
    // which means nobody.
    f.script.ints = {1};
    auto block = std::dynamic_pointer_cast<BlockAnarchizing>(
        f.Block(std::make_shared<Anarchize>(1, 0), CounterActionType::BlockAnarchizing));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->TargetIndex, -1);
}

TEST(ThirdGenBot, ChallengesWhatItCanSeeThrough) {
    struct Row {
        const char* name;
        std::vector<Card> hand, burned;
        std::function<std::shared_ptr<ICardAction>()> claim;
        bool expected;
    };
    // The default script refuses anything uncertain, so a challenge here comes from a rule. Own
    // and burned cards count as seen: two Dukes of three suffice for a bot with two cards but not
    // with one. An assassination is challenged when it would take the bot's last card, and left
    // alone when aimed at seat 2.
    for (const auto& row :
         std::vector<Row>{{"AllDukesInSight",
                           {Duke(), Contessa()},
                           {Duke(2), Duke(3)},
                           [] { return std::make_shared<Tax>(1, false); },
                           true},
                          {"TwoOfThreeWithTwoCards",
                           {Duke(), Contessa()},
                           {Duke(2)},
                           [] { return std::make_shared<Tax>(1, false); },
                           true},
                          {"OneOfThree",
                           {Duke(), Contessa()},
                           {},
                           [] { return std::make_shared<Tax>(1, false); },
                           false},
                          {"TwoOfThreeWithOneCard",
                           {Duke()},
                           {Duke(2)},
                           [] { return std::make_shared<Tax>(1, false); },
                           false},
                          {"AssassinAimedAtItsLastCard",
                           {Duke()},
                           {},
                           [] { return std::make_shared<Assassinate>(1, 0, false); },
                           true},
                          {"AssassinAimedElsewhere",
                           {Duke()},
                           {},
                           [] { return std::make_shared<Assassinate>(1, 2, false); },
                           false}}) {
        ThirdGenFixture f({{2, row.hand}, {5, {Ambassador(), Assassin()}}, {2, {Captain()}}});
        f.table.extraBurned = row.burned;
        EXPECT_EQ(f.Challenges(row.claim()), row.expected) << row.name;
    }
}

TEST(ThirdGenBot, AnswersNoChallengeWhenTheWindowCloses) {
    ThirdGenFixture f({{2, {Duke(), Contessa()}}, {5, {Ambassador(), Assassin()}}});
    f.table.extraBurned = {Duke(2), Duke(3)};
    auto source = std::make_shared<CancellationTokenSource>();
    auto task = f.bot.DecideToChallenge(std::make_shared<Tax>(1, false), source);
    // Cancelled before the loop is polled, so the decision meets a closed window. With all three
    // Dukes in sight it would otherwise challenge. A challenge decision still completes, with a
    // no, whereas the main action below ends as a cancelled task.
    source->Cancel();
    f.loop.loop.Poll();
    EXPECT_FALSE(task.GetResult()->Challenged());
    auto main = f.bot.PickAnAction(Usual, source);
    f.loop.loop.Poll();
    EXPECT_TRUE(main.IsCanceled());
}

TEST(ThirdGenBot, SparesRealPeopleWhenTunedTo) {
    // Seat 1 is a person; with nobody included the bot never challenges or blocks it.
    ThirdGenFixture f(
        {{2, {Duke(), Contessa()}}, {5, {Ambassador(), Assassin()}}, {2, {Captain()}}}, 1, 0);
    // Makes the claim an obvious lie, so only the sparing of people can explain the missing
    // challenge. The same holds for the block below: the bot really has a Contessa.
    f.table.extraBurned = {Duke(2), Duke(3)};
    EXPECT_FALSE(f.Challenges(std::make_shared<Tax>(1, false)));
    EXPECT_EQ(
        f.Block(std::make_shared<Assassinate>(1, 0, false), CounterActionType::BlockAssassination)
            ->CounterActionType(),
        CounterActionType::None);
    // Bots before people as targets, whatever the cards and coins.
    f.script.ints = {0, 0};
    // Seat 1 leads in both cards and coins, yet seat 2 is chosen: with nobody included the
    // reordering asks Chance(100) and puts the bot first.
    f.table.Set({{2, {Duke(), Contessa()}}, {9, {Ambassador(), Assassin()}}, {1, {Captain()}}});
    EXPECT_EQ(f.bot.GetBestTargetForZelk(), 2);
    // Two seats left with a person among them: only the common actions.
    ThirdGenFixture g({{2, {Duke(), Captain()}}, {5, {Ambassador(), Assassin()}}}, 1, 0);
    g.script.chance = [](int32_t) { return true; };
    // In the usual list a draw of 4 would be Tax, and the hand could honestly claim Tax or Steal.
    // Neither may come out in a final between the bot and a person.
    g.script.ints = {0, 4};
    auto type = g.Pick(Usual)->MainActionType();
    EXPECT_TRUE(type == MainActionType::Income || type == MainActionType::ForeignAid ||
                type == MainActionType::Exchange);
}

// One call answers both questions and returns either a block or a challenge, told apart by a cast.
// The lone Duke can't block honestly and its bluff is refused, so the threat to its last card
// leads to a challenge; the lone Contessa blocks instead.
TEST(ThirdGenBot, CombinedWindowChallengesOnlyWhenItDoesNotBlock) {
    ThirdGenFixture f({{2, {Duke()}}, {5, {Ambassador(), Assassin()}}});
    auto act =
        Finish(f.loop, f.bot.PickACounterAct(std::make_shared<Assassinate>(1, 0, false),
                                             CounterActionType::BlockAssassination, nullptr));
    auto challenge = std::dynamic_pointer_cast<Challenge>(act);
    ASSERT_TRUE(challenge);
    EXPECT_TRUE(challenge->Challenged());
    ThirdGenFixture g({{2, {Contessa()}}, {5, {Ambassador(), Assassin()}}});
    auto block =
        Finish(g.loop, g.bot.PickACounterAct(std::make_shared<Assassinate>(1, 0, false),
                                             CounterActionType::BlockAssassination, nullptr));
    EXPECT_TRUE(std::dynamic_pointer_cast<BlockAssassination>(block));
}

} // namespace
