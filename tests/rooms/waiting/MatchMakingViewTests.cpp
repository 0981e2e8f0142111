// The waiting views' steps as the rooms drive them: the seats filling and emptying, the
// countdown, the tips, the entry fee and the hiding, the close and return panels, and the
// friendly match's code and quick start; with screenshots in both languages.
#include <set>

#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "rooms/waiting/MatchMakingView.hpp"
#include "rooms/waiting/PwfMatchMakingView.hpp"
#include "tests/rooms/RoomFixture.hpp"

namespace {

using namespace Scenes::GameRoom;
using Foundation::Settings::ClientOfflineDataContainer;
using NetworkAdapter::Entities::MatchParticipant;
using Tavrosk::MultiBuild::LanguageType;

// Ends in a slash so that a child's path can be appended. As a plain char pointer it cannot be
// added to a literal, which is why callers wrap it in std::string first.
constexpr const char* kView = "MatchMakingParent/MatchMakingView/";

// The id is written twice, on the participant and in its user data, so that both agree whichever
// of them is read.
MatchParticipant Player(const std::string& id, const std::string& name, int avatar) {
    MatchParticipant p;
    p.userId = id;
    NetworkAdapter::Entities::UserVM meta;
    meta.user_id = id;
    meta.name = name;
    meta.avatar_enum = avatar;
    p.metaData = meta;
    return p;
}

struct WaitingView : RoomFixture {
    // The base set-up runs first because the init data comes from it. The room's id of 12 is the
    // one OnlineView opens, and its entry of 50 is what a made match takes from the user's 500
    // coins.
    void SetUp() override {
        RoomFixture::SetUp();
        NetworkAdapter::Entities::RoomsDTO golden;
        golden.id = 12;
        golden.name = "Golden Room";
        golden.entry = 50;
        golden.max_user = 4;
        InitData().SetRooms({golden});
    }
    // The returned view belongs to the screen opened here. A later call opens another screen, so
    // the earlier reference should not be used after that.
    MatchMakingView& OnlineView(Platform::Async::Duration timeout = std::chrono::seconds(40)) {
        Screen& room = OpenRoom(Normal(RoomType::Online, 12, RoomMode::Classic, timeout));
        return *View<MatchMakingView>(room);
    }
    // A friendly room is not in the room list: its name, entry and seats travel inside the config,
    // together with the code. The values show up in the tests as 20 coins, five seats and a
    // countdown from 03:00.
    PwfMatchMakingView& FriendlyView(bool creator, const std::string& name = "Friendly Match") {
        NetworkAdapter::Entities::RoomsDTO friendly;
        friendly.id = 90;
        friendly.name = name;
        friendly.entry = 20;
        friendly.max_user = 5;
        PwfMatchConfig match("K7Q2", "tracker-9", friendly, std::chrono::minutes(3));
        Screen& room = OpenRoom(
            std::make_shared<PwfRoomConfig>(RoomType::Pwf, match, creator, RoomMode::Classic));
        return *View<PwfMatchMakingView>(room);
    }
    std::string Text(const std::string& path) { return harness->TextOf(kView + path); }
    std::string SeatName(int seat) {
        return Text("Seats/Seat" + std::to_string(seat) + "/Player/Username");
    }
    // A seat can be active and still empty, so being visible says nothing about whether somebody
    // sits there.
    bool SeatShowsUser(int seat) {
        return harness->Get(kView + std::string("Seats/Seat") + std::to_string(seat))
            .GetComponent<MatchMakingTokenView>()
            ->ShowsUser();
    }
};

TEST_F(WaitingView, ShowSeatsTheLocalUserFirstAndFillsTheRoomsTexts) {
    auto& view = OnlineView();
    // Show seats the local user by itself, without AddParticipant. Of four seats three are then
    // free, which the count below confirms.
    view.Show(4);
    harness->StepFrames(2);
    EXPECT_EQ(Text("GameName"), "Golden Room");
    EXPECT_EQ(Text("Players/Count"), "4");
    EXPECT_EQ(Text("Seats/Timer"), "00:40");
    // Still the full balance: showing the view takes no entry, that happens when a match is made.
    EXPECT_EQ(Text("TopBar/CoinButton"), "500");
    EXPECT_TRUE(harness->IsActive(std::string(kView) + "CloseButton"));
    EXPECT_TRUE(SeatShowsUser(1));
    EXPECT_EQ(SeatName(1), "Roya");
    for (int seat = 2; seat <= 4; ++seat) {
        EXPECT_TRUE(harness->IsActive(kView + std::string("Seats/Seat") + std::to_string(seat)));
        EXPECT_FALSE(SeatShowsUser(seat)) << seat;
    }
    EXPECT_FALSE(harness->IsActive(std::string(kView) + "Seats/Seat5")) << "only the room's seats";
    EXPECT_EQ(view.FreeTokenCount(), 3u);

    harness->StepSeconds(1);
    EXPECT_EQ(Text("Seats/Timer"), "00:39");
    // The language changes while the view is open, and the number already shown must turn into
    // Persian digits without another Show.
    Localization().ChangeLanguage(LanguageType::Fa);
    EXPECT_EQ(Text("Players/Count"), "۴");
}

TEST_F(WaitingView, PlayersTakeTheFirstFreeSeatAndALeaversSeatGoesToTheNextOne) {
    auto& view = OnlineView();
    view.Show(4);
    // Adding the local user again must not use up a seat: three are free after Show, and Behrang
    // and Chakameh bring that down to one.
    view.AddParticipant(Player("u-1", "Roya", 3)); // the local user, already seated
    view.AddParticipant(Player("b", "Behrang", 2));
    view.AddParticipant(Player("c", "Chakameh", 4));
    EXPECT_EQ(SeatName(2), "Behrang");
    EXPECT_EQ(SeatName(3), "Chakameh");
    EXPECT_EQ(view.FreeTokenCount(), 1u);

    // The seat is emptied and not closed up: Chakameh stays in seat 3, and seat 2 becomes the
    // first free one.
    view.RemoveParticipant(Player("b", "Behrang", 2));
    EXPECT_FALSE(SeatShowsUser(2));
    EXPECT_EQ(view.TokenOf("b"), nullptr);
    view.AddParticipant(Player("d", "Darya", 6));
    EXPECT_EQ(SeatName(2), "Darya") << "the freed seat comes first";
    view.AddParticipant(Player("b", "Behrang", 2));
    // Seat 4 is the last one left, with Roya in 1, Darya in 2 and Chakameh in 3. His old seat is
    // not held for him.
    EXPECT_EQ(SeatName(4), "Behrang") << "one who came back is seated again";
    EXPECT_EQ(view.FreeTokenCount(), 0u);

    // More players than seats: the wait goes on without the extra one.
    view.AddParticipant(Player("e", "Elham", 1));
    EXPECT_EQ(view.TokenOf("e"), nullptr);
    // An unknown leaver must not free a seat, or the count would rise to one while all four are
    // taken.
    view.RemoveParticipant(Player("nobody", "", 0));
    EXPECT_EQ(view.FreeTokenCount(), 0u);
}

TEST_F(WaitingView, TheCountdownShowsDaysHoursOrMinutesAndSeconds) {
    // The units are whole and rounded down: 77 hours read as 3 days and 90 minutes as 1 hour. The
    // 47 hours are still told in hours, and below one hour the minutes and seconds appear.
    const struct {
        Platform::Async::Duration remaining;
        const char* shown;
    } cases[] = {
        {std::chrono::hours(24 * 3 + 5), "3 days"},
        {std::chrono::hours(47), "47 hours"},
        {std::chrono::minutes(90), "1 hour"},
        {std::chrono::minutes(59) + std::chrono::seconds(59), "59:59"},
        {std::chrono::seconds(5), "00:05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The remaining time is part of the room's config, so each row needs a newly opened view.
        OnlineView(c.remaining).Show(4);
        EXPECT_EQ(Text("Seats/Timer"), c.shown);
    }
    // Once a second of game time, down to the last second, which stays.
    harness->StepSeconds(1.05);
    // This goes on with the view of the last row, which started at five seconds.
    EXPECT_EQ(Text("Seats/Timer"), "00:04");
    // Far more time passes than is left, and the text must stop at one second without reaching
    // zero or going negative.
    harness->StepSeconds(10);
    EXPECT_EQ(Text("Seats/Timer"), "00:01");
}

TEST_F(WaitingView, EveryTipIsShownOncePerRoundBeforeAnyRepeats) {
    auto& view = OnlineView();
    // The widgets are changed on a copy and handed back before Show, so the tips begin with the
    // test's three keys and its shorter interval.
    auto w = view.GetWidgets();
    w.tipKeysContainer = std::make_shared<MatchMakingTipsContainer>(
        "MatchMakingTipDefault",
        std::vector<std::string>{"MatchMakingTip1", "MatchMakingTip2", "MatchMakingTip3"});
    w.tipsIntervalInSeconds = 2;
    view.SetWidgets(w);
    view.Show(4);
    auto* tip = w.tipText.Get();
    std::vector<std::string> shown;
    // One tip takes 0.5 + 2 + 0.5 = 3 s, and a pass of the loop steps 0.25 + 2.75 = 3 s. The
    // samples at 0.25, 3.25, 6.25 and 9.25 s therefore meet four tips in a row, each while it
    // fades in.
    for (int i = 0; i < 4; ++i) {
        harness->StepSeconds(0.25);
        shown.push_back(tip->DynamicKey());
        EXPECT_EQ(tip->Widget().GetText(), Localization().GetLocalizedText(shown.back(), ""))
            << "a tip's own text";
        harness->StepSeconds(2.75); // fade in 0.5, 2 s shown, fade out 0.5
    }
    // Three different keys among the first three samples mean that none came twice. The fourth
    // belongs to the next round and may be any of them.
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.begin() + 3).size(), 3u);
}

