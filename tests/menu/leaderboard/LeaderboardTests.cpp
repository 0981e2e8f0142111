// The leaderboards against the loopback server: one fetch per 10 seconds and per kind, a failed
// first fetch, the pinned local row, the around page with its filler rows and the way back, a
// jump to the own row, the exchange of tied ranks, the bubble and the mini profile, the league
// header's next league, and screenshots.
#include <gtest/gtest.h>

#include "tests/menu/leaderboard/LeaderboardFixture.hpp"

namespace {

using namespace LeaderboardTests;
using Tavrosk::MultiBuild::LanguageType;

using Leaderboards = LeaderboardScreen;

// The league board is shown at about 0, 5 and 11 seconds. The running count of requests must stay
// at 1 for the second show and reach 2 for the third.
TEST_F(Leaderboards, EachKindIsFetchedAtMostOncePerTenSeconds) {
    OpenMenu();
    LeagueAnswer(Ranks(1, 3), 150);
    Show(true);
    EXPECT_EQ(SocketCalls(LeagueMethod), 1u);
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"u-1", "u-2", "u-3"}));
    CloseAll();
    harness->StepSeconds(5);
    auto& again = Show(true);
    EXPECT_EQ(SocketCalls(LeagueMethod), 1u) << "the cached rows";
    EXPECT_FALSE(again.IsLoading());
    EXPECT_EQ(ShownIds().size(), 3u);
    CloseAll();
    // The global board is asked for by path, not over the socket, so LeagueAnswer does not affect
    // it. Its two rows against the league's three show that neither kind is served from the
    // other's cache.
    Show(false);
    EXPECT_EQ(RequestsTo("/Leaderboard/getLeaderboard/default").size(), 1u)
        << "the global board has its own cache";
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"u-1", "u-2"})) << "the global rows";
    CloseAll();
    // 5 seconds and these 6 make 11 since the league fetch, just past the limit of ten. The
    // reopening at 5 seconds must not have restarted the count, or this show would still use the
    // cached rows.
    harness->StepSeconds(6);
    Show(true);
    EXPECT_EQ(SocketCalls(LeagueMethod), 2u) << "ten seconds after the first fetch";
}

TEST_F(Leaderboards, AFailedFirstFetchShowsTheFailureAndNoRows) {
    OpenMenu();
    // The error is set before the first show, so there are no earlier rows to fall back on.
    events->SetReply(LeagueMethod, FS::Event::ApiReply::Error("down"));
    auto& dialog = Show(true);
    EXPECT_EQ(TopMessage(), "Error: Something went wrong!");
    EXPECT_FALSE(dialog.IsLocalLeaderboardItemActive());
    EXPECT_EQ(dialog.Scroller()->NumberOfCells(), 0);
    EXPECT_FALSE(dialog.IsLoading());
    CloseAll();
    LeagueAnswer(Ranks(1, 3), 9);
    // No seconds are stepped before this show. A cooldown begun by the failure would leave the
    // count at 1 and the list empty.
    Show(true);
    EXPECT_EQ(SocketCalls(LeagueMethod), 2u) << "a failed fetch starts no cooldown";
    EXPECT_EQ(ShownIds().size(), 3u);
}

// A board closed while its fetch waits on a silent server: the failure that comes later is about
// a dialog the player has left, so it is logged, not shown over the menu; the around page's too.
TEST_F(Leaderboards, AFailureAfterTheBoardWasClosedIsOnlyLogged) {
    OpenMenu();
    events->SetReply(LeagueMethod, FS::Event::ApiReply::Held());
    // Show cannot be used here: it waits until the opening has completed, and the board has to be
    // closed before that.
    Presenter()->ShowDialog(true);
    harness->StepFrames(3);
    CloseAll();
    // The held request gets no answer, yet the opening must still come to an end. The frames after
    // it give a message dialog time to appear, so that the count of zero open dialogs means
    // something.
    ASSERT_TRUE(Drive([&] { return Presenter()->Opening().IsCompleted(); }));
    harness->StepFrames(3);
    EXPECT_EQ(dialogs->OpenCount(), 0u) << TopMessage();

    LeagueAnswer(Ranks(1, 3), 150);
    // The second half repeats this for the around page. The board itself opens normally with rank
    // 150 and three rows, so the pinned row is there to be clicked, and the around request alone
    // is held.
    auto& dialog = Show(true);
    events->SetReply(AroundMethod, FS::Event::ApiReply::Held());
    dialog.LocalLeaderboardItemClicked.Raise();
    // These frames let the request start before the board is closed under it.
    harness->StepFrames(3);
    CloseAll();
    ASSERT_TRUE(Drive([&] { return Presenter()->AroundPage().IsCompleted(); }));
    harness->StepFrames(3);
    EXPECT_EQ(dialogs->OpenCount(), 0u) << TopMessage();
}

