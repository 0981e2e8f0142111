// The local seat's lower panel and its header at a real table: the headers of the counteraction
// and challenge questions (the action and the card in the language's words, the player's name
// as typed), the waiting line only once the panel is down after a main action, and the
// watch-or-leave choice after the local player is out (watch lowers the panel and hides the
// bar, leave opens the losing panel).

#include <gtest/gtest.h>

#include "platform/core/TextCut.hpp"
#include "table/endmatch/EndPanels.hpp"
#include "table/intro/ShuffleIntro.hpp"
#include "tests/controls/LocalControlsFixture.hpp"

namespace {

using namespace ControlsTesting;
using Network::Game::Room::Commands::DataModel::EndGameReason;
using namespace NetworkAdapter::Entities;
using Platform::UI::Text;

struct LowerPanel : LocalControls {
    // The seats of a match whose play starts far ahead: the test asks the questions itself.
    void Start(LanguageType language = LanguageType::En, std::vector<std::string> names = {}) {
        Load({.seats = 3,
              .localIndex = 0,
              .seed = 5,
              .startDelay = 100000,
              .language = language,
              .names = std::move(names)});
        harness->StepFrames(3);
        if (auto* message = harness->Find("FullscreenMessage")) message->SetActive(false);
    }
    std::string Term(const std::string& key) { return localization->GetLocalizedText(key, key); }
    // The term with {0}, {1}... replaced in order.
    std::string Format(const std::string& key, const std::vector<std::string>& args) {
        std::string text = Term(key);
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string mark = "{" + std::to_string(i) + "}";
            if (auto at = text.find(mark); at != std::string::npos)
                text.replace(at, mark.size(), args[i]);
        }
        return text;
    }
    float Height() { return Seat().LowerPanelHeight(); }
};

TEST_F(LowerPanel, TheQuestionsHeadersNameTheActionAndTheCardInTheLanguageAndThePlayerAsTyped) {
    for (auto language : {LanguageType::En, LanguageType::Fa}) {
        SCOPED_TRACE(language == LanguageType::Fa ? "fa" : "en");
        // A player who calls themself after a character keeps that name untranslated.
        Start(language, {"Sara", "Duke", "Reza"});
        auto& other = *agent->GetIZelkPlayer(1);
        struct Case {
            const char* what;
            std::function<Task<>(CtsPtr)> ask;
            std::string header;
        };
        using GameLogic::Player::PlayerExtension;
        const Case cases[] = {
            {"a block",
             [&](CtsPtr ct) -> Task<> {
                 auto ask = Seat().PickACounterAction(PlayerExtension::ForeignAid(other),
                                                      CounterActionType::BlockForeignAid, ct);
                 co_await ask;
             },
             Format("ActionBarPickCounterAction", {Term("ForeignAid")})},
            {"a challenge",
             [&](CtsPtr ct) -> Task<> {
                 auto tax = PlayerExtension::Tax(other);
                 auto ask = Seat().DecideToChallenge(
                     std::dynamic_pointer_cast<GameLogic::GameActions::ICardAction>(tax), ct);
                 co_await ask;
             },
             Format("ActionBarChallengeCard", {"Duke", Term("Duke")})},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            auto ct = std::make_shared<GameLogic::CancellationTokenSource>();
            auto asked = c.ask(ct);
            harness->StepSeconds(0.4);
            EXPECT_EQ(Bar().HeaderText(), c.header);
            EXPECT_GT(Height(), Seat()._minHeight) << "rising";
            EXPECT_LT(Height(), Seat()._maxHeight);
            harness->StepSeconds(0.4);
            EXPECT_FLOAT_EQ(Height(), Seat()._maxHeight) << "up in 0.75 s";
            ct->Cancel();
            harness->StepFrames(2);
            EXPECT_FLOAT_EQ(Height(), Seat()._minHeight) << "a cancelled question drops at once";
        }
    }
}

// A challenger's name at the server's longest stays on the question's one line: it gives up
// its last letters for an ellipsis, and the card it claims is still read whole.
TEST_F(LowerPanel, ALongNameInTheChallengeQuestionEndsInAnEllipsisOnItsLine) {
    const std::string persian = "\u0639\u0628\u062f\u0627\u0644\u062d\u0633\u06cc\u0646 "
                                "\u0634\u0647\u0631\u06cc\u0627\u0631\u067e\u0648\u0631 "
                                "\u06a9\u0631\u0645\u0627\u0646";
    for (auto language : {LanguageType::En, LanguageType::Fa}) {
        for (const std::string& name : {persian, std::string(32, 'W')}) {
            SCOPED_TRACE(name + (language == LanguageType::Fa ? " fa" : " en"));
            Start(language, {"Sara", name, "Reza"});
            auto& other = *agent->GetIZelkPlayer(1);
            auto ct = std::make_shared<GameLogic::CancellationTokenSource>();
            auto tax = GameLogic::Player::PlayerExtension::Tax(other);
            auto asked = Seat().DecideToChallenge(
                std::dynamic_pointer_cast<GameLogic::GameActions::ICardAction>(tax), ct);
            harness->StepSeconds(0.8);
            const std::string header = Bar().HeaderText();
            EXPECT_NE(header.find(Term("Duke")), std::string::npos) << header;
            std::string start = Platform::Core::CutText(name, 5);
            start.resize(start.size() - Platform::Core::kEllipsis.size());
            EXPECT_NE(header.find(start), std::string::npos) << "its first letters: " << header;
            EXPECT_NE(header.find("\u2026"), std::string::npos) << header;
            auto& text = Bar()._actionBarHeader->_actionBarText->_text->Widget();
            EXPECT_EQ(text.Layout().lines.size(), 1u);
            EXPECT_LE(text.Layout().contentWidth, text.GetNode().Transform().Size().x + 0.5f);
            ct->Cancel();
            harness->StepFrames(2);
        }
    }
}