TEST_F(WaitingView, AMadeMatchTakesTheEntryFeeThenTheViewGoes) {
    auto& view = OnlineView();
    view.Show(4);
    view.Hide(true);
    // The fee is taken inside Hide, while the view is still up: 500 - 50 = 450. The stored top bar
    // figure follows at the same moment.
    EXPECT_EQ(InitData().User()->coins, 450);
    EXPECT_EQ(ClientOfflineDataContainer::TopBarCoins, 450);
    // The view stays for about a second after the match is made: still active at 0.9 s, gone at
    // 1.1 s.
    harness->StepSeconds(0.9);
    EXPECT_TRUE(view.GetNode().ActiveSelf());
    harness->StepSeconds(0.2);
    EXPECT_FALSE(view.GetNode().ActiveSelf());
}

TEST_F(WaitingView, OutsideAnOnlineRoomTheEntryStepTakesNothingAndAnUnmatchedHideIsAtOnce) {
    for (auto type : {RoomType::Offline, RoomType::Tutorial}) {
        SCOPED_TRACE(static_cast<int>(type));
        // The stored figure is static and outlives a round. Setting it to zero first means the 500
        // below was written by this round's entry step, even though nothing was taken.
        ClientOfflineDataContainer::TopBarCoins = 0;
        Screen& room = OpenRoom(Normal(type));
        auto& view = *View<MatchMakingView>(room);
        EXPECT_EQ(view.GetRoomEntry(), 0);
        view.DecreaseEntryCoinOfPlayer(1);
        EXPECT_EQ(InitData().User()->coins, 500);
        EXPECT_EQ(ClientOfflineDataContainer::TopBarCoins, 500);
        view.Hide(false);
        // Polled without stepping any game time, so a hide that waited out the delay of a made
        // match would fail here.
        harness->Poll();
        EXPECT_FALSE(view.GetNode().ActiveSelf());
    }
}

