// The presenter's reactions on the real table: what each announcement changes on the seats
// and the sounds it plays, coin counters after flights that cut each other off, the leave
// confirmation per room type, and the end of the match per reason with its panels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "foundation/dialogs/DialogsController.hpp"
#include "rules/gameactions/ActionEffects.hpp"
#include "rules/gameactions/CounterActions.hpp"
#include "rules/gameactions/MainActions.hpp"
#include "rules/player/ZelkPlayer.hpp"
#include "tests/table/TableFixture.hpp"

namespace {

using namespace TableTesting;
using namespace GameLogic::GameActions;
using namespace GameLogic::GameActions::ActionEffects;
using Foundation::Audio::AudioLibraryMusic;
using namespace GameLogic::DataModel;
using LanguageType = Tavrosk::MultiBuild::LanguageType;
using Network::Game::Room::Commands::DataModel::EndGameReason;
using namespace NetworkAdapter::Entities;

// The sounds and music the table asks for.
class RecordingAudio final : public Foundation::Audio::IGameAudioPlayer {
public:
    std::vector<AudioLibrarySounds> sounds;
    // Plays and fades share one list, as "play N" or "fade N" with the track's enum value, so the
    // last entry tells what was asked of the music most recently.
    std::vector<std::string> music;
    void PlaySound(AudioLibrarySounds sound) override { sounds.push_back(sound); }
    Foundation::Audio::MusicFileObject PlayMusic(AudioLibraryMusic track) override {
        music.push_back("play " + std::to_string(static_cast<int>(track)));
        return {};
    }
    // Stops report success and leave no entry, so they do not disturb the checks on the last music
    // entry.
    bool TryStopMusic(AudioLibraryMusic) override { return true; }
    bool TryStopMusic(const Foundation::Audio::MusicFileObject&) override { return true; }
    void StopAllSounds() override {}
    void FadeOutMusic(AudioLibraryMusic track, float) override {
        music.push_back("fade " + std::to_string(static_cast<int>(track)));
    }
    // Tells only whether the sound was asked for at least once. Tests that care about the number
    // or order compare the whole list.
    bool Heard(AudioLibrarySounds sound) const {
        return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
    }
};

// A table whose engine waits for the local seat's first main action: the test announces.
struct Reactions : MatchTable {
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();

