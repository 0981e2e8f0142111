// The friends page of an online run against the loopback game server: the friends tab (the list
// by trophies, online marks polled while a tab is open, search and add, removal in edit mode),
// the create tab (invitations, the coin check, the room opened as creator), the join tab
// (invitations pushed, picked, rejected and expired, the code checked, the room opened as joiner,
// the app link's code), and a second client meeting the app's player in one friendly match.
#include "tests/menu/friends/FriendsFixture.hpp"

#include <algorithm>

#include "api/facade/PwfGameApi.hpp"
#include "contracts/rooms/PwfRoomConfig.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "menu/friends/PwfView.hpp"
#include "platform/device/AppLinks.hpp"
#include "platform/device/ProcessLauncher.hpp"
#include "platform/device/UrlOpener.hpp"
#include "realtime/event/EventSocketServices.hpp"
#include "rooms/online/OnlineGameRoom.hpp"
#include "rooms/waiting/MatchMakingViewBase.hpp"
#include "testing/fakeserver/FakeServer.hpp"
#include "testing/fakeserver/event/EventServer.hpp"
#include "testing/fakeserver/friends/FriendsServer.hpp"
#include "testing/fakeserver/match/MatchHost.hpp"
#include "testing/fakeserver/rest/Fixtures.hpp"
#include "testing/fakeserver/rest/RestServer.hpp"
#include "testing/fakeserver/room/RoomServer.hpp"
#include "tests/api/ApiTestFixture.hpp"