TEST_F(WaitingView, TheCloseButtonCancelsAndTheReturnPanelTakesItsPlace) {
    auto& view = OnlineView(NormalRoomConfig::NoTimeout);
    view.Show(4);
    EXPECT_EQ(Text("Seats/Timer"), "") << "a wait without limit has no countdown";
    int canceled = 0;
    view.Canceled().Add([&] { ++canceled; });
    harness->StepFrames(1);
    EXPECT_TRUE(harness->Tap(std::string(kView) + "CloseButton"));
    EXPECT_EQ(canceled, 1);

    view.SetLeaveButtonInteraction(false);
    EXPECT_FALSE(view.IsLeaveButtonInteractable());
    // The result of the tap is ignored, since a disabled button may refuse it; what counts is that
    // no second cancel was raised.
    harness->Tap(std::string(kView) + "CloseButton");
    EXPECT_EQ(canceled, 1) << "not while the cancel runs";

    // The panel and the close button exclude each other, and switching the panel off below has to
    // bring the button back.
    view.SetWaitingToReturnGamePanelActive(true);
    EXPECT_TRUE(harness->IsActive(std::string(kView) + "ReturnToGame"));
    EXPECT_FALSE(harness->IsActive(std::string(kView) + "CloseButton"));
    view.ClearTexts();
    EXPECT_EQ(Text("GameName"), "");
    EXPECT_EQ(Text("Players/Count"), "");
    EXPECT_EQ(Text("WaitingTitle"), "");
    view.SetWaitingToReturnGamePanelActive(false);
    EXPECT_TRUE(harness->IsActive(std::string(kView) + "CloseButton"));
}

