/*
 * Holds the data that one socket call carries out and back, as plain structs with a list of their
 * JSON fields after each wire record. A call's argument travels as the Data of a request envelope
 * that names a service and a method. The answer's data is read by ServerServices::ReadResult into
 * a Result of the record type the call promises. Numbers start at zero and flags at false, so a
 * null answer without an error hands the caller those defaults.
 */
#pragma once
// The socket API's envelopes, enumerations, result and the records that travel only on it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/json/Json.hpp"
#include "wire/records/TextLimits.hpp"

namespace Network::Socket {

enum class ServiceType : int32_t {
    UserBase = 0,
    UserFeedback = 1,
    MatchService = 2,
    DailyReward = 3,
    ChatPackages = 4,
    LeagueLeaderboard = 5,
    StoreService = 6,
    LikeUser = 7,
};

// Numbered independently of ServiceType: LikeUser is 16 here but 7 there, so a number means
// nothing until it is known which enum it belongs to. ServerServices keys its waiting calls by
// this value.
enum class MethodType : int32_t {
    GetOnlineStatus = 0,
    SetUserFeedback = 1,
    ChangeLanguage = 2,
    GetValidMatches = 3,
    UpdateTutorialStep = 4,
    CheckRoomRecovery = 5,
    ClaimReward = 6,
    GetChatPackages = 7,
    BuyChatPackages = 8,
    GetLeagueLeaderboard = 9,
    GetAroundLeagueLeaderboard = 10,
    GetUserProfileViewLeaderboard = 11,
    GetStorePackages = 12,
    BuyStorePackage = 13,
    ClaimDailyAdReward = 14,
    GetDailyAdData = 15,
    LikeUser = 16,
};

// The outcome of one call: the answer's data, or an error ("TimeOut" when no answer came).
template <typename T> struct Result {
    // Stays at T{} when the call timed out, failed, came back null or could not be read, so check
    // HasError before trusting a zero or an empty list.
    T Data{};
    std::optional<std::string> Error;
    // An error that is present but empty counts as success, and ReadResult then goes on to read
    // the data.
    bool HasError() const { return Error && !Error->empty(); }
};

inline constexpr const char* TimeOutError = "TimeOut";

// The enum types are written with their full path because the members reuse the enums' names,
// which would otherwise change meaning inside the struct.
struct SocketPacketRequestDTO {
    ::Network::Socket::ServiceType ServiceType = ::Network::Socket::ServiceType::UserBase;
    ::Network::Socket::MethodType Method = ::Network::Socket::MethodType::GetOnlineStatus;
    NetworkAdapter::Json::Value Data;
};
ZELK_JSON_RECORD(SocketPacketRequestDTO, ServiceType, Method, Data)

struct SocketPacketRespondDTO {
    // A plain integer rather than an enum, so a number without an enumerator is kept as it came.
    int32_t Type = 0;
    NetworkAdapter::Json::Value Data;
    NetworkAdapter::Json::Text Error;
};
ZELK_JSON_RECORD(SocketPacketRespondDTO, Type, Data, Error)

struct FeedbackDto {
    NetworkAdapter::Json::Text UserId;
    NetworkAdapter::Json::Text Device;
    NetworkAdapter::Json::Text Feedback;
    int32_t Rate = 0;
};
ZELK_JSON_RECORD(FeedbackDto, UserId, Device, Feedback, Rate)

struct FinishTutorialRequest {
    int32_t Step = 0;
    bool Finish = false;
};
ZELK_JSON_RECORD(FinishTutorialRequest, Step, Finish)

struct FinishTutorialRespond {
    int32_t TrophyPrize = 0;
    int32_t CoinPrize = 0;
};
ZELK_JSON_RECORD(FinishTutorialRespond, TrophyPrize, CoinPrize)

struct ChatPackageDto {
    int32_t Id = 0;
    int32_t Status = 0;
    int32_t CategoryId = 0;
    NetworkAdapter::Json::Text ContentKey;
    int32_t Price = 0;
};
ZELK_JSON_RECORD(ChatPackageDto, Id, Status, CategoryId, ContentKey, Price)

struct ChatPackages {
    int32_t Version = 0;
    std::vector<ChatPackageDto> Packages;
};
ZELK_JSON_RECORD(ChatPackages, Version, Packages)

struct BasicBooleanRespond {
    // False is also what a null answer without an error gives: HasError() is false and Respond was
    // never set.
    bool Respond = false;
};
ZELK_JSON_RECORD(BasicBooleanRespond, Respond)

struct BasicStringRespond {
    NetworkAdapter::Json::Text Respond;
};
ZELK_JSON_RECORD(BasicStringRespond, Respond)

// Another player's mini profile, the answer of GetUserProfile.
struct MiniProfileModel {
    int32_t AvatarSpriteId = 0;
    NetworkAdapter::Json::Text Username;
    NetworkAdapter::Json::Text UserId;
    int32_t Trophies = 0;
    int32_t Wins = 0;
    int32_t League = 0;
    int32_t Likes = 0;
};
ZELK_JSON_RECORD(MiniProfileModel, AvatarSpriteId, Username, UserId, Trophies, Wins, League, Likes)
inline void LimitTexts(MiniProfileModel& profile) {
    // Only the display name is cut. UserId stays whole, since a shortened id would no longer
    // identify the same player.
    Platform::Core::CutTextInPlace(profile.Username, NetworkAdapter::Entities::TextLimits::Name);
}

} // namespace Network::Socket

// Both tables have an entry for each enumerator of their enum; a new enumerator needs its entry
// here as well.
ZELK_ENUM_NAMES(Network::Socket::ServiceType, {UserBase, "UserBase"},
                {UserFeedback, "UserFeedback"}, {MatchService, "MatchService"},
                {DailyReward, "DailyReward"}, {ChatPackages, "ChatPackages"},
                {LeagueLeaderboard, "LeagueLeaderboard"}, {StoreService, "StoreService"},
                {LikeUser, "LikeUser"})
ZELK_ENUM_NAMES(Network::Socket::MethodType, {GetOnlineStatus, "GetOnlineStatus"},
                {SetUserFeedback, "SetUserFeedback"}, {ChangeLanguage, "ChangeLanguage"},
                {GetValidMatches, "GetValidMatches"}, {UpdateTutorialStep, "UpdateTutorialStep"},
                {CheckRoomRecovery, "CheckRoomRecovery"}, {ClaimReward, "ClaimReward"},
                {GetChatPackages, "GetChatPackages"}, {BuyChatPackages, "BuyChatPackages"},
                {GetLeagueLeaderboard, "GetLeagueLeaderboard"},
                {GetAroundLeagueLeaderboard, "GetAroundLeagueLeaderboard"},
                {GetUserProfileViewLeaderboard, "GetUserProfileViewLeaderboard"},
                {GetStorePackages, "GetStorePackages"}, {BuyStorePackage, "BuyStorePackage"},
                {ClaimDailyAdReward, "ClaimDailyAdReward"}, {GetDailyAdData, "GetDailyAdData"},
                {LikeUser, "LikeUser"})
