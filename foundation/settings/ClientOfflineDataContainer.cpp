/*
 * Reads and writes device settings through one shared preference store, which is created on first
 * use. Flags, records and numbered keys go through small common helpers, so their formats are
 * decided in one place. A setter that does not save leaves its change pending in the store until a
 * later save, at the latest the one in ReleaseStore. A few members live only in memory and never
 * touch the store.
 */
#include "foundation/settings/ClientOfflineDataContainer.hpp"

#include <algorithm>
#include <stdexcept>

namespace Foundation::Settings {

using Platform::Storage::PreferenceStore;

namespace {
// A static inside a function is built on first use, so the store can be reached even while statics
// of other files are being initialised. The slot is returned by reference so that callers can
// replace or empty it.
std::shared_ptr<PreferenceStore>& StoreSlot() {
    static std::shared_ptr<PreferenceStore> store;
    return store;
}
} // namespace

std::any ClientOfflineDataContainer::FinishTutorialRespond;
bool ClientOfflineDataContainer::FirstTimeEnteredMenu = true;
int32_t ClientOfflineDataContainer::TopBarCoins = 0;
Platform::Core::Event<int32_t> ClientOfflineDataContainer::NotEnoughCoinsEventHappened;

// Affects later calls only: a reference taken from Store() before still means the old store. After
// a null, the next Store() call creates the default one.
void ClientOfflineDataContainer::UseStore(std::shared_ptr<PreferenceStore> store) {
    StoreSlot() = std::move(store);
}

PreferenceStore& ClientOfflineDataContainer::Store() {
    auto& store = StoreSlot();
    if (!store) store = std::make_shared<PreferenceStore>();
    return *store;
}

// Looks at the slot directly, because Store() would create a store just to release it. Any setting
// used after this call opens a new store, so it belongs at the very end.
void ClientOfflineDataContainer::ReleaseStore() {
    auto& store = StoreSlot();
    if (store && store->HasUnsavedChanges()) store->Save();
    store.reset();
}

// An absent key reads as 0 and so as false, as does any stored number other than 1.
bool ClientOfflineDataContainer::GetFlag(const std::string& key) {
    return Store().GetInt(key, 0) == 1;
}

void ClientOfflineDataContainer::SetFlag(const std::string& key, bool value, bool saveNow) {
    Store().SetInt(key, value ? 1 : 0);
    if (saveNow) Store().Save();
}

// Gives each step or room a key of its own: "SeenTutorialStep" with 3 becomes "SeenTutorialStep3".
// Changing the form would orphan the values already stored.
std::string ClientOfflineDataContainer::NumberedKey(const char* prefix, int32_t number) {
    return std::string(prefix) + std::to_string(number);
}

// With the key gone, the next read finds nothing and does not warn again. The deletion itself is
// not saved here.
void ClientOfflineDataContainer::DropUnreadable(const char* key, const std::string& reason) {
    Platform::Log::Warning("setting {} could not be read ({}); using its default", key, reason);
    Store().DeleteKey(key);
}

bool ClientOfflineDataContainer::SoundMuted() const { return GetFlag(Keys::SoundMuted); }
void ClientOfflineDataContainer::SetSoundMuted(bool muted) {
    SetFlag(Keys::SoundMuted, muted, true);
}
bool ClientOfflineDataContainer::MusicMuted() const { return GetFlag(Keys::MusicMuted); }
void ClientOfflineDataContainer::SetMusicMuted(bool muted) {
    SetFlag(Keys::MusicMuted, muted, true);
}

SeenInboxMessages ClientOfflineDataContainer::GetSeenInboxMessages() {
    return ReadRecord<SeenInboxMessages>(Keys::SeenInboxMessages).value_or(SeenInboxMessages{});
}
// Left pending, unlike the mutes above: the list reaches storage with the next save.
void ClientOfflineDataContainer::SetSeenInboxMessages(const SeenInboxMessages& value) {
    WriteRecord(Keys::SeenInboxMessages, value, false);
}
SeenInboxMessages ClientOfflineDataContainer::GetSeenInboxNews() {
    return ReadRecord<SeenInboxMessages>(Keys::SeenInboxNews).value_or(SeenInboxMessages{});
}
void ClientOfflineDataContainer::SetSeenInboxNews(const SeenInboxMessages& value) {
    WriteRecord(Keys::SeenInboxNews, value, false);
}

std::string ClientOfflineDataContainer::ReceivedPwfJoinCode() {
    return Store().GetString(Keys::ReceivedPwfJoinCode, "");
}
void ClientOfflineDataContainer::SetReceivedPwfJoinCode(const std::string& code) {
    Store().SetString(Keys::ReceivedPwfJoinCode, code);
}
void ClientOfflineDataContainer::DeleteReceivedPwfJoinCode() {
    Store().DeleteKey(Keys::ReceivedPwfJoinCode);
}

void ClientOfflineDataContainer::SetTutorialStepAsSeen(int32_t step) {
    Store().SetInt(NumberedKey(Keys::SeenTutorialStep, step), 1);
}
bool ClientOfflineDataContainer::HasSeenTutorialStep(int32_t step) {
    const auto key = NumberedKey(Keys::SeenTutorialStep, step);
    return Store().HasKey(key) && Store().GetInt(key, 0) == 1;
}
void ClientOfflineDataContainer::ClearSeenTutorialStep(int32_t step) {
    const auto key = NumberedKey(Keys::SeenTutorialStep, step);
    if (Store().HasKey(key)) Store().DeleteKey(key);
}

bool ClientOfflineDataContainer::ClosedTutorialAnnounce() {
    return GetFlag(Keys::ClosedTutorialAnnounce);
}
void ClientOfflineDataContainer::SetClosedTutorialAnnounce(bool value) {
    SetFlag(Keys::ClosedTutorialAnnounce, value);
}
bool ClientOfflineDataContainer::FirstTimeEnteredMenuAfterTutorialFinished() {
    return GetFlag(Keys::FirstTimeTutorialFinished);
}
void ClientOfflineDataContainer::SetFirstTimeEnteredMenuAfterTutorialFinished(bool value) {
    SetFlag(Keys::FirstTimeTutorialFinished, value);
}

// Tests only that the key exists, without reading the deal. A broken text therefore counts as
// unfinished until TutorialGameData tries to read it and deletes the key.
bool ClientOfflineDataContainer::IsInGameTutorialLeftUnfinished() {
    return Store().HasKey(Keys::TutorialGameData);
}
void ClientOfflineDataContainer::RemoveTutorialGameData() {
    Store().DeleteKey(Keys::TutorialGameData);
}

int32_t ClientOfflineDataContainer::TutorialScenarioLastTurnIndex() {
    return Store().GetInt(Keys::TutorialScenarioLastTurnIndex, 0);
}
// Saved at once, as the tutorial's deal is, so that the turn index and the deal on the device stay
// close together if the app is killed.
void ClientOfflineDataContainer::SetTutorialScenarioLastTurnIndex(int32_t index) {
    Store().SetInt(Keys::TutorialScenarioLastTurnIndex, index);
    Store().Save();
}
bool ClientOfflineDataContainer::UnfinishedInGameTutorialSkipped() {
    return GetFlag(Keys::UnfinishedInGameTutorialSkipped);
}
void ClientOfflineDataContainer::SetUnfinishedInGameTutorialSkipped(bool value) {
    SetFlag(Keys::UnfinishedInGameTutorialSkipped, value);
}
bool ClientOfflineDataContainer::GuideButtonClickedOnce() {
    return GetFlag(Keys::GuideButtonClickedOnce);
}
void ClientOfflineDataContainer::SetGuideButtonClickedOnce(bool value) {
    SetFlag(Keys::GuideButtonClickedOnce, value);
}
bool ClientOfflineDataContainer::CampaignStatusSent() { return GetFlag(Keys::CampaignStatusSent); }
void ClientOfflineDataContainer::SetCampaignStatusSent(bool value) {
    SetFlag(Keys::CampaignStatusSent, value);
}

std::string ClientOfflineDataContainer::CurrentLanguageType() {
    return Store().GetString(Keys::CurrentLanguage, "");
}
void ClientOfflineDataContainer::SetCurrentLanguageType(const std::string& languageName) {
    Store().SetString(Keys::CurrentLanguage, languageName);
}
// An empty name means nothing was chosen and is no error, so it returns before the parse. Only a
// name that fails to parse is logged and deleted; both cases return none, which leaves the choice
// of a default to the caller.
std::optional<Tavrosk::MultiBuild::LanguageType> ClientOfflineDataContainer::StoredLanguage() {
    const auto name = CurrentLanguageType();
    if (name.empty()) return std::nullopt;
    Tavrosk::MultiBuild::LanguageType type{};
    if (Tavrosk::MultiBuild::TryParseLanguageType(name, type)) return type;
    DropUnreadable(Keys::CurrentLanguage, "no language is named \"" + name + "\"");
    return std::nullopt;
}

bool ClientOfflineDataContainer::HasPassedLevelOne() { return GetFlag(Keys::HasPassedLevelOne); }
void ClientOfflineDataContainer::SetHasPassedLevelOne(bool value) {
    SetFlag(Keys::HasPassedLevelOne, value);
}

// Clearing the liked players deletes their key without saving, so the save has to come last to
// cover both deletions. When nothing is pending, storage is not written.
void ClientOfflineDataContainer::DeleteLastMatchStartedData(bool canDeleteLikeData) {
    if (canDeleteLikeData) ClearAllUserIdsInEndMatch();
    if (Store().HasKey(Keys::LastMatchStartedData)) Store().DeleteKey(Keys::LastMatchStartedData);
    if (Store().HasUnsavedChanges()) Store().Save();
}

int32_t ClientOfflineDataContainer::DailyAdRewardFirstWatch() {
    return Store().GetInt(Keys::DailyAdRewardFirstWatch, 0);
}
void ClientOfflineDataContainer::SetDailyAdRewardFirstWatch(int32_t value) {
    Store().SetInt(Keys::DailyAdRewardFirstWatch, value);
}

EndMatchTagActionDto ClientOfflineDataContainer::EndMatchTagDto() {
    return ReadRecord<EndMatchTagActionDto>(Keys::EndMatchTagActionData)
        .value_or(EndMatchTagActionDto{});
}
void ClientOfflineDataContainer::SetEndMatchTagDto(const EndMatchTagActionDto& value) {
    WriteRecord(Keys::EndMatchTagActionData, value, true);
}
// The empty record is saved first and the key deleted after it. If the app stops before the next
// save, storage holds an empty list and not the old players.
void ClientOfflineDataContainer::ClearAllUserIdsInEndMatch() {
    SetEndMatchTagDto(EndMatchTagActionDto{});
    if (Store().HasKey(Keys::EndMatchTagActionData)) Store().DeleteKey(Keys::EndMatchTagActionData);
}
// Reads the whole record, changes it and writes it back. With users a and b stored, adding b
// returns without a write, while adding c stores a, b, c in that order and saves.
void ClientOfflineDataContainer::AddUserIdToEndMatch(const std::string& userId) {
    auto record = EndMatchTagDto();
    if (std::find(record.users.begin(), record.users.end(), userId) != record.users.end()) return;
    record.users.push_back(userId);
    SetEndMatchTagDto(record);
}

// Writes the 1 that GetFlag looks for, under a key for this room, such as "RoomLockState4". The
// change stays pending.
void ClientOfflineDataContainer::UnlockRoom(int32_t index) {
    Store().SetInt(NumberedKey(Keys::RoomLockState, index), 1);
}
bool ClientOfflineDataContainer::IsThisRoomUnlockedBefore(int32_t index) {
    return GetFlag(NumberedKey(Keys::RoomLockState, index));
}
void ClientOfflineDataContainer::SetHasSeenCatalogInfo(int32_t roomId) {
    Store().SetInt(NumberedKey(Keys::SeenCatalogInfo, roomId), 1);
}
bool ClientOfflineDataContainer::HasSeenCatalogInfo(int32_t roomId) {
    const auto key = NumberedKey(Keys::SeenCatalogInfo, roomId);
    return Store().HasKey(key) && Store().GetInt(key, 0) == 1;
}

// Clears stored settings only. The in-memory members keep their values until ResetRunState, which
// in turn leaves the store alone.
void ClientOfflineDataContainer::DeleteAll() {
    Store().DeleteAll();
    Store().Save();
}

void ClientOfflineDataContainer::OnNotEnoughMoney(int32_t amount) {
    if (NotEnoughCoinsEventHappened.HasListeners()) NotEnoughCoinsEventHappened.Raise(amount);
}

// Removes the listeners too, so whoever still wants the coin event must add itself again
// afterwards.
void ClientOfflineDataContainer::ResetRunState() {
    FinishTutorialRespond.reset();
    FirstTimeEnteredMenu = true;
    TopBarCoins = 0;
    NotEnoughCoinsEventHappened.RemoveAll();
}

} // namespace Foundation::Settings