TEST_F(WaitingView, TheCreatorSharesTheCodeAndMayStartOnceSomebodyJoined) {
    auto& view = FriendlyView(true);
    view.Show(5);
    EXPECT_EQ(Text("GameName"), "Friendly Match");
    EXPECT_EQ(Text("Players/Count"), "5");
    EXPECT_EQ(Text("Seats/Timer"), "03:00");
    EXPECT_EQ(view.GetRoomEntry(), 20);
    EXPECT_TRUE(harness->IsActive(std::string(kView) + "ShareToken"));
    EXPECT_EQ(Text("ShareToken/ShareButton"), "K7Q2");
    // The creator sits alone at first, so there is nobody to start with yet.
    EXPECT_FALSE(harness->IsActive(std::string(kView) + "QuickStartButton"));

    std::vector<std::pair<std::string, std::string>> shared;
    std::vector<std::string> started;
    // The event carries the local user's name and the room's code, the two things a shared
    // invitation is made of.
    view.ShareTokenButtonClicked().Add(
        [&](std::string name, std::string token) { shared.emplace_back(name, token); });
    view.QuickStartClicked().Add([&](std::string token) { started.push_back(token); });
    harness->StepFrames(1);
    EXPECT_TRUE(harness->Tap(std::string(kView) + "ShareToken/ShareButton"));
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0], (std::pair<std::string, std::string>{"Roya", "K7Q2"}));

    // The quick start follows AUserJoined and AllUsersLeft and not the seats: no participant is
    // added here, yet the button appears.
    view.AUserJoined();
    EXPECT_TRUE(harness->IsActive(std::string(kView) + "QuickStartButton"));
    EXPECT_TRUE(harness->Tap(std::string(kView) + "QuickStartButton"));
    EXPECT_EQ(started, std::vector<std::string>{"K7Q2"});
    view.AllUsersLeft();
    EXPECT_FALSE(harness->IsActive(std::string(kView) + "QuickStartButton"));

    // The fee comes from the friendly config and not from the room list: 500 - 20 = 480.
    view.Hide(true);
    EXPECT_EQ(InitData().User()->coins, 480) << "the friendly match's entry";
}

// The room's name is a text key; the friends server calls its rooms "Friends", which must not
// reach a Persian screen in English.
TEST_F(WaitingView, TheFriendsServersRoomNameReadsInThePlayersLanguage) {
    const struct {
        LanguageType language;
        const char* shown;
    } cases[] = {{LanguageType::Fa, "دوستان"}, {LanguageType::En, "Friends"}};
    for (const auto& c : cases) {
        Localization().ChangeLanguage(c.language);
        // The language is switched before the view is opened, so this checks the name as Show
        // first writes it.
        FriendlyView(false, "Friends").Show(4);
        EXPECT_EQ(Text("GameName"), c.shown);
    }
}

TEST_F(WaitingView, AJoinerSeesNeitherTheCodeNorTheQuickStart) {
    auto& view = FriendlyView(false);
    view.Show(5);
    EXPECT_FALSE(harness->IsActive(std::string(kView) + "ShareToken"));
    // The same call that brings up the creator's quick start must change nothing for a joiner.
    view.AUserJoined();
    EXPECT_FALSE(harness->IsActive(std::string(kView) + "QuickStartButton"));
}

