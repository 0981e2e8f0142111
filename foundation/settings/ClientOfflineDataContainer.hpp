#pragma once
// Every setting the app keeps on the device, each under one fixed key of the preference
// store. Flags are integers that count as true only when they hold 1; records are JSON texts
// under their members' names. A stored value that cannot be read (a broken JSON text, a
// language name of no language) reads as its default: the key is deleted with a log line, so
// bad data never blocks the start of the app.
//
// Most operations are static, as code without an injected instance uses them too; they all
// work on the one store given to UseStore (the user's preferences file by default).

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/multibuild/MultiBuildTypes.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/Event.hpp"
#include "platform/storage/PreferenceStore.hpp"
#include "wire/json/Json.hpp"

namespace Foundation::Settings {

struct SeenInboxMessages {
    std::vector<int32_t> Ids;
    bool operator==(const SeenInboxMessages&) const = default;
};
ZELK_JSON_RECORD(SeenInboxMessages, Ids)

// The players the local user liked at the end of a match.
struct EndMatchTagActionDto {
    std::vector<std::string> users;
    bool operator==(const EndMatchTagActionDto&) const = default;
};
ZELK_JSON_RECORD(EndMatchTagActionDto, users)

struct RecoveryRoomData;

// How a record is written to and read from its setting: the records' JSON form (members under
// their own names). A record with a JSON form of its own (the rules' deal) specialises it.
template <typename T> struct SettingJson {
    static std::string Write(const T& value) { return NetworkAdapter::Json::Serialize(value); }
    static T Read(std::string_view text) { return NetworkAdapter::Json::Deserialize<T>(text); }
};

class ClientOfflineDataContainer {
public:
    struct Keys {
        static constexpr const char* SoundMuted = "GameSoundMuted";
        static constexpr const char* MusicMuted = "GameMusicMuted";
        static constexpr const char* SeenInboxMessages = "SeenInboxMessages";
        static constexpr const char* SeenInboxNews = "SeenInboxNews";
        static constexpr const char* ReceivedPwfJoinCode = "ReceivedPwfJoinCode";
        static constexpr const char* SeenTutorialStep = "SeenTutorialStep";
        static constexpr const char* ClosedTutorialAnnounce = "ClosedTutorialAnnounce";
        static constexpr const char* FirstTimeTutorialFinished = "FirstTimeTutorialFinished";
        static constexpr const char* TutorialGameData = "TutorialGameData";
        static constexpr const char* TutorialScenarioLastTurnIndex =
            "TutorialScenarioLastTurnIndex";
        static constexpr const char* UnfinishedInGameTutorialSkipped =
            "UnfinishedInGameTutorialSkipped";
        static constexpr const char* GuideButtonClickedOnce = "GuideButtonClickedOnce";
        static constexpr const char* CampaignStatusSent = "CampaignStatusSent";
        static constexpr const char* CurrentLanguage = "CurrentLanguage";
        static constexpr const char* PresetChatData = "PresetChatData";
        static constexpr const char* RegionData = "RegionData";
        static constexpr const char* HasPassedLevelOne = "HasPassedLevelOne";
        static constexpr const char* LastMatchStartedData = "LastMatchStartedData";
        static constexpr const char* DailyAdRewardFirstWatch = "DailyAdRewardFirstWatch";
        static constexpr const char* EndMatchTagActionData = "EndMatchTagActionData";
        static constexpr const char* RoomLockState = "RoomLockState";
        static constexpr const char* SeenCatalogInfo = "SeenCatalogInfo";
        // Kept directly by their owners in the same store.
        static constexpr const char* InMenuTutorialStep = "InMenuTutorialStep";
        static constexpr const char* CellphoneValidationExpiryTime =
            "CellphoneValidationExpiryTime";
        static constexpr const char* EmailValidationExpiryTime = "EmailValidationExpiryTime";
        static constexpr const char* RecoveryValidationExpiryTime = "RecoveryValidationExpiryTime";
        // The player's phone number or e-mail address: never logged.
        static constexpr const char* RecoveryAddress = "RecoveryAddress";
        static constexpr const char* CachedAddress = "CachedAddress";
    };

    ClientOfflineDataContainer() = default;

    // The store every operation uses (tests give one over a temporary file).
    static void UseStore(std::shared_ptr<Platform::Storage::PreferenceStore> store);
    static Platform::Storage::PreferenceStore& Store();
    // Saves what is pending and lets the store go: the app calls it before it exits, so that
    // no save (nor its log line) is left to the destruction of statics, after the log's own.
    static void ReleaseStore();

    // Instance members (the audio facade's mutes), saved at once.
    bool SoundMuted() const;
    void SetSoundMuted(bool muted);
    bool MusicMuted() const;
    void SetMusicMuted(bool muted);

    static SeenInboxMessages GetSeenInboxMessages();
    static void SetSeenInboxMessages(const SeenInboxMessages& value);
    static SeenInboxMessages GetSeenInboxNews();
    static void SetSeenInboxNews(const SeenInboxMessages& value);

    static std::string ReceivedPwfJoinCode();
    static void SetReceivedPwfJoinCode(const std::string& code);
    static void DeleteReceivedPwfJoinCode();

    static void SetTutorialStepAsSeen(int32_t step);
    static bool HasSeenTutorialStep(int32_t step);
    static void ClearSeenTutorialStep(int32_t step);