    void SetUp() override {
        MatchTable::SetUp();
        // Bound after the base set-up, which the host comes from, and before a test loads its
        // table, so that the table finds the recorder when it resolves its audio player. One
        // recorder serves all tables a test loads.
        Host().Project().BindInstance<Foundation::Audio::IGameAudioPlayer>(audio);
    }
    // The order matters: two frames pass before the local seat's handler is used, the hold is set
    // before the start has run its course, and the sounds are cleared last so that a test hears
    // only its own announcements. The music list is not cleared.
    void LoadIdle(TableOptions options = {}) {
        Load(options);
        harness->StepFrames(2);
        local->holdMainAction = true;
        harness->StepSeconds(2);
        audio->sounds.clear();
    }
    // Raising these events reaches the table as if the engine had announced something, but leaves
    // the engine's own state as it is. A test that needs both to agree changes the engine itself.
    GameLogic::Announcement::IGameAnnouncement& Events() { return View(); }
    // The reference belongs to the table loaded now, so it is fetched anew and not kept across a
    // Load.
    SceneAnimator& Danger() { return *Presenter()._sceneAnimator.Get(); }
    // Builds a turn result from the main action, an optional counter action and the effects. The
    // other four parts of the turn stay null, and a null counter stands for an action nobody
    // blocked.
    static std::shared_ptr<TurnResult> Result(MainActions::MainActionPtr action,
                                              CounterActions::CounterActionPtr counter,
                                              GameLogic::Announcement::Effects effects) {
        return std::make_shared<TurnResult>(std::move(action), nullptr, nullptr, std::move(counter),
                                            nullptr, nullptr, std::move(effects));
    }
};

// Runs a list of cases, each on a freshly loaded idle table: announce something, let time pass
// unless the case is checked at once, then look at the seats, the danger colours and the recorded
// audio.
TEST_F(Reactions, EachAnnouncementChangesTheSeatsAndPlaysItsSound) {
    struct Case {
        const char* name;
        std::function<void(Reactions&)> announce;
        std::function<void(Reactions&)> check;
        // Checked in the announcement's frame (the danger colours pulse from there).
        bool atOnce = false;
    };
    const std::vector<Case> cases = {
        {"the turn passes to seat 2",
         [](Reactions& t) { t.Events().TurnHolderChanged().Raise(2, 0.5f); },
         [](Reactions& t) {
             EXPECT_TRUE(t.SeatOf(2).TurnIndicatorShown());
             EXPECT_FALSE(t.SeatOf(0).TurnIndicatorShown());
             EXPECT_TRUE(t.audio->Heard(AudioLibrarySounds::TurnChangeSoundObject));
         }},
        {"a steal marks its target",
         [](Reactions& t) {
             t.Events().MainActionHappened().Raise(
                 std::make_shared<MainActions::Steal>(1, 2, false), {}, 0.5f);
         },
         [](Reactions& t) {
             EXPECT_TRUE(t.SeatOf(2).TargetIndicatorShown());
             EXPECT_TRUE(t.audio->Heard(AudioLibrarySounds::ActionRequestSoundObject));
         }},
        {"a zelk plays its own sound",
         [](Reactions& t) {
             t.Events().MainActionHappened().Raise(std::make_shared<MainActions::Zelk>(1, 3), {},
                                                   0.5f);
         },
         [](Reactions& t) {
             EXPECT_TRUE(t.audio->Heard(AudioLibrarySounds::ZelkSoundObject));
             // The special sound replaces the common request sound; hearing both would be wrong.
             EXPECT_FALSE(t.audio->Heard(AudioLibrarySounds::ActionRequestSoundObject));
         }},
        {"an anarchize on the local seat pulses the intense colours",
         [](Reactions& t) {
             t.Events().MainActionHappened().Raise(std::make_shared<MainActions::Anarchize>(1, 0),
                                                   {}, 0.5f);
         },
         [](Reactions& t) {
             EXPECT_TRUE(t.SeatOf(0).BombShown());
             EXPECT_TRUE(t.Danger().DangerZoneRunning());
             // The strength depends on whose seat is the target: seat 0, the local one, gets the
             // medium colour, while the next case aims at seat 2 and gets the low one.
             EXPECT_EQ(t.Danger().DangerColor(), t.Danger().mediumIntensityColor);
             EXPECT_EQ(t.audio->music.back(),
                       "fade " +
                           std::to_string(static_cast<int>(AudioLibraryMusic::ZelkGameSoundtrack)));
         },
         true},
        {"an anarchize on another seat pulses the mild colours",
         [](Reactions& t) {
             t.Events().MainActionHappened().Raise(std::make_shared<MainActions::Anarchize>(1, 2),
                                                   {}, 0.5f);
         },
         [](Reactions& t) {
             EXPECT_TRUE(t.Danger().DangerZoneRunning());
             EXPECT_EQ(t.Danger().DangerColor(), t.Danger().lowIntensityColor);
         },
         true},
        {"a defused bomb stops the danger and brings the music back",
         [](Reactions& t) {
             // The action, its block and the result are raised in one go, so the danger starts and
             // has to be called off within the same frame. The result carries the same action and
             // block objects that were announced.
             auto action = std::make_shared<MainActions::Anarchize>(1, 2);
             t.Events().MainActionHappened().Raise(action, {}, 0.5f);
             auto block = std::make_shared<CounterActions::BlockAnarchizing>(2, -1, false);
             t.Events().CounterActionHappened().Raise(block, 0.5f);
             t.Events().Resulted().Raise(Result(action, block, {}), 0.5f);
         },
         [](Reactions& t) {
             EXPECT_FALSE(t.Danger().DangerZoneRunning());
             // Fully transparent, so no tint of the danger colours is left on the table.
             EXPECT_EQ(t.Danger().DangerColor(), Color(0, 0, 0, 0));
             EXPECT_EQ(t.audio->music.back(),
                       "play " +
                           std::to_string(static_cast<int>(AudioLibraryMusic::ZelkGameSoundtrack)));
             EXPECT_FALSE(t.SeatOf(2).BombShown());
         }},
        {"a tax that goes through sounds half a second later",
         [](Reactions& t) {
             auto tax = std::make_shared<MainActions::Tax>(1, false);
             t.Events().MainActionHappened().Raise(tax, {}, 0.5f);
             // Drops the sound of the request, so that the next check sees only what the result
             // asks for.
             t.audio->sounds.clear();
             t.Events().Resulted().Raise(Result(tax, nullptr, {}), 0.5f);
             // Checked inside the announcement, before a frame has passed: the sound must not come
             // at once. The check after 0.6 seconds then has to find it.
             EXPECT_TRUE(t.audio->sounds.empty());
         },
         [](Reactions& t) {
             EXPECT_TRUE(t.audio->Heard(
                 Foundation::Audio::AudioUtils::GetSoundEnumByMainAction(MainActionType::Tax)));
         }},
        {"the first challenger sounds, a second challenger does not, a repeat does nothing",
         [](Reactions& t) {
             t.Events().MainActionHappened().Raise(std::make_shared<MainActions::Tax>(1, false), {},
                                                   0.5f);
             t.audio->sounds.clear();
             // The first update brings two challengers together and the second repeats one of
             // them, which covers both ways in which a sound too many could arise.
             t.Events().MainActionChallengeStatsUpdated().Raise(
                 {ChallengeStat{2, true, true, true}, ChallengeStat{3, true, true, false}});
             t.Events().MainActionChallengeStatsUpdated().Raise(
                 {ChallengeStat{2, true, true, true}});
         },
         [](Reactions& t) {
             // Comparing the whole list instead of asking Heard makes a second challenge sound
             // fail the case.
             EXPECT_EQ(t.audio->sounds,
                       std::vector<AudioLibrarySounds>{AudioLibrarySounds::ChallengeSoundObject});
         }},
        {"a lost card burns it and knocks out a seat with none left",
         [](Reactions& t) {
             // The interface pointer is cast to the concrete player, whose BurnCard the case calls
             // to change the engine's state directly.
             auto player = std::dynamic_pointer_cast<GameLogic::Player::ZelkPlayer>(
                 t.agent->GetIZelkPlayer(3));
             ASSERT_TRUE(player);
             // A copy of the hand, because burning cards changes the player's own list while the
             // loop runs.
             const auto lost = player->Cards();
             for (const auto& card : lost)
                 player->BurnCard(card);
             // One effect for each card burnt above, so that the announcement and the engine agree
             // when the seat reacts.
             GameLogic::Announcement::Effects effects;
             for (const auto& card : lost)
                 effects.push_back(std::make_shared<ExpireCardEffect>(
                     3, card, GameLogic::DataModel::ExpiringCardReasonType::Zelk));
             // The income of seat 1 is only the carrier here; what the case is about are the
             // effects on seat 3.
             t.Events().Resulted().Raise(
                 Result(std::make_shared<MainActions::Income>(1), nullptr, effects), 0.5f);
         },
         [](Reactions& t) {
             EXPECT_EQ(t.SeatOf(3).LiveCards().size(), 0u);
             EXPECT_EQ(t.SeatOf(3).BurnedCards().size(), 2u);
             EXPECT_TRUE(t.SeatOf(3).LoserShown());
             EXPECT_TRUE(t.audio->Heard(AudioLibrarySounds::CardExipireSoundObject));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadIdle();
        c.announce(*this);
        // 0.6 seconds outlast the 0.5 passed with the announcements. Cases checked at once skip
        // the step, since the pulsing colour would have moved on from its first value.
        if (!c.atOnce) harness->StepSeconds(0.6);
        c.check(*this);
    }
}

// Follows the coins of two seats. Seat 1 goes 2 + 3 = 5, then + 1 = 6, then - 4 = 2, and seat 2
// goes 2 - 1 = 1. Each announcement comes before the previous flight is over.
TEST_F(Reactions, CoinCountersKeepTheirCoinsWhenAFlightCutsOffAnother) {
    LoadIdle();
    // Makes sure that the table has its coin collector before the test relies on flights.
    ASSERT_NE(Presenter().gemCollector.Get(), nullptr);
    auto& seat = SeatOf(1);
    auto& robbed = SeatOf(2);
    ASSERT_EQ(seat.ShownGems(), 2);
    // Three coins from the bank start to fly; before they land, a steal of one and then a
    // payment of four cut in: the counters end where the effects say.
    Events().Resulted().Raise(Result(std::make_shared<MainActions::Tax>(1, false), nullptr,
                                     {std::make_shared<AddCoinEffect>(1, 3)}),
                              1);
    // Less than the one second given to the announcement, so the three coins are still in the air
    // when the steal arrives.
    harness->StepSeconds(0.4);
    Events().Resulted().Raise(Result(std::make_shared<MainActions::Steal>(1, 2, false), nullptr,
                                     {std::make_shared<StealCoinEffect>(1, 2, 1)}),
                              1);
    // Five and not six: the three bank coins are credited when their flight is cut off, while the
    // stolen coin is still on its way.
    EXPECT_EQ(seat.ShownGems(), 5) << "the cut-off flight's coins reached the counter at once";
    harness->StepSeconds(0.3);
    // The payment comes with the announcement of the action and not with a result, so the cut-off
    // has to work across both kinds of event.
    Events().MainActionHappened().Raise(std::make_shared<MainActions::Assassinate>(1, 3, false),
                                        {std::make_shared<LoseCoinEffect>(1, 4)}, 1);
    harness->StepSeconds(4);
    EXPECT_EQ(seat.ShownGems(), 2);
    EXPECT_EQ(robbed.ShownGems(), 1);
    // The label is checked apart from the counter, because a right value with a stale text would
    // still mislead the player.
    EXPECT_EQ(seat._gemsText->GetText(), "2");

    // A flight that a resynchronisation drops leaves the counters to the snapshot.
    Events().Resulted().Raise(Result(std::make_shared<MainActions::Tax>(3, false), nullptr,
                                     {std::make_shared<AddCoinEffect>(3, 3)}),
                              1);
    // Only the event is raised, without new state, and the engine still holds two coins for seat
    // 3. Landing the dropped flight after all would show 2 + 3 = 5.
    Events().Synced().Raise();
    harness->StepSeconds(4);
    EXPECT_EQ(SeatOf(3).ShownGems(), 2);
}

// The end of a real scripted match: every flight has landed and each counter shows the rules
// engine's coins, although turns come faster than coins fly.
TEST_F(Reactions, AfterAWholeMatchOfFlightsTheCountersEqualTheModel) {
    // Uses the plain Load, so the local seat answers its questions and the match plays itself. The
    // fixed seed is there to give the same match on each run.
    Load({.seats = 5, .seed = 11});
    bool ended = false;
    View().GameEnded().Add([&](const auto&, float) { ended = true; });
    ASSERT_TRUE(RunUntil([&] { return ended; }, 1500));
    // Leaves the flights of the last turn time to land; right at the end announcement some
    // counters could still lag behind.
    harness->StepSeconds(4);
    for (const auto& [index, view] : Presenter().PlayerViews()) {
        SCOPED_TRACE("seat " + std::to_string(index));
        EXPECT_EQ(view->ShownGems(), agent->GetIZelkPlayer(index)->Coins());
    }
}

// The leave button's question, by room type and league penalty.
class RecordingDialogs final : public Foundation::Dialogs::IDialogsController {
public:
    // Holds the latest message dialog, or null if the model is of another kind. The close calls
    // leave it alone, so a test can press the buttons of one dialog in turn.
    std::shared_ptr<Foundation::Dialogs::MessageDialogModel> shown;
    Foundation::Dialogs::DisplayDialogEvent& DialogOpened() override { return _opened; }
    Foundation::Dialogs::DisplayDialogEvent& DialogClosed() override { return _closed; }
    Foundation::Dialogs::IDialogContent*
    ShowDialog(std::shared_ptr<Foundation::Dialogs::DialogBaseModel> model, bool) override {
        shown = std::dynamic_pointer_cast<Foundation::Dialogs::MessageDialogModel>(model);
        return nullptr;
    }
    Foundation::Dialogs::IDialogContent*
    ShowDialog(std::shared_ptr<Foundation::Dialogs::DialogBaseModel> model,
               Foundation::Dialogs::IDialogFactory*, bool hide) override {
        // Forwards to the other overload, so that both ways of opening a dialog are recorded in
        // one place.
        return ShowDialog(std::move(model), hide);
    }
    void CloseDialog(Foundation::Dialogs::IDialogContent*) override {}
    void CloseLastDialog() override {}
    void CloseAllDialogs() override {}

private:
    // Members, because the accessors hand out references that have to stay valid as long as the
    // controller does.
    Foundation::Dialogs::DisplayDialogEvent _opened, _closed;
};

class League final : public Foundation::InitData::ILeagueDataHandler {
public:
    // Set by each case; a loss is a negative number, so -30 stands for thirty trophies lost.
    int32_t lose = 0;
    int32_t GetLeagueId() const override { return 1; }
    std::string GetLeagueTitle() const override { return "League"; }
    int32_t GetLeagueWinAmount(Scenes::GameRoom::RoomMode) const override { return 20; }
    int32_t GetLeagueLoseAmount(Scenes::GameRoom::RoomMode) const override { return lose; }
};

// Each case builds a presenter of its own with only the services the question needs, then walks
// through the dialog twice: before and after the room has ended the match.
TEST_F(Reactions, TheLeaveConfirmationNamesThePenaltyOnlyInOnlineRooms) {
    using Scenes::GameRoom::RoomType;
    struct Case {
        RoomType room;
        int32_t lose;
        LanguageType language;
        std::string description;
    };
    // The amount appears only for an online room with a real loss: -30 is written as 30, in
    // Persian digits for the Persian text. A loss of 0, or another room type, gives the plain
    // question.
    const std::vector<Case> cases = {
        {RoomType::Online, -30, LanguageType::En,
         "If you leave now you lose 30 trophies. Are you sure?"},
        {RoomType::Online, -30, LanguageType::Fa,
         "اگر الان خارج شوی ۳۰ جام از دست می‌دهی. مطمئنی؟"},
        {RoomType::Online, 0, LanguageType::En, "Are you sure for leaving?"},
        {RoomType::Pwf, -30, LanguageType::En, "Are you sure for leaving?"},
        {RoomType::Offline, -30, LanguageType::Fa, "برای خروج مطمئنی؟"},
        {RoomType::Tutorial, -30, LanguageType::En, "Are you sure for leaving?"},
    };
    Load();
    harness->StepFrames(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.room)) + " " + c.description);
        localization->ChangeLanguage(c.language);
        auto dialogs = std::make_shared<RecordingDialogs>();
        auto league = std::make_shared<League>();
        league->lose = c.lose;
        GameViewPresenter::Services services;
        services.roomType = c.room;
        services.dialogsController = dialogs;
        services.leagueDataHandler = league;
        services.localizationContainer = localization;
        // A separate node gives each case a presenter without an earlier end-of-match command,
        // which would change what confirming does.
        auto& node = table->Root().CreateChild("Leave");
        auto& presenter = node.AddComponent<GameViewPresenter>();
        presenter.Init(services);
        int requested = 0, left = 0;
        presenter.LeaveRequested.Add([&] { ++requested; });
        presenter.LeftGame.Add([&] { ++left; });
        presenter.LocalPlayerOnLeaveButtonClicked();
        ASSERT_TRUE(dialogs->shown);
        EXPECT_EQ(dialogs->shown->Description(), c.description);
        ASSERT_EQ(dialogs->shown->Buttons().size(), 2u);
        // Opening the question stops time in the tutorial only; the other room types keep running
        // behind the dialog.
        EXPECT_EQ(harness->Loop().Frames().TimeScale(), c.room == RoomType::Tutorial ? 0 : 1);
        // "No" resumes; "Yes" before any end-of-match command asks to leave.
        dialogs->shown->Buttons()[1]->Action()();
        // The time scale belongs to the loop all cases share, so it has to be back at 1 or the
        // next case would begin with time stopped.
        EXPECT_EQ(harness->Loop().Frames().TimeScale(), 1);
        EXPECT_EQ(requested, 0);
        dialogs->shown->Buttons()[0]->Action()();
        EXPECT_EQ(requested, 1);
        // After the room's end-of-match command, confirming only leaves the table.
        presenter.EndGame(
            std::make_shared<EndGameCommand>(EndGameReason::Timeout, EndMatchResult{}));
        // Asks again, which puts a new dialog in place of the recorded one. The request count then
        // has to stay at 1 while the count of leaving goes from 0 to 1.
        presenter.LocalPlayerOnLeaveButtonClicked();
        dialogs->shown->Buttons()[0]->Action()();
        EXPECT_EQ(requested, 1);
        EXPECT_EQ(left, 1);
        // Takes the presenter away before the counters its handlers refer to go out of scope.
        node.Destroy();
    }
}

