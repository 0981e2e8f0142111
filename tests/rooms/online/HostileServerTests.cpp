// The online room against a hostile loopback game server: the fake server rewrites the room
// commands of a real hosted match before they reach the app. A start command that cannot hold
// a match fails the match, resynchronisations that bring nothing back end in the same dialog,
// and a decision under another player's name is dropped and resynchronised.
#include "tests/rooms/OnlineRoomFixture.hpp"

#include <atomic>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/async/Log.hpp"

namespace {

using namespace Scenes::GameRoom;
using Foundation::Settings::ClientOfflineDataContainer;
using Network::Game::Room::Commands::DataModel::EndGameReason;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

struct HostileServer : OnlineRoomFixture {
    // The commands of the next match to start go out as `edit` leaves them (it answers whether
    // it changed one); earlier matches the server still plays are left alone. `edit` runs on
    // the server's thread, as every send of the match host does.
    void RewriteNextMatch(std::function<bool(Json&)> edit) {
        auto match = std::make_shared<std::optional<std::string>>();
        rooms->SetOutgoingRewrite(
            [edit, match](const std::string& id, const std::string&, const std::string& text) {
                auto command = Json::parse(text);
                if (!*match && command["$type"] == "StartGameCommand") *match = id;
                if (*match != id) return text;
                return edit(command) ? command.dump(2) : text;
            });
    }
    // The next match's first command of `type`, as `edit` leaves it.
    void RewriteFirst(const std::string& type, std::function<void(Json&)> edit) {
        auto done = std::make_shared<bool>(false);
        RewriteNextMatch([type, edit, done](Json& command) {
            if (*done || command["$type"] != type) return false;
            *done = true;
            edit(command);
            return true;
        });
    }
    std::optional<Testing::FakeServer::Match::MatchReport> Report() {
        return host->Report(MatchOf());
    }
    int SyncsAnswered() {
        auto report = Report();
        return report ? report->syncsAnswered : 0;
    }
    // The winner the app's own rules engine announces; -1 until then.
    std::shared_ptr<int32_t> FollowClientWinner() {
        auto winner = std::make_shared<int32_t>(-1);
        Active()->Context().Resolve<ClientGame::ClientGameAgent>()->GameEnded.Add(
            [winner](const GameLogic::DataModel::PlayerData& w, float) { *winner = w.Index; });
        return winner;
    }
    void BackToTheMenu() {
        if (!TapDialogButton(L("Ok", "Ok")) && Room()) Room()->BackToMenu();
        ASSERT_TRUE(Drive([&] { return IsActive(SceneType::MainMenu); }));
    }
};

Json Card(int number, int type) {
    return Json{{"$type", "Card"}, {"Number", number}, {"Type", type}};
}

// Every start command a server could send that holds no match: bad seats, a deal that is not
// the deck, values the reader refuses, nothing at all.
TEST_F(HostileServer, AStartCommandThatCannotHoldAMatchFailsItAndTheAppGoesOn) {
    StartToTheMenu();
    const std::string self = UserId();
    const struct {
        const char* name;
        std::function<void(Json&)> edit;
    } cases[] = {
        {"a participant at seat 7", [](Json& c) { c["Participants"][1]["Index"] = 7; }},
        {"a dealt seat at -2", [](Json& c) { c["Data"]["Players"][1]["Index"] = -2; }},
        {"seat 0 set to 7",
         [](Json& c) {
             c["Participants"][0]["Index"] = 7;
             c["Data"]["Players"][0]["Index"] = 7;
         }},
        {"two participants on one seat", [](Json& c) { c["Participants"][2]["Index"] = 1; }},
        {"the local participant at seat 7",
         [self](Json& c) {
             for (auto& p : c["Participants"])
                 if (p["UserId"] == self) p["Index"] = 7;
         }},
        {"the local user not seated",
         [self](Json& c) {
             for (auto& p : c["Participants"])
                 if (p["UserId"] == self) p["UserId"] = "someone-else";
         }},
        {"seven cards a seat",
         [](Json& c) {
             int number = 100;
             for (auto& seat : c["Data"]["Players"])
                 while (seat["Cards"].size() < 7)
                     seat["Cards"].push_back(Card(number++, 0));
         }},
        {"a card dealt twice",
         [](Json& c) {
             c["Data"]["Players"][1]["Cards"][0] = c["Data"]["Players"][0]["Cards"][0];
         }},
        {"a card short", [](Json& c) { c["Data"]["DeckCards"].erase(0); }},
        {"a fourth card of a character",
         [](Json& c) {
             auto& first = c["Data"]["Players"][0]["Cards"][0];
             for (auto& card : c["Data"]["DeckCards"])
                 if (card["Type"] != first["Type"]) {
                     card["Type"] = first["Type"];
                     card["Number"] = 99;
                     break;
                 }
         }},
        {"a start a day away", [](Json& c) { c["DelayTime"] = 86400.0; }},
        {"coins past 32 bits",
         [](Json& c) { c["Data"]["Players"][0]["Coins"] = int64_t{1} << 32; }},
        {"card type 99", [](Json& c) { c["Data"]["Players"][0]["Cards"][0]["Type"] = 99; }},
        {"no seats",
         [](Json& c) {
             c["Data"]["Players"] = Json::array();
             c["Participants"] = Json::array();
         }},
        {"no cards",
         [](Json& c) {
             for (auto& seat : c["Data"]["Players"])
                 seat["Cards"] = Json::array();
             c["Data"]["DeckCards"] = Json::array();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int coins = Data().User()->coins;
        RewriteFirst("StartGameCommand", c.edit);
        OpenOnlineRoom();
        ASSERT_TRUE(Drive([&] { return !DialogText().empty(); })) << "the view kept searching";
        EXPECT_EQ(DialogText(), MatchFailed());
        auto* room = Room();
        ASSERT_NE(room, nullptr);
        ASSERT_TRUE(room->EndCommand());
        EXPECT_EQ(room->EndCommand()->EndGameReason, EndGameReason::StartingMatchError);
        EXPECT_FALSE(room->IsGameStarted());
        EXPECT_EQ(Table(), nullptr) << "no table for a match that cannot be shown";
        EXPECT_EQ(room->Socket(), nullptr);
        EXPECT_FALSE(ClientOfflineDataContainer::LastMatchStartedData<RecoveryRoomData>());
        EXPECT_EQ(Data().User()->coins, coins) << "no entry kept for a match never played";
        BackToTheMenu();
    }
}

// A damaged disk: the record of an interrupted match whose start command seats the player
// at 7. The server still runs the match, but it cannot be resumed from that record.
TEST_F(HostileServer, ARecordedStartCommandThatCannotHoldAMatchFailsTheResumedMatch) {
    StartToTheMenu();
    OpenOnlineRoom();
    ASSERT_TRUE(Drive([&] { return Room() && Room()->IsGameStarted() && Table(); }));
    harness->Load(SceneType::MainMenu);
    harness->StepFrames(5);
    auto record = ClientOfflineDataContainer::LastMatchStartedData<RecoveryRoomData>();
    ASSERT_TRUE(record && record->startGameCommand);
    ASSERT_TRUE(host->IsPlaying(UserId()));
    for (auto& p : record->startGameCommand->Participants)
        if (p.UserId == UserId()) p.Index = 7;
    ClientOfflineDataContainer::SetLastMatchStartedData(*record);

    OpenOnlineRoom();
    ASSERT_TRUE(Drive([&] { return !DialogText().empty(); }));
    EXPECT_EQ(DialogText(), MatchFailed());
    EXPECT_EQ(Table(), nullptr);
    EXPECT_FALSE(ClientOfflineDataContainer::LastMatchStartedData<RecoveryRoomData>());
    BackToTheMenu();
}

// The server keeps sending what the table cannot take: relayed decisions of a kind no seat
// waits for, or snapshots of a table that cannot be this match's. The room asks for a
// resynchronisation a few times, waiting longer each time, and then fails the match instead of
// asking for ever.
TEST_F(HostileServer, ResynchronisationsThatBringNothingBackEndInTheMatchFailedDialog) {
    StartToTheMenu();
    // A relayed decision no seat waits for: the first sign of lost step.
    auto unawaited = [](Json& c) {
        const auto user = c["ClientGameCommand"]["UserId"];
        c["ClientGameCommand"] = Json{{"$type", "SyncRequestCommand"}, {"UserId", user}};
    };
    const struct {
        const char* name;
        // Given every command the app gets; true when it changed it.
        std::function<std::function<bool(Json&)>()> make;
    } cases[] = {
        {"every relayed decision unawaited",
         [unawaited] {
             return [unawaited](Json& c) {
                 if (c["$type"] != "ClientEventCommand") return false;
                 unawaited(c);
                 return true;
             };
         }},
        {"every snapshot with seven cards a seat",
         [unawaited] {
             auto first = std::make_shared<bool>(true);
             return [unawaited, first](Json& c) {
                 if (c["$type"] == "ClientEventCommand" && *first) {
                     *first = false;
                     unawaited(c);
                     return true;
                 }
                 if (c["$type"] != "SyncCommand") return false;
                 int number = 100;
                 for (auto& seat : c["GamePhasesData"]["StartingTurnGameData"]["Players"])
                     while (seat["Cards"].size() < 7)
                         seat["Cards"].push_back(Card(number++, 0));
                 return true;
             };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int coins = Data().User()->coins;
        RewriteNextMatch(c.make());
        OpenOnlineRoom();
        ASSERT_TRUE(Drive([&] { return Room() && Room()->IsGameStarted() && Table(); }));
        ASSERT_TRUE(Drive([&] { return Data().User()->coins < coins; })) << "the entry taken";
        const int coinsAtTable = Data().User()->coins;
        auto& clock = harness->Loop().Clock();
        ASSERT_TRUE(PlayUntil([&] { return SyncsAnswered() > 0; }));
        const auto firstAnswered = clock.Now();
        ASSERT_TRUE(PlayUntil([&] { return !DialogText().empty(); }, 60 * 60)) << SyncsAnswered();
        EXPECT_EQ(DialogText(), MatchFailed());
        EXPECT_EQ(SyncsAnswered(), OnlineGameRoom::MaxSyncsWithoutProgress);
        EXPECT_GE(clock.Now() - firstAnswered, OnlineGameRoom::FirstSyncBackOff * 3)
            << "one second, then two, between the requests";
        EXPECT_EQ(Room()->Socket(), nullptr);
        EXPECT_EQ(Data().User()->coins, coinsAtTable)
            << "a match that was under way is the server's to settle";
        BackToTheMenu();
    }
}

// A player knocked out watches the rest of the match on the kept socket: a sign of lost step
// still asks for a resynchronisation, and the match is followed to its end.
TEST_F(HostileServer, APlayerWhoLostStillResynchronisesWhileWatching) {
    StartToTheMenu();
    auto lost = std::make_shared<std::atomic<bool>>(false);
    auto done = std::make_shared<bool>(false);
    RewriteNextMatch([lost, done](Json& c) {
        if (c["$type"] == "EndGameCommand") *lost = true;
        if (!*lost || *done || c["$type"] != "ClientEventCommand") return false;
        *done = true;
        const auto user = c["ClientGameCommand"]["UserId"];
        c["ClientGameCommand"] = Json{{"$type", "SyncRequestCommand"}, {"UserId", user}};
        return true;
    });
    OpenOnlineRoom();
    ASSERT_TRUE(PlayUntil([&] { return Table() && Report() && !Report()->relayed.empty(); }));
    auto* room = Room();
    auto keepRoom = room->shared_from_this();
    auto clientWinner = FollowClientWinner();
    // The rewritten decision may follow the end at once: counted from before it.
    const int syncs = SyncsAnswered();
    host->EndFor(MatchOf(), UserId(), static_cast<int>(EndGameReason::Lose));
    ASSERT_TRUE(Drive([&] { return room->EndCommand() != nullptr; }));
    ASSERT_EQ(room->EndCommand()->EndGameReason, EndGameReason::Lose);
    ASSERT_TRUE(PlayUntil([&] { return *clientWinner >= 0 && Report()->ended; }))
        << "syncs " << SyncsAnswered() << ", " << DialogText();
    EXPECT_TRUE(*done);
    EXPECT_GT(SyncsAnswered(), syncs);
    EXPECT_EQ(*clientWinner, Report()->winner);
    EXPECT_NE(room->Socket(), nullptr) << "kept for watching";
}

// Challenges relayed under the next seat's player, more often than the resynchronisation
// limit: each is dropped and resynchronised, the match moves on between them, and it ends
// with the server's winner.
TEST_F(HostileServer, ADecisionUnderAnotherPlayersNameIsDroppedAndResynchronised) {
    StartToTheMenu();
    auto log = std::make_shared<Platform::Log::CaptureSink>();
    Platform::Log::AddSink(log);
    // Seat -> user, from the start command the rewrite saw.
    auto seats = std::make_shared<std::map<int, std::string>>();
    auto rewritten = std::make_shared<std::atomic<int>>(0);
    auto seen = std::make_shared<int>(0);
    constexpr int Rewrites = 4;
    RewriteNextMatch([seats, rewritten, seen](Json& command) {
        if (command["$type"] == "StartGameCommand")
            for (const auto& p : command["Participants"])
                (*seats)[p["Index"].get<int>()] = p["UserId"].get<std::string>();
        if (command["$type"] != "ClientEventCommand" || *rewritten >= Rewrites) return false;
        auto& decision = command["ClientGameCommand"];
        if (decision["$type"] != "ChallengeGameCommand") return false;
        // Every third challenge, so that the match moves on between them.
        if ((*seen)++ % 3 != 0) return false;
        const int seat = decision["Data"]["PlayerIndex"].get<int>();
        decision["UserId"] = seats->at((seat + 1) % static_cast<int>(seats->size()));
        ++*rewritten;
        return true;
    });
    OpenOnlineRoom();
    ASSERT_TRUE(Drive([&] { return Room() && Room()->IsGameStarted() && Table(); }));
    auto* room = Room();
    auto keepRoom = room->shared_from_this();
    auto clientWinner = FollowClientWinner();
    ASSERT_TRUE(PlayUntil([&] { return *clientWinner >= 0 && Report()->ended; }))
        << "rewritten " << *rewritten << ", syncs " << SyncsAnswered() << ", " << DialogText();
    Platform::Log::RemoveSink(log);
    ASSERT_EQ(*rewritten, Rewrites) << "the match had challenges enough";
    EXPECT_EQ(*clientWinner, Report()->winner) << "the same match on both sides";
    EXPECT_GE(SyncsAnswered(), Rewrites);
    size_t dropped = 0;
    for (const auto& entry : log->Entries())
        if (entry.line.find("A relayed ChallengeGameCommand is dropped") != std::string::npos)
            ++dropped;
    EXPECT_EQ(dropped, static_cast<size_t>(Rewrites));
    EXPECT_NE(DialogText(), MatchFailed());
}

} // namespace
