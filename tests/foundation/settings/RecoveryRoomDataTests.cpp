// The recovery record under "LastMatchStartedData": its JSON form, its round trip, its expiry,
// its deletion, and an unreadable text counting as no record.
#include "tests/foundation/settings/SettingsFolder.hpp"

#include <nlohmann/json.hpp>

#include "foundation/settings/RecoveryRoomData.hpp"
#include "platform/async/Log.hpp"

using namespace Foundation::Settings;
using Keys = ClientOfflineDataContainer::Keys;
using namespace Scenes::GameRoom;

namespace {

using namespace GameLogic::DataModel;
using namespace Network::Game::Room::Commands::DataModel;
using Network::Game::Room::Commands::ServerCommands::StartGameCommand;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
struct Recovery : SettingsFolder {};

// Builds a time from Unix seconds plus ticks of 100 nanoseconds, the step of the seventh decimal.
// 1234567 ticks are 123456700 ns, which is .1234567 s in the stored text.
Platform::Async::UtcTimePoint At(int64_t unixSeconds, int64_t extraTicks = 0) {
    return Platform::Async::UtcTimePoint(std::chrono::seconds(unixSeconds)) +
           std::chrono::duration_cast<Platform::Async::UtcTimePoint::duration>(
               std::chrono::nanoseconds(extraTicks * 100));
}

// The sample record for the tests below. Its numbers mostly differ from one another, as in the
// decision times 30, 20, 10, so that two members swapped on the way through JSON would show.
RecoveryRoomData Record() {
    GameData deal;
    // One player has an empty second card list and the other a filled one, so both forms go
    // through the round trip.
    deal.Players = {{0, 2, {Card(1, CardType::Duke), Card(7, CardType::Assassin)}, {}, false},
                    {1, 3, {Card(10, CardType::Captain)}, {Card(13, CardType::Contessa)}, false}};
    deal.DeckCards = {Card(4, CardType::Ambassador)};
    const std::vector<Participant> seats = {{false, "u1", "Sara", 4, 0, 120, 3, 1},
                                            {true, "bot-2", "Bot", 6, 1, 0, 0, 0}};
    AnnouncementTimesConfig announcements{0, 2.5f, 1, 6.25f, 3.25f, 2, 0};
    DecisionTimesConfig decisions{30, 20, 10};
    RecoveryRoomData record;
    // The command is held by shared pointer, so a reader has to check it for null before using it.
    record.startGameCommand = std::make_shared<StartGameCommand>(
        deal, seats, decisions, announcements, 4.5f, MatchConfig{true});
    record.matchId = "match-77";
    record.roomId = 12;
    record.roomType = RoomType::Online;
    record.roomMode = RoomMode::Plus;
    NetworkAdapter::Entities::MatchParticipant participant;
    participant.userId = "u1";
    participant.playerIndex = 0;
    record.participants = {participant};
    record.startGameTime = At(1767225600, 1234567); // 2026-01-01T00:00:00.1234567Z
    return record;
}

// Searches objects and arrays to any depth for a member named "$type". Plain values end the
// recursion with false, and the first hit stops it.
bool HasTypeAnnotation(const nlohmann::json& json) {
    if (json.is_object()) {
        if (json.contains("$type")) return true;
        for (const auto& [key, value] : json.items())
            if (HasTypeAnnotation(value)) return true;
    }
    if (json.is_array())
        for (const auto& item : json)
            if (HasTypeAnnotation(item)) return true;
    return false;
}

} // namespace

TEST_F(Recovery, IsWrittenAtOnceInItsJsonFormAndReadsBackWhole) {
    const auto written = Record();
    ClientOfflineDataContainer::SetLastMatchStartedData(written);
    EXPECT_FALSE(store->HasUnsavedChanges()) << "a killed app still finds it";

    // The ordered variant keeps the members as they stand in the text. The plain json type sorts
    // them by name, which would make the order check below meaningless.
    const auto json = nlohmann::ordered_json::parse(store->GetString(Keys::LastMatchStartedData));
    std::vector<std::string> members;
    for (const auto& [key, value] : json.items())
        members.push_back(key);
    EXPECT_EQ(members,
              (std::vector<std::string>{"startGameCommand", "matchId", "roomId", "roomType",
                                        "roomMode", "participants", "startGameTime"}));
    // Converting to the plain json type loses the member order, which does not matter for this
    // search.
    EXPECT_FALSE(HasTypeAnnotation(json));
    // Enums are stored as their numbers, not their names: Online is 0 and Plus is 1.
    EXPECT_EQ(json["roomType"], 0);
    EXPECT_EQ(json["roomMode"], 1);
    EXPECT_EQ(json["startGameTime"], "2026-01-01T00:00:00.1234567Z");
    EXPECT_EQ(json["startGameCommand"]["DelayTime"], 4.5);

    OpenStore(); // the next run
    const auto read = ClientOfflineDataContainer::LastMatchStartedData();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->matchId, "match-77");
    EXPECT_EQ(read->roomId, 12);
    EXPECT_EQ(read->roomType, RoomType::Online);
    EXPECT_EQ(read->roomMode, RoomMode::Plus);
    // Compared exactly, so losing even the last tick of .1234567 would fail.
    EXPECT_EQ(read->startGameTime, written.startGameTime) << "to the tick, as UTC";
    ASSERT_EQ(read->participants.size(), 1u);
    EXPECT_EQ(read->participants[0].userId, std::optional<std::string>("u1"));
    // Stops the test here if the command is missing, since the lines below dereference it.
    ASSERT_TRUE(read->startGameCommand);
    const auto& command = *read->startGameCommand;
    const auto& original = *written.startGameCommand;
    EXPECT_EQ(command.Data, original.Data);
    EXPECT_EQ(command.Participants, original.Participants);
    // 20 is the second of the decision times 30, 20, 10, and 6.25 below is the fourth announcement
    // time, so values that slipped into a neighbouring member are caught.
    EXPECT_EQ(command.DecisionTimesConfig.PickingCounterActTime, 20);
    EXPECT_FLOAT_EQ(command.AnnouncementTimesConfig.Challenged, 6.25f);
    EXPECT_FLOAT_EQ(command.DelayTime, 4.5f);
    EXPECT_TRUE(command.MatchConfig.ActiveChat);
}