namespace {

using namespace FriendsTesting;

// Most checks here count requests that reached the fake server, because a poll that runs on in the
// background would not show in the rows. The fixture's player starts with three friends, u-1 to
// u-3, and the later counts build on that.
TEST_F(FriendsPage, TheFriendsTabListsFriendsByTrophiesWithOnlineMarksPolledWhileATabIsOpen) {
    StartToTheMenu();
    OpenFriendsPage();
    ASSERT_EQ(Page().CurrentTabType(), PwfTabType::FriendsList);
    ASSERT_TRUE(Drive([&] { return FriendsTab().FriendRows.size() == 3; }));
    EXPECT_EQ(Shown(FriendsTab().FriendRows), (std::vector<std::string>{"u-1", "u-2", "u-3"}));
    // Waiting for exactly one poll gives the base for the count after ten seconds. It also shows
    // that the marks are asked for without the player doing anything beyond opening the page.
    ASSERT_TRUE(Drive([&] { return StatusPolls() == 1; }));
    auto* ava = dynamic_cast<BasePwfFriendRow*>(Row(FriendsTab().FriendRows, "u-1"));
    auto* bo = dynamic_cast<BasePwfFriendRow*>(Row(FriendsTab().FriendRows, "u-2"));
    // The status is an optional that stays empty until a poll is answered, so the wait is for a
    // value and not for true. An empty optional is not equal to false, so the check on bo fails if
    // the answer left that row out, instead of passing as offline.
    ASSERT_TRUE(Drive([&] { return ava->OnlineStatus().has_value(); }));
    EXPECT_EQ(ava->OnlineStatus(), true);
    EXPECT_EQ(bo->OnlineStatus(), false);
    // 10.1 s is just past one period and well short of two, so exactly one more poll fits: 1
    // becomes 2.
    Run(10.1);
    EXPECT_EQ(StatusPolls(), 2) << "every 10 s while the tab is open";
    Shot("friends-en.png");

    // The create tab reads the same cache: no second list request; it polls for its own rows.
    OpenTab(PwfTabType::CreateGame);
    ASSERT_TRUE(Drive([&] { return CreateTab().FriendRows.size() == 3; }));
    EXPECT_EQ(Requests("/PWF/friendsList"), 1);
    EXPECT_TRUE(Page().Page().friendsService->IsPolling());

    // Leaving the page stops the poll.
    Controller().GoToPage(PageType::Main);
    // The change of page is given 0.6 s before the poll flag is read.
    harness->StepSeconds(0.6);
    EXPECT_FALSE(Page().Page().friendsService->IsPolling());
    Run(1); // a request already on its way still arrives
    // The count is taken only after the late request has had its second to arrive. The 21 s that
    // follow span two whole periods, so a poll still alive would raise the count by about two.
    const int polls = StatusPolls();
    Run(21);
    EXPECT_EQ(StatusPolls(), polls);

    // Every visit starts on the friends tab.
    OpenFriendsPage();
    EXPECT_EQ(Page().CurrentTabType(), PwfTabType::FriendsList);
    EXPECT_TRUE(FriendsTab().IsPanelShown());
    EXPECT_FALSE(CreateTab().IsPanelShown());
}

// Names at the profile's limit stay on their one line in the list and in a search's result: a
// long one ends in an ellipsis within its place, clear of the trophies, which in the millions
// still read at the readable size, in both languages.
TEST_F(FriendsPage, ALongNameStaysOnItsLineInTheListAndTheSearchResult) {
    const std::string persian = "\u0634\u0647\u0631\u06cc\u0627\u0631 \u0645\u062d\u0645\u062f"
                                "\u062d\u0633\u06cc\u0646\u200c\u0632\u0627\u062f\u0647 \u06a9"
                                "\u0631\u0645\u0627";
    // The names are set before the start, so the first list already carries them. u-1 and u-2 are
    // among the three friends while u-4 is found only by searching, so both kinds of row get a
    // name too long for them. The 9876543 trophies of u-1 put the count under the same pressure.
    friends->SetPlayer({"u-1", persian, 2, 9876543, true});
    friends->SetPlayer({"u-2", "Maximilian Wolfeschlegels", 5, 850, false});
    friends->SetPlayer({"u-4", "WWWWWWWWWWWWWWWWWWWWWWWWW", 4, 950, false});
    StartToTheMenu();
    // Holds the three rules for a shortened name: one laid-out line, content no wider than its
    // node with half a unit allowed for rounding, and an ellipsis at the end of what is shown. The
    // last one also proves that the name was really too long, since a name that fitted would pass
    // the first two without testing anything. The trace puts the full name in a failure's output.
    auto oneLine = [](Platform::UI::Text& text) {
        SCOPED_TRACE(text.GetText());
        EXPECT_EQ(text.Layout().lines.size(), 1u);
        EXPECT_LE(text.Layout().contentWidth, text.GetNode().Transform().Size().x + 0.5f);
        EXPECT_TRUE(text.ShownText().ends_with("\u2026")) << text.ShownText();
    };
    for (auto language : {Tavrosk::MultiBuild::LanguageType::En,
                          Tavrosk::MultiBuild::LanguageType::Fa}) {
        // The scene is loaded again after the change, so the page is built from the start in that
        // language. Rows and dialogs of the pass before belong to the old scene, which is why each
        // pass looks them up afresh.
        harness->Project()
            .Resolve<Foundation::Localization::ILocalizationContainer>()
            ->ChangeLanguage(language);
        harness->Load(SceneType::MainMenu);
        ASSERT_TRUE(Drive([&] { return Controller().HasStarted(); }));
        OpenFriendsPage();
        ASSERT_TRUE(Drive([&] { return FriendsTab().FriendRows.size() == 3; }));
        // u-3 is left out because its name is not lengthened here, and the ellipsis check asks for
        // a name that had to be cut.
        for (const char* id : {"u-1", "u-2"}) {
            auto* row = dynamic_cast<BasePwfFriendRow*>(Row(FriendsTab().FriendRows, id));
            ASSERT_NE(row, nullptr);
            oneLine(*row->_nameText);
            // This compares the places of the two texts, not their glyphs. Together with the width
            // check on the name it means that the drawn name cannot reach the trophies.
            EXPECT_FALSE(row->_nameText->GetNode().Transform().WorldRect().Overlaps(
                row->_trophyText->GetNode().Transform().WorldRect()));
            const auto& trophies = *row->_trophyText;
            // The two checks on the count belong together: it may shrink to fit, but not below the
            // smallest size, and at the size it ends up with it must still lie within its node.
            EXPECT_GE(trophies.UsedFontSize(), Foundation::UiKit::Look::Sizes::Smallest)
                << trophies.GetText();
            EXPECT_LE(trophies.Layout().contentWidth,
                      trophies.GetNode().Transform().Size().x + 0.5f);
        }
        ASSERT_TRUE(harness->Tap(FriendsTab()._searchFriendButton->GetNode()));
        harness->StepFrames(2);
        ASSERT_NE(Search(), nullptr);
        SearchFor("u-4");
        auto* found = dynamic_cast<ZelkPwfSearchedFriendRow*>(Search()->ShownRow());
        ASSERT_NE(found, nullptr);
        oneLine(*found->_nameText);
        // The search is closed so that the next language starts with no dialog over the page.
        Dialogs().CloseAllDialogs();
        harness->StepFrames(2);
    }
}

// One friend list is carried through the whole test: three rows, then four after the add, then two
// after the removal. Each part starts from what the part before left behind.
TEST_F(FriendsPage, SearchingAndAddingAFriendThenRemovingTwoInEditMode) {
    StartToTheMenu();
    OpenFriendsPage();
    ASSERT_TRUE(Drive([&] { return FriendsTab().FriendRows.size() == 3; }));
    ASSERT_TRUE(harness->Tap(FriendsTab()._searchFriendButton->GetNode()));
    harness->StepFrames(2);
    ASSERT_NE(Search(), nullptr);

    // Blank text names nobody: nothing is asked.
    SearchFor("   ");
    EXPECT_TRUE(Search()->IsNotFoundShown());
    EXPECT_EQ(Requests("/PWF/search/"), 0);
    SearchFor("u-9");
    EXPECT_TRUE(Search()->IsNotFoundShown());
    // The one open dialog is the search itself. An error dialog for the missing player would make
    // it two.
    EXPECT_EQ(Dialogs().OpenCount(), 1u) << "no hit is no error";
    SearchFor("u-1");
    auto* already = dynamic_cast<ZelkPwfSearchedFriendRow*>(Search()->ShownRow());
    ASSERT_NE(already, nullptr);
    // A hit who is a friend already is still shown, but with a status where the plus button would
    // be, so the same player cannot be added twice from here.
    EXPECT_TRUE(already->_alreadyFriendStatus->ActiveSelf());
    EXPECT_FALSE(already->_plusButton->GetNode().ActiveSelf());
    SearchFor("u-4");
    auto* dee = dynamic_cast<ZelkPwfSearchedFriendRow*>(Search()->ShownRow());
    ASSERT_NE(dee, nullptr);
    EXPECT_FALSE(Search()->IsNotFoundShown());
    Shot("search-en.png");
    ASSERT_TRUE(harness->Tap(dee->_plusButton->GetNode()));
    harness->StepFrames(2);
    // Adding takes two taps: the plus button brings up the confirmation, and the confirm button
    // there leads to the request and the reloaded list.
    EXPECT_TRUE(Search()->IsConfirmShown());
    ASSERT_TRUE(harness->Tap(Search()->_confirmButton->GetNode()));
    ASSERT_TRUE(Drive([&] { return FriendsTab().FriendRows.size() == 4; }));
    harness->StepFrames(2);
    EXPECT_EQ(Dialogs().OpenCount(), 0u) << "the reloaded list closes the search";
    // u-4 comes first although it was added last, because the list is ordered by trophies and not
    // by when a friend was added.
    EXPECT_EQ(Shown(FriendsTab().FriendRows),
              (std::vector<std::string>{"u-4", "u-1", "u-2", "u-3"}));
    // The server's own record is read as well, so a row that was only added on the client would
    // not be enough.
    const auto mine = friends->FriendsOf(Me());
    EXPECT_NE(std::find(mine.begin(), mine.end(), "u-4"), mine.end());

    // Edit mode: tick two, untick and tick again, remove in ticking order.
    ASSERT_TRUE(harness->Tap(FriendsTab()._editButton->GetNode()));
    harness->StepFrames(2);
    ASSERT_TRUE(FriendsTab().EditMode());
    auto& tab = FriendsTab();
    // The row is looked up by id at each tap, so the order of the rows does not matter and no row
    // pointer is kept from one tap to the next.
    auto tap = [&](const std::string& id) {
        harness->Tap(Row(tab.FriendRows, id)->GetTransform());
        harness->StepFrames(1);
    };
    // The remove button follows the selection: one ticked row shows it, and unticking that row
    // leaves nothing selected and hides it. The four taps on u-3, u-3, u-3 and u-1 end with u-3
    // and then u-1 ticked, which is the reverse of their order in the list.
    tap("u-3");
    EXPECT_TRUE(tab._removeFriendsButton->GetNode().ActiveSelf());
    tap("u-3");
    EXPECT_FALSE(tab._removeFriendsButton->GetNode().ActiveSelf());
    tap("u-3");
    tap("u-1");
    // The log is emptied first, so the removal found in it below can only come from the tap that
    // follows.
    server.ClearRequestLog();
    ASSERT_TRUE(harness->Tap(tab._removeFriendsButton->GetNode()));
    EXPECT_FALSE(tab.EditMode()) << "edit mode ends before the request";
    ASSERT_TRUE(Drive([&] { return tab.FriendRows.size() == 2; }));
    const auto log = server.RequestLog();
    const auto removal = std::find_if(log.begin(), log.end(),
                                      [](const auto& r) { return r.path == "/PWF/DeleteFriends"; });
    ASSERT_NE(removal, log.end());
    // Both sides are parsed, so spacing in the body does not count, but the order within the array
    // does: u-3 has to stand before u-1, as they were ticked.
    EXPECT_EQ(nlohmann::json::parse(removal->body),
              nlohmann::json::parse(R"({"friendsToRemove":["u-3","u-1"]})"));
    EXPECT_EQ(Shown(tab.FriendRows), (std::vector<std::string>{"u-4", "u-2"}));
    EXPECT_TRUE(tab._editButton->GetNode().ActiveSelf());
}

// The starter list and the failure are both set before the app starts, so they apply to the first
// load of the page. The failure is used up by that one request, and the loads after it succeed.
TEST_F(FriendsPage, AFailedLoadShowsTheErrorAndAnEmptyListHidesTheEditButtonTillAFriendIsAdded) {
    friends->SetStarterFriends({});
    friends->FailNext("/PWF/friendsList", 500);
    StartToTheMenu();
    OpenFriendsPage();
    ASSERT_TRUE(Drive([&] { return DialogTitle() == "Error"; }));
    EXPECT_EQ(StatusPolls(), 0) << "a failed first load stops the opening";
    TapDialogButton("OK");
    // The page's refresh loads again, once for each tab that shows the list: an empty list.
    Page().Page().presenter->RefreshFriendsList();
    // The three requests are the failed first load plus one from the friends tab and one from the
    // create tab.
    ASSERT_TRUE(Drive([&] { return Requests("/PWF/friendsList") == 3; }));
    // An empty list has no rows before its answer and none after it, so there is no row count to
    // wait for. The wait is on the requests, and a few frames let the answers take effect.
    harness->StepFrames(3);
    EXPECT_TRUE(FriendsTab().FriendRows.empty());
    EXPECT_FALSE(FriendsTab()._editButton->GetNode().ActiveSelf());
    ASSERT_TRUE(harness->Tap(FriendsTab()._searchFriendButton->GetNode()));
    harness->StepFrames(2);
    SearchFor("u-2");
    ASSERT_TRUE(harness->Tap(
        dynamic_cast<ZelkPwfSearchedFriendRow*>(Search()->ShownRow())->_plusButton->GetNode()));
    harness->StepFrames(1);
    ASSERT_TRUE(harness->Tap(Search()->_confirmButton->GetNode()));
    ASSERT_TRUE(Drive([&] { return FriendsTab().FriendRows.size() == 1; }));
    // The first friend brings the edit button back without the page being opened again.
    EXPECT_TRUE(FriendsTab()._editButton->GetNode().ActiveSelf());
}

// Three actions fail in turn, each failure armed just before the tap that meets it. Each part then
// checks that the error is shown, that the blocker is down and that the data is unchanged. The add
// and the removal report in a dialog, while the reject reports in the join tab's own error text.
TEST_F(FriendsPage, AFailedAddRemoveOrRejectShowsTheErrorAndChangesNothing) {
    StartToTheMenu();
    // The token is queued before the match that takes it, so the match can be looked up as AB12 at
    // the end of the test.
    friends->SetNextTokens({"AB12"});
    friends->CreateMatchFor("u-1", 4, {Me()});
    OpenFriendsPage();
    auto& list = FriendsTab();
    ASSERT_TRUE(Drive([&] { return list.FriendRows.size() == 3; }));

    ASSERT_TRUE(harness->Tap(list._searchFriendButton->GetNode()));
    harness->StepFrames(2);
    SearchFor("u-4");
    ASSERT_TRUE(harness->Tap(
        dynamic_cast<ZelkPwfSearchedFriendRow*>(Search()->ShownRow())->_plusButton->GetNode()));
    harness->StepFrames(1);
    friends->FailNext("/PWF/addFriend", 500);
    ASSERT_TRUE(harness->Tap(Search()->_confirmButton->GetNode()));
    ASSERT_TRUE(Drive([&] { return DialogTitle() == "Error"; }));
    // The blocker has to come down after a failure as well as after a success, or the player would
    // be held on the page with the error.
    EXPECT_FALSE(Blocker().IsShown());
    EXPECT_EQ(Requests("/PWF/friendsList"), 1) << "a failed add loads nothing again";
    Dialogs().CloseAllDialogs();
    harness->StepFrames(2);

    ASSERT_TRUE(harness->Tap(list._editButton->GetNode()));
    harness->StepFrames(2);
    harness->Tap(Row(list.FriendRows, "u-3")->GetTransform());
    harness->StepFrames(1);
    friends->FailNext("/PWF/DeleteFriends", 500);
    ASSERT_TRUE(harness->Tap(list._removeFriendsButton->GetNode()));
    ASSERT_TRUE(Drive([&] { return DialogTitle() == "Error"; }));
    EXPECT_FALSE(Blocker().IsShown());
    // The rows and the server's list are checked separately: a row dropped before the answer would
    // show in the first count, and a removal carried out in spite of the error in the second.
    EXPECT_EQ(list.FriendRows.size(), 3u);
    EXPECT_EQ(friends->FriendsOf(Me()).size(), 3u);
    Dialogs().CloseAllDialogs();
    harness->StepFrames(2);

    OpenTab(PwfTabType::JoinGame);
    auto& join = JoinTab();
    ASSERT_TRUE(Drive([&] { return join.Rows().size() == 1; }));
    // The rows can be there before the blocker has gone, so the tap on reject waits for that as
    // well.
    ASSERT_TRUE(Drive([&] { return !Blocker().IsShown(); }));
    friends->FailNext("/matchmaking/pwf/invitationCancel/", 500);
    ASSERT_TRUE(harness->Tap(
        dynamic_cast<PwfInvitationRow*>(join.Rows()[0])->_rejectButton->GetNode()));
    ASSERT_TRUE(Drive([&] { return join._errorText->Widget().GetText() == "Something went wrong!"; }));
    EXPECT_FALSE(Blocker().IsShown());
    EXPECT_EQ(join.Rows().size(), 1u);
    // The one entry still invited is the app's player, so the invitation stays open on the server
    // too.
    EXPECT_EQ(friends->Match("AB12")->invited.size(), 1u);
}

TEST_F(FriendsPage, CreatingInvitesTheTickedFriendsInOrderAndOpensTheRoomAsItsCreator) {
    StartToTheMenu();
    OpenFriendsPage();
    OpenTab(PwfTabType::CreateGame);
    auto& tab = CreateTab();
    ASSERT_TRUE(Drive([&] { return tab.FriendRows.size() == 3; }));
    EXPECT_EQ(tab._entryText->GetText(), "Free");
    EXPECT_EQ(tab.GetParticipantsCount(), 4);
    // The picker goes round: the first step leads from 4 to 5 and the second back to 4, which is
    // the size the match is expected to have below.
    tab._participantsPicker->Next();
    EXPECT_EQ(tab.GetParticipantsCount(), 5);
    tab._participantsPicker->Next();
    // The second tap on u-3 unticks it, so u-2 and u-1 remain, in the order they were ticked and
    // not in the order of the list.
    for (const char* id : {"u-2", "u-3", "u-1", "u-3"}) {
        harness->Tap(Row(tab.FriendRows, id)->GetTransform());
        harness->StepFrames(1);
    }
    Shot("create-en.png");
    // With the token fixed beforehand, the match can be looked up by name and the tracker's id is
    // known to be pwf-QW12.
    friends->SetNextTokens({"QW12"});
    ASSERT_TRUE(harness->Tap(tab._createButton->GetNode()));
    ASSERT_TRUE(Drive([&] { return ActiveType() == static_cast<int>(SceneType::GameRoom); }));
    const auto match = friends->Match("QW12");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->invited, (std::vector<std::string>{"u-2", "u-1"}));
    EXPECT_EQ(match->playersCount, 4);
    auto config = RoomConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->IsCreator);
    EXPECT_EQ(config->RoomType, Scenes::GameRoom::RoomType::Pwf);
    EXPECT_EQ(config->MatchConfig.MatchToken, "QW12");
    EXPECT_EQ(config->MatchConfig.TrackerId, "pwf-QW12");
    // The creator's room waits for the full 60 s, unlike a joiner's, which gets only what is left
    // of them.
    EXPECT_EQ(config->MatchConfig.TimeoutDuration, std::chrono::seconds(60));

    // The creator shares the match: the invitation, a line break and the join page's address.
    auto* share = harness->Scenes().ActiveScene()->Root().FindDeep("ShareButton");
    ASSERT_NE(share, nullptr);
    ASSERT_TRUE(harness->Tap(*share));
    harness->StepFrames(2);
    const auto launches = launcher->Launches();
    ASSERT_FALSE(launches.empty());
    // The last argument of the latest launch is the mail address with its subject and text. The
    // launcher records it, so the test can read what would have been handed to the system.
    const std::string mail = launches.back().back();
    const auto body = mail.find("&body=");
    ASSERT_NE(body, std::string::npos) << mail;
    // The six characters skipped are those of the marker &body= itself. The rest is unescaped so
    // that the line break and the address can be compared as plain text.
    const std::string text = Platform::Device::UrlOpener::UnescapeURL(mail.substr(body + 6));
    // The text is searched and not compared as a whole, since the inviter's name comes before this
    // part.
    EXPECT_NE(text.find(" invites you to a friendly match of Zelk.\n" + server.BaseUrl() +
                        "/Pages/joinRoom.html?code=QW12"),
              std::string::npos)
        << text;
}