// The close button stands in the middle while it is alone; beside the quick start the two come in
// the language's reading order, the close button first.
TEST_F(WaitingView, TheCloseButtonIsCentredAloneAndFirstInReadingOrderBesideTheQuickStart) {
    struct Case {
        LanguageType language;
        bool creator;
        bool joined;
        int closeSide; // -1 left of the middle, 0 in it, 1 right of it
    };
    // The first two rows have a joiner with somebody joined: the quick start stays hidden, so the
    // close button is still alone and centred. The last two differ in language alone and must
    // mirror each other.
    for (const Case& c : std::vector<Case>{{LanguageType::En, false, true, 0},
                                           {LanguageType::Fa, false, true, 0},
                                           {LanguageType::En, true, false, 0},
                                           {LanguageType::En, true, true, -1},
                                           {LanguageType::Fa, true, true, 1}}) {
        SCOPED_TRACE(::testing::Message() << (c.language == LanguageType::Fa ? "fa" : "en")
                                          << (c.creator ? " creator" : " joiner")
                                          << (c.joined ? ", joined" : ""));
        Localization().ChangeLanguage(c.language);
        auto& view = FriendlyView(c.creator);
        view.Show(5);
        if (c.joined) view.AUserJoined();
        // A frame is stepped so that the layout has run before positions are read.
        harness->StepFrames(1);
        // The middle of a widget in world units: a rect at x 100 with a width of 40 gives 120.
        auto centre = [&](const char* name) {
            const auto r = harness->Get(std::string(kView) + name).Transform().WorldRect();
            return r.x + r.width / 2;
        };
        const auto whole = harness->Get("MatchMakingParent/MatchMakingView").Transform().WorldRect();
        const float middle = whole.x + whole.width / 2;
        const float close = centre("CloseButton");
        if (c.closeSide == 0) {
            EXPECT_NEAR(close, middle, 1);
        } else {
            // Only the side is compared, not the distance. In English the close button gives -1
            // and the quick start 1; in Persian the signs swap, hence the negated value for the
            // second button.
            EXPECT_EQ(close < middle ? -1 : 1, c.closeSide);
            EXPECT_EQ(centre("QuickStartButton") < middle ? -1 : 1, -c.closeSide);
        }
        // The last one leaving puts the close button back in the middle.
        view.AllUsersLeft();
        harness->StepFrames(1);
        EXPECT_NEAR(centre("CloseButton"), middle, 1);
    }
}

// The creator's code sits between the tip and the lowest seat without touching either.
TEST_F(WaitingView, TheCreatorsCodeKeepsClearOfTheTipAndTheLowestSeat) {
    auto& view = FriendlyView(true);
    view.Show(5);
    harness->StepFrames(1);
    auto rect = [&](const std::string& path) {
        return harness->Get(std::string(kView) + path).Transform().WorldRect();
    };
    const auto button = rect("ShareToken/ShareButton");
    const auto caption = rect("ShareToken/Caption");
    const auto tip = rect("Tip");
    const auto name = rect("Seats/Seat1/Player/Username");
    // y grows upwards: the tip below the button, the seat's name above the caption.
    EXPECT_GE(button.yMin() - tip.yMax(), 16) << "a gap between the code's button and the tip";
    // Here the caption may reach up to two units into the name's rect.
    EXPECT_GE(name.yMin() - caption.yMax(), -2) << "the caption under the lowest seat's name";
    // The caption stands above its button; half a unit is allowed for rounding.
    EXPECT_GE(caption.yMin(), button.yMax() - 0.5f);
}

TEST_F(WaitingView, ScreenshotsOfBothViewsInPersianAndEnglish) {
    for (auto language : {LanguageType::Fa, LanguageType::En}) {
        const std::string suffix = language == LanguageType::Fa ? "fa" : "en";
        Localization().ChangeLanguage(language);
        {
            // The inner blocks end the life of each view reference before the next screen is
            // opened. Starting at 95 seconds, the countdown in the picture has ticked once and
            // reads 01:34, with a minute part to be seen.
            auto& view = OnlineView(std::chrono::seconds(95));
            view.Show(4);
            view.AddParticipant(Player("b", "Behrang", 2));
            view.AddParticipant(Player("c", "Chakameh", 5));
            harness->StepSeconds(1.5);
            EXPECT_TRUE(
                harness->SavePng((ShotFolder() / ("waiting-view-" + suffix + ".png")).string()));
        }
        {
            auto& view = FriendlyView(true);
            view.Show(5);
            // Two calls for one arrival: AddParticipant fills the seat, and AUserJoined brings up
            // the quick start, so that the picture has both.
            view.AddParticipant(Player("b", "Behrang", 2));
            view.AUserJoined();
            harness->StepSeconds(1.5);
            EXPECT_TRUE(harness->SavePng(
                (ShotFolder() / ("waiting-view-friendly-" + suffix + ".png")).string()));
        }
    }
}

} // namespace