// Builds one player's line of the end result. Coins and trophies keep their defaults unless a test
// sets them afterwards.
EndMatchUserResult Entry(std::string id, std::string name, MatchResult result, int32_t avatar = 1) {
    EndMatchUserResult entry;
    entry.UserId = std::move(id);
    entry.Name = std::move(name);
    entry.MatchResult = result;
    entry.AvatarId = avatar;
    return entry;
}

TEST_F(Reactions, TheEndOfTheMatchActsByItsReason) {
    struct Case {
        const char* name;
        EndGameReason reason;
        std::vector<EndMatchUserResult> results;
        bool left, winning, losing;
        // An empty value leaves the sound unchecked; it does not claim that the case is silent.
        std::optional<AudioLibrarySounds> sound;
    };
    auto won = Entry("user-0", "Player 1", MatchResult::Winner);
    // Before and after differ by 150 - 100 = 50 coins and 52 - 40 = 12 trophies, and the winning
    // panel is expected to show two rewards.
    won.CoinsBefor = 100, won.CoinsAfter = 150, won.TrophyBefor = 40, won.TrophyAfter = 52;
    auto lost = Entry("user-0", "Player 1", MatchResult::Looser);
    const std::optional<AudioLibrarySounds> none;
    // "user-0" is the local player. Which panel appears follows from that player's own entry, so a
    // finished match whose results hold only "user-2" leaves without one.
    const std::vector<Case> cases = {
        {"leaving goes straight back", EndGameReason::Leaving, {lost}, true, false, false, none},
        {"a failed start shows no panel",
         EndGameReason::StartingMatchError,
         {},
         true,
         false,
         false,
         none},
        {"the winner sees the winning panel",
         EndGameReason::GameFinished,
         {won, Entry("user-1", "Player 2", MatchResult::Looser)},
         false,
         true,
         false,
         AudioLibrarySounds::WinGameSoundObject},
        {"a loser sees the losing panel",
         EndGameReason::GameFinished,
         {lost, Entry("user-2", "Player 3", MatchResult::Winner)},
         false,
         false,
         true,
         AudioLibrarySounds::LoseGameSoundObject},
        {"no result of the local player leaves without a panel",
         EndGameReason::GameFinished,
         {Entry("user-2", "Player 3", MatchResult::Winner)},
         true,
         false,
         false,
         none},
        {"a time-out is the room's", EndGameReason::Timeout, {}, false, false, false, none},
        {"a loss with players left waits for the end",
         EndGameReason::Lose,
         {lost},
         false,
         false,
         false,
         none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table for each case, with the recorded sounds cleared, so a sound found below
        // comes from ending the match.
        LoadIdle();
        int left = 0;
        Presenter().LeftGame.Add([&] { ++left; });
        EndMatchResult data;
        data.EndUsersResult = c.results;
        Presenter().EndGame(std::make_shared<EndGameCommand>(c.reason, data));
        harness->StepSeconds(0.5);
        EXPECT_EQ(left, c.left ? 1 : 0);
        EXPECT_EQ(Presenter()._winningView->IsShown(), c.winning);
        EXPECT_EQ(Presenter()._losingView->IsShown(), c.losing);
        if (c.sound) {
            EXPECT_TRUE(audio->Heard(*c.sound));
        }
        if (c.winning) {
            const auto& views = Presenter()._winningView->RewardViews();
            ASSERT_EQ(views.size(), 2u);
            // The coin reward comes first and shows the gain, 150 - 100 = 50, not the new total.
            EXPECT_EQ(views[0]->_rewardAmountText->GetText(), "50");
        }
        if (c.losing) {
            // The name is taken from the entry marked as the winner, not from the local player's
            // own entry.
            EXPECT_EQ(Presenter()._losingView->_winnerText->GetText(), "Player 3");
        }
    }
}

// Leaving right after the loss: the match has no winner yet, and the panel names none (never
// the player who just lost).
TEST_F(Reactions, LeavingRightAfterALossShowsTheLosingPanelWithoutAWinner) {
    LoadIdle();
    Presenter().EndGame(std::make_shared<EndGameCommand>(
        EndGameReason::Lose,
        EndMatchResult{{Entry("user-0", "Player 1", MatchResult::Looser)}, 3}));
    // The click alone brings up the panel here; no dialog is confirmed in between.
    Presenter().LocalPlayerOnLeaveButtonClicked();
    harness->StepSeconds(0.2);
    auto& losing = *Presenter()._losingView;
    ASSERT_TRUE(losing.IsShown());
    // The parts around the winner are looked up by name below the parent of the name label, so
    // renaming those nodes in the scene breaks this test.
    Platform::Scene::Node* card = losing._winnerText->GetNode().Parent();
    ASSERT_TRUE(card);
    for (const char* part : {"WinnerAvatar", "WinnerCaption", "WinnerName"}) {
        Platform::Scene::Node* node = card->Find(part);
        ASSERT_TRUE(node) << part;
        // Activity is asked for in the whole hierarchy, so a part also counts as hidden when one
        // of its ancestors is switched off.
        EXPECT_FALSE(node->ActiveInHierarchy()) << part;
    }
    EXPECT_NE(losing._winnerText->GetText(), "Player 1");
}

TEST_F(Reactions, AWatchedLossShowsTheLosingPanelWithTheWinnerAtTheEnd) {
    LoadIdle();
    Presenter().EndGame(std::make_shared<EndGameCommand>(
        EndGameReason::Lose,
        EndMatchResult{{Entry("user-0", "Player 1", MatchResult::Looser)}, 3}));
    harness->StepSeconds(0.2);
    // The loss by itself shows nothing yet, since the others play on; the panel has to wait for
    // the end of the match.
    EXPECT_FALSE(Presenter()._losingView->IsShown());
    // Holds on to the command from the room, so that its results can be counted after the winner
    // has become known.
    const auto kept = Presenter().LastEndGameCommand();
    GameLogic::DataModel::PlayerData winner;
    // Only the index is filled in. The room's results name just the loser, so "Player 3" has to be
    // found from index 2 among the players at the table.
    winner.Index = 2;
    Events().GameEnded().Raise(winner, 1);
    harness->StepSeconds(0.2);
    ASSERT_TRUE(Presenter()._losingView->IsShown());
    EXPECT_EQ(Presenter()._losingView->_winnerText->GetText(), "Player 3");
    EXPECT_TRUE(Presenter()._losingView->_winnerText->GetNode().ActiveInHierarchy());
    EXPECT_EQ(kept->Data->EndUsersResult.size(), 1u) << "the room's command is left as it was";
    int left = 0;
    Presenter().LeftGame.Add([&] { ++left; });
    // Taps the button itself instead of raising its event, so the test also covers that the button
    // can be reached and is wired to leaving.
    ASSERT_TRUE(harness->Tap(Presenter()._losingView->_button->GetNode()));
    EXPECT_EQ(left, 1);
}

// The two end panels with three trophy bonuses, in both languages, once their animation is
// over: saved for a look.
TEST_F(Reactions, ScreenshotsOfTheEndPanels) {
    const char* dir = std::getenv("ZELK_SCREENSHOT_DIR");
    const std::filesystem::path folder = dir ? dir : temp.Path();
    std::filesystem::create_directories(folder);
    NetworkAdapter::Entities::EndGameTrophyData trophies;
    trophies.DefaultTrophy = 40;
    // Three bonuses of different tiers; the animator has to count one hit for each, which is where
    // the 3 below comes from.
    trophies.TrophyActions = {
        {NetworkAdapter::Entities::TrophyActionTier::Gold, 5, "Winner", "Winner"},
        {NetworkAdapter::Entities::TrophyActionTier::Silver, 3, "Bluffer", "Bluffer"},
        {NetworkAdapter::Entities::TrophyActionTier::Bronze, 2, "Survivor", "Survivor"}};
    for (bool winner : {true, false})
        for (auto language : {LanguageType::En, LanguageType::Fa}) {
            LoadIdle({.language = language, .names = {"Sara", "Kian Mehr", "نازنین", "Reza"}});
            auto self = Entry("user-0", "Sara", winner ? MatchResult::Winner : MatchResult::Looser);
            self.CoinsBefor = 100, self.CoinsAfter = winner ? 180 : 90;
            self.TrophyBefor = 40, self.TrophyAfter = winner ? 50 : 35;
            self.TrophyData = trophies;
            EndMatchResult data;
            // The other player gets the opposite result, so the data has exactly one winner in
            // both variants.
            data.EndUsersResult = {
                self,
                Entry("user-2", "نازنین", winner ? MatchResult::Looser : MatchResult::Winner, 3)};
            Presenter().EndGame(
                std::make_shared<EndGameCommand>(EndGameReason::GameFinished, data));
            // Long enough for the animation to be over; taken earlier, the picture would show a
            // panel in motion and the hits could be incomplete.
            harness->StepSeconds(8);
            // The two panels are of different types, so one branch is cast to their common base to
            // give the conditional a single type.
            auto* animator = (winner ? static_cast<EndPanelBase*>(Presenter()._winningView.Get())
                                     : Presenter()._losingView.Get())
                                 ->trophyRewardAnimator.Get();
            ASSERT_NE(animator, nullptr);
            EXPECT_EQ(animator->Hits(), 3);
            // Result and language together give four different names, so no picture overwrites
            // another.
            const std::string name = std::string(winner ? "win" : "lose") + "-" +
                                     (language == LanguageType::Fa ? "fa" : "en");
            EXPECT_TRUE(harness->SavePng((folder / ("endpanel-" + name + ".png")).string()));
        }
}

} // namespace
