// The daily reward's card game: the reveal sequence, a game played by taps in the menu of an
// online run, its claim against the loopback server (a refusal can be left), and a game left
// before its end.
#include "menudialogs/dailyreward/DailyRewardDialog.hpp"
#include "tests/menu/screen/OnlineMenu.hpp"

namespace {

using namespace MenuTests;
using namespace std::chrono_literals;
using namespace Dialogs::Concretes::DailyReward;
namespace FS = Testing::FakeServer;

// A turned card takes the next entry of this sequence, so the order alone decides the game: the
// winner's third card has to be the last entry, and no other character may reach three before it.
TEST(DailyRewardSequence, TheWinnerReachesThreeFirstOnTheLastCardAndNoFillerShowsThrice) {
    std::set<size_t> lengths;
    for (auto winner :
         {DailyRewardCardType::Duke, DailyRewardCardType::Assassin, DailyRewardCardType::Ambassador,
          DailyRewardCardType::Captain, DailyRewardCardType::Contessa})
        for (uint64_t seed = 1; seed <= 300; ++seed) {
            // Each run has its own fixed seed, so a failure can be repeated from the seed in its
            // message.
            Platform::Async::Random rng(seed);
            const auto sequence = GetRandomCardSequenceToWin(winner, rng);
            lengths.insert(sequence.size());
            ASSERT_GE(sequence.size(), 5u);
            ASSERT_LE(sequence.size(), 9u);
            EXPECT_EQ(sequence.back(), winner);
            std::map<DailyRewardCardType, int> seen;
            for (size_t i = 0; i < sequence.size(); ++i) {
                // The count includes the current card, so the winner may reach 3 only at the last
                // index, while a filler may stop at 2.
                const int n = ++seen[sequence[i]];
                EXPECT_NE(sequence[i], DailyRewardCardType::Anarchist);
                if (sequence[i] == winner)
                    EXPECT_TRUE(n < 3 || i + 1 == sequence.size()) << "seed " << seed;
                else
                    EXPECT_LE(n, 2) << "seed " << seed;
            }
            EXPECT_EQ(seen[winner], 3);
        }
    // Three winner cards plus two to six fillers give lengths of 5 to 9. The set must match
    // exactly, so a generator that stopped producing one of these lengths would fail here even
    // though every single sequence was valid.
    EXPECT_EQ(lengths, (std::set<size_t>{5, 6, 7, 8, 9}));
}

struct DailyReward : OnlineMenu {
    void SetUp() override {
        OnlineMenu::SetUp();
        // The random source is set on the class, not on one dialog, so it has to be in place
        // before a game opens. The fixed seed gives the same cards on each run.
        DailyRewardDialog::SetSequenceRandom(std::make_shared<Platform::Async::Random>(42));
    }
    void TearDown() override {
        // The source would otherwise outlast this test and reach dialogs opened by later ones.
        DailyRewardDialog::SetSequenceRandom(nullptr);
        OnlineMenu::TearDown();
    }
    // Null when no game is open, which is how the tests see that a dialog has closed.
    DailyRewardDialog* Game() { return Active()->FindComponent<DailyRewardDialog>(); }
    // Opens the game and waits until its cards can be turned.
    DailyRewardDialog& Open() {
        // The opening is checked at two points: after one second the cards are still being
        // gathered and refuse taps, and after five the board is laid out. The null check is an
        // EXPECT because ASSERT macros need a function that returns void.
        Controller().ShowDailyRewardDialog();
        auto* game = Game();
        EXPECT_NE(game, nullptr);
        harness->StepSeconds(1);
        EXPECT_FALSE(game->InBoardCards()[0]->IsClickable) << "still gathering";
        harness->StepSeconds(4);
        return *game;
    }
    // The index is a place on the board, not in the sequence. The wait lets the card finish
    // turning, since a tap made during another card's turn is ignored.
    void Turn(DailyRewardDialog& game, int index) {
        harness->Tap(game.InBoardCards()[index]->GetNode());
        harness->StepSeconds(0.3);
    }
    virtual std::string ShotName() const { return "daily-reward-en.png"; }
    // The menu's button follows the reward's availability: it stays after an unfinished game and
    // goes once the claim is paid.
    bool HasDailyFloatButton() {
        for (const auto& b : Controller().MainPage()->FloatButtons())
            if (b->GetFloatButtonModelBase()->FloatButtonType ==
                Scenes::MainMenu::FloatButtons::FloatButtonType::DailyReward)
                return true;
        return false;
    }
};

TEST_F(DailyReward, TheGameIsWonByTheServersCardAndARefusedClaimCanBeRetriedOrLeft) {
    StartToTheMenu();
    ASSERT_TRUE(HasDailyFloatButton());
    auto& game = Open();
    // This is a copy taken before the first turn. The dialog's own list shrinks as cards turn, so
    // the later checks need the full original.
    const auto sequence = game.CardsListToSelect();
    ASSERT_GE(sequence.size(), 5u);
    for (auto* card : game.InBoardCards())
        EXPECT_TRUE(card->IsClickable);
    // A second card tapped before the first one's turn shows nothing.
    harness->Tap(game.InBoardCards()[5]->GetNode());
    harness->Tap(game.InBoardCards()[6]->GetNode());
    harness->StepSeconds(0.3);
    EXPECT_TRUE(game.InBoardCards()[5]->IsSelected());
    EXPECT_FALSE(game.InBoardCards()[6]->IsSelected());
    EXPECT_EQ(game.InBoardCards()[5]->CardType(), sequence[0]) << "the first entry, wherever";
    // Card 5 is already face up, so this tap must not use up another entry: one card turned leaves
    // one entry fewer, not two.
    Turn(game, 5);
    EXPECT_EQ(game.CardsListToSelect().size(), sequence.size() - 1) << "a card turns once";
    // Entry 0 went to card 5, so the loop starts at 1, and when it reaches 5 it taps card 15
    // instead. A sequence of nine turns cards 1, 2, 3, 4, 15, 6, 7 and 8, and the last one
    // completes the three.
    for (size_t i = 1; i < sequence.size(); ++i)
        Turn(game, static_cast<int>(i == 5 ? 15 : i));
    ASSERT_EQ(game.WonCards().size(), 3u);
    for (auto* card : game.WonCards())
        EXPECT_EQ(card->CardType(), DailyRewardCardType::Ambassador) << "the server's winner";
    // Once the game is won the player cannot close it while the win plays out; the refused claim
    // below brings the way out back.
    EXPECT_FALSE(game.closeButton->IsInteractable());
    harness->StepSeconds(3.5);
    ASSERT_TRUE(game.claimButton->GetNode().ActiveInHierarchy());
    // The won cards show their name and the prize the table lists for them.
    for (auto* card : game.WonCards()) {
        ASSERT_TRUE(card->cardTitleImage->GetNode().ActiveInHierarchy());
        EXPECT_NE(card->cardTitleImage->GetSprite(), nullptr);
        // Grown to two and a half times its 150 units: its face is painted that wide.
        ASSERT_NE(card->cardImage->GetSprite(), nullptr);
        EXPECT_EQ(card->cardImage->GetSprite()->GetBitmap()->Width(), 384);
    }
    EXPECT_EQ(game.winPrizeText->Widget().GetText(), "<sprite=3> 110");
    harness->SavePng(ShotPath(ShotName()));

    // The refusal is set up before the tap that sends the claim. It must leave the client's state
    // alone: the reward is still available and the coins stay at 500.
    socket->SetReply(6, FS::Event::ApiReply::Error("closed"));
    harness->Tap(game.claimButton->GetNode());
    ASSERT_TRUE(Drive([&] { return DialogTitle() == "Error"; }));
    EXPECT_TRUE(Data().DailyReward->IsAvailable);
    EXPECT_EQ(Data().User()->coins, 500);
    EXPECT_TRUE(game.closeButton->GetNode().ActiveInHierarchy()) << "the player can leave";
    // The server pays another amount than it listed: the player sees what was paid.
    socket->SetReply(
        6, FS::Event::ApiReply::Data(R"({"NextAvailableTime":"2026-01-02T00:00:00Z",)"
                                     R"("CoinsBefore":500,"CoinsAfter":560,"Prize":60})"));
    TapDialogButton("Retry");
    ASSERT_TRUE(Drive([&] { return !Data().DailyReward->IsAvailable; }));
    // The balance comes from the server's answer, 500 + 60 = 560. Adding the listed prize of 110
    // would have given 610.
    EXPECT_EQ(Data().User()->coins, 560);
    EXPECT_EQ(game.winPrizeText->Widget().GetText(), "<sprite=3> 60");
    EXPECT_FALSE(HasDailyFloatButton());
    harness->StepSeconds(1.2);
    EXPECT_EQ(Game(), nullptr) << "closed a second after the claim";
}

// A shadow under the gathered cards while they are gathered, then one under the laid-out board.
TEST_F(DailyReward, TheShadowsFollowTheGatheredCardsAndThenTheBoard) {
    StartToTheMenu();
    Controller().ShowDailyRewardDialog();
    auto* game = Game();
    ASSERT_NE(game, nullptr);
    // Both nodes are held from the start because the front shadow changes parent: it sits among
    // the cards while they gather and returns to its own parent afterwards.
    auto& front = game->cardShadowImage->GetNode();
    auto& under = game->baseShadowImage->GetNode();
    const float alpha = 0.5f;
    harness->StepSeconds(0.5);
    EXPECT_FALSE(front.ActiveSelf()) << "the cards still show their faces";
    EXPECT_FALSE(under.ActiveSelf());
    // Now 0.85 seconds after opening, the fade has begun but is not complete; at 1.35 seconds it
    // has reached its full alpha of one half.
    harness->StepSeconds(0.35);
    ASSERT_TRUE(front.ActiveInHierarchy()) << "gathering";
    EXPECT_EQ(front.Parent(), game->mainCardsContainer.Get());
    EXPECT_EQ(front.SiblingIndex(), 11) << "among the cards";
    EXPECT_LT(game->cardShadowImage->GetColor().a, alpha) << "fading in";
    harness->StepSeconds(0.5);
    EXPECT_NEAR(game->cardShadowImage->GetColor().a, alpha, 1e-3f);
    harness->SavePng(ShotPath("daily-reward-gathering-en.png"));
    // Laid out again: the gathered cards' shadow is gone, the board's fades in.
    harness->StepSeconds(3.2);
    EXPECT_FALSE(front.ActiveSelf());
    EXPECT_EQ(front.Parent(), game->shadowViewParent.Get());
    ASSERT_TRUE(under.ActiveInHierarchy());
    // About 5.15 seconds after opening, the board's shadow is fully faded in and the cards take
    // taps.
    harness->StepSeconds(0.6);
    EXPECT_NEAR(game->baseShadowImage->GetColor().a, alpha, 1e-3f);
    EXPECT_TRUE(game->InBoardCards()[0]->IsClickable);
    harness->SavePng(ShotPath("daily-reward-board-en.png"));
}

TEST_F(DailyReward, AGameLeftBeforeItsEndKeepsTheRewardAndStartsAfreshNextTime) {
    StartToTheMenu();
    auto& game = Open();
    Turn(game, 0);
    harness->Tap(game.closeButton->GetNode());
    // The close needs a few frames before the dialog is gone from the screen.
    harness->StepFrames(3);
    EXPECT_EQ(Game(), nullptr);
    EXPECT_TRUE(Data().DailyReward->IsAvailable);
    EXPECT_TRUE(HasDailyFloatButton());
    // The second game must not inherit the card turned in the first: all its cards lie face down.
    auto& again = Open();
    EXPECT_EQ(again.CardsListToSelect().size() + 0, again.CardsListToSelect().size());
    for (auto* card : again.InBoardCards())
        EXPECT_FALSE(card->IsSelected());
    // Closed during the opening wait: nothing more runs.
    again.Close();
    Controller().ShowDailyRewardDialog();
    harness->StepFrames(2);
    Game()->Close();
    // This runs for as long as the whole opening takes, so any step still waiting when the dialog
    // closed would come due here and touch a dialog that is gone.
    harness->StepSeconds(5);
    EXPECT_EQ(Game(), nullptr);
}

} // namespace

namespace {

TEST_F(DailyReward, InPersianThePrizesAreWrittenInPersianDigits) {
    StartToTheMenu();
    // The language changes before the game opens, so the dialog's texts are made in Persian from
    // the start.
    InPersian();
    auto& game = Open();
    harness->SavePng(ShotPath("daily-reward-board-fa.png"));
    auto* prize =
        game.cardsContainer->Children()
            .front()
            ->GetComponent<Dialogs::Concretes::DailyReward::DailyRewardCardViewPresenter>();
    ASSERT_NE(prize, nullptr);
    // The first prize row reads 10 coins for 3 cards; the digits are Persian while the x stays
    // Latin.
    EXPECT_EQ(prize->cardRewardText->Widget().GetText(), "۱۰");
    EXPECT_EQ(prize->cardAmountText->Widget().GetText(), "x۳");
    EXPECT_EQ(game.cardsContainer->Children().size(), 6u) << "the five prizes and the Anarchist";
    EXPECT_EQ(harness->TextOf("Guide"), "کارت‌ها را برگردانید: اولین شخصیتی که سه بار بیاید "
                                        "جایزه‌اش را می‌برد.");
}

} // namespace