TEST_F(FriendsPage, TooFewCoinsOrAFailedRequestCreateNothing) {
    // The entry is changed before the start, when the app reads its init data. The raw strings
    // keep their backslashes because the field lies in JSON that is itself stored as a string
    // within JSON.
    rest->SetInitData(
        Replace(FS::Rest::Fixtures::InitData, R"(\"PWFEntry\":0)", R"(\"PWFEntry\":600)"));
    StartToTheMenu();
    OpenFriendsPage();
    OpenTab(PwfTabType::CreateGame);
    auto& tab = CreateTab();
    EXPECT_NE(tab._entryText->GetText().find("600"), std::string::npos);
    ASSERT_TRUE(harness->Tap(tab._createButton->GetNode()));
    ASSERT_TRUE(Drive([&] { return Dialogs().OpenCount() == 1; })) << "the earn-coin prompt";
    EXPECT_EQ(Requests("/matchmaking/pwf/create"), 0);
    Dialogs().CloseAllDialogs();
    harness->StepFrames(2);

    // A copy of the user is changed and set back, so only the coins differ. With 600 coins against
    // an entry of 600 the check has to let the request go. The armed failure then proves that it
    // went, because a refusal for lack of coins would not bring up this error text.
    auto user = *Data().User();
    user.coins = 600; // coins equal to the entry pass
    Data().SetUser(user);
    friends->FailNext("/matchmaking/pwf/create", 500);
    ASSERT_TRUE(harness->Tap(tab._createButton->GetNode()));
    ASSERT_TRUE(Drive([&] { return tab._errorText->Widget().GetText() == "Something went wrong!"; }));
    EXPECT_EQ(ActiveType(), static_cast<int>(SceneType::MainMenu));
    EXPECT_FALSE(harness->Project().Resolve<Foundation::UiKit::BlockerPanel>()->IsShown());
}