TEST_F(Leaderboards, ThePinnedRowLeadsToTheAroundPageAndTheTopArrowBack) {
    OpenMenu();
    // Rank 150 lies outside the 100 rows sent, so the local player has no row in the list and is
    // shown in the pinned one.
    LeagueAnswer(Ranks(1, 100), 150);
    auto& dialog = Show(true);
    ASSERT_TRUE(dialog.IsLocalLeaderboardItemActive());
    EXPECT_EQ(dialog._localLeaderboardItem->Model().Rank, 150);
    EXPECT_TRUE(dialog._localLeaderboardItem->Model().IsSpecial);
    AroundAnswer(Ranks(147, 149), Ranks(151, 153));
    ASSERT_TRUE(harness->Tap(dialog._localLeaderboardItem->GetNode()));
    // The page's task is not valid until the tap has started it, so validity is tested before
    // completion.
    ASSERT_TRUE(Drive([&] {
        return Presenter()->AroundPage().IsValid() && Presenter()->AroundPage().IsCompleted();
    }));
    const auto& rows = Presenter()->ShownRows();
    // 100 top rows, 50 fillers, then the around page: three players above, the local player, three
    // below. That puts the fillers at 100 to 149, u-147 at 150, "me" at 153 and u-153 at 156.
    ASSERT_EQ(rows.size(), 100u + 50u + 7u);
    for (size_t i = 100; i < 150; ++i)
        EXPECT_EQ(rows[i], rows[99]) << "the last top row, 50 times";
    EXPECT_EQ(rows[150]->UserId, "u-147");
    EXPECT_EQ(rows[153]->UserId, "me");
    EXPECT_TRUE(rows[153]->IsSpecial);
    EXPECT_EQ(rows[156]->UserId, "u-153");
    // The player cannot scroll while on the around page, and the pinned row is hidden because the
    // own row is now in the list.
    EXPECT_FALSE(dialog.Scroller()->VerticalScrolling());
    EXPECT_FALSE(dialog.IsLocalLeaderboardItemActive());
    // Checked at 0.5 and 1.1 seconds, on either side of the scroll's one-second length.
    harness->StepSeconds(0.5);
    EXPECT_TRUE(dialog.Scroller()->IsJumping()) << "a one-second fake scroll";
    harness->StepSeconds(0.6);
    EXPECT_FALSE(dialog.Scroller()->IsJumping());
    EXPECT_TRUE(dialog.HasScrollerReachedToEnd());
    ASSERT_TRUE(dialog._topArrowButton->_button->Click());
    // The way back takes a scroll as well. After it the fillers and the around rows are gone, and
    // scrolling and the pinned row are restored.
    harness->StepSeconds(1.1);
    EXPECT_EQ(Presenter()->ShownRows().size(), 100u);
    EXPECT_FALSE(Presenter()->HasFillers());
    EXPECT_TRUE(dialog.Scroller()->VerticalScrolling());
    EXPECT_TRUE(dialog.IsLocalLeaderboardItemActive());
    EXPECT_FLOAT_EQ(dialog.Scroller()->ScrollPosition(), 0);
}

