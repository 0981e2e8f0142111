// The offline room from its start to the menu: the deal with the offline numbering, the seats'
// participants, the table added with the match's bindings after the room's delay, the end
// records it builds itself, and the way back to the menu, with the user's coins and trophies
// as they were. The table is a small stand-in (TableDouble.hpp) playing bots and a scripted
// local seat.
#include <map>
#include <set>

#include "client/GameConfig.hpp"
#include "platform/device/ScreenAwake.hpp"
#include "realtime/commands/GameSerializer.hpp"
#include "rooms/offline/OfflineGameRoom.hpp"
#include "rooms/screen/GameRoomScreen.hpp"
#include "rooms/waiting/MatchMakingView.hpp"
#include "tests/rooms/RoomFixture.hpp"
#include "tests/rooms/TableDouble.hpp"

namespace {

using namespace Scenes::GameRoom;
using Foundation::Settings::ClientOfflineDataContainer;
using namespace GameLogic::DataModel;
using Network::Game::Room::Commands::DataModel::EndGameReason;
using NetworkAdapter::Entities::MatchResult;

// Compares the reason and the attached data only, which is what makes one end command a repeat of
// another.
bool Same(const EndGameCommand& a, const EndGameCommand& b) {
    return a.EndGameReason == b.EndGameReason && a.Data == b.Data;
}

// The offline numbering: the type each number stands for.
CardType TypeOfNumber(int32_t number) {
    // Three numbers in a row share a type, by integer division: 1 gives (1 - 1) / 3 = 0, Duke; 4
    // gives 1, Ambassador; 15 gives 4, Contessa. Valid for numbers 1 to 15 only.
    static const CardType types[] = {CardType::Duke, CardType::Ambassador, CardType::Assassin,
                                     CardType::Captain, CardType::Contessa};
    return types[(number - 1) / 3];
}

// Checks that the hands and the deck together hold each of the 15 cards exactly once. With four
// seats that is 8 cards in hands and 7 in the deck. A wrong seat count stops the check at once, as
// the loop below indexes by seat.
void ExpectOfflineDeal(const GameData& deal, size_t seats) {
    ASSERT_EQ(deal.Players.size(), seats);
    std::set<int32_t> numbers;
    // Shared by hands and deck, so one set of numbers catches a card that lies in both.
    auto check = [&](const Card& card) {
        EXPECT_GE(card.Number, 1);
        EXPECT_LE(card.Number, 15);
        EXPECT_EQ(card.Type, TypeOfNumber(card.Number)) << card.Number;
        EXPECT_TRUE(numbers.insert(card.Number).second) << "dealt twice: " << card.Number;
    };
    for (size_t i = 0; i < seats; ++i) {
        const auto& seat = deal.Players[i];
        EXPECT_EQ(seat.Index, static_cast<int32_t>(i));
        EXPECT_EQ(seat.Coins, 2);
        EXPECT_EQ(seat.Cards.size(), 2u);
        EXPECT_TRUE(seat.BurnedCard.empty());
        EXPECT_FALSE(seat.Fired);
        for (const auto& card : seat.Cards)
            check(card);
    }
    for (const auto& card : deal.DeckCards)
        check(card);
    EXPECT_EQ(numbers.size(), 15u);
}

struct OfflineMatch : RoomFixture {
    void SetUp() override {
        RoomFixture::SetUp();
        // Needs the harness that the base SetUp creates, and has to be done before a room opens,
        // because the room loads its table by this scene type.
        TableDouble::Table::Register(harness->Scenes());
    }