// The four queued tokens go to the matches in the order these are made: AB12 from u-1 before the
// page is opened, CD34 from u-2 while the join tab is open, EF56 from u-3 already expired, and
// GH78 from u-1 after the tab was left.
TEST_F(FriendsPage, TheJoinTabFollowsInvitationsWhileOpenAndDropsRejectedAndExpiredOnes) {
    StartToTheMenu();
    friends->SetNextTokens({"AB12", "CD34", "EF56", "GH78"});
    friends->CreateMatchFor("u-1", 4, {Me()});
    // The invitation has to reach the app while it is still on the menu, so that there is a badge
    // for the join tab to clear later.
    ASSERT_TRUE(Drive([&] {
        return harness->Project().Resolve<Foundation::Notice::UiNoticeCenter>()->IsGroupActive(
            Foundation::Notice::UiObjectType::PwfInvitation);
    }));
    OpenFriendsPage();
    // On the friends page the join tab's toggle shows where the invitation is.
    auto* badge = JoinTab()._tabToggle->GetNode().GetComponentInChildren<
        Foundation::Notice::TargetUiNoticeObject>();
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->IsIconShown());
    OpenTab(PwfTabType::JoinGame);
    EXPECT_FALSE(harness->Project().Resolve<Foundation::Notice::UiNoticeCenter>()->IsGroupActive(
        Foundation::Notice::UiObjectType::PwfInvitation))
        << "the join tab clears the badge";
    EXPECT_FALSE(badge->IsIconShown());
    auto& tab = JoinTab();
    // This invitation was pushed before the tab was open, so its row shows that the tab also picks
    // up the invitations that were already waiting.
    ASSERT_TRUE(Drive([&] { return tab.Rows().size() == 1; }));
    EXPECT_EQ(tab.Rows()[0]->Id(), "AB12");
    auto* ab = dynamic_cast<PwfInvitationRow*>(tab.Rows()[0]);
    EXPECT_EQ(ab->_userNameText->GetText(), "Ava");

    // Pushed while the tab is open.
    friends->CreateMatchFor("u-2", 5, {Me()});
    ASSERT_TRUE(Drive([&] { return tab.Rows().size() == 2; }));
    Shot("join-en.png");

    // Picking one puts its code in the boxes; the picked row shows no buttons.
    ASSERT_TRUE(harness->Tap(ab->_selectButton->GetNode()));
    harness->StepFrames(1);
    EXPECT_EQ(tab.ShownCode(), "AB12");
    EXPECT_TRUE(tab.CanJoin());
    EXPECT_TRUE(ab->IsSelectionShown());

    // Rejecting the other asks the server and drops its row.
    auto* cd = dynamic_cast<PwfInvitationRow*>(tab.Rows()[1]);
    ASSERT_TRUE(harness->Tap(cd->_rejectButton->GetNode()));
    ASSERT_TRUE(Drive([&] { return tab.Rows().size() == 1; }));
    EXPECT_TRUE(friends->Match("CD34")->invited.empty());

    // One already past its time when listed is never shown.
    friends->SetNow(harness->Clock().UtcNow() - 120s);
    friends->CreateMatchFor("u-3", 4, {Me()});
    friends->SetNow(harness->Clock().UtcNow());
    // A row that must not appear gives nothing to wait for, so the push gets a fixed half second
    // to arrive and the count is read after that. The one row left is AB12.
    Run(0.5);
    EXPECT_EQ(tab.Rows().size(), 1u);

    // The rest end with their countdowns: the picked code goes with its row.
    Run(61);
    EXPECT_TRUE(tab.Rows().empty());
    EXPECT_EQ(tab.ShownCode(), "");

    // A push after the tab was left changes nothing.
    OpenTab(PwfTabType::FriendsList);
    // The server's clock is set to the app's again after the long run, so this invitation is
    // current. Its missing row then comes from the tab being closed and not from the expiry tested
    // above.
    friends->SetNow(harness->Clock().UtcNow());
    friends->CreateMatchFor("u-1", 4, {Me()});
    Run(0.5);
    EXPECT_TRUE(tab.Rows().empty());
}

