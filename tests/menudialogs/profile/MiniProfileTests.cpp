// Another player's mini profile, against the loopback server's socket API and friends list:
// what it shows, where the likes and the report panel show, the friend check, adding a friend,
// reporting (kept for the run), and the failure toast with no dialog to stand on.
#include <gtest/gtest.h>

#include "foundation/uikit/ViewKit.hpp"
#include "menudialogs/profile/MiniProfile.hpp"
#include "tests/menudialogs/profile/ProfileFixture.hpp"

namespace {

using namespace ProfileTests;
using namespace Dialogs::Concretes::Profile;
using Scenes::GameRoom::RoomType;

// Scripted replies are stored under this number, so it has to match the method the presenter calls
// for a profile.
constexpr int GetUserProfileMethod = 11;

// Shows the mini profile dialog with scripted answers: the profile comes through the socket
// events, adding a friend through the REST server. A test calls Answer or SetReply first, then
// Show, which drives the frames until the request and the friend check are done. Reports are kept
// statically by the presenter, so SetUp clears them before each test.
struct MiniProfile : ProfileScreen {
    // Set in the constructor so that it is already in place when the base SetUp runs.
    MiniProfile() { withSocket = true; }
    void SetUp() override {
        ProfileScreen::SetUp();
        MiniProfileDialogPresenter::ClearReports();
        Open();
    }
    // Resolved anew at each call, and the tests rely on getting the same presenter back: a
    // FriendAdded handler added through one call must fire for a dialog shown through another.
    std::shared_ptr<MiniProfileDialogPresenter> Presenter() {
        return Resolve<MiniProfileDialogPresenter>();
    }
    // Replaces the profile reply for the requests that follow, so it must come before Show. The
    // name is the same for each id, which lets the report test tell the two apart. League 3 is
    // shown as "Gold".
    void Answer(const std::string& userId, int league = 3) {
        events->SetReply(
            GetUserProfileMethod,
            FS::Event::ApiReply::Data(R"({"AvatarSpriteId":6,"Username":"Nima","UserId":")" +
                                      userId + R"(","Trophies":420,"Wins":31,"League":)" +
                                      std::to_string(league) + R"(,"Likes":17})"));
    }
    // Opens the mini profile and waits until its friend check has answered.
    MiniProfileDialog* Show(const std::string& userId, RoomType room, bool report, bool likes) {
        auto task = Presenter()->ShowMiniProfileDialog(userId, room, report, likes);
        EXPECT_TRUE(Drive([&] { return task.IsCompleted(); }));
        auto* dialog = Presenter()->Dialog();
        // The dialog is null when the profile request failed, and then there is no friend check to
        // wait for. Otherwise the loading icon stops once the check has answered, and only then do
        // the friend texts and the add button have their final state.
        if (dialog) Drive([&] { return !dialog->_loadingIcon->IsLoading(); }, 600);
        harness->StepFrames(2);
        return Presenter()->Dialog();
    }
    void CloseTop() {
        dialogs->CloseAllDialogs();
        harness->StepFrames(2);
    }
};

TEST_F(MiniProfile, ItShowsThePlayerAndWhatTheCallerAsksFor) {
    Answer("u-7");
    // The report panel follows the caller's wish in every room listed. The likes need both the
    // wish and an online room, so asking for them in Pwf or Offline still hides them.
    const struct {
        RoomType room;
        bool report, likes;
        bool reportShown, likesShown;
    } cases[] = {{RoomType::Online, false, false, false, false},
                 {RoomType::Online, true, true, true, true},
                 {RoomType::Pwf, true, true, true, false},
                 {RoomType::Offline, true, true, true, false}};
    for (const auto& c : cases) {
        auto* dialog = Show("u-7", c.room, c.report, c.likes);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->_reportPanel->ActiveSelf(), c.reportShown) << static_cast<int>(c.room);
        EXPECT_EQ(dialog->_likes->ActiveSelf(), c.likesShown) << static_cast<int>(c.room);
        EXPECT_EQ(dialog->_usernameText->Widget().GetText(), "Nima");
        EXPECT_EQ(dialog->likesText->Widget().GetText(), "17");
        EXPECT_EQ(dialog->_achievementsView->_winCountText->Widget().GetText(), "31");
        EXPECT_EQ(dialog->_achievementsView->_trophyCountText->Widget().GetText(), "420");
        EXPECT_EQ(dialog->_achievementsView->_leagueText->Widget().GetText(), "Gold");
        EXPECT_FALSE(dialog->_achievementsView->_loseCell->ActiveSelf())
            << "no losses in the answer: none shown instead of a made-up 0";
        CloseTop();
    }
    const auto requests = events->Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().serviceType, 5);
    // The request's data is the id as a JSON string, quotes included.
    EXPECT_EQ(requests.back().dataJson, "\"u-7\"");
}