    // Opens the offline room with `config` on its template.
    Screen& Open(OfflineGameRoomConfig config, RoomType type = RoomType::Offline,
                 RoomMode mode = RoomMode::Classic, Platform::DI::Installer more = {}) {
        // Works on a copy of the default templates and replaces the offline room alone, so the
        // rest of the room is set up as usual. The extra installer runs after the templates are
        // bound.
        auto templates = std::make_shared<GameRoomTemplates>(GameRoomTemplates::Default());
        templates->offlineGameRoom = OfflineGameRoom::MakeTemplate(std::move(config));
        return OpenRoom(Normal(type, -1, mode), [templates, more](Platform::DI::Context& c) {
            c.BindInstance(templates);
            if (more) more(c);
        });
    }
    // Searches by scene type rather than taking the active screen, so the room is found while its
    // table is loaded too. Null once the room is gone.
    OfflineGameRoom* Room() {
        auto* room = harness->Scenes().FindScene(static_cast<int>(SceneType::GameRoom));
        return room ? room->FindComponent<OfflineGameRoom>() : nullptr;
    }
    TableDouble::Table* Table() {
        auto* table = harness->Scenes().FindScene(static_cast<int>(SceneType::Environment));
        return table ? table->FindComponent<TableDouble::Table>() : nullptr;
    }
    // Every snapshot the room fires on the SyncCommand signal.
    std::vector<GameLogic::DataModel::GamePhasesData> synced;
    // The room with its developer panel switched on.
    Platform::DI::SignalSubscription OpenWithDeveloperPanel() {
        // The room opens first and the listener is added after it, before any frame is stepped by
        // the test. The caller keeps the returned subscription for as long as synced is to be
        // filled.
        auto config = Fast();
        config._debugMode = config._syncingButton = true;
        Open(config);
        return Platform::DI::SignalSubscription::Make<SyncCommand>(
            Project().Resolve<Platform::DI::SignalBus>(),
            [this](const SyncCommand& c) { synced.push_back(c.GamePhasesData); });
    }
    // The table shows its end panel (it is gone once the player left for the menu).
    bool EndPanel() {
        // Without the null check a poll after the return to the menu would read a table that no
        // longer exists.
        auto* table = Table();
        return table && table->panelShown;
    }
    // Steps half seconds until `done` holds or `seconds` have passed.
    template <typename F> bool RunUntil(F done, double seconds = 3600) {
        // The seconds are time on the manual clock, not real time: the default of 3600 allows 7200
        // steps. The condition is checked before each step, so one that already holds costs no
        // time, and once more after the last.
        for (double t = 0; t < seconds; t += 0.5) {
            if (done()) return true;
            harness->StepSeconds(0.5);
        }
        return done();
    }
    static OfflineGameRoomConfig
    Fast(OfflineGameRoomConfig config = OfflineGameRoom::DefaultConfig()) {
        // Shortens the pauses to a twentieth, for instance 2.5 s to 0.125 s, so that whole matches
        // run in few steps.
        config._announcementFactor = 0.05f;
        return config;
    }
    // Draws the deal right here from the global generator, so a seed must be set before this call.
    // FillRandomlyOnStart is switched off to make the room use this deal instead of drawing its
    // own.
    static OfflineGameRoomConfig Dealt(int32_t seats) {
        auto config = Fast();
        config.FillRandomlyOnStart = false;
        config.FillGameDataRandomly(seats, 2);
        return config;
    }
};

// Follows the opening frame by frame: after the first frame the waiting view is hidden, after two
// more the table is there with its bindings, and play itself waits for the start time.
TEST_F(OfflineMatch, TheRoomDealsNamesTheSeatsAndAddsTheTableWithTheMatchsBindings) {
    Screen& room = Open(OfflineGameRoom::DefaultConfig());
    auto* view = View<MatchMakingView>(room);
    harness->StepFrames(1);
    EXPECT_FALSE(view->GetNode().ActiveSelf()) << "the waiting view goes at once";
    // Taken after the first frame, so it may differ by a frame from the moment the room counts
    // from; the comparison with the start time below allows 0.1 s for that.
    const auto opened = harness->Loop().Clock().UtcNow();
    harness->StepFrames(2);
    auto* table = Table();
    ASSERT_NE(table, nullptr);

    // The default config has four seats: the user at index 0 and three bots after it.
    ExpectOfflineDeal(table->gameData, 4);
    ASSERT_EQ(table->participants.size(), 4u);
    const auto& local = table->participants[0];
    EXPECT_FALSE(local.Bot);
    EXPECT_EQ(local.UserId, "Roya");
    EXPECT_EQ(local.Username, "Roya");
    EXPECT_EQ(local.AvatarId, 3);
    EXPECT_EQ(table->local, local);
    const char* bots[] = {"Dara", "Mina", "Kian"};
    // The bots take the names in the config's order, and the name serves as user id as well. Their
    // records are empty: trophies, wins and losses add up to 0.
    for (int i = 1; i < 4; ++i) {
        const auto& bot = table->participants[static_cast<size_t>(i)];
        EXPECT_TRUE(bot.Bot);
        EXPECT_EQ(bot.UserId, bots[i - 1]);
        EXPECT_EQ(bot.Username, bots[i - 1]);
        EXPECT_EQ(bot.Index, i);
        EXPECT_EQ(bot.AvatarId % 2, 0) << "an even avatar";
        EXPECT_LE(bot.AvatarId, 8);
        EXPECT_EQ(bot.Trophy + bot.Wins + bot.Loses, 0);
    }
    EXPECT_EQ(table->decisionTimes, (GameLogic::DataModel::DecisionTimesConfig{30, 30, 30}));
    EXPECT_EQ(table->announcementTimes,
              (GameLogic::DataModel::AnnouncementTimesConfig{0, 2.5f, 1, 6.25f, 3.25f, 2, 0}));
    EXPECT_NEAR(std::chrono::duration<double>(table->startTime.Utc - opened).count(),
                OfflineGameRoom::LoadEnvironmentDelay, 0.1);
    auto& tableContext =
        harness->Scenes().FindScene(static_cast<int>(SceneType::Environment))->Context();
    // Looks for the binding in the table's own context, so one that is merely inherited from a
    // parent would not pass.
    EXPECT_TRUE(tableContext.HasLocalBinding<OfflineGameRoomConfig>());
    EXPECT_EQ(*tableContext.Resolve<RoomType>(), RoomType::Offline);
    EXPECT_EQ(tableContext.Resolve<IConnectionEvent>().get(),
              static_cast<IConnectionEvent*>(Room()));
    // Table and room must share one agent: the table plays the match on it, and the room's records
    // are about that same match.
    EXPECT_EQ(tableContext.Resolve<ClientGame::ClientGameAgent>(),
              room.Context().Resolve<ClientGame::ClientGameAgent>());

    // Once the table is there the entry step takes nothing; play starts at the start time.
    harness->StepSeconds(0.5);
    EXPECT_EQ(ClientOfflineDataContainer::TopBarCoins, 500);
    EXPECT_EQ(InitData().User()->coins, 500);
    EXPECT_FALSE(table->started);
    // Half a second after opening play has not begun; with these 3.6 s, about 4.1 s in all, the
    // start time has passed.
    harness->StepSeconds(3.6);
    EXPECT_TRUE(table->started);
}


// The avatars are drawn as before, but two bots never show the same one: seeds whose draws
// repeat an avatar still seat four different faces.
TEST_F(OfflineMatch, TheBotsShowDifferentAvatarsWhateverTheDraw) {
    // Each pass opens a new room over the previous one, after seeding, so a failing seed shown by
    // the trace can be run again by itself.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        Platform::Async::Random::SeedGlobal(seed);
        Open(OfflineGameRoom::DefaultConfig());
        harness->StepFrames(3);
        auto* table = Table();
        ASSERT_NE(table, nullptr);
        std::set<int32_t> avatars;
        for (const auto& p : table->participants)
            if (p.Bot) {
                EXPECT_EQ(p.AvatarId % 2, 0) << "an even avatar";
                EXPECT_LE(p.AvatarId, 8);
                avatars.insert(p.AvatarId);
            }
        // A set drops repeats, so its size equals the number of bots only if no avatar occurs
        // twice; one participant is the user.
        EXPECT_EQ(avatars.size(), table->participants.size() - 1);
    }
}
// Plays real matches for 2 to 6 seats. Which seat wins depends on the seed, so up to 40 seeds are
// tried for each count until the scripted seat is still in at the end; the closing check fails if
// none does.
TEST_F(OfflineMatch, EverySeatCountIsPlayedToTheEndRecordsAndTheEndPanelLeadsBackToTheMenu) {
    for (int32_t seats = 2; seats <= 6; ++seats) {
        SCOPED_TRACE(seats);
        // The scripted seat does not always last to the end: the first seed where it does.
        bool finished = false;
        for (uint64_t seed = 1; seed <= 40 && !finished; ++seed) {
            Platform::Async::Random::SeedGlobal(seed);
            // Must follow the seeding directly, because Dealt draws the cards; together they make
            // the deal repeatable.
            auto config = Dealt(seats);
            const GameData deal = config.GameData;
            Open(config);
            ASSERT_TRUE(RunUntil([&] { return Table() != nullptr; }, 5));
            EXPECT_EQ(Table()->gameData, deal) << "the template's deal";
            ASSERT_TRUE(RunUntil([&] { return EndPanel(); }));
            // A second command means that a Lose came before the end. Only the end records of a
            // match without it are checked here.
            if (Table()->received.size() > 1) continue; // out before the end: next seed
            finished = true;
            auto* table = Table();

            ExpectOfflineDeal(deal, static_cast<size_t>(seats));
            const auto& command = table->received.back();
            EXPECT_EQ(command.EndGameReason, EndGameReason::GameFinished);
            ASSERT_TRUE(command.Data.has_value());
            const auto& results = command.Data->EndUsersResult;
            ASSERT_EQ(results.size(), static_cast<size_t>(seats));
            EXPECT_EQ(command.Data->TotalPlayedMinuts, 0);
            const auto& phases = table->agent->GetGamePhasesData();
            int winners = 0;
            for (size_t i = 0; i < results.size(); ++i) {
                const auto& r = results[i];
                const auto& p = table->participants[i];
                SCOPED_TRACE(p.Username);
                EXPECT_EQ(r.UserId, p.UserId);
                EXPECT_EQ(r.Name, p.Username);
                EXPECT_EQ(r.AvatarId, p.AvatarId);
                // Only the local seat has an account behind it: 500 coins and 120 trophies, the
                // same before and after. The bots show zeros.
                const bool isLocal = p.Index == table->local.Index;
                EXPECT_EQ(r.CoinsBefor, isLocal ? 500 : 0);
                EXPECT_EQ(r.CoinsAfter, isLocal ? 500 : 0);
                EXPECT_EQ(r.TrophyBefor, isLocal ? 120 : 0);
                EXPECT_EQ(r.TrophyAfter, isLocal ? 120 : 0);
                EXPECT_FALSE(r.TrophyData.has_value());
                EXPECT_EQ(r.XpBefor + r.XpAfter + r.Wins + r.Loses, 0);
                const bool won = r.MatchResult == MatchResult::Winner;
                winners += won;
                // Ties the record to the game itself: a seat is marked as winner exactly when it
                // was not fired, and the count below then demands a single one.
                EXPECT_EQ(won, !table->agent->GetIZelkPlayer(p.Index)->IsFired());
            }
            (void)phases;
            EXPECT_EQ(winners, 1);
            // The room keeps the command it sent, so it can be compared with the one the table
            // received.
            EXPECT_TRUE(Same(*Room()->EndCommand(), command));
            EXPECT_EQ(InitData().User()->coins, 500) << "an offline match costs and wins nothing";
            EXPECT_EQ(InitData().User()->trophy, 120);

            table->ClickPanel();
            harness->StepFrames(2);
            EXPECT_TRUE(IsActive(SceneType::MainMenu));
            // One remaining scene is the menu, which shows that both the room and the table were
            // unloaded.
            EXPECT_EQ(harness->Scenes().Scenes().size(), 1u) << "room and table gone";
            EXPECT_EQ(ClientOfflineDataContainer::TopBarCoins, 500);
        }
        EXPECT_TRUE(finished) << "no seed let the scripted seat reach the end";
    }
}