TEST_F(FriendsPage, AJoinCodeIsCheckedBeforeItIsSentAndATrueOneOpensTheRoomAsAJoiner) {
    StartToTheMenu();
    OpenFriendsPage();
    OpenTab(PwfTabType::JoinGame);
    auto& tab = JoinTab();
    auto& input = *tab._invitationIdInput;
    input.Focus();
    // Three characters are too few to join. Of the two inserted next only the slash fits in the
    // four places, so the code becomes ab1/ and the x is dropped. The button depends on the length
    // alone, which is why it can be pressed here, and the kind of characters is checked on the
    // press.
    input.InsertText("ab1");
    EXPECT_FALSE(tab.CanJoin());
    input.InsertText("/x");
    EXPECT_EQ(tab.Code(), "ab1/") << "a fifth character is cut";
    EXPECT_TRUE(tab.CanJoin());
    ASSERT_TRUE(harness->Tap(tab._joinButton->GetNode()));
    ASSERT_TRUE(Drive([&] { return tab._errorText->Widget().GetText() == "Something went wrong!"; }));
    EXPECT_EQ(Requests("/matchmaking/pwf/join/"), 0) << "only letters and digits are sent";

    input.SetText("");
    input.Focus();
    input.InsertText("zz99");
    ASSERT_TRUE(harness->Tap(tab._joinButton->GetNode()));
    // The same words may still be on show from the attempt before, and then the wait below would
    // be over at once. The short run gives the new request time to be sent and answered first.
    Run(0.3);
    ASSERT_TRUE(Drive([&] { return tab._errorText->Widget().GetText() == "Something went wrong!"; }));
    EXPECT_EQ(Requests("/matchmaking/pwf/join/"), 1) << "a code of no open match";

    // An app link's code lands in the join tab; the player still presses join.
    friends->SetNow(harness->Clock().UtcNow());
    friends->SetNextTokens({"GH78"});
    // Nobody is invited to this match, so its code can only reach the join tab through the link.
    friends->CreateMatchFor("u-1", 4, {});
    links->Deliver("zelk://joinroom?GH78");
    harness->StepSeconds(0.6);
    EXPECT_EQ(JoinTab().Code(), "GH78");
    EXPECT_EQ(ActiveType(), static_cast<int>(SceneType::MainMenu));
    ASSERT_TRUE(Drive([&] { return !Blocker().IsShown(); })) << "the invitations' request";
    ASSERT_TRUE(harness->Tap(JoinTab()._joinButton->GetNode()));
    ASSERT_TRUE(Drive([&] { return ActiveType() == static_cast<int>(SceneType::GameRoom); }));
    auto config = RoomConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_FALSE(config->IsCreator);
    EXPECT_EQ(config->MatchConfig.MatchToken, "GH78");
    // The match was made a moment ago by the app's clock, and its 60 s have been running during
    // the steps since then. The range leaves room for that time, where the creator's value is
    // exact.
    EXPECT_GT(config->MatchConfig.TimeoutDuration, 50s) << "until the match's expiry";
    EXPECT_LE(config->MatchConfig.TimeoutDuration, 60s);
    const auto match = friends->Match("GH78");
    // The creator is the first participant and the joiner comes after, in the order they entered.
    EXPECT_EQ(match->participants, (std::vector<std::string>{"u-1", Me()}));
}