TEST_F(Leaderboards, AnAroundPageReachingIntoTheTopFollowsItWithoutFillers) {
    OpenMenu();
    LeagueAnswer(Ranks(1, 100), 102);
    auto& dialog = Show(true);
    // Ranks 99 and 100 are already in the top, so those two are dropped from the page. What
    // remains is 101, the local player at 102, 103 and 104: four rows joined straight to the top's
    // 100.
    AroundAnswer(Ranks(99, 101), Ranks(103, 104));
    ASSERT_TRUE(harness->Tap(dialog._localLeaderboardItem->GetNode()));
    ASSERT_TRUE(Drive([&] {
        return Presenter()->AroundPage().IsValid() && Presenter()->AroundPage().IsCompleted();
    }));
    const auto& rows = Presenter()->ShownRows();
    ASSERT_EQ(rows.size(), 100u + 4u) << "the top's own rows are not shown twice";
    EXPECT_FALSE(Presenter()->HasFillers());
    EXPECT_EQ(rows[99]->UserId, "u-100");
    EXPECT_EQ(rows[100]->UserId, "u-101");
    EXPECT_EQ(rows[101]->UserId, "me");
    EXPECT_TRUE(rows[101]->IsSpecial);
    EXPECT_EQ(rows[103]->UserId, "u-104");
    EXPECT_FALSE(dialog.IsLocalLeaderboardItemActive());
    // The scroll to the end still runs without fillers, so its second has to pass first.
    harness->StepSeconds(1.1);
    EXPECT_TRUE(dialog.HasScrollerReachedToEnd());
}

TEST_F(Leaderboards, ThePinnedRowOfAListedPlayerJumpsToTheirRow) {
    OpenMenu();
    auto top = Ranks(1, 30);
    // Index 19 holds rank 20, so the local player replaces u-20 and the ranks stay without a gap.
    top[19] = {"me", 20};
    LeagueAnswer(top, 20);
    auto& dialog = Show(true);
    EXPECT_TRUE(dialog.IsLocalLeaderboardItemActive()) << "row 20 is below the viewport";
    ASSERT_TRUE(harness->Tap(dialog._localLeaderboardItem->GetNode()));
    // 0.15 seconds falls within the quarter-second jump; with the next 0.2 it is 0.35, after its
    // end.
    harness->StepSeconds(0.15);
    EXPECT_TRUE(dialog.Scroller()->IsJumping());
    harness->StepSeconds(0.2);
    EXPECT_FALSE(dialog.Scroller()->IsJumping()) << "a quarter-second jump";
    // A row near the end of the list cannot be brought to the top edge, because scrolling stops at
    // ScrollSize. The target is therefore the smaller of the two values.
    EXPECT_FLOAT_EQ(dialog.Scroller()->ScrollPosition(),
                    std::min(dialog.Scroller()->RowOffset(19), dialog.Scroller()->ScrollSize()));
    EXPECT_FALSE(dialog.IsLocalLeaderboardItemActive()) << "the own row is on screen";
}