// The opposite search to the test above: seeds are tried until the first command is a Lose, that
// is, until the scripted seat is knocked out while others play on.
TEST_F(OfflineMatch, TheLocalPlayerOutIsToldOfTheLossOnceStaysToWatchAndTheEndFollows) {
    bool checked = false;
    for (uint64_t seed = 1; seed <= 40 && !checked; ++seed) {
        Platform::Async::Random::SeedGlobal(seed);
        Open(Dealt(4));
        ASSERT_TRUE(RunUntil([&] { return Table() != nullptr; }, 5));
        auto* table = Table();
        ASSERT_TRUE(RunUntil([&] { return !table->received.empty(); }));
        if (table->received[0].EndGameReason != EndGameReason::Lose) continue; // won: next seed
        checked = true;
        // As online: the table is told of the loss and the player watches on.
        harness->StepSeconds(3);
        // Compares the pointer, so a table that was closed and opened again would not pass either.
        ASSERT_EQ(Table(), table) << "the table stays";
        EXPECT_FALSE(IsActive(SceneType::MainMenu));
        ASSERT_EQ(table->received.size(), 1u) << "told once";
        const auto& loser = table->received[0];
        ASSERT_TRUE(loser.Data.has_value());
        // Unlike the end records, the loss holds one result, that of the local user, and its
        // coins, trophies and other counts are all zero rather than the 500 and 120 of the
        // account.
        ASSERT_EQ(loser.Data->EndUsersResult.size(), 1u);
        const auto& r = loser.Data->EndUsersResult[0];
        EXPECT_EQ(r.UserId, "Roya");
        EXPECT_EQ(r.Name, "Roya");
        EXPECT_EQ(r.AvatarId, 3);
        EXPECT_EQ(r.MatchResult, MatchResult::Looser);
        EXPECT_EQ(r.CoinsBefor + r.CoinsAfter + r.TrophyBefor + r.TrophyAfter + r.XpBefor +
                      r.XpAfter + r.Wins + r.Loses,
                  0);

        ASSERT_TRUE(RunUntil([&] { return table->panelShown; }));
        ASSERT_EQ(table->received.size(), 2u);
        EXPECT_EQ(table->received[1].EndGameReason, EndGameReason::GameFinished);
        EXPECT_EQ(InitData().User()->coins, 500);
        EXPECT_EQ(InitData().User()->trophy, 120);

        // A leave request after the end repeats the end.
        Room()->LeaveGame();
        // No frame is stepped in between: the command reaches the table within LeaveGame. Once the
        // match has ended, the same end is sent again instead of a Leaving.
        ASSERT_EQ(table->received.size(), 3u);
        EXPECT_TRUE(Same(table->received[2], table->received[1]));
    }
    EXPECT_TRUE(checked) << "no seed knocked the scripted seat out";
}

