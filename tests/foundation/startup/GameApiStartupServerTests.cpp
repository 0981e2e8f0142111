// The network's server steps find the recovery record the online room stored, so the start-up's
// resume question asks about a real match.
#include <gtest/gtest.h>

#include "foundation/settings/RecoveryRoomData.hpp"
#include "foundation/startup/GameApiStartupServer.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "testing/support/TempFolder.hpp"

using namespace Foundation;
using Foundation::Settings::ClientOfflineDataContainer;
using namespace Scenes::GameRoom;

TEST(GameApiStartupServer, ReadsTheStoredRecoveryRecordAndResumesItThroughTheScreensBindings) {
    Testing::Support::TempFolder temp;
    auto store = std::make_shared<Platform::Storage::PreferenceStore>(temp.Path() / "prefs.json");
    ClientOfflineDataContainer::UseStore(store);

    // Declared before the server because the hook below keeps a reference to it.
    std::vector<int32_t> resumed;
    Startup::GameApiStartupServer::Parts parts;
    // Stands in for the screens: it notes the room it was asked for and returns an installer that
    // holds a function, even though that function binds nothing.
    parts.resumeBindings = [&](const Startup::RecoveryRecord& record) {
        resumed.push_back(record.roomId);
        return Platform::DI::Installer([](Platform::DI::Context&) {});
    };
    Startup::GameApiStartupServer server(parts);
    EXPECT_FALSE(server.ReadRecoveryRecord().has_value());

    Settings::RecoveryRoomData stored;
    stored.matchId = "m1";
    stored.roomId = 12;
    stored.roomType = RoomType::Pwf;
    stored.roomMode = RoomMode::Plus;
    stored.startGameTime = Platform::Async::UtcTimePoint(std::chrono::seconds(1767225600));
    // Written through the settings and not through the server, so the two sides meet only in the
    // stored record.
    ClientOfflineDataContainer::SetLastMatchStartedData(stored);

    // Read by the same server object that found nothing before, so the earlier empty answer must
    // not be remembered.
    const auto record = server.ReadRecoveryRecord();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->roomType, RoomType::Pwf);
    EXPECT_EQ(record->roomId, 12);
    EXPECT_EQ(record->roomMode, RoomMode::Plus);
    EXPECT_EQ(record->startGameTime, stored.startGameTime);
    // The installer tests true because the hook returned one with a function inside, and the call
    // leaves room 12 in `resumed`.
    EXPECT_TRUE(server.ResumeBindings(*record));
    EXPECT_EQ(resumed, (std::vector<int32_t>{12}));

    // False leaves the liked players alone; only the record's absence is checked.
    server.DeleteRecoveryRecord(false);
    EXPECT_FALSE(server.ReadRecoveryRecord().has_value());
    // With default parts there is no hook to ask, so the returned installer is empty and tests
    // false. The record read earlier is a copy and outlives the deletion.
    EXPECT_FALSE(Startup::GameApiStartupServer({}).ResumeBindings(*record))
        << "without the screens' bindings the room opens without any";
    ClientOfflineDataContainer::UseStore(nullptr);
}