    static bool ClosedTutorialAnnounce();
    static void SetClosedTutorialAnnounce(bool value);
    static bool FirstTimeEnteredMenuAfterTutorialFinished();
    static void SetFirstTimeEnteredMenuAfterTutorialFinished(bool value);

    // The in-game tutorial's deal (the rules' GameData); saved at once. The key's presence
    // means the in-game tutorial was left unfinished.
    template <typename GameData> static GameData TutorialGameData() {
        return ReadRecord<GameData>(Keys::TutorialGameData).value_or(GameData{});
    }
    template <typename GameData> static void SetTutorialGameData(const GameData& value) {
        WriteRecord(Keys::TutorialGameData, value, true);
    }
    static bool IsInGameTutorialLeftUnfinished();
    static void RemoveTutorialGameData();

    static int32_t TutorialScenarioLastTurnIndex();
    static void SetTutorialScenarioLastTurnIndex(int32_t index);
    static bool UnfinishedInGameTutorialSkipped();
    static void SetUnfinishedInGameTutorialSkipped(bool value);
    static bool GuideButtonClickedOnce();
    static void SetGuideButtonClickedOnce(bool value);
    static bool CampaignStatusSent();
    static void SetCampaignStatusSent(bool value);

    // "En", "Fa" or empty.
    static std::string CurrentLanguageType();
    static void SetCurrentLanguageType(const std::string& languageName);
    // The stored language; none when nothing is stored, or (deleting it with a log line) when
    // the stored text names no language.
    static std::optional<Tavrosk::MultiBuild::LanguageType> StoredLanguage();

    // The preset chat packages (ChatPackages); absent or empty reads as the default record.
    template <typename ChatPackages> static ChatPackages PresetChatData() {
        return ReadRecord<ChatPackages>(Keys::PresetChatData).value_or(ChatPackages{});
    }
    template <typename ChatPackages> static void SetPresetChatData(const ChatPackages& value) {
        WriteRecord(Keys::PresetChatData, value, false);
    }
    // The region answer (CheckRegionRespond); none when absent.
    template <typename CheckRegionRespond> static std::optional<CheckRegionRespond> RegionData() {
        return ReadRecord<CheckRegionRespond>(Keys::RegionData);
    }
    template <typename CheckRegionRespond>
    static void SetRegionData(const CheckRegionRespond& value) {
        WriteRecord(Keys::RegionData, value, false);
    }

    static bool HasPassedLevelOne();
    static void SetHasPassedLevelOne(bool value);

    // The recovery record of the last started match (RecoveryRoomData.hpp); none when absent or
    // unreadable. Written and deleted to storage at once: the record is for resuming after the
    // app was killed.
    template <typename Record = RecoveryRoomData>
    static std::optional<Record> LastMatchStartedData() {
        return ReadRecord<Record>(Keys::LastMatchStartedData);
    }
    template <typename Record> static void SetLastMatchStartedData(const Record& value) {
        WriteRecord(Keys::LastMatchStartedData, value, true);
    }
    static void DeleteLastMatchStartedData(bool canDeleteLikeData);

    static int32_t DailyAdRewardFirstWatch();
    static void SetDailyAdRewardFirstWatch(int32_t value);

    // Saved at once.
    static EndMatchTagActionDto EndMatchTagDto();
    static void SetEndMatchTagDto(const EndMatchTagActionDto& value);
    static void ClearAllUserIdsInEndMatch();
    static void AddUserIdToEndMatch(const std::string& userId);

    static void UnlockRoom(int32_t index);
    static bool IsThisRoomUnlockedBefore(int32_t index);
    static void SetHasSeenCatalogInfo(int32_t roomId);
    static bool HasSeenCatalogInfo(int32_t roomId);

    // Empties the whole store and writes it at once.
    static void DeleteAll();

    // In memory only, reset at every run.
    static std::any FinishTutorialRespond;
    static bool FirstTimeEnteredMenu;
    static int32_t TopBarCoins;
    static Platform::Core::Event<int32_t> NotEnoughCoinsEventHappened;
    static void OnNotEnoughMoney(int32_t amount);
    // Puts the in-memory members back to their start-of-run values (tests).
    static void ResetRunState();

    // A JSON setting read through SettingJson<T>: none when absent or empty; a text that does
    // not read as T is deleted with a log line and reads as none. A record too large for the
    // store deletes the one before it, so that no stale record stays in its place.
    template <typename T> static std::optional<T> ReadRecord(const char* key) {
        const auto text = Store().GetString(key);
        if (text.empty()) return std::nullopt;
        try {
            return SettingJson<T>::Read(text);
        } catch (const std::exception& e) {
            DropUnreadable(key, e.what());
            return std::nullopt;
        }
    }
    template <typename T> static void WriteRecord(const char* key, const T& value, bool saveNow) {
        if (!Store().SetString(key, SettingJson<T>::Write(value))) Store().DeleteKey(key);
        if (saveNow) Store().Save();
    }

    static bool GetFlag(const std::string& key);
    static void SetFlag(const std::string& key, bool value, bool saveNow = false);
    static std::string NumberedKey(const char* prefix, int32_t number);

private:
    static void DropUnreadable(const char* key, const std::string& reason);
};

} // namespace Foundation::Settings
