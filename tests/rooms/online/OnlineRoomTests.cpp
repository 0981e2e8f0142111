// The online room against the loopback game server: matchmaking, the room socket, the hosted
// match played through the real table to its end records, every end reason, cancel, the fail
// timer, a dropped and faulty room socket, and resuming an interrupted match.
#include "tests/rooms/OnlineRoomFixture.hpp"

#include "controls/localseat/LocalPlayerView.hpp"

#include "foundation/uikit/UiKit.hpp"
#include "menu/mainpage/MainPageProfileBar.hpp"
#include "rooms/waiting/MatchMakingViewBase.hpp"

namespace {

using namespace Scenes::GameRoom;
using Foundation::Settings::ClientOfflineDataContainer;
using Network::Game::Room::Commands::DataModel::EndGameReason;
using NetworkAdapter::Entities::MatchResult;
using namespace std::chrono_literals;

// The helpers look up the room, the table and the match anew at each call, so they can be polled
// inside Drive and PlayUntil while scenes come and go. The waiting, silent and screenshot fixtures
// below build on them.
struct OnlineRoom : OnlineRoomFixture {
    // Both halves are needed: the room's own flag and the table itself. A missing room gives false
    // instead of a null dereference, so the wait may begin as soon as the screen is opened.
    bool TableStarted() {
        auto* room = Room();
        return room && room->IsGameStarted() && Table() != nullptr;
    }
    std::optional<Testing::FakeServer::Match::MatchReport> Report() {
        return host->Report(MatchOf());
    }
    // Zero while the host has no report for the match, so a wait such as Relayed() > 2 may begin
    // before the match exists.
    int Relayed() {
        auto report = Report();
        return report ? static_cast<int>(report->relayed.size()) : 0;
    }
    // The trophies and the level the menu's profile bar shows.
    std::pair<std::string, std::string> MenuFigures() {
        // The figures are read from the widgets on screen and not from the user data, so comparing
        // them with the server's numbers proves the menu was redrawn. Without an active screen,
        // the bar or either of its two parts the pair stays empty, and the comparison fails
        // instead of crashing.
        auto* bar = Active() ? Active()->FindComponent<Scenes::MainMenu::MainPageProfileBar>()
                             : nullptr;
        if (!bar || !bar->_trophyTextBasedButton.Get() || !bar->_xpBar.Get()) return {};
        // The drawn text belongs to the Text component on the localizer's own node. A missing
        // localizer or widget reads as an empty string.
        auto shown = [](Foundation::Localization::RtlTmpLocalizer* text) -> std::string {
            auto* widget = text ? text->GetNode().GetComponent<Platform::UI::Text>() : nullptr;
            return widget ? widget->GetText() : "";
        };
        return {shown(bar->_trophyTextBasedButton.Get()->_text.Get()),
                shown(bar->_xpBar.Get()->_levelText.Get())};
    }
    // The started match as the client stores it. An empty optional means there is nothing to
    // resume, which is what the tests expect after an end and do not expect after an interruption.
    std::optional<RecoveryRoomData> Record() {
        return ClientOfflineDataContainer::LastMatchStartedData<RecoveryRoomData>();
    }
};

TEST_F(OnlineRoom, AMatchIsMadePlayedAtTheTableAndEndedWithTheServersRecords) {
    StartToTheMenu();
    ASSERT_TRUE(IsActive(SceneType::MainMenu));
    // These three are copied before the room opens, because the end of the match replaces the
    // user's figures. They are the baseline for the "before" values in the end record.
    const int coins = Data().User()->coins;
    const int trophy = Data().User()->trophy.value_or(0);
    const int exp = Data().User()->exp.value_or(0);
    ASSERT_GT(trophy, 0) << "a player with trophies, whom a match must not set back to none";
    EXPECT_EQ(MenuFigures(), std::make_pair(std::to_string(trophy), std::to_string(exp)));
    OpenOnlineRoom();
    ASSERT_TRUE(Drive([&] { return TableStarted(); })) << DialogText();
    auto* room = Room();
    // The end of the match may load the menu while this test still reads the raw room pointer, so
    // a shared owner is held until the test returns.
    auto keepRoom = room->shared_from_this();
    EXPECT_FALSE(room->IsStartingRecoveryRoom());
    EXPECT_EQ(room->GetMatchParticipants().size(), 4u) << "the caller and three bots";
    auto record = Record();
    ASSERT_TRUE(record) << "written when the start command came";
    EXPECT_EQ(record->matchId, MatchOf());
    EXPECT_EQ(record->roomId, 1);
    EXPECT_EQ(record->participants.size(), 4u);
    ASSERT_TRUE(record->startGameCommand);
    EXPECT_EQ(record->startGameCommand->Participants.size(), 4u);
    EXPECT_TRUE(host->IsPlaying(UserId()));
    // The local seat reads the name the menu shows, whole.
    ASSERT_TRUE(Drive([&] {
        auto* table = harness->Scenes().FindScene(static_cast<int>(SceneType::Environment));
        auto* seat = table ? table->FindComponent<Scenes::Environment::LocalPlayer::LocalPlayerView>()
                           : nullptr;
        return seat && seat->_nameText.Get() && !seat->_nameText.Get()->GetText().empty();
    }));
    // The chain is followed without null checks because the wait just above ended only when the
    // table, the seat and its name text were there.
    EXPECT_EQ(harness->Scenes()
                  .FindScene(static_cast<int>(SceneType::Environment))
                  ->FindComponent<Scenes::Environment::LocalPlayer::LocalPlayerView>()
                  ->_nameText.Get()
                  ->GetText(),
              Data().User()->name.value_or(""));

    // PlayUntil and not Drive: the match has to be played to its end, with the local seat
    // answering its turns too.
    ASSERT_TRUE(PlayUntil([&] { return room->EndCommand() != nullptr; }))
        << "relayed " << Relayed();
    const auto& end = *room->EndCommand();
    // The play is not scripted, so the local player may come out either way. The checks below hold
    // for both results.
    ASSERT_TRUE(end.EndGameReason == EndGameReason::GameFinished ||
                end.EndGameReason == EndGameReason::Lose);
    ASSERT_TRUE(end.Data);
    const auto mine = std::find_if(end.Data->EndUsersResult.begin(), end.Data->EndUsersResult.end(),
                                   [&](const auto& r) { return r.UserId == UserId(); });
    ASSERT_NE(mine, end.Data->EndUsersResult.end());
    // The record counts from the balance before the entry was taken, although the match was played
    // after that payment.
    EXPECT_EQ(mine->CoinsBefor, coins);
    EXPECT_EQ(Data().User()->coins, mine->CoinsAfter) << "the server's figures replace ours";
    // The entry of 50 is paid in both cases and a winner gets 90 back: from 500 coins a win ends
    // at 540 and a loss at 450.
    EXPECT_EQ(mine->CoinsAfter, coins - 50 + (mine->MatchResult == MatchResult::Winner ? 90 : 0));
    EXPECT_FALSE(Record()) << "the match ended for the player";
    EXPECT_FALSE(host->IsPlaying(UserId()));

    // The server played the match from the player's own figures, and the menu shows the ones
    // it ended with.
    EXPECT_EQ(mine->TrophyBefor, trophy);
    EXPECT_EQ(mine->XpBefor, exp);
    // Ten points come with a win and with a loss alike, so this line has no branch on the result
    // as the coins have.
    EXPECT_EQ(mine->XpAfter, exp + 10);
    // The match's end may already have led to the menu; BackToMenu is called just when it has not.
    if (!IsActive(SceneType::MainMenu)) room->BackToMenu();
    ASSERT_TRUE(Drive([&] { return IsActive(SceneType::MainMenu); }));
    // The menu gets some frames to draw the new figures before its widgets are read.
    harness->StepFrames(10);
    EXPECT_EQ(MenuFigures(), std::make_pair(std::to_string(mine->TrophyAfter),
                                            std::to_string(mine->XpAfter)));
}

// Each end the server can send, and the player's own leave.
TEST_F(OnlineRoom, EveryEndReasonHasItsRoad) {
    StartToTheMenu();
    // One row per road. A reason of zero or more is sent by the host, while -1 is no server reason
    // and makes the loop call LeaveGame instead. A loss is the one row that keeps the socket; the
    // record goes in all five.
    const struct {
        int reason;
        const char* dialog; // "" for none, else the key of the message
        const char* fallback;
        bool socketKept;
        bool recordDeleted;
    } cases[] = {
        {static_cast<int>(EndGameReason::StartingMatchError), "MatchFailed", "Match Failed", false,
         true},
        {static_cast<int>(EndGameReason::Timeout), "TimedOutMessage", "Timed Out Message", false,
         true},
        {static_cast<int>(EndGameReason::Lose), "", "", true, true},
        {static_cast<int>(EndGameReason::Leaving), "", "", false, true},
        {-1 /* the player leaves */, "", "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        OpenOnlineRoom();
        // A relayed message shows that the match is under way on the server, so the end strikes a
        // running game and not one still being set up.
        ASSERT_TRUE(PlayUntil([&] { return TableStarted() && Relayed() > 0; })) << DialogText();
        auto* room = Room();
        // The end panel may take the player to the menu meanwhile: the room is kept readable.
        auto keepRoom = room->shared_from_this();
        ASSERT_TRUE(Record());
        // Read after the entry was paid, so a refund shows as a rise of 50: 450 at the table
        // becomes 500 when the match could not start.
        const int coinsAtTable = Data().User()->coins;
        if (c.reason >= 0)
            host->EndFor(MatchOf(), UserId(), c.reason);
        else
            room->LeaveGame();
        ASSERT_TRUE(Drive([&] { return room->EndCommand() != nullptr; }));
        // A leave begun by the player ends with the same reason as a Leaving sent by the server,
        // which is why -1 maps to it here.
        EXPECT_EQ(static_cast<int>(room->EndCommand()->EndGameReason),
                  c.reason >= 0 ? c.reason : static_cast<int>(EndGameReason::Leaving));
        const std::string shown = DialogText();
        // DialogText joins title and message with a bar, as in "Error|Timed Out", and only the
        // message is compared. Should there be no bar, find gives npos, npos + 1 wraps to 0 and
        // the whole text is kept. A row with an empty key expects no dialog.
        EXPECT_EQ(shown.empty() ? std::string() : shown.substr(shown.find('|') + 1),
                  *c.dialog ? L(c.dialog, c.fallback) : std::string());
        EXPECT_EQ(room->Socket() != nullptr, c.socketKept);
        EXPECT_EQ(!Record(), c.recordDeleted);
        if (c.reason == static_cast<int>(EndGameReason::StartingMatchError)) {
            EXPECT_EQ(Data().User()->coins, coinsAtTable + 50) << "the entry given back";
        }
        if (c.reason < 0) {
            // The report can be dereferenced here, since Relayed() > 0 above already needed one.
            // The end command may exist before the server has heard of the leave, hence a wait of
            // its own.
            ASSERT_TRUE(Drive([&] { return host->Report(MatchOf())->left.count(UserId()) > 0; }))
                << "the leave packet reached the server";
            // The leaver's end command carries a result as well: a lost match, with a trophy count
            // that does not fall below zero.
            const auto& mine = room->EndCommand()->Data->EndUsersResult.at(0);
            EXPECT_EQ(mine.MatchResult, MatchResult::Looser);
            EXPECT_GE(mine.TrophyAfter, 0);
        }
        // After a loss the socket is still open, so the player can leave a second time. That must
        // not turn the stored reason from Lose into Leaving.
        if (c.reason == static_cast<int>(EndGameReason::Lose)) {
            room->LeaveGame(); // the kept command again, and now the socket goes
            EXPECT_EQ(room->EndCommand()->EndGameReason, EndGameReason::Lose);
        }
        // The order of the tests matters: nothing is done if the menu is already active, then a
        // dialog's button is tried, and BackToMenu is called only when there was no such button to
        // tap.
        if (!IsActive(SceneType::MainMenu) && !TapDialogButton(L("Ok", "Ok"))) room->BackToMenu();
        // The next row opens its room from the menu, so the round has to end there.
        ASSERT_TRUE(Drive([&] { return IsActive(SceneType::MainMenu); }));
        if (c.reason == static_cast<int>(EndGameReason::Timeout)) {
            // No end panel, yet the menu shows the figures the server settled the match with.
            ASSERT_TRUE(room->EndCommand()->Data);
            const auto& mine = room->EndCommand()->Data->EndUsersResult.at(0);
            // If the match had left the experience unchanged, a menu still showing the old figure
            // would pass the comparison below.
            ASSERT_NE(mine.XpAfter, mine.XpBefor);
            EXPECT_EQ(Data().User()->coins, mine.CoinsAfter);
            EXPECT_EQ(Data().User()->loses, mine.Loses);
            harness->StepFrames(10);
            EXPECT_EQ(MenuFigures(), std::make_pair(std::to_string(mine.TrophyAfter),
                                                    std::to_string(mine.XpAfter)));
        }
    }
}

// Two people are asked for and the tests bring one caller, so the wait stays open until a test
// cancels it or closes the match with Seal.
struct OnlineRoomWaiting : OnlineRoom {
    Testing::FakeServer::Match::MatchmakerOptions Matchmaking() override {
        Testing::FakeServer::Match::MatchmakerOptions o;
        o.people = 2;
        o.fillAfter = 0ms;
        return o;
    }
};

TEST_F(OnlineRoomWaiting, CancelLeavesTheWaitAndARefusedCancelAllowsAnother) {
    StartToTheMenu();
    auto& screen = OpenOnlineRoom();
    auto* view = screen.FindComponent<MatchMakingViewBase>();
    ASSERT_NE(view, nullptr);
    // The client holds its match id too (the answer to its request), or a cancel is refused.
    auto matchmaking = harness->Project().Resolve<Network::Game::Matchmaking::MatchMaking>();
    // Three things arrive separately: the local user's seat on the view, the match on the server's
    // side and the match id in the client's answer. Cancelling before the last of them would test
    // a different refusal.
    ASSERT_TRUE(Drive([&] {
        return view->TokenOf(UserId()) != nullptr && !MatchOf().empty() &&
               !matchmaking->MatchId().empty();
    }));
    EXPECT_TRUE(Room()->IsListeningToMatchMakingEvents());
    // The server refuses once: the close button is usable again.
    rest->Script("matchmaking/cancel/" + MatchOf(),
                 Testing::FakeServer::HttpResponse::Json("false"), 1);
    // The scripted "false" is good for one request and this cancel uses it up. The second cancel
    // below is answered by the matchmaker itself, so its count ends at 1 though the button was
    // raised twice.
    view->Canceled().Raise();
    ASSERT_TRUE(Drive([&] { return !Room()->CancellingMatchMaking; }));
    // After the refusal the player is still in the room and must have a way out, so the button has
    // to accept another press.
    EXPECT_TRUE(view->IsLeaveButtonInteractable());
    EXPECT_TRUE(IsActive(SceneType::GameRoom));
    view->Canceled().Raise();
    ASSERT_TRUE(Drive([&] { return IsActive(SceneType::MainMenu); }));
    EXPECT_EQ(matchmaker->Cancels(), 1) << "the scripted refusal never reached the matchmaker";
    EXPECT_TRUE(matchmaker->Participants(MatchOf()).empty());
}

TEST_F(OnlineRoomWaiting, QuickStartIsAskedAndASecondPersonMakesTheMatch) {
    StartToTheMenu();
    OpenOnlineRoom();
    ASSERT_TRUE(Drive([&] { return !MatchOf().empty(); }));
    // Another person asks for the same room: the match is made for both.
    matchmaker->Seal(MatchOf());
    ASSERT_TRUE(Drive([&] { return TableStarted(); })) << DialogText();
    // Four take part although the matchmaker was set to two people: the match is always brought to
    // a full table.
    EXPECT_EQ(Room()->GetMatchParticipants().size(), 4u);
}

// The silent matchmaker still gives out a match id, as the first test here waits for one, but no
// decision follows. What ends the wait is then the client's own timer or a failed request.
struct OnlineRoomSilent : OnlineRoom {
    Testing::FakeServer::Match::MatchmakerOptions Matchmaking() override {
        Testing::FakeServer::Match::MatchmakerOptions o;
        o.people = 2;
        o.fillAfter = 0ms;
        o.silent = true;
        return o;
    }
};

TEST_F(OnlineRoomSilent, TheFailTimerEndsAWaitThatNoTrackerDecides) {
    StartToTheMenu();
    OpenOnlineRoom(1, 1s);
    ASSERT_TRUE(Drive([&] { return !MatchOf().empty(); }));
    // With a time-out of 1 s and five more seconds on top, the failure is due about 6 s after
    // opening. Stepping 5 s must therefore still find no dialog.
    harness->StepSeconds(5);
    EXPECT_EQ(DialogText(), "") << "not before the time-out and its five seconds";
    // Now the remaining time may pass; the limit given to Drive keeps a timer that does not fire
    // from hanging the test.
    ASSERT_TRUE(Drive([&] { return !DialogText().empty(); }, 120));
    EXPECT_EQ(DialogText(), MatchFailed());
    EXPECT_TRUE(TapDialogButton(L("Ok", "Ok")));
    ASSERT_TRUE(Drive([&] { return IsActive(SceneType::MainMenu); }));
}

TEST_F(OnlineRoomSilent, AFailedRequestFailsAtOnce) {
    StartToTheMenu();
    // The last part of the path is the room id, the same 1 that is opened on the next line.
    rest->Script("matchmaking/request/1", Testing::FakeServer::HttpResponse::Text("down", 500));
    // The time-out is set to ten minutes so that the timer cannot be what brings up the dialog: it
    // has to come from the failed request.
    OpenOnlineRoom(1, 600s);
    ASSERT_TRUE(Drive([&] { return !DialogText().empty(); }, 600));
    EXPECT_EQ(DialogText(), MatchFailed());
}

TEST_F(OnlineRoomSilent, WithTheServerGoneTheFailedMatchLeadsBackToTheMenuAtOnce) {
    StartToTheMenu();
    // Stopped once the menu is up, so that it is the room's own request that meets the missing
    // server and not the start-up.
    server.Stop();
    OpenOnlineRoom(1, 600s);
    ASSERT_TRUE(Drive([&] { return !DialogText().empty(); }, 600));
    EXPECT_EQ(DialogText(), MatchFailed());
    EXPECT_TRUE(TapDialogButton(L("Ok", "Ok")));
    // Not after the room list's ten seconds on the waiting view.
    EXPECT_TRUE(Drive([&] { return IsActive(SceneType::MainMenu); }, 60));
}

TEST_F(OnlineRoom, ADroppedAndFaultyRoomSocketLosesAndDoublesNothing) {
    StartToTheMenu();
    OpenOnlineRoom();
    // More than two relayed messages put the drop in the middle of play, with state on both sides
    // that could be lost.
    ASSERT_TRUE(PlayUntil([&] { return TableStarted() && Relayed() > 2; }));
    auto* room = Room();
    // The agent is the client's side of the game. Its GameEnded event tells the winner the client
    // arrived at, which is compared with the server's winner at the end.
    auto agent = Active()->Context().Resolve<ClientGame::ClientGameAgent>();
    bool clientEnded = false;
    int32_t clientWinner = -1;
    agent->GameEnded.Add([&](const GameLogic::DataModel::PlayerData& winner, float) {
        clientEnded = true;
        clientWinner = winner.Index;
    });
    const std::string match = MatchOf(), user = UserId();
    int reconnected = 0;
    // The reconnect is counted so that the next fault waits for the new socket; a gap injected
    // during the break would not test the restored connection.
    room->Reconnected().Add([&] { ++reconnected; });
    rooms->Drop(match, user);
    ASSERT_TRUE(PlayUntil([&] { return reconnected > 0; }));
    // The gap comes alone, and play must then get past eight relayed messages. This shows the
    // match recovers from it before the next faults are added.
    rooms->InjectGap(match, user);
    ASSERT_TRUE(PlayUntil([&] { return Relayed() > 8; }));
    // A repeated message and a held one follow directly after each other, and the match has to
    // reach its end with both.
    rooms->DuplicateLast(match, user);
    rooms->HoldNext(match, user);
    // Client and server finish at different moments, and a winner can be compared only when both
    // have one. The client's flag is tested first, so the report is read after that.
    ASSERT_TRUE(PlayUntil([&] { return clientEnded && Report()->ended; }))
        << "relayed " << Relayed();
    EXPECT_EQ(clientWinner, Report()->winner) << "the same match on both sides";
}

TEST_F(OnlineRoom, AnInterruptedMatchIsResumedWhileTheServerStillRunsIt) {
    StartToTheMenu();
    OpenOnlineRoom();
    ASSERT_TRUE(PlayUntil([&] { return TableStarted() && Relayed() > 2; }));
    // Kept in a variable because the same match is asked about after its room has been left and
    // another one opened.
    const auto match = MatchOf();
    // The app goes without a word to the server (killed): the record stays.
    harness->Load(SceneType::MainMenu);
    harness->StepFrames(5);
    // Resuming needs both sides: the client's record and a server that still runs the match.
    // Without the second, the room takes the failure road tested further down.
    ASSERT_TRUE(Record());
    ASSERT_TRUE(host->IsPlaying(UserId()));
    // The first table may have asked for syncs already, so the resumed one has to raise the count
    // above this baseline.
    const int syncs = host->Report(match)->syncsAnswered;

    // The same call as for a new match: it is the stored record that makes the room resume.
    OpenOnlineRoom();
    ASSERT_TRUE(Drive([&] { return TableStarted(); })) << DialogText();
    auto* room = Room();
    EXPECT_TRUE(room->IsStartingRecoveryRoom());
    // The one request is that of the first opening.
    EXPECT_EQ(matchmaker->Requests(), 1) << "no new matchmaking";
    ASSERT_TRUE(Drive([&] { return host->Report(match)->syncsAnswered > syncs; }))
        << "the resumed table asked for the server's state";
    // Being back at the table is not enough; the resumed match must also be playable to its end
    // command.
    ASSERT_TRUE(PlayUntil([&] { return room->EndCommand() != nullptr; }));
}

TEST_F(OnlineRoom, ARecordTheServerNoLongerRunsOrAnExpiredOneIsDropped) {
    StartToTheMenu();
    RecoveryRoomData record;
    // The start command can stay empty because no table is built from it in either half of this
    // test.
    record.startGameCommand = std::make_shared<OnlineGameRoom::StartGameCommand>(
        GameLogic::DataModel::GameData{},
        std::vector<Network::Game::Room::Commands::DataModel::Participant>{},
        GameLogic::DataModel::DecisionTimesConfig{},
        GameLogic::DataModel::AnnouncementTimesConfig{}, 1.f,
        Network::Game::Room::Commands::DataModel::MatchConfig{});
    record.matchId = "match-gone";
    record.roomId = 1;
    // The record is fresh, so its age is no reason to drop it. What fails is the match id, which
    // the server does not run.
    record.startGameTime = harness->Loop().Clock().UtcNow();
    ClientOfflineDataContainer::SetLastMatchStartedData(record);
    OpenOnlineRoom();
    ASSERT_TRUE(Drive([&] { return !DialogText().empty(); }));
    EXPECT_EQ(DialogText(), L("Error", "Error") + "|" + L("RoomRecoveryFailedPopupDesc", "Error"));
    // The record must go together with the failed recovery, or the next opening would try the same
    // match again. No new match is requested in its place.
    EXPECT_FALSE(Record());
    EXPECT_EQ(matchmaker->Requests(), 0);
    EXPECT_TRUE(TapDialogButton(L("Ok", "Ok")));
    ASSERT_TRUE(Drive([&] { return IsActive(SceneType::MainMenu); }));

    // The same record and the same unknown id, now five minutes old. Its age turns the opening
    // into ordinary matchmaking, without the recovery failure seen above.
    record.startGameTime = harness->Loop().Clock().UtcNow() - std::chrono::minutes(5);
    ClientOfflineDataContainer::SetLastMatchStartedData(record);
    OpenOnlineRoom();
    ASSERT_TRUE(Drive([&] { return TableStarted(); })) << "an expired record: matchmaking at once";
    EXPECT_EQ(matchmaker->Requests(), 1);
}

} // namespace

namespace {

// The waiting view filling and the table of an online match, captured in both languages.
template <const char* Lang> struct OnlineRoomShots : OnlineRoomWaiting {
    std::string Language() const override { return Lang; }
    // Returns void because ASSERT_TRUE leaves the function with a plain return. The waiting
    // picture has to be taken before Seal, which lets the table take over from the waiting view.
    void Shoot() {
        StartToTheMenu();
        auto& screen = OpenOnlineRoom();
        auto* view = screen.FindComponent<MatchMakingViewBase>();
        ASSERT_TRUE(
            Drive([&] { return view->TokenOf(UserId()) != nullptr && !MatchOf().empty(); }));
        harness->StepSeconds(1);
        const std::string lang = Lang;
        EXPECT_TRUE(harness->Capture().SavePng(ShotFolder() / ("online-waiting-" + lang + ".png")));
        matchmaker->Seal(MatchOf());
        ASSERT_TRUE(Drive([&] { return TableStarted(); }));
        harness->StepSeconds(2);
        // A few relayed messages first, so that the picture shows a match in progress and not a
        // table just laid.
        ASSERT_TRUE(PlayUntil([&] { return Relayed() > 3; }));
        EXPECT_TRUE(harness->Capture().SavePng(ShotFolder() / ("online-table-" + lang + ".png")));
    }
    // The folder comes from the environment when it is set, else from the test framework's
    // temporary directory. The language in the file names keeps the two runs from overwriting each
    // other.
    static std::filesystem::path ShotFolder() {
        const char* dir = std::getenv("ZELK_SCREENSHOT_DIR");
        return dir ? std::filesystem::path(dir) : std::filesystem::path(::testing::TempDir());
    }
};

// Named arrays are needed because a string literal cannot be a template argument, while the
// address of a static array can.
constexpr char En[] = "En";
constexpr char Fa[] = "Fa";
using OnlineRoomShotsEn = OnlineRoomShots<En>;
using OnlineRoomShotsFa = OnlineRoomShots<Fa>;

// TEST_F builds a class name out of the fixture's name, so it is given the aliases and not the
// template with its argument.
TEST_F(OnlineRoomShotsEn, TheWaitingViewAndTheTableInEnglish) { Shoot(); }
TEST_F(OnlineRoomShotsFa, TheWaitingViewAndTheTableInPersian) { Shoot(); }

} // namespace