// A name at the server's longest is one line under the avatar, ending in an ellipsis, at a
// readable size; counts in the millions stand whole in their cells.
TEST_F(MiniProfile, ALongNameAndCountsInTheMillionsStayInTheirPlaces) {
    using Tavrosk::MultiBuild::LanguageType;
    // W is among the widest letters, so 32 of them overflow the line even at the smallest size and
    // force the ellipsis.
    const std::string wide(32, 'W');
    for (auto language : {LanguageType::En, LanguageType::Fa}) {
        harness->Project()
            .Resolve<Foundation::Localization::ILocalizationContainer>()
            ->ChangeLanguage(language);
        events->SetReply(GetUserProfileMethod,
                         FS::Event::ApiReply::Data(
                             R"({"AvatarSpriteId":6,"Username":")" + wide +
                             R"(","UserId":"u-7","Trophies":9876543,"Wins":1234567,"League":3,)"
                             R"("Likes":7654321})"));
        auto* dialog = Show("u-7", RoomType::Online, true, true);
        ASSERT_NE(dialog, nullptr);
        auto& name = dialog->_usernameText->Widget();
        // GetText still returns the whole name; only ShownText, what is really drawn, is cut and
        // ends in the ellipsis.
        EXPECT_EQ(name.GetText(), wide);
        EXPECT_EQ(name.Layout().lines.size(), 1u);
        EXPECT_LE(name.Layout().contentWidth, name.GetNode().Transform().Size().x + 0.5f);
        // The text may shrink to fit, but not below the smallest readable size; past that point it
        // is cut instead.
        EXPECT_GE(name.UsedFontSize(), Foundation::UiKit::Look::Sizes::Smallest);
        EXPECT_TRUE(name.ShownText().ends_with("\u2026")) << name.ShownText();
        for (auto* count : {&dialog->_achievementsView->_winCountText->Widget(),
                            &dialog->_achievementsView->_trophyCountText->Widget(),
                            &dialog->likesText->Widget()}) {
            SCOPED_TRACE(count->GetText());
            EXPECT_EQ(count->Layout().lines.size(), 1u);
            EXPECT_LE(count->Layout().contentWidth, count->GetNode().Transform().Size().x + 0.5f);
        }
        CloseTop();
    }
}

TEST_F(MiniProfile, AnUnknownLeagueShowsTheDefaultOne) {
    // 99 matches no league, and the dialog must still open with a default name.
    Answer("u-7", 99);
    auto* dialog = Show("u-7", RoomType::Online, false, false);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->_achievementsView->_leagueText->Widget().GetText(), "Unranked");
}