// The limit is 5 minutes outside production and 60 in it, and reaching it already counts as
// expired: 4.99 is not, 5 is. A record dated one minute ahead of now is not expired.
TEST_F(Recovery, ExpiresWhenAsOldAsTheExpiryOfItsServer) {
    struct Case {
        bool production;
        double minutesOld;
        bool expired;
    };
    const Case cases[] = {{false, 4.99, false}, {false, 5, true},     {false, 30, true},
                          {true, 5, false},     {true, 59.99, false}, {true, 60, true},
                          {true, -1, false}};
    const auto start = At(1767225600);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.production << " " << c.minutesOld);
        // A ratio of 60 makes the number count minutes, so 4.99 becomes 299.4 seconds before the
        // cast to the clock's duration.
        const auto now = start + std::chrono::duration_cast<Platform::Async::Duration>(
                                     std::chrono::duration<double, std::ratio<60>>(c.minutesOld));
        RecoveryRoomData record;
        record.startGameTime = start;
        EXPECT_EQ(record.IsExpired(now, RecoveryRoomData::ExpiryMinutes(c.production)), c.expired);
    }
}

TEST_F(Recovery, IsDeletedAtOnceWithOrWithoutTheLikedPlayers) {
    // Both rounds share one file. Likes kept by the first round are still there when the second
    // adds u9 again and deletes them with the record.
    for (bool withLikes : {false, true}) {
        SCOPED_TRACE(withLikes);
        ClientOfflineDataContainer::AddUserIdToEndMatch("u9");
        ClientOfflineDataContainer::SetLastMatchStartedData(Record());
        ClientOfflineDataContainer::DeleteLastMatchStartedData(withLikes);
        EXPECT_FALSE(store->HasUnsavedChanges());
        OpenStore();
        EXPECT_FALSE(ClientOfflineDataContainer::LastMatchStartedData().has_value());
        // The list must be empty exactly when the deletion was asked to take the likes along.
        EXPECT_EQ(ClientOfflineDataContainer::EndMatchTagDto().users.empty(), withLikes);
    }
}

TEST_F(Recovery, AnUnreadableRecordCountsAsNoneAndIsDropped) {
    // A complete, readable text as the base, so that each altered case differs from it in a single
    // member.
    const std::string good = SettingJson<RecoveryRoomData>::Write(Record());
    // The value is parsed as JSON before it is put in. So "7" becomes a number, while a text needs
    // its own quotes inside the raw string.
    auto with = [&](const char* member, const std::string& value) {
        auto json = nlohmann::ordered_json::parse(good);
        json[member] = nlohmann::ordered_json::parse(value);
        return json.dump();
    };
    auto without = [&](const char* member) {
        auto json = nlohmann::ordered_json::parse(good);
        json.erase(member);
        return json.dump();
    };
    // From texts that are no record at all to records with one wrong member. The enum is refused
    // both as an unknown number and as a name, and leaving out the start time alone is enough to
    // lose the record.
    const std::string cases[] = {
        "not json",
        "[1, 2]",
        R"({"matchId":"m"})",
        without("startGameTime"),
        with("startGameTime", R"("yesterday")"),
        with("roomType", "7"),
        with("roomType", R"("Online")"),
        with("roomId", R"("twelve")"),
        with("participants", R"({"userId":"u1"})"),
        with("startGameCommand", R"({"Data":{"Players":"none"}})"),
        with("startGameCommand", "3"),
        // Nested past what a stack can copy, and a date the clock cannot hold.
        std::string(100'000, '[') + std::string(100'000, ']'),
        with("startGameTime", R"("0001-01-01T00:00:00Z")"),
        with("startGameTime", R"("9999-12-31T23:59:59Z")"),
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        Platform::Log::ScopedCapture log;
        // Stored as raw text, past the container's own writer, which could not produce most of
        // these.
        store->SetString(Keys::LastMatchStartedData, text);
        EXPECT_FALSE(ClientOfflineDataContainer::LastMatchStartedData().has_value());
        EXPECT_FALSE(store->HasKey(Keys::LastMatchStartedData));
        EXPECT_TRUE(log.Sink().Contains("LastMatchStartedData"));
    }
    // The unaltered base is read last: it shows that the alterations caused the refusals and that
    // a dropped record does not block a later one.
    store->SetString(Keys::LastMatchStartedData, good);
    EXPECT_TRUE(ClientOfflineDataContainer::LastMatchStartedData().has_value());
}