// No code is typed here: the one that is sent comes from the picked row alone. The tracker's id
// and the participants show that it led to the match of u-2.
TEST_F(FriendsPage, PickingAnInvitationAndJoiningOpensThatMatchsRoom) {
    StartToTheMenu();
    friends->SetNextTokens({"KL90"});
    friends->CreateMatchFor("u-2", 5, {Me()});
    OpenFriendsPage();
    OpenTab(PwfTabType::JoinGame);
    auto& tab = JoinTab();
    ASSERT_TRUE(Drive([&] { return tab.Rows().size() == 1; }));
    auto* row = dynamic_cast<PwfInvitationRow*>(tab.Rows()[0]);
    ASSERT_TRUE(harness->Tap(row->_selectButton->GetNode()));
    harness->StepFrames(1);
    ASSERT_TRUE(harness->Tap(tab._joinButton->GetNode()));
    ASSERT_TRUE(Drive([&] { return ActiveType() == static_cast<int>(SceneType::GameRoom); }));
    auto config = RoomConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_FALSE(config->IsCreator);
    EXPECT_EQ(config->MatchConfig.TrackerId, "pwf-KL90");
    const auto match = friends->Match("KL90");
    EXPECT_EQ(match->participants, (std::vector<std::string>{"u-2", Me()}));
    EXPECT_TRUE(match->invited.empty()) << "a joined invitation is no longer open";
}