TEST_F(MiniProfile, AFriendIsShownAsOneAndOthersCanBeAdded) {
    Answer("u-1"); // in the loopback friends list
    auto* dialog = Show("u-1", RoomType::Online, false, false);
    ASSERT_NE(dialog, nullptr);
    // The two texts exclude each other: _isFriendText shows for a friend, _FriendText for someone
    // who can still be added.
    EXPECT_TRUE(dialog->_isFriendText->ActiveSelf());
    EXPECT_FALSE(dialog->_FriendText->ActiveSelf());
    EXPECT_FALSE(dialog->_addToFriendsButton->Interactable());
    CloseTop();

    Answer("u-7");
    int added = 0;
    Presenter()->FriendAdded.Add([&] { ++added; });
    dialog = Show("u-7", RoomType::Online, false, false);
    ASSERT_TRUE(dialog->_addToFriendsButton->Interactable());
    ASSERT_TRUE(harness->Tap(dialog->_addToFriendsButton->GetNode()));
    // The tap only starts the request. The texts and the button change once the server has
    // answered, so the checks have to wait for the event.
    ASSERT_TRUE(Drive([&] { return added == 1; }));
    EXPECT_TRUE(dialog->_isFriendText->ActiveSelf());
    EXPECT_FALSE(dialog->_addToFriendsButton->Interactable());
    EXPECT_NE(RequestsTo("/PWF/addFriend").back().body.find("\"u-7\""), std::string::npos);
}

TEST_F(MiniProfile, AFailedAddLeavesTheButtonUsableWithAToast) {
    Answer("u-7");
    auto* dialog = Show("u-7", RoomType::Online, false, false);
    // The request itself succeeds, but a body of false means the friend was not added and must be
    // treated as a failure. It is scripted after Show, so opening the dialog is not affected.
    rest->Script("PWF/addFriend", FS::HttpResponse::Json("false"));
    ASSERT_TRUE(harness->Tap(dialog->_addToFriendsButton->GetNode()));
    ASSERT_TRUE(Drive([&] { return toast->IsVisible(); }));
    EXPECT_EQ(toast->ShownText(), "Something went wrong!");
    // The button has to stay usable so that the player can try again.
    EXPECT_TRUE(dialog->_addToFriendsButton->Interactable());
    EXPECT_TRUE(dialog->_FriendText->ActiveSelf());
}

TEST_F(MiniProfile, AReportIsKeptForThePlayerForTheRun) {
    Answer("u-7");
    auto* dialog = Show("u-7", RoomType::Online, true, true);
    ASSERT_TRUE(dialog->_reportButton->GetNode().ActiveSelf());
    ASSERT_TRUE(harness->Tap(dialog->_reportButton->GetNode()));
    EXPECT_TRUE(dialog->IsReportShown());
    // Once reported, the button gives way to the report state, so the same player cannot be
    // reported twice from here.
    EXPECT_FALSE(dialog->_reportButton->GetNode().ActiveSelf());
    EXPECT_TRUE(MiniProfileDialogPresenter::IsReported("u-7")) << "by id, not by name";
    CloseTop();
    dialog = Show("u-7", RoomType::Online, true, true);
    EXPECT_TRUE(dialog->IsReportShown()) << "the same player stays reported";
    CloseTop();
    // The answer for u-8 carries the same name as the one for u-7. A report stored by name would
    // show up here as well.
    Answer("u-8");
    dialog = Show("u-8", RoomType::Online, true, true);
    EXPECT_FALSE(dialog->IsReportShown());
}

TEST_F(MiniProfile, AFailedProfileRequestShowsAToastInTheMiddleOfTheScreen) {
    // With an error reply the task still completes, so Show returns normally, with null instead of
    // a dialog.
    events->SetReply(GetUserProfileMethod, FS::Event::ApiReply::Error("no such user"));
    auto* dialog = Show("u-404", RoomType::Online, false, false);
    EXPECT_EQ(dialog, nullptr) << "no dialog opens";
    EXPECT_EQ(dialogs->OpenCount(), 0u);
    ASSERT_TRUE(toast->IsVisible());
    EXPECT_EQ(toast->ShownText(), "Something went wrong!");
    // With no dialog to attach to, the toast is placed relative to its own full-screen node. The
    // height gets a wide tolerance because the content is already moving up when it is measured.
    const auto at = toast->_content->Transform().Position();
    const auto middle = toast->GetNode().Transform().Position();
    EXPECT_NEAR(at.x, middle.x, 1);
    EXPECT_NEAR(at.y, middle.y, 60) << "rising from the middle of the screen";
}

} // namespace
