/*
 * Checks which key each setting lives under, in what form it is stored, what it reads as when
 * absent, and which setters save by themselves. Most checks cross two routes: a value goes in
 * through ClientOfflineDataContainer and comes out of the raw store, or the other way round. The
 * static accessors use the store last given to UseStore, so OpenStore has to swap both the
 * container's store and the fixture's `store` pointer. After such a swap the old contents are
 * visible only as far as they reached the file, which is how a restart is played out within one
 * test.
 */
#include <gtest/gtest.h>

#include "platform/async/Log.hpp"
#include "tests/foundation/settings/SettingsFolder.hpp"
#include "wire/records/InitDataRecords.hpp"

using namespace Foundation::Settings;
using Keys = ClientOfflineDataContainer::Keys;

namespace {

// A record of another folder, stored through the JSON form of the api's records.
struct RegionRespond {
    // The member names become the JSON member names as they stand, so renaming one changes the
    // stored text that the region test below compares letter by letter.
    NetworkAdapter::Json::Text Region;
    NetworkAdapter::Json::Text BaseUrl;
    // Needed for comparing the optional that RegionData returns with a plain record in one
    // EXPECT_EQ.
    bool operator==(const RegionRespond&) const = default;
};
ZELK_JSON_RECORD(RegionRespond, Region, BaseUrl)

struct ChatPackagesRecord {
    int32_t Version = 0;
    std::optional<std::vector<int32_t>> Packages;
};
ZELK_JSON_RECORD(ChatPackagesRecord, Version, Packages)

using Settings = SettingsFolder;

// One row per flag. Plain function pointers are enough because these accessors are static and need
// no container object.
struct FlagCase {
    const char* key;
    bool (*get)();
    void (*set)(bool);
};

// Runs the same steps over each flag, so a getter and setter that disagree on the key fail here
// under that key's name.
TEST_F(Settings, FlagsDefaultToFalseRoundTripAndCountOnlyOne) {
    const FlagCase cases[] = {
        {Keys::ClosedTutorialAnnounce, ClientOfflineDataContainer::ClosedTutorialAnnounce,
         ClientOfflineDataContainer::SetClosedTutorialAnnounce},
        {Keys::FirstTimeTutorialFinished,
         ClientOfflineDataContainer::FirstTimeEnteredMenuAfterTutorialFinished,
         ClientOfflineDataContainer::SetFirstTimeEnteredMenuAfterTutorialFinished},
        {Keys::UnfinishedInGameTutorialSkipped,
         ClientOfflineDataContainer::UnfinishedInGameTutorialSkipped,
         ClientOfflineDataContainer::SetUnfinishedInGameTutorialSkipped},
        {Keys::GuideButtonClickedOnce, ClientOfflineDataContainer::GuideButtonClickedOnce,
         ClientOfflineDataContainer::SetGuideButtonClickedOnce},
        {Keys::CampaignStatusSent, ClientOfflineDataContainer::CampaignStatusSent,
         ClientOfflineDataContainer::SetCampaignStatusSent},
        {Keys::HasPassedLevelOne, ClientOfflineDataContainer::HasPassedLevelOne,
         ClientOfflineDataContainer::SetHasPassedLevelOne},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(c.get());
        c.set(true);
        EXPECT_EQ(store->GetInt(c.key), 1);
        EXPECT_TRUE(c.get());
        c.set(false);
        // The default of -1 tells a stored 0 from a missing key: had SetX(false) removed the key,
        // this would read -1.
        EXPECT_EQ(store->GetInt(c.key, -1), 0);
        store->SetInt(c.key, 2); // only 1 is true
        EXPECT_FALSE(c.get());
        // The text takes the place of the integer 2 under the same key. The getter must not
        // convert it, although "1" would parse as the true value.
        store->SetString(c.key, "1"); // a text under a flag key is not a flag
        EXPECT_FALSE(c.get());
    }
}

// Both mutes start off, are set on one container object and are then read through new objects over
// a reopened store.
TEST_F(Settings, MutesAreSavedAtOnceAndSurviveARestart) {
    ClientOfflineDataContainer settings;
    EXPECT_FALSE(settings.SoundMuted());
    EXPECT_FALSE(settings.MusicMuted());
    settings.SetMusicMuted(true);
    // Asked before the second setter runs, so the answer concerns the music mute alone.
    EXPECT_FALSE(store->HasUnsavedChanges());
    settings.SetSoundMuted(true);
    OpenStore();
    // These temporaries are made after the reopen, so they cannot answer from anything the earlier
    // `settings` object held.
    EXPECT_TRUE(ClientOfflineDataContainer().MusicMuted());
    EXPECT_TRUE(ClientOfflineDataContainer().SoundMuted());
    EXPECT_EQ(store->GetInt(Keys::MusicMuted), 1);
    EXPECT_EQ(store->GetInt(Keys::SoundMuted), 1);
}

TEST_F(Settings, IntegersAndTextsHaveTheirDefaults) {
    EXPECT_EQ(ClientOfflineDataContainer::TutorialScenarioLastTurnIndex(), 0);
    EXPECT_EQ(ClientOfflineDataContainer::DailyAdRewardFirstWatch(), 0);
    EXPECT_EQ(ClientOfflineDataContainer::ReceivedPwfJoinCode(), "");
    EXPECT_EQ(ClientOfflineDataContainer::CurrentLanguageType(), "");

    ClientOfflineDataContainer::SetTutorialScenarioLastTurnIndex(7);
    EXPECT_FALSE(store->HasUnsavedChanges()); // saved at once
    ClientOfflineDataContainer::SetDailyAdRewardFirstWatch(1);
    ClientOfflineDataContainer::SetReceivedPwfJoinCode("Ab3Z");
    ClientOfflineDataContainer::SetCurrentLanguageType("Fa");
    // Saved explicitly here, because only the turn index setter above is required to save by
    // itself.
    store->Save();
    OpenStore();
    EXPECT_EQ(ClientOfflineDataContainer::TutorialScenarioLastTurnIndex(), 7);
    EXPECT_EQ(ClientOfflineDataContainer::DailyAdRewardFirstWatch(), 1);
    EXPECT_EQ(ClientOfflineDataContainer::ReceivedPwfJoinCode(), "Ab3Z");
    EXPECT_EQ(ClientOfflineDataContainer::CurrentLanguageType(), "Fa");
    // Deleting removes the key itself instead of storing an empty text.
    ClientOfflineDataContainer::DeleteReceivedPwfJoinCode();
    EXPECT_FALSE(store->HasKey(Keys::ReceivedPwfJoinCode));
}

// The number is appended to a fixed prefix and the whole key is compared. Step 4 is
// "SeenTutorialStep4", which is also the beginning of "SeenTutorialStep40", so a prefix match
// would report step 4 as seen.
TEST_F(Settings, NumberedKeysDoNotMatchLongerNumbers) {
    store->SetInt("SeenTutorialStep40", 1);
    EXPECT_FALSE(ClientOfflineDataContainer::HasSeenTutorialStep(4));
    ClientOfflineDataContainer::SetTutorialStepAsSeen(4);
    EXPECT_EQ(store->GetInt("SeenTutorialStep4"), 1);
    EXPECT_TRUE(ClientOfflineDataContainer::HasSeenTutorialStep(4));
    // Clearing must be as exact as reading: step 40 stays although its key begins with the cleared
    // one.
    ClientOfflineDataContainer::ClearSeenTutorialStep(4);
    EXPECT_FALSE(store->HasKey("SeenTutorialStep4"));
    EXPECT_TRUE(store->HasKey("SeenTutorialStep40"));

    ClientOfflineDataContainer::UnlockRoom(3);
    EXPECT_TRUE(ClientOfflineDataContainer::IsThisRoomUnlockedBefore(3));
    EXPECT_FALSE(ClientOfflineDataContainer::IsThisRoomUnlockedBefore(30));
    EXPECT_EQ(store->GetInt("RoomLockState3"), 1);
    // The reverse of the room case: there 3 is stored and 30 asked for, here 12 is stored and its
    // leading digit 1 asked for.
    ClientOfflineDataContainer::SetHasSeenCatalogInfo(12);
    EXPECT_TRUE(ClientOfflineDataContainer::HasSeenCatalogInfo(12));
    EXPECT_FALSE(ClientOfflineDataContainer::HasSeenCatalogInfo(1));
    EXPECT_EQ(store->GetInt("SeenCatalogInfo12"), 1);
}

TEST_F(Settings, SeenInboxIdsAreStoredAsJsonUnderTheirMemberName) {
    EXPECT_TRUE(ClientOfflineDataContainer::GetSeenInboxMessages().Ids.empty());
    // The outer braces build the record and the inner ones its Ids list.
    ClientOfflineDataContainer::SetSeenInboxMessages({{5, 9}});
    EXPECT_EQ(store->GetString(Keys::SeenInboxMessages), R"({"Ids":[5,9]})");
    EXPECT_EQ(ClientOfflineDataContainer::GetSeenInboxMessages(), (SeenInboxMessages{{5, 9}}));
    ClientOfflineDataContainer::SetSeenInboxNews({{1}});
    EXPECT_EQ(ClientOfflineDataContainer::GetSeenInboxNews().Ids, std::vector<int32_t>{1});
    // Writing the news ids must leave the message ids alone, since the two lists have the same
    // shape but separate keys.
    EXPECT_EQ(ClientOfflineDataContainer::GetSeenInboxMessages().Ids, (std::vector<int32_t>{5, 9}));
}

TEST_F(Settings, LikedPlayersKeepOneEntryEachAndClearToAnAbsentKey) {
    // Adding u1 twice leaves one entry, and the list keeps the order of first adding: u1, then u2.
    ClientOfflineDataContainer::AddUserIdToEndMatch("u1");
    ClientOfflineDataContainer::AddUserIdToEndMatch("u1");
    ClientOfflineDataContainer::AddUserIdToEndMatch("u2");
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_EQ(ClientOfflineDataContainer::EndMatchTagDto().users,
              (std::vector<std::string>{"u1", "u2"}));
    EXPECT_EQ(store->GetString(Keys::EndMatchTagActionData), R"({"users":["u1","u2"]})");

    // Put in as raw text because only the presence of the key matters in this test; the record is
    // not read back.
    store->SetString(Keys::LastMatchStartedData, R"({"matchId":"m"})");
    ClientOfflineDataContainer::DeleteLastMatchStartedData(false);
    EXPECT_FALSE(store->HasKey(Keys::LastMatchStartedData));
    EXPECT_TRUE(store->HasKey(Keys::EndMatchTagActionData));

    store->SetString(Keys::LastMatchStartedData, R"({"matchId":"m"})");
    // With true the liked players go together with the match record; the call with false above
    // left them in place.
    ClientOfflineDataContainer::DeleteLastMatchStartedData(true);
    EXPECT_FALSE(store->HasKey(Keys::LastMatchStartedData));
    EXPECT_FALSE(store->HasKey(Keys::EndMatchTagActionData));
    EXPECT_TRUE(ClientOfflineDataContainer::EndMatchTagDto().users.empty());
}

// Absence shows in two ways: an optional without a value for the region and the last match, and a
// default-built record for the preset chat.
TEST_F(Settings, RecordsOfOtherFoldersReadAsTheirDefaultsWhenAbsent) {
    EXPECT_FALSE(ClientOfflineDataContainer::RegionData<RegionRespond>().has_value());
    const auto chat = ClientOfflineDataContainer::PresetChatData<ChatPackagesRecord>();
    EXPECT_EQ(chat.Version, 0);
    EXPECT_FALSE(chat.Packages.has_value());
    EXPECT_FALSE(ClientOfflineDataContainer::LastMatchStartedData<RegionRespond>().has_value());
    EXPECT_FALSE(ClientOfflineDataContainer::IsInGameTutorialLeftUnfinished());

    ClientOfflineDataContainer::SetRegionData(RegionRespond{"IR", "https://x"});
    EXPECT_EQ(store->GetString(Keys::RegionData), R"({"Region":"IR","BaseUrl":"https://x"})");
    // An optional equals a plain record only when it holds a value, so this also proves that the
    // record was found.
    EXPECT_EQ(ClientOfflineDataContainer::RegionData<RegionRespond>(),
              (RegionRespond{"IR", "https://x"}));

    ClientOfflineDataContainer::SetTutorialGameData(RegionRespond{"a", "b"});
    EXPECT_FALSE(store->HasUnsavedChanges());
    // The stored tutorial record is itself the sign of an unfinished tutorial: writing it turns
    // the answer to true and removing it turns it back.
    EXPECT_TRUE(ClientOfflineDataContainer::IsInGameTutorialLeftUnfinished());
    ClientOfflineDataContainer::RemoveTutorialGameData();
    EXPECT_FALSE(ClientOfflineDataContainer::IsInGameTutorialLeftUnfinished());
}

TEST_F(Settings, UnreadableStoredValuesFallBackToTheirDefaultsWithALogLine) {
    struct Case {
        const char* key;
        const char* text;
    };
    // Each text fails at a different point: broken JSON, an array instead of an object, a number
    // instead of a list, a text instead of a number, bytes that are not UTF-8, and a name outside
    // the enum.
    const Case cases[] = {{Keys::SeenInboxMessages, "{not json"},
                          {Keys::SeenInboxNews, "[1,2]"},
                          {Keys::EndMatchTagActionData, R"({"users": 5})"},
                          {Keys::PresetChatData, R"({"Version": "x"})"},
                          {Keys::RegionData, "\xff\xfe"},
                          {Keys::CurrentLanguage, "Klingon"}};
    // Every reader runs in every round, so one bad value must neither throw nor disturb the
    // settings next to it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        store->SetString(c.key, c.text);
        // Opened after the bad value is stored, so a captured line naming the key comes from the
        // reads.
        Platform::Log::ScopedCapture log;
        EXPECT_TRUE(ClientOfflineDataContainer::GetSeenInboxMessages().Ids.empty());
        EXPECT_TRUE(ClientOfflineDataContainer::GetSeenInboxNews().Ids.empty());
        EXPECT_TRUE(ClientOfflineDataContainer::EndMatchTagDto().users.empty());
        EXPECT_EQ(ClientOfflineDataContainer::PresetChatData<ChatPackagesRecord>().Version, 0);
        EXPECT_FALSE(ClientOfflineDataContainer::RegionData<RegionRespond>().has_value());
        EXPECT_FALSE(ClientOfflineDataContainer::StoredLanguage().has_value());
        // Since the value is gone after the first read, the next round starts with just its own
        // bad key.
        EXPECT_FALSE(store->HasKey(c.key)) << "the unreadable value is dropped";
        EXPECT_TRUE(log.Sink().Contains(c.key));
    }
}

TEST_F(Settings, StoredLanguageReadsTheEnumName) {
    EXPECT_FALSE(ClientOfflineDataContainer::StoredLanguage().has_value());
    ClientOfflineDataContainer::SetCurrentLanguageType("En");
    EXPECT_EQ(ClientOfflineDataContainer::StoredLanguage(), Tavrosk::MultiBuild::LanguageType::En);
    ClientOfflineDataContainer::SetCurrentLanguageType("Fa");
    EXPECT_EQ(ClientOfflineDataContainer::StoredLanguage(), Tavrosk::MultiBuild::LanguageType::Fa);
}

TEST_F(Settings, RunStateStartsFreshAndTheCoinEventReachesSubscribers) {
    // SetUp calls ResetRunState before each test, which is why the flag can be expected true
    // whatever ran earlier.
    EXPECT_TRUE(ClientOfflineDataContainer::FirstTimeEnteredMenu);
    ClientOfflineDataContainer::OnNotEnoughMoney(5); // nobody listens: nothing happens
    int heard = 0;
    ClientOfflineDataContainer::NotEnoughCoinsEventHappened.Add(
        [&](int32_t amount) { heard = amount; });
    ClientOfflineDataContainer::OnNotEnoughMoney(300);
    EXPECT_EQ(heard, 300);
}

// Covers a text set through a static setter and a mute set on an object; both must be gone after
// the reopen.
TEST_F(Settings, DeleteAllEmptiesTheFile) {
    ClientOfflineDataContainer::SetCurrentLanguageType("En");
    ClientOfflineDataContainer().SetMusicMuted(true);
    ClientOfflineDataContainer::DeleteAll();
    OpenStore();
    EXPECT_FALSE(store->HasKey(Keys::CurrentLanguage));
    EXPECT_FALSE(ClientOfflineDataContainer().MusicMuted());
}

} // namespace