// The match has to be under way and not yet over when the player leaves, hence the wait for
// started, the 20 s of play and the check that no panel is up.
TEST_F(OfflineMatch, LeavingMidwayReturnsToTheMenuWithNothingChanged) {
    Open(Fast());
    ASSERT_TRUE(RunUntil([&] { return Table() && Table()->started; }, 10));
    harness->StepSeconds(20);
    ASSERT_TRUE(Table() && !Table()->panelShown);
    Room()->LeaveGame(); // the table's leave request
    // The table is read before the next frames, since they take it away along with the room.
    auto* table = Table();
    ASSERT_EQ(table->received.size(), 1u);
    EXPECT_EQ(table->received[0].EndGameReason, EndGameReason::Leaving);
    harness->StepFrames(2);
    EXPECT_TRUE(IsActive(SceneType::MainMenu));
    EXPECT_EQ(InitData().User()->coins, 500);
    EXPECT_EQ(InitData().User()->trophy, 120);
    EXPECT_EQ(ClientOfflineDataContainer::TopBarCoins, 500);
    // Another minute on the clock shows that nothing left over from the abandoned match pulls the
    // player out of the menu.
    harness->StepSeconds(60);
    EXPECT_TRUE(IsActive(SceneType::MainMenu));
}

// The user is called Dara, so the second bot name is taken and the other two are empty. Each bot
// then falls back to its seat number counted from 1: index 1 becomes Bot 2, index 3 becomes Bot 4.
TEST_F(OfflineMatch, MissingOrTakenBotNamesAndAnUnsetFactorStillMakeAMatch) {
    NetworkAdapter::Entities::UserDto user = *InitData().User();
    user.name = "Dara";
    InitData().SetUser(user);
    OfflineGameRoomConfig config; // nothing set on the template
    config.BotNames = {"", "Dara", ""};
    Open(config);
    harness->StepFrames(3);
    auto* table = Table();
    ASSERT_NE(table, nullptr);
    std::vector<std::string> names;
    for (const auto& p : table->participants)
        names.push_back(p.UserId);
    EXPECT_EQ(names, (std::vector<std::string>{"Dara", "Bot 2", "Bot 3", "Bot 4"}));
    EXPECT_EQ(table->announcementTimes,
              (GameLogic::DataModel::AnnouncementTimesConfig{0, 2.5f, 1, 6.25f, 3.25f, 2, 0}))
        << "an unset factor counts as 1";
}