// A server that pushes the match's tracker the moment it takes the join, before its answer: the
// joiner's room, opened after the answer, still starts from that tracker.
struct EarlyPush {
    // Becomes the last part of the test's name, so it has to be unique among the values and made
    // of letters and digits.
    const char* name;
    int players; // the match's size: full with the joiner, it is matched at once
};

// Joins the page's fixture with GoogleTest's parameter interface, so the test has all the helpers
// of the other tests and GetParam as well.
struct FriendsEarlyPush : FriendsPage, ::testing::WithParamInterface<EarlyPush> {};

TEST_P(FriendsEarlyPush, TheJoinersRoomStartsFromTheTrackerPushedBeforeTheJoinsAnswer) {
    // Without a delay the tracker is pushed while the app is still on the menu and has no room to
    // receive it. It has to be kept until the room is opened.
    friends->SetPushDelay(0ms);
    StartToTheMenu();
    friends->SetNow(harness->Clock().UtcNow());
    friends->SetNextTokens({"NOW1"});
    friends->CreateMatchFor("u-1", GetParam().players, {});
    OpenFriendsPage();
    OpenTab(PwfTabType::JoinGame);
    JoinTab()._invitationIdInput->SetText("NOW1");
    ASSERT_TRUE(harness->Tap(JoinTab()._joinButton->GetNode()));
    ASSERT_TRUE(Drive([&] { return ActiveType() == static_cast<int>(SceneType::GameRoom); }));
    // With a size of 4 the creator and the joiner fill two of the places, and the room must go on
    // waiting. With a size of 2 the joiner fills the match, so the tracker pushed early is already
    // the matched one and the table has to follow from it.
    if (GetParam().players > 2) {
        auto* view = Active()->FindComponent<Scenes::GameRoom::MatchMakingViewBase>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(Drive([&] { return view->TokenOf("u-1") != nullptr; }, 600))
            << "the creator is never shown";
        EXPECT_NE(view->TokenOf(Me()), nullptr);
        // The extra second makes sure that a match which is not full neither starts nor sends the
        // player back to the menu.
        Run(1);
        EXPECT_EQ(ActiveType(), static_cast<int>(SceneType::GameRoom)) << "still waiting";
        return;
    }
    ASSERT_TRUE(Drive(
        [&] {
            // The room is looked up on each try, since it may not be there yet. A started game is
            // not enough by itself: the environment scene has to be loaded too before the table
            // counts as shown.
            auto* room = Active()->FindComponent<Scenes::GameRoom::OnlineGameRoom>();
            return room && room->IsGameStarted() &&
                   harness->Scenes().FindScene(static_cast<int>(SceneType::Environment));
        },
        1200))
        << "the matched tracker was lost: the table never came";
    // The match host files its reports under the tracker's id. This confirms that the game also
    // started on the server's side.
    const auto report = host->Report("pwf-NOW1");
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->started);
}

