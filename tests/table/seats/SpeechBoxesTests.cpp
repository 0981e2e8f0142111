// The speech boxes on the real table: the lines each seat says, drawn from their key pools in
// both languages, the bubbles' kinds and badges, each decision shown once per window, and the
// closing remarks of a turn's result (which the next turn cuts off).

#include <gtest/gtest.h>

#include <set>

#include "foundation/common/AssetPaths.hpp"
#include "rules/gameactions/CounterActions.hpp"
#include "rules/gameactions/MainActions.hpp"
#include "table/seats/SpeechBoxes.hpp"
#include "tests/table/TableFixture.hpp"

namespace {

using namespace TableTesting;
using namespace GameLogic::GameActions;
using Foundation::Localization::ChatBoxActionsLocalizationKeysContainer;
using namespace GameLogic::DataModel;
using LanguageType = Tavrosk::MultiBuild::LanguageType;

struct SpeechBoxes : MatchTable {
    std::shared_ptr<ChatBoxActionsLocalizationKeysContainer> keys;

    void SetUp() override {
        MatchTable::SetUp();
        keys = std::make_shared<ChatBoxActionsLocalizationKeysContainer>(
            ChatBoxActionsLocalizationKeysContainer::FromTermFolder(
                Foundation::Common::AssetPaths::Resolve("localization")));
        Host().Project().BindInstance(keys);
    }
    void LoadIdle(TableOptions options = {}) {
        Load(options);
        harness->StepFrames(2);
        local->holdMainAction = true;
        harness->StepSeconds(2);
    }
    GameLogic::Announcement::IGameAnnouncement& Events() { return View(); }
    PlayerBox& Box(int32_t seat) { return *dynamic_cast<PlayerBox*>(SeatOf(seat).PlayerBox()); }
    ChatBoxStatesController& Controller() {
        return *table->Context().Resolve<ChatBoxStatesController>();
    }
    // The texts a pool's keys read in the current language.
    std::set<std::string> PoolTexts(const std::vector<std::string>& poolKeys) {
        std::set<std::string> texts;
        for (const auto& key : poolKeys)
            texts.insert(localization->GetLocalizedText(key, "?"));
        return texts;
    }
};

// The pools as the term file lists them.
const std::vector<std::string> kTaxAction = {"ChatBoxTaxAction1", "ChatBoxTaxAction2"};
const std::vector<std::string> kAssassinateDone = {"ChatBoxAssassinateDone1",
                                                   "ChatBoxAssassinateDone2"};
const std::vector<std::string> kExchangeOne = {"ChatBoxExchangeOneCardAction1",
                                               "ChatBoxExchangeOneCardAction2"};
const std::vector<std::string> kExchangeTwo = {"ChatBoxExchangeTwoCardsAction1",
                                               "ChatBoxExchangeTwoCardsAction2"};
const std::vector<std::string> kWow = {"ChatWow1", "ChatWow2"};
const std::vector<std::string> kOk = {"ChatOk1", "ChatOk2"};

TEST_F(SpeechBoxes, LinesComeFromTheirKeyPoolsInBothLanguages) {
    for (auto language : {LanguageType::En, LanguageType::Fa}) {
        SCOPED_TRACE(language == LanguageType::Fa ? "fa" : "en");
        LoadIdle({.language = language});
        auto& c = Controller();
        for (int draw = 0; draw < 6; ++draw) {
            EXPECT_TRUE(PoolTexts(kTaxAction)
                            .count(c.GetMainActionText(MainActions::Tax(1, false), false)));
            EXPECT_TRUE(
                PoolTexts(kAssassinateDone)
                    .count(c.GetMainActionText(MainActions::Assassinate(1, 2, false), true)));
            EXPECT_TRUE(PoolTexts(kExchangeTwo)
                            .count(c.GetMainActionText(MainActions::Exchange(1, false), false)));
            // Done lines: a random "wow" then the action's own key.
            const auto done = c.GetMainActionText(MainActions::Tax(1, false), true);
            const auto tail = " " + localization->GetLocalizedText("ChatBoxTaxDone", "");
            ASSERT_GT(done.size(), tail.size());
            EXPECT_EQ(done.substr(done.size() - tail.size()), tail);
            EXPECT_TRUE(PoolTexts(kWow).count(done.substr(0, done.size() - tail.size()))) << done;
        }
        EXPECT_EQ(c.GetMainActionText(MainActions::Income(1), true),
                  localization->GetLocalizedText("ChatBoxIncomeAction", ""));
        // A challenge line names the card in the language; the pass line names the new holder.
        const auto challenge = c.GetChallengeText(CardType::Captain, true);
        EXPECT_NE(challenge.find("<br>"), std::string::npos);
        EXPECT_NE(challenge.find(localization->GetLocalizedText("Captain", "")), std::string::npos);
        const auto pass = c.GetCounterActionText(CounterActions::BlockAnarchizing(1, 2, false));
        EXPECT_NE(pass.find("Player 3"), std::string::npos);
        EXPECT_NE(pass.find(localization->GetLocalizedText("Contessa", "")), std::string::npos);
        EXPECT_EQ(pass.find("{"), std::string::npos);
    }
    // One card left: the one-card pool.
    auto player =
        std::dynamic_pointer_cast<GameLogic::Player::ZelkPlayer>(agent->GetIZelkPlayer(1));
    player->BurnCard(player->Cards().front());
    EXPECT_TRUE(PoolTexts(kExchangeOne)
                    .count(Controller().GetMainActionText(MainActions::Exchange(1, false), false)));
}

// The local seat's first action bubble, its line wrapped in two by the bubble's margins: the
// line starts under the badge's row and the bubble is tall enough for all of it, in both
// languages.
TEST_F(SpeechBoxes, TheFirstActionBubbleHoldsItsBadgeAndItsWrappedLine) {
    for (auto language : {LanguageType::En, LanguageType::Fa}) {
        SCOPED_TRACE(language == LanguageType::En ? "en" : "fa");
        LoadIdle({.language = language});
        auto& box = Box(0);
        // A line that fits on one line without the margins and wraps inside them.
        const auto text = localization->GetLocalizedText("ChatBoxExchangeTwoCardsAction1", "");
        box.Show(ActionPlayerBoxData(MainActionType::Exchange, text), 0);
        harness->StepFrames(1);
        harness->Ui().LayoutNow();
        auto* badge = box.BadgeObject();
        auto* line = box._topColoredDescText.Get();
        ASSERT_TRUE(badge && line);
        const auto mark = badge->Transform().WorldRect();
        const auto words = line->GetNode().Transform().WorldRect();
        const float scale = words.width / line->GetNode().Transform().Size().x;
        EXPECT_GE(words.height + 0.5f, line->PreferredSize().y * scale) << "the line runs out";
        EXPECT_LE(words.y + words.height, mark.y + 0.5f) << "the line under the badge";
    }
}

TEST_F(SpeechBoxes, EachBubbleKindHasItsStripNameAndBadge) {
    LoadIdle();
    auto steal = std::make_shared<MainActions::Steal>(1, 2, false);
    Events().MainActionHappened().Raise(steal, {}, 0.5f);
    harness->StepSeconds(0.6);
    auto& actor = Box(1);
    EXPECT_TRUE(actor.Shown());
    EXPECT_EQ(actor.VerticalScale(), 1);
    EXPECT_EQ(actor.ShownName(), "Player 3");
    EXPECT_EQ(actor.ShownText(), localization->GetLocalizedText("ChatBoxStealAction", ""));
    EXPECT_TRUE(actor.TopStripShown());
    EXPECT_EQ(actor.TopColor(), actor._playerBoxTopColors._stealBoxTopColor);
    ASSERT_NE(actor.BadgeObject(), nullptr);
    EXPECT_EQ(actor.BadgeObject()->GetComponent<MainActionBadge>()->_actionType,
              MainActionType::Steal);

    // The first challenger's bubble, then a second challenger and a repeat: "ok", then nothing.
    Events().MainActionChallengeStatsUpdated().Raise(
        {ChallengeStat{3, true, true, true}, ChallengeStat{0, true, true, false}});
    auto& challenger = Box(3);
    EXPECT_TRUE(challenger.ChallengeBackgroundShown());
    EXPECT_FALSE(challenger.TopStripShown());
    EXPECT_EQ(challenger.ShownName(), "Player 2");
    EXPECT_NE(challenger.FailedBadgeObject(), nullptr);
    EXPECT_TRUE(PoolTexts(kOk).count(Box(0).ShownText()));
    Box(0).Hide(0);
    Events().MainActionChallengeStatsUpdated().Raise({ChallengeStat{0, true, true, false}});
    EXPECT_FALSE(Box(0).Shown()) << "a decision already shown is not shown again";

    // A block that passes the bomb names no one in its name line; its card badge.
    Events().MainActionHappened().Raise(std::make_shared<MainActions::Anarchize>(1, 2), {}, 0.5f);
    Events().CounterActionHappened().Raise(
        std::make_shared<CounterActions::BlockAnarchizing>(2, 3, false), 0.5f);
    harness->StepSeconds(0.6);
    EXPECT_EQ(Box(2).ShownName(), "");
    EXPECT_NE(Box(2).ShownText().find("Player 4"), std::string::npos);
    EXPECT_EQ(Box(2).BadgeObject()->GetComponent<CardBadge>()->_cardType, CardType::Contessa);
    EXPECT_FALSE(Box(1).Shown()) << "a counteraction hides the others first";
}

// A bubble's name line naming a player with a long name stays beside its badge, inside the
// bubble: shrunk, then cut with an ellipsis, in both languages.
TEST_F(SpeechBoxes, ALongNameInTheNameLineStaysBesideTheBadge) {
    const std::string persian = "\u0639\u0628\u062f\u0627\u0644\u062d\u0633\u06cc\u0646 "
                                "\u0634\u0647\u0631\u06cc\u0627\u0631\u067e\u0648\u0631 "
                                "\u06a9\u0631\u0645\u0627\u0646";
    for (auto language : {LanguageType::En, LanguageType::Fa}) {
        SCOPED_TRACE(language == LanguageType::Fa ? "fa" : "en");
        LoadIdle({.seats = 4, .language = language,
                  .names = {"Sara", "Reza", persian, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"}});
        // The third player steals from the fourth, who challenges: each bubble names the other.
        Events().MainActionHappened().Raise(std::make_shared<MainActions::Steal>(2, 3, false),
                                            {}, 0.5f);
        harness->StepSeconds(0.6);
        Events().MainActionChallengeStatsUpdated().Raise({ChallengeStat{3, true, true, true}});
        harness->StepSeconds(0.6);
        for (int seat : {2, 3}) {
            SCOPED_TRACE(seat);
            auto& box = Box(seat);
            auto& text = *box._topColoredUsernameText.Get();
            ASSERT_FALSE(text.GetText().empty());
            EXPECT_TRUE(text.ShownText().ends_with("\u2026")) << text.ShownText();
            EXPECT_LE(text.Layout().contentWidth, text.GetNode().Transform().Size().x + 0.5f);
            const auto line = text.GetNode().Transform().WorldRect();
            const auto bubble = box._topColoredContent.Get()->Transform().WorldRect();
            EXPECT_GE(line.xMin(), bubble.xMin());
            EXPECT_LE(line.xMax(), bubble.xMax());
        }
    }
}

TEST_F(SpeechBoxes, TheResultsClosingRemarksAndWhatCutsThemOff) {
    LoadIdle();
    auto tax = std::make_shared<MainActions::Tax>(1, false);
    auto result = [](MainActions::MainActionPtr action, ChallengeResultPtr challenge) {
        auto challenged =
            challenge ? std::make_shared<Challenge>(challenge->PlayerIndex, true) : nullptr;
        return std::make_shared<TurnResult>(std::move(action), challenged, std::move(challenge),
                                            nullptr, nullptr, nullptr,
                                            GameLogic::Announcement::Effects{});
    };
    // A tax that went through: a second later the bubble grows again with the done line.
    Events().MainActionHappened().Raise(tax, {}, 0.5f);
    Events().MainActionChallengeStatsUpdated().Raise({ChallengeStat{2, true, false, false}});
    harness->StepSeconds(0.6);
    const auto announced = Box(1).ShownText();
    Events().Resulted().Raise(result(tax, nullptr), 0.5f);
    harness->StepSeconds(0.9);
    EXPECT_EQ(Box(1).ShownText(), announced);
    harness->StepSeconds(0.5);
    EXPECT_NE(Box(1).ShownText(), announced);
    EXPECT_FALSE(Box(2).Shown());

    // A caught bluff: every bubble closes a second and a half after the result.
    auto bluff = std::make_shared<MainActions::Tax>(1, true);
    Events().MainActionHappened().Raise(bluff, {}, 0.5f);
    auto caught = std::make_shared<ChallengeResult>(2, 1, CardType::Duke, true,
                                                    GameLogic::Announcement::Effects{});
    Events().MainActionChallengeResult().Raise(caught, 0.5f);
    EXPECT_EQ(Box(1).ShownText(), localization->GetLocalizedText("ChatBoxBluff", ""));
    EXPECT_EQ(Box(2).ShownText(), ":)");
    Events().Resulted().Raise(result(bluff, caught), 0.5f);
    harness->StepSeconds(1.2);
    EXPECT_TRUE(Box(2).Shown());
    harness->StepSeconds(0.8);
    EXPECT_FALSE(Box(1).Shown());
    EXPECT_FALSE(Box(2).Shown());

    // The next turn comes before the closing remark: the new actor's bubble stays.
    Events().MainActionHappened().Raise(tax, {}, 0.5f);
    Events().Resulted().Raise(result(tax, nullptr), 0.5f);
    Events().TurnHolderChanged().Raise(2, 0.2f);
    auto income = std::make_shared<MainActions::Income>(2);
    Events().MainActionHappened().Raise(income, {}, 0.5f);
    harness->StepSeconds(2);
    EXPECT_TRUE(Box(2).Shown());
    EXPECT_FALSE(Box(1).Shown());

    // A resynchronisation closes every bubble at once.
    Events().Synced().Raise();
    EXPECT_FALSE(Box(2).Shown());
}

} // namespace