TEST_F(Leaderboards, TiedRanksPutTheLocalPlayerFirst) {
    OpenMenu();
    // Each case holds the rows as sent, the rank sent beside them, and the ids and ranks expected
    // on screen. Places are swapped, not shifted: in the first case b and "me" trade places while
    // c stays where it was. The ranks read from top to bottom come out as they were sent.
    const struct {
        std::vector<Player> top;
        int rank;
        std::vector<std::string> order;
        std::vector<int> ranks;
    } cases[] = {
        // Listed after two players of its rank: it takes the first one's place.
        {{{"a", 6}, {"b", 7}, {"c", 7}, {"me", 7}}, 7, {"a", "me", "c", "b"}, {6, 7, 7, 7}},
        // Listed first of two: the two change places.
        {{{"me", 7}, {"b", 7}}, 7, {"b", "me"}, {7, 7}},
        // Not listed, same rank as a listed player: shown in that player's place.
        {{{"a", 1}, {"b", 2}, {"c", 3}}, 2, {"a", "me", "c"}, {1, 2, 3}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        harness->StepSeconds(11); // past the cooldown
        // The answer is replaced after the wait and before the show, so this case's rows are
        // fetched instead of the previous case's being reused.
        LeagueAnswer(c.top, c.rank);
        Show(true);
        EXPECT_EQ(ShownIds(), c.order);
        std::vector<int> ranks;
        for (const auto& row : Presenter()->ShownRows())
            ranks.push_back(row->Rank);
        EXPECT_EQ(ranks, c.ranks);
        CloseAll();
    }
}

TEST_F(Leaderboards, ARowsBubbleOpensThePlayersMiniProfile) {
    OpenMenu();
    auto top = Ranks(1, 4);
    top[1].name = "Sara"; // the local player's name, another id
    top[2] = {"me", 3};
    LeagueAnswer(top, 3);
    auto& dialog = Show(true);
    auto* bubble = dialog._bubbleButton.Get();
    // Index 2 is the local player's row, put there above with rank 3.
    auto* own = dialog.Scroller()->ViewForDataIndex(2);
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(harness->Tap(*own));
    harness->StepFrames(2);
    EXPECT_FALSE(bubble->IsOpen()) << "the own row opens nothing";
    auto* sara = dialog.Scroller()->ViewForDataIndex(1);
    ASSERT_TRUE(harness->Tap(*sara));
    harness->StepSeconds(0.2);
    EXPECT_TRUE(bubble->IsOpen()) << "a namesake with another id is another player";
    EXPECT_TRUE(bubble->GetNode().IsChildOf(*sara));
    ASSERT_TRUE(harness->Tap(*dialog.Scroller()->ViewForDataIndex(0)));
    harness->StepSeconds(0.2);
    EXPECT_FALSE(bubble->IsOpen()) << "a tap while it is open only closes it";
    // The tap on the first row closed the bubble without opening another, so a further tap is
    // needed to open it on this row.
    ASSERT_TRUE(harness->Tap(*sara));
    harness->StepSeconds(0.2);
    // The reply for the mini profile's request has to be in place before the bubble is tapped,
    // since that tap sends it.
    events->SetReply(
        11,
        FS::Event::ApiReply::Data(
            R"({"AvatarSpriteId":2,"Username":"Sara","UserId":"u-2","Trophies":1,"Wins":1,"League":1,"Likes":0})"));
    ASSERT_TRUE(harness->Tap(bubble->bubble->Transform().GetNode()));
    ASSERT_TRUE(
        Drive([&] { return Top<Dialogs::Concretes::Profile::MiniProfileDialog>() != nullptr; }));
    auto* mini = Top<Dialogs::Concretes::Profile::MiniProfileDialog>();
    EXPECT_FALSE(mini->_reportPanel->ActiveSelf());
    EXPECT_FALSE(mini->_likes->ActiveSelf());
    // The id is sent as a bare JSON string, which is why the quotes are part of the expected text.
    // It proves that the tapped row's id was asked for, not the local player's, although both have
    // the same name.
    EXPECT_EQ(events->Requests().back().dataJson, "\"u-2\"");
    // The result of this wait is dropped because the next line checks the same condition.
    Drive([&] { return !dialog.IsLoading(); }, 100);
    EXPECT_FALSE(dialog.IsLoading());
}

// The rows hang from their top edge in the list; the bubble still sits across the tapped row's
// middle, so on the first row it is not cut by the list's top. Its words read in the language's
// direction, at a size a person can read.
TEST_F(Leaderboards, TheBubbleSitsAcrossTheMiddleOfTheTappedRow) {
    for (auto language : {LanguageType::En, LanguageType::Fa}) {
        InLanguage(language);
        // Rank 9 is outside the four rows, so no row is the local player's own, which would open
        // no bubble.
        LeagueAnswer(Ranks(1, 4), 9);
        harness->StepSeconds(11);
        auto& dialog = Show(true);
        auto* bubble = dialog._bubbleButton.Get();
        const auto list = dialog.Scroller()->GetNode().Transform().WorldRect();
        // The first row is the one where a bubble placed too high would stick out of the list; the
        // third is an ordinary row to compare with.
        for (int index : {0, 2}) {
            auto* row = dialog.Scroller()->ViewForDataIndex(index);
            ASSERT_NE(row, nullptr);
            ASSERT_TRUE(harness->Tap(*row));
            harness->StepSeconds(0.3);
            ASSERT_TRUE(bubble->IsOpen());
            const auto rowRect = row->Transform().WorldRect();
            const auto shown = bubble->bubble->Transform().WorldRect();
            // World rectangles are compared because the bubble and the list have different places
            // in the node tree. One unit is allowed for rounding.
            EXPECT_NEAR(shown.Center().y, rowRect.Center().y, 1) << "row " << index;
            EXPECT_GE(shown.yMin(), list.yMin()) << "row " << index;
            EXPECT_LE(shown.yMax(), list.yMax()) << "row " << index;
            auto* text = bubble->_text.Get();
            EXPECT_EQ(text->RightToLeft(), language == LanguageType::Fa) << text->GetText();
            EXPECT_GE(text->UsedFontSize(), Foundation::UiKit::Look::Sizes::Smallest)
                << text->GetText();
            // The bubble must be closed before the next row's turn, as a tap on a row while it is
            // open would just close it.
            ASSERT_TRUE(dialog.TryHidingBubbleButtonWithAnimation());
            harness->StepSeconds(0.3);
        }
        CloseAll();
    }
}

// A name of the longest length the server allows stays in its place on a row: it ends before
// the trophies begin, in both languages.
TEST_F(Leaderboards, ALongNameEndsBeforeTheTrophies) {
    for (auto language : {LanguageType::En, LanguageType::Fa}) {
        InLanguage(language);
        auto top = Ranks(1, 3);
        top[0].name = language == LanguageType::Fa ? "آرمان کوروش پارسا نیک‌اندیش"
                                                   : "Alexandra Montgomery Wolfe";
        top[1].name = "Bo";
        LeagueAnswer(top, 9);
        // Waits out the cooldown so that the names for this language are fetched, not taken from
        // cached rows.
        harness->StepSeconds(11);
        auto& dialog = Show(true);
        for (int index : {0, 1}) {
            auto* row = dialog.Scroller()->ViewForDataIndex(index);
            ASSERT_NE(row, nullptr);
            auto* name = row->Find("Username")->GetComponent<Platform::UI::Text>();
            const auto trophies = row->Find("Trophies")->Transform().WorldRect();
            const auto box = name->GetNode().Transform().WorldRect();
            // The content width is in the node's own units, so it is compared with the node's size
            // and not with its world rectangle. Half a unit is allowed for rounding.
            EXPECT_LE(name->Layout().contentWidth, name->GetNode().Transform().Size().x + 0.5f)
                << name->GetText();
            // Turns 16 of the node's units into world units. A box 300 wide in the world with a
            // size of 200 has a scale of 1.5, which makes the room 24.
            const float room = 16 * box.width / name->GetNode().Transform().Size().x;
            // The name may stand on either side of the trophies, so one test serves both reading
            // directions.
            EXPECT_TRUE(box.xMax() + room <= trophies.xMin() ||
                        box.xMin() - room >= trophies.xMax())
                << "the name's place lies beside the trophies', with room between";
            if (index == 1) {
                EXPECT_EQ(name->GetText(), "Bo") << "a short name as it is";
            }
        }
        auto* cut = dialog.Scroller()->ViewForDataIndex(0)->Find("Username");
        EXPECT_NE(cut->GetComponent<Platform::UI::Text>()->GetText().find("\u2026"),
                  std::string::npos)
            << "a cut name ends in an ellipsis";
        CloseAll();
    }
}

// Trophies and wins in the millions stand whole in their places on the row, apart from each
// other and from the name, which gives them the room; small figures leave the name its room.
TEST_F(Leaderboards, FiguresInTheMillionsStandApartWithinTheRow) {
    for (auto language : {LanguageType::En, LanguageType::Fa}) {
        InLanguage(language);
        auto top = Ranks(1, 2);
        // Both rows carry the same name, so any difference in the width of its place comes from
        // the figures. The second row keeps the figures derived from rank 2: 198 wins and 2998
        // trophies.
        top[0].name = top[1].name = "Maximilian Wolfeschlegels";
        top[0].trophy = 2147483647;
        top[0].wins = 1234567;
        LeagueAnswer(top, 9);
        harness->StepSeconds(11);
        auto& dialog = Show(true);
        float names[2] = {};
        for (int index : {0, 1}) {
            SCOPED_TRACE(index);
            auto* row = dialog.Scroller()->ViewForDataIndex(index);
            ASSERT_NE(row, nullptr);
            const auto rowRect = row->Transform().WorldRect();
            // Checks that the figure fits its own text box, then returns the rectangle of the
            // whole node around it, which is what must not overlap its neighbours.
            auto inked = [](Platform::Scene::Node* node) {
                auto* text = node->Find("Value")->GetComponent<Platform::UI::Text>();
                EXPECT_LE(text->Layout().contentWidth, text->GetNode().Transform().Size().x + 0.5f)
                    << text->GetText();
                return node->Transform().WorldRect();
            };
            const auto wins = inked(row->Find("Wins"));
            const auto trophies = inked(row->Find("Trophies"));
            const auto name = row->Find("Username")->Transform().WorldRect();
            names[index] = name.width;
            EXPECT_TRUE(rowRect.Contains({wins.xMin(), wins.y}) &&
                        rowRect.Contains({wins.xMax(), wins.y}));
            EXPECT_TRUE(rowRect.Contains({trophies.xMin(), trophies.y}));
            EXPECT_FALSE(wins.Overlaps(trophies));
            EXPECT_FALSE(name.Overlaps(trophies));
            EXPECT_FALSE(name.Overlaps(wins));
        }
        // Compared after the loop, once both widths are known.
        EXPECT_LT(names[0], names[1]) << "the big figures took room from the name";
        CloseAll();
    }
}

TEST_F(Leaderboards, TheLeagueHeaderNamesTheNextLeagueButNotAboveTheTop) {
    OpenMenu();
    LeagueAnswer(Ranks(1, 3), 9);
    // League 2 is followed by Gold, and 6 is the top, so its panel is hidden and no name is
    // checked. 77 lies far beyond the top, yet the panel is shown and names Bronze.
    const struct {
        int league;
        bool next;
        const char* name;
    } cases[] = {{2, true, "Gold"}, {6, false, ""}, {77, true, "Bronze"}};
    for (const auto& c : cases) {
        auto user = *data->User();
        user.UserTrophyLevelInfo->LevelId = c.league;
        // The user is set before the board is shown. No cooldown is waited out between the cases,
        // because the header depends on the user's level and not on a new fetch.
        data->SetUser(user);
        // A cast to a reference throws if the league flag produced another kind of board, so the
        // test fails here and not at the header.
        auto& dialog = dynamic_cast<LeagueLeaderboardDialog&>(Show(true));
        auto& header = *dialog._header;
        EXPECT_EQ(header._nextLeaguePanel->ActiveSelf(), c.next) << c.league;
        if (c.next) {
            EXPECT_EQ(header._nextLeagueName->Widget().GetText(), c.name);
        }
        CloseAll();
    }
}

// Checks that the pictures can be saved, and compares them with nothing; their look is left to a
// person.
TEST_F(Leaderboards, ScreenshotsInPersianAndEnglish) {
    for (auto language : {LanguageType::Fa, LanguageType::En}) {
        const std::string suffix = language == LanguageType::Fa ? "fa" : "en";
        InLanguage(language);
        auto top = Ranks(1, 12);
        top[0].name = language == LanguageType::Fa ? "آوا" : "Ava";
        // Rank 57 is not among the twelve rows, so the picture includes the pinned row.
        LeagueAnswer(top, 57);
        harness->StepSeconds(11);
        Show(true);
        // Lets the opening come to rest before the picture is taken.
        harness->StepSeconds(0.5);
        EXPECT_TRUE(harness->SavePng(ShotPath("league-leaderboard-" + suffix + ".png")));
        CloseAll();
        Show(false);
        harness->StepSeconds(0.5);
        EXPECT_TRUE(harness->SavePng(ShotPath("leaderboard-" + suffix + ".png")));
        // The information dialog is opened from the global board, which is still open beneath it.
        ASSERT_TRUE(Presenter()->Dialog()->_infoButton->Click());
        harness->StepSeconds(0.6);
        EXPECT_TRUE(harness->SavePng(ShotPath("league-info-" + suffix + ".png")));
        CloseAll();
    }
}

} // namespace
