// The league information dialog: its items and the own league, the details and their digits,
// and taps: effect 200 ms after, at most one per 200 ms, none after the dialog closed.
#include <gtest/gtest.h>

#include "menu/leaderboard/LeagueInfoDialog.hpp"
#include "menudialogs/profile/ProfileLook.hpp"
#include "tests/menu/leaderboard/LeaderboardFixture.hpp"

namespace {

using namespace LeaderboardTests;
using Tavrosk::MultiBuild::LanguageType;

struct LeagueInfo : LeaderboardScreen {
    LeagueInfoDialog& OpenInfo(LanguageType language = LanguageType::En) {
        OpenMenu(language);
        leagues->GetDataById(3).UpdateTrophyData(300, 600, 7, 5);
        LeagueAnswer(Ranks(1, 3), 9);
        auto& board = Show(true);
        board.OpenLeagueInfo();
        harness->StepFrames(2);
        auto* info = Top<LeagueInfoDialog>();
        EXPECT_NE(info, nullptr);
        return *info;
    }
    static std::string
    Text(const Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer>& t) {
        return t->Widget().GetText();
    }
    void TapItem(LeagueInfoDialog& dialog, size_t index) {
        ASSERT_TRUE(dialog.leagueInfoItems[index]->button->Click());
    }
};

struct LeagueInfoLanguages : LeagueInfo, ::testing::WithParamInterface<LanguageType> {};

TEST_F(LeagueInfo, TheDialogListsEveryLeagueAndHighlightsTheOwn) {
    auto& dialog = OpenInfo();
    ASSERT_EQ(dialog.leagueInfoItems.size(), leagues->Leagues().size());
    for (size_t i = 0; i < dialog.leagueInfoItems.size(); ++i) {
        EXPECT_EQ(dialog.leagueInfoItems[i]->data.LeagueId, leagues->Leagues()[i].LeagueId);
        EXPECT_EQ(dialog.leagueInfoItems[i]->IsHighlighted(), i == 1) << "the user is in Silver";
    }
    EXPECT_EQ(Text(dialog.leagueNameText), "Your League:");
    EXPECT_EQ(Text(dialog.currentLeagueNameText), "Silver");
    EXPECT_EQ(Text(dialog.currentLeagueTrophyRangeText), "100 - 300");
}

TEST_F(LeagueInfo, ATapTakesEffectLaterAndAtMostOncePer200Ms) {
    auto& dialog = OpenInfo();
    TapItem(dialog, 2);
    harness->StepSeconds(0.1);
    EXPECT_EQ(dialog.ShownLeagueId(), 2) << "nothing yet";
    TapItem(dialog, 3); // within the cooldown: ignored
    harness->StepSeconds(0.12);
    EXPECT_EQ(dialog.ShownLeagueId(), 3) << "the first tap, 200 ms after it";
    EXPECT_EQ(Text(dialog.leagueNameText), "League Name:");
    EXPECT_EQ(Text(dialog.currentLeagueTrophyPerWinText), "+7");
    EXPECT_EQ(Text(dialog.currentLeagueTrophyPerLoseText), "5") << "shown as stored";
    EXPECT_TRUE(dialog.leagueInfoItems[2]->IsHighlighted());
    EXPECT_FALSE(dialog.leagueInfoItems[1]->IsHighlighted());
    harness->StepSeconds(0.03);
    TapItem(dialog, 4); // 250 ms after the first
    harness->StepSeconds(0.25);
    EXPECT_EQ(dialog.ShownLeagueId(), 5);
    TapItem(dialog, 1);
    harness->StepSeconds(0.25);
    EXPECT_EQ(Text(dialog.leagueNameText), "Your League:");
}

TEST_F(LeagueInfo, ClosingWithinTheCooldownDropsTheTap) {
    auto& dialog = OpenInfo();
    TapItem(dialog, 4);
    harness->StepSeconds(0.05);
    dialogs->CloseDialog(&dialog);
    harness->StepSeconds(0.3); // the cancelled wait ends without touching the gone dialog
    EXPECT_EQ(Top<LeagueInfoDialog>(), nullptr);
}

TEST_F(LeagueInfo, NumbersFollowTheLanguage) {
    auto& dialog = OpenInfo(LanguageType::Fa);
    TapItem(dialog, 2);
    harness->StepSeconds(0.25);
    EXPECT_EQ(Text(dialog.currentLeagueTrophyPerWinText), "+۷");
    EXPECT_EQ(Text(dialog.currentLeagueTrophyPerLoseText), "۵");
    EXPECT_EQ(Text(dialog.currentLeagueTrophyRangeText), "۳۰۰ - ۶۰۰");
}

// Every text of the details keeps to one line inside its place, in both languages, and a
// label ends clear of its value.
TEST_P(LeagueInfoLanguages, TheDetailsTextsKeepToOneLine) {
    auto& dialog = OpenInfo(GetParam());
    TapItem(dialog, 5);
    harness->StepSeconds(0.25);
    Platform::Scene::Node* details = dialog.GetNode().Find("SafeArea/Details");
    if (!details) details = dialog.GetNode().Parent()->Find("SafeArea/Details");
    ASSERT_NE(details, nullptr);
    int texts = 0;
    for (auto* text : details->GetComponentsInChildren<Platform::UI::Text>(false)) {
        if (text->GetText().empty()) continue;
        const auto& layout = text->Layout();
        EXPECT_EQ(layout.lines.size(), 1u) << text->GetText();
        // A label leaves room before the value that follows it.
        const float room = text->GetNode().Name() == "Label" ? 16 : 0;
        EXPECT_LE(layout.contentWidth + room, text->GetNode().Transform().Size().x + 0.5f)
            << text->GetText();
        ++texts;
    }
    EXPECT_GE(texts, 8);
}

// Every league's name, "Champion" the longest, is read at its size with room between it and
// the inner edge of the frame that marks the league shown.
TEST_P(LeagueInfoLanguages, EveryLeaguesNameKeepsClearOfTheSelectionFrame) {
    auto& dialog = OpenInfo(GetParam());
    for (const auto& ref : dialog.leagueInfoItems) {
        auto* item = ref.Get();
        ASSERT_NE(item, nullptr);
        auto& name = item->_name->Widget();
        SCOPED_TRACE(name.GetText());
        const float cell = item->GetNode().Transform().Size().x;
        const float box = name.GetNode().Transform().Size().x;
        const float content = name.Layout().contentWidth;
        EXPECT_EQ(name.UsedFontSize(), name.FontSize()) << "not shrunk";
        const float inset = (cell - box) / 2 + (box - content) / 2;
        EXPECT_GE(inset, cell * Dialogs::Concretes::Profile::Look::LeagueHighlightFrameShare + 8);
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LeagueInfoLanguages,
                         ::testing::Values(LanguageType::En, LanguageType::Fa));

} // namespace