// The empty first argument leaves the suite without a prefix, and the function at the end names
// each case after its parameter instead of a running number.
INSTANTIATE_TEST_SUITE_P(, FriendsEarlyPush,
                         ::testing::Values(EarlyPush{"AMatchStillWaiting", 4},
                                           EarlyPush{"AMatchFullWithTheJoiner", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FriendsPage, JoiningWithTooFewCoinsSaysSoAndSendsNothing) {
    rest->SetInitData(
        Replace(FS::Rest::Fixtures::InitData, R"(\"PWFEntry\":0)", R"(\"PWFEntry\":501)"));
    StartToTheMenu();
    OpenFriendsPage();
    OpenTab(PwfTabType::JoinGame);
    // The code has the right length and only letters and digits, so nothing but the coins can stop
    // the join.
    JoinTab()._invitationIdInput->SetText("AB12");
    ASSERT_TRUE(harness->Tap(JoinTab()._joinButton->GetNode()));
    // Two frames are enough because the refusal is decided on the client, with no answer to wait
    // for.
    harness->StepFrames(2);
    EXPECT_EQ(DialogTitle(), "Starting Match Error");
    EXPECT_EQ(Requests("/matchmaking/pwf/join/"), 0);
}

// The app's player creates a match; a second client of ours joins it by its code; both follow
// the match's tracker, and the creator's quick start matches it with both of them.
TEST_F(FriendsPage, ASecondClientMeetsTheAppsPlayerInOneFriendlyMatch) {
    StartToTheMenu();
    std::vector<NetworkAdapter::Entities::PrivateMatchMakingTracker> trackers;
    // The listener is added before the match is made, so the list holds the trackers from the
    // beginning.
    auto events = harness->Project().Resolve<Network::EventSocket::EventSocketServices>();
    const auto listener = events->EventListeners().OnMatchMakingTrakerRecived.Add(
        [&](const auto& tracker) { trackers.push_back(tracker); });

    // A fatal failure inside a helper only leaves that helper. The macro ends the test here as
    // well, so it does not go on without a room.
    ASSERT_NO_FATAL_FAILURE(CreateMatchIntoTheRoom("MEET"));

    SecondDevice device(server.BaseUrl());
    NetworkAdapter::Entities::FrindlyMatchInfo joined;
    ASSERT_NO_FATAL_FAILURE(JoinFromSecondDevice(device, "MEET", joined));
    EXPECT_EQ(joined.TrackerId, "pwf-MEET");
    ASSERT_TRUE(
        Drive([&] { return !trackers.empty() && trackers.back().participants.size() == 2; }));
    // Two participants alone do not make the match. It stays open until the creator starts it,
    // which is what gives the quick start below something to do.
    EXPECT_FALSE(trackers.back().matched);
    EXPECT_EQ(trackers.back().id, "pwf-MEET");

    // The creator's quick start in the waiting room matches the two of them, and the server
    // deals: the app's table starts with both players seated.
    Platform::UI::Button* quickStart = nullptr;
    // The button may be in the scene before it is shown, so finding it is not enough and its node
    // must also be active. The pointer is renewed on each try and keeps the one that passed.
    ASSERT_TRUE(Drive([&] {
        auto* node = harness->Find("QuickStartButton");
        quickStart = node ? node->GetComponent<Platform::UI::Button>() : nullptr;
        return quickStart && node->ActiveInHierarchy();
    })) << "shown once somebody joined";
    ASSERT_TRUE(harness->Tap(quickStart->GetNode()));
    ASSERT_TRUE(Drive([&] { return !trackers.empty() && trackers.back().matched; }));
    EXPECT_EQ(trackers.back().participants.size(), 2u);
    ASSERT_TRUE(Drive([&] {
        auto* room = Active()->FindComponent<Scenes::GameRoom::OnlineGameRoom>();
        return room && room->IsGameStarted() &&
               harness->Scenes().FindScene(static_cast<int>(SceneType::Environment));
    }));
    const auto report = host->Report("pwf-MEET");
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->started);
    // The listener writes into the local list of trackers, so it has to be removed before that
    // list goes out of scope.
    events->EventListeners().OnMatchMakingTrakerRecived.Remove(listener);
}

TEST_F(FriendsPage, ScreenshotsInPersian) {
    StartToTheMenu();
    // The language is changed first and the scene loaded after it, so the pictures show a page
    // that was built in Persian.
    harness->Project().Resolve<Foundation::Localization::ILocalizationContainer>()->ChangeLanguage(
        Tavrosk::MultiBuild::LanguageType::Fa);
    harness->Load(SceneType::MainMenu);
    ASSERT_TRUE(Drive([&] { return Controller().HasStarted(); }));
    friends->SetNextTokens({"AB12"});
    friends->CreateMatchFor("u-1", 4, {Me()});
    OpenFriendsPage();
    ASSERT_TRUE(Drive([&] { return FriendsTab().FriendRows.size() == 3; }));
    Run(0.5);
    Shot("friends-fa.png");
    const float avaX = Row(FriendsTab().FriendRows, "u-1")
                           ->GetTransform()
                           .Find("Avatar")
                           ->Transform()
                           .WorldRect()
                           .Center()
                           .x;
    EXPECT_GT(avaX, 540) << "the avatar sits on the right in Persian";
    // A name stands next to its avatar: on the right in Persian, whatever its script.
    using Platform::UI::HorizontalAlignment;
    // The rows are handed out by their interface, which has no name text, so each helper casts to
    // the base row to read how its text is aligned.
    auto nameSide = [](IPwfFriendRow* row) {
        return dynamic_cast<BasePwfFriendRow*>(row)->_nameText->Horizontal();
    };
    EXPECT_EQ(nameSide(Row(FriendsTab().FriendRows, "u-1")), HorizontalAlignment::Right);
    // The trophies lean on their cup, which the mirror puts on the count's right in Persian.
    auto countSide = [](IPwfFriendRow* row) {
        return dynamic_cast<BasePwfFriendRow*>(row)->_trophyText->Horizontal();
    };
    EXPECT_EQ(countSide(Row(FriendsTab().FriendRows, "u-1")), HorizontalAlignment::Right);
    OpenTab(PwfTabType::CreateGame);
    Run(0.5);
    Shot("create-fa.png");
    OpenTab(PwfTabType::JoinGame);
    // The picture waits for the invitation's row, and that same row is used again for the
    // alignment checks at the end.
    ASSERT_TRUE(Drive([&] { return JoinTab().Rows().size() == 1; }));
    Run(0.5);
    Shot("join-fa.png");
    OpenTab(PwfTabType::FriendsList);
    harness->Tap(FriendsTab()._searchFriendButton->GetNode());
    harness->StepFrames(2);
    SearchFor("u-4");
    Shot("search-fa.png");
    auto* found = dynamic_cast<BasePwfSearchedFriendRow*>(Search()->ShownRow());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->_nameText->Horizontal(), HorizontalAlignment::Right);
    auto* invitation = dynamic_cast<PwfInvitationRow*>(JoinTab().Rows()[0]);
    EXPECT_EQ(invitation->_userNameText->Horizontal(), HorizontalAlignment::Right);
    // Switched to English, the names go back to the left, next to their avatars, and the
    // counts to the left, next to their cups.
    harness->Project().Resolve<Foundation::Localization::ILocalizationContainer>()->ChangeLanguage(
        Tavrosk::MultiBuild::LanguageType::En);
    harness->StepFrames(2);
    EXPECT_EQ(nameSide(Row(FriendsTab().FriendRows, "u-1")), HorizontalAlignment::Left);
    EXPECT_EQ(countSide(Row(FriendsTab().FriendRows, "u-1")), HorizontalAlignment::Left);
    EXPECT_EQ(found->_nameText->Horizontal(), HorizontalAlignment::Left);
    EXPECT_EQ(invitation->_userNameText->Horizontal(), HorizontalAlignment::Left);
}

} // namespace