// With a factor of 2 the base times 2.5, 1, 6.25, 3.25 and 2 become 5, 2, 12.5, 6.5 and 4. The
// tutorial puts 3 in the first place, which is not scaled and remains on the developer table,
// where the other times are zero.
TEST_F(OfflineMatch, TheAnnouncementTimesFollowTheFactorTheDeveloperTableAndTheTutorial) {
    const struct {
        const char* name;
        RoomType type;
        bool developerTable;
        GameLogic::DataModel::AnnouncementTimesConfig times;
    } cases[] = {
        {"offline", RoomType::Offline, false, {0, 5, 2, 12.5f, 6.5f, 4, 0}},
        {"offline, developer table", RoomType::Offline, true, {}},
        {"tutorial", RoomType::Tutorial, false, {3, 5, 2, 12.5f, 6.5f, 4, 0}},
        {"tutorial, developer table", RoomType::Tutorial, true, {3, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = OfflineGameRoom::DefaultConfig();
        config._announcementFactor = 2;
        const bool developer = c.developerTable;
        // The extra installer is how a test chooses the developer table: it binds a GameConfig
        // holding the flag, which is captured by value.
        Open(config, c.type, RoomMode::Classic, [developer](Platform::DI::Context& ctx) {
            ctx.BindInstance(std::make_shared<ClientGame::GameConfig>(developer));
        });
        // One frame is enough for the room to have its times; the table itself needs the two
        // further frames below.
        harness->StepFrames(1);
        EXPECT_EQ(Room()->AnnouncementTimes(), c.times);
        harness->StepFrames(2);
        // The developer table is a different scene, so the lookup by type also proves which of the
        // two was added.
        const auto table = developer ? SceneType::GuiEnvironment : SceneType::Environment;
        EXPECT_NE(harness->Scenes().FindScene(static_cast<int>(table)), nullptr);
    }
}

// The missing avatar is written back to the user as 0 and not just shown at the table, so both
// places are checked.
TEST_F(OfflineMatch, AUserWithoutAnAvatarPlaysWithTheFirstOne) {
    auto user = *InitData().User();
    user.avatar_enum.reset();
    InitData().SetUser(user);
    Open(Fast());
    harness->StepFrames(3);
    EXPECT_EQ(InitData().User()->avatar_enum, 0);
    ASSERT_NE(Table(), nullptr);
    EXPECT_EQ(Table()->local.AvatarId, 0);
}

// A player who never chose a name is still named at the table, and no bot takes that name.
TEST_F(OfflineMatch, AUserWithoutANamePlaysAsPlayer) {
    // Unset, empty and blank names count alike. The blank case would slip through a plain test for
    // an empty string.
    for (const std::optional<std::string>& name :
         {std::optional<std::string>{}, std::optional<std::string>{""},
          std::optional<std::string>{"   "}}) {
        SCOPED_TRACE(name ? "\"" + *name + "\"" : "unset");
        auto user = *InitData().User();
        user.name = name;
        InitData().SetUser(user);
        auto config = Fast();
        // One of the names equals the fallback name, so a bot would clash with the user if taken
        // names were compared before the fallback is applied.
        config.BotNames = {"", "Player", "Mina", "Kian"};
        Open(config);
        harness->StepFrames(3);
        ASSERT_NE(Table(), nullptr);
        EXPECT_EQ(Table()->local.Username, "Player");
        EXPECT_EQ(Table()->local.UserId, "Player");
        for (const auto& p : Table()->participants)
            if (p.Bot) {
                EXPECT_NE(p.Username, "Player");
            }
    }
}

// Covers both ways out of a match. After leaving, the screen may sleep once the menu is back;
// after a match played to its end, it may do so already while the end panel is up and the table
// still loaded.
TEST_F(OfflineMatch, TheScreenIsKeptAwakeFromTheRoomsStartUntilTheMatchIsOver) {
    using Platform::Device::ScreenAwake;
    EXPECT_FALSE(ScreenAwake::IsKeptAwake());
    Open(Fast());
    harness->StepFrames(1);
    EXPECT_TRUE(ScreenAwake::IsKeptAwake());
    Room()->LeaveGame();
    harness->StepFrames(2);
    ASSERT_TRUE(IsActive(SceneType::MainMenu));
    EXPECT_FALSE(ScreenAwake::IsKeptAwake()) << "back in the menu";

    Open(Dealt(2));
    harness->StepFrames(1);
    EXPECT_TRUE(ScreenAwake::IsKeptAwake());
    ASSERT_TRUE(RunUntil([&] { return EndPanel(); }));
    EXPECT_FALSE(ScreenAwake::IsKeptAwake()) << "on the end panel";
}

// The button and the S key share one limit: the button fires first, the key a few frames later is
// ignored, and after a further second the key works.
TEST_F(OfflineMatch, TheDeveloperPanelForcesAResynchronisationAtMostOnceASecond) {
    auto subscription = OpenWithDeveloperPanel();
    ASSERT_TRUE(RunUntil([&] { return Table() && Table()->started; }, 10));
    harness->StepSeconds(3);

    ASSERT_TRUE(harness->ClickDebug(OfflineGameRoom::SyncButton));
    harness->StepFrames(2);
    ASSERT_EQ(synced.size(), 1u);
    // Compared without a step in between that would let the match move on, other than the two
    // frames after the click.
    EXPECT_EQ(synced[0].StartingTurnGameData, Room()->GetGamePhaseData().StartingTurnGameData)
        << "the current snapshot";
    harness->ReleaseKey('s');
    harness->StepFrames(2);
    EXPECT_EQ(synced.size(), 1u) << "not again within the second";
    harness->StepSeconds(1);
    harness->ReleaseKey('s');
    harness->StepFrames(2);
    EXPECT_EQ(synced.size(), 2u) << "the S key, once the second has passed";

    // A snapshot typed into the field: one that does not read fires nothing.
    ASSERT_TRUE(harness->Debug().TypeByLabel(OfflineGameRoom::SyncJsonField, "{ not json"));
    // The frames give the panel time to take over the typed text before the button is pressed.
    harness->StepFrames(3);
    ASSERT_TRUE(harness->ClickDebug(OfflineGameRoom::SyncJsonButton));
    harness->StepFrames(2);
    EXPECT_EQ(synced.size(), 2u);
}

// Sends a real snapshot through the field: it is serialized, typed in, read by the room and fired
// as a signal. Comparing the serialized texts covers each field the format carries without listing
// them.
TEST_F(OfflineMatch, TheDeveloperPanelFiresTheSnapshotTypedIntoItsField) {
    auto subscription = OpenWithDeveloperPanel();
    ASSERT_TRUE(RunUntil([&] { return Table() && Table()->started; }, 10));
    // Taken once and kept, because the match goes on and the room's current snapshot may already
    // be another one when the signal arrives.
    const auto snapshot = Room()->GetGamePhaseData();
    const auto text =
        Network::Game::Room::Commands::Serializer::GameSerializer::Serialize(SyncCommand(snapshot));
    ASSERT_TRUE(harness->Debug().TypeByLabel(OfflineGameRoom::SyncJsonField, text));
    harness->StepFrames(3);
    ASSERT_TRUE(harness->ClickDebug(OfflineGameRoom::SyncJsonButton));
    harness->StepFrames(2);
    ASSERT_EQ(synced.size(), 1u);
    EXPECT_EQ(Network::Game::Room::Commands::Serializer::GameSerializer::Serialize(
                  SyncCommand(synced[0])),
              text);
}

// Fast leaves the developer switches at their defaults. ClickDebug reports false when it finds no
// such button, which stands for the missing panel.
TEST_F(OfflineMatch, WithoutTheDeveloperSwitchesThereIsNoPanel) {
    Open(Fast());
    harness->StepFrames(5);
    EXPECT_FALSE(harness->ClickDebug(OfflineGameRoom::SyncButton));
}

} // namespace