TEST_F(LowerPanel, TheWaitingLineComesOnceThePanelIsDownAfterTheMainAction) {
    Start();
    auto ct = std::make_shared<GameLogic::CancellationTokenSource>();
    auto pick = Seat().PickAnAction({MainActionType::Income, MainActionType::Tax}, ct);
    harness->StepSeconds(1.2);
    ASSERT_TRUE(harness->Tap(Main().ButtonOf(MainActionType::Income)->GetNode()));
    ASSERT_TRUE(RunUntil([&] { return pick.IsCompleted(); }, 3));
    EXPECT_EQ(pick.GetResult()->MainActionType(), MainActionType::Income);
    const std::string waiting = Term("WaitingForOthers");
    harness->StepSeconds(0.6);
    EXPECT_NE(Bar().HeaderText(), waiting);
    EXPECT_GT(Height(), Seat()._minHeight) << "still falling";
    harness->StepSeconds(0.25);
    EXPECT_FLOAT_EQ(Height(), Seat()._minHeight);
    EXPECT_EQ(Bar().HeaderText(), waiting) << "after the 0.75 s fall";
}

// A new match is dealt by the shuffle intro; the local player's first turn waits for it: no bar
// while the hand is face down or shown large, the bar once the hand is face up in the seat.
TEST_F(LowerPanel, TheFirstTurnsBarWaitsUntilTheHandIsDealtAndBackInTheSeat) {
    installBefore = [](Platform::DI::Context& context, Scenes::GameRoom::RoomType type) {
        InstallLocalControls(context, type);
        InstallShuffleIntro(context);
    };
    Load({.seats = 3, .localIndex = 0, .seed = 5});
    bool dealing = false;
    auto dealt = [&] {
        const auto& hand = Bar().Hand();
        return !table->FindComponent<ShuffleAnimationManager>() && !Panel().IsMaximized() &&
               hand.size() == 2 && std::all_of(hand.begin(), hand.end(), [&](CardToggle* card) {
                   return card->IsFaceShown() && card->GetNode().Parent() != nullptr &&
                          card->GetNode().Transform().WorldRect().yMax() <
                              Seat().GetNode().Transform().WorldRect().yMax();
               });
    };
    ASSERT_TRUE(RunUntil(
        [&] {
            dealing = dealing || table->FindComponent<ShuffleAnimationManager>();
            if (!Presenter().PlayerViews().count(0) || !Seat().GetActionBar()) return false;
            if (Shown(Main())) {
                EXPECT_TRUE(dealt()) << "the bar came up during the deal";
            }
            return Shown(Main());
        },
        30));
    EXPECT_TRUE(dealing) << "the match was dealt by the intro";
    harness->StepSeconds(0.3);
    EXPECT_GT(Height(), Seat()._minHeight) << "the panel rises with the bar";
}

// Out of the match while two others play on: watch or leave.
TEST_F(LowerPanel, AnEliminatedPlayerWatchesOrLeaves) {
    for (bool watch : {true, false}) {
        SCOPED_TRACE(watch ? "watch" : "leave");
        Start();
        EndMatchUserResult lost;
        lost.UserId = "user-0";
        lost.Name = "Player 1";
        lost.MatchResult = MatchResult::Looser;
        int left = 0;
        Presenter().LeftGame.Add([&] { ++left; });
        Presenter().EndGame(std::make_shared<EndGameCommand>(EndGameReason::Lose,
                                                            EndMatchResult{{lost}, 3}));
        harness->StepSeconds(0.8);
        auto& bar = *Bar()._leaveGameBar.Get();
        ASSERT_TRUE(bar.GetNode().ActiveInHierarchy());
        EXPECT_EQ(Bar().HeaderText(), Term("WatchOrLeave"));
        EXPECT_FLOAT_EQ(Height(), Seat()._maxHeight);
        ASSERT_TRUE(harness->Tap(watch ? bar._continueButton->GetNode()
                                       : bar._leaveButton->GetNode()));
        harness->StepSeconds(0.4);
        EXPECT_GT(Height(), Seat()._minHeight) << "falling";
        harness->StepSeconds(0.4);
        EXPECT_FLOAT_EQ(Height(), Seat()._minHeight);
        EXPECT_FALSE(bar.GetNode().ActiveInHierarchy());
        EXPECT_EQ(Presenter()._losingView->IsShown(), !watch);
        EXPECT_EQ(left, 0) << "the losing panel's own button leaves";
    }
}

} // namespace
