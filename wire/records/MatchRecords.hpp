/*
 * Declares plain data records that pass between C++ and JSON: each struct's member list goes to
 * ZELK_JSON_RECORD, and Json::FromJson and Json::ToJson do the transfer. Records nest by value, so
 * a copied Leaderboard or MatchMakingTracker owns its whole content. Where a record has a
 * LimitTexts overload, that call shortens its display texts in place and leaves its ids and
 * messages as they are. Matchmaking adds a little logic on top: rating groups, a clone made
 * through JSON, and the test for when a planned bot may join.
 */
#pragma once
// Records of matchmaking trackers, leaderboards, purchase verification,
// friends and friendly matches, and the outcomes of reward, code and name-change requests.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/json/Json.hpp"
#include "wire/records/InitDataRecords.hpp"
#include "wire/records/TextLimits.hpp"

namespace NetworkAdapter::Entities {

// The numbers are written out so that reordering the names can't shift them. A new gateway also
// needs a pair in the name table at the end.
enum class IAPGatewayType : int32_t {
    bazaar = 0,
    myket = 1,
    sibApp = 2,
    googleplay = 3,
    gift = 4,
    zarinpal = 5
};
// Chackpack and Package are two names for the value 3: they compare equal, and a switch can't have
// a case for each.
enum class PackageTypes : int32_t { Coin = 0, Card = 1, Shape = 2, Chackpack = 3, Package = 3 };

// The match results (EndMatchResult, EndMatchUserResult, EndGameTrophyData, TrophyAction and
// their enumerations) travel in room commands only: EndMatchRecords.hpp.

struct UserVM {
    Text user_id;
    // Starts as empty text, while user_id starts as null, so a fresh record tells the two states
    // apart.
    Text name = std::string();
    Text email = std::string();
    // These numbers are optional so that a missing value stays distinct from a real 0; test them
    // before use.
    OptInt exp;
    OptInt avatar_enum;
    OptInt trophy;
    OptInt wins;
    OptInt loses;
};
ZELK_JSON_RECORD(UserVM, user_id, name, email, exp, avatar_enum, trophy, wins, loses)
inline void LimitTexts(UserVM& user) {
    // Only the name and the address are cut. A shortened user_id would no longer match the player.
    Platform::Core::CutTextInPlace(user.name, TextLimits::Name);
    Platform::Core::CutTextInPlace(user.email, TextLimits::Email);
}

struct MatchParticipant {
    Text userId;
    int32_t playerIndex = 0;
    bool reject = false;
    bool pending = false;
    bool Isbot = false;
    // Empty until a profile is supplied, so check it before reading a name or avatar, for bots and
    // players alike.
    std::optional<UserVM> metaData;
};
ZELK_JSON_RECORD(MatchParticipant, userId, playerIndex, reject, pending, Isbot, metaData)

struct MatchMakingOptions {
    Text category;
    // One less than the width of a rating group. With 99 the width is 100: a rating of 250 gives
    // 250 / 100 = 2, then group 200. Ratings from -99 to 99 all fall into group 0, since the
    // division drops the fraction. With 0 each rating is its own group.
    int32_t offset = 0;
    int32_t minCount = 0;
    int32_t maxCount = 0;
    Json::TimeSpan timeout;

    // A plain member copy is enough here, as the members are held by value.
    MatchMakingOptions GetClone() const { return *this; }
    // The rating rounded toward zero to a multiple of offset + 1 (0 when that is 0).
    int32_t GetGroupNumber(int32_t mmr) const;
};
ZELK_JSON_RECORD(MatchMakingOptions, category, offset, minCount, maxCount, timeout)

struct MatchMakingTracker {
    Text id;
    int32_t version = 0;
    int32_t mmr = 0;
    MatchMakingOptions options;
    DateTime expiry;
    bool ended = false;
    bool matched = false;
    std::vector<MatchParticipant> participants;

    // A deep copy through the JSON tree (a derived tracker loses its own members).
    MatchMakingTracker GetMatchMakingTrackerClone() const;
};
// GetMatchMakingTrackerClone copies through this list, so a member left out of it would come back
// from a clone with its default value.
ZELK_JSON_RECORD(MatchMakingTracker, id, version, mmr, options, expiry, ended, matched,
                 participants)

struct PrivateMatchMakingTracker : MatchMakingTracker {
    std::vector<std::string> botUserIds;
};
// Names the inherited members again before botUserIds; a member added to the base's list has to be
// added here as well.
ZELK_JSON_RECORD(PrivateMatchMakingTracker, id, version, mmr, options, expiry, ended, matched,
                 participants, botUserIds)

struct PlannedBot {
    DateTime due;
    int32_t maxMatched = 0;
    Text userId;
    // Both bounds are inclusive. With maxMatched 2 and due at 12:00:00, a count of 2 at exactly
    // 12:00:00 passes, while a count of 3, or 11:59:59, doesn't. Comparing UTC ticks keeps the
    // result independent of local time. The default maxMatched of 0 admits the bot only while
    // nobody is counted.
    bool CanApply(int32_t currentCount, const DateTime& now) const {
        return currentCount <= maxMatched && now.UtcTicks() >= due.UtcTicks();
    }
};
ZELK_JSON_RECORD(PlannedBot, due, maxMatched, userId)

struct LeadboardUser {
    Text Name = std::string();
    Text UserId = std::string();
    int32_t Avatar = 0;
    int32_t Wins = 0;
    int32_t Trophy = 0;
    // Wider than the 32-bit CurrentUserRank of LeagueLeaderBoardDto, so moving a rank from here to
    // there can narrow it.
    int64_t Rank = 0;
};
ZELK_JSON_RECORD(LeadboardUser, Name, UserId, Avatar, Wins, Trophy, Rank)
inline void LimitTexts(LeadboardUser& user) {
    Platform::Core::CutTextInPlace(user.Name, TextLimits::Name);
}

struct Leaderboard {
    DateTime NextReset;
    DateTime EndDate;
    std::vector<LeadboardUser> TopUsers;
    // Starts with a default entry (empty texts, zeros) and not without a value, unlike the other
    // optional records in this header. Having a value therefore doesn't prove that the player is
    // ranked.
    std::optional<LeadboardUser> CurrentUser = LeadboardUser{};
};
ZELK_JSON_RECORD(Leaderboard, NextReset, EndDate, TopUsers, CurrentUser)

struct LeagueLeaderBoardDto {
    std::vector<LeadboardUser> TopUsers;
    // Only the player's rank, with no entry of their own; the name and trophies have to come from
    // TopUsers or elsewhere.
    int32_t CurrentUserRank = 0;
};
ZELK_JSON_RECORD(LeagueLeaderBoardDto, TopUsers, CurrentUserRank)

struct AroundUserDto {
    std::vector<LeadboardUser> TopUsers;
    std::vector<LeadboardUser> DownUsers;
};
ZELK_JSON_RECORD(AroundUserDto, TopUsers, DownUsers)

struct PurchaseReceipt {
    Text market;
    Text userId;
    Text appPackage;
    Text sku;
    Text token;
    // Kept as a raw JSON tree with no fixed shape, so code that reads it must check the type of
    // each value it takes.
    Json::Value metaData;
    int32_t toman = 0;
    int32_t cents = 0;
};
ZELK_JSON_RECORD(PurchaseReceipt, market, userId, appPackage, sku, token, metaData, toman, cents)

struct IAPBuyRequest {
    Text UserId;
    int32_t PackageId = 0;
    // The member has the same name as its type and hides it inside the struct, hence the
    // Entities:: qualifier on the type.
    Entities::IAPGatewayType IAPGatewayType = Entities::IAPGatewayType::bazaar;
    std::optional<PurchaseReceipt> Receipt;
};
ZELK_JSON_RECORD(IAPBuyRequest, UserId, PackageId, IAPGatewayType, Receipt)

struct PurchaseResult {
    // The three flags are separate and start false, so a result that was never filled in reads as
    // a failure.
    bool IsSuccess = false;
    bool IsConsume = false;
    bool IsVerify = false;
    Text Message;
    int32_t CoinsBefor = 0;
    int32_t CoinsAfter = 0;
};
ZELK_JSON_RECORD(PurchaseResult, IsSuccess, IsConsume, IsVerify, Message, CoinsBefor, CoinsAfter)

struct WofConsumeResult {
    std::optional<UserWOF> NextWOF;
    int32_t CoinsBefor = 0;
    int32_t CoinsAfter = 0;
};
ZELK_JSON_RECORD(WofConsumeResult, NextWOF, CoinsBefor, CoinsAfter)

struct FreeCoinConsumResult {
    bool IsSuccess = false;
    Text Message;
    int32_t CoinBefor = 0;
    int32_t CoinAfter = 0;
};
ZELK_JSON_RECORD(FreeCoinConsumResult, IsSuccess, Message, CoinBefor, CoinAfter)

struct CodeConsumedResult {
    bool IsSuccess = false;
    // The balance pair is spelled differently here than in PurchaseResult (CoinsBefor) and
    // FreeCoinConsumResult (CoinBefor). The record macro takes these spellings, so renaming a
    // member to match the others also alters its JSON mapping.
    int32_t BeforCoin = 0;
    int32_t AfterCoin = 0;
    Text Message;
};
ZELK_JSON_RECORD(CodeConsumedResult, IsSuccess, BeforCoin, AfterCoin, Message)

struct QuantityChangeResult {
    int32_t PreviousValue = 0;
    int32_t CurrentValue = 0;
};
ZELK_JSON_RECORD(QuantityChangeResult, PreviousValue, CurrentValue)

struct DailyRewardSetting {
    std::vector<DailyPrizeItem> DailyPrizeItems;
    Json::TimeSpan TimeToActivate;
};
ZELK_JSON_RECORD(DailyRewardSetting, DailyPrizeItems, TimeToActivate)

struct UserFriendsSearchVM {
    Text UserId;
    Text Name = std::string();
    // Optional, so a player without an avatar isn't mistaken for one who chose avatar 0.
    OptInt AvatarId;
    bool IsAlreadyFriend = false;
};
ZELK_JSON_RECORD(UserFriendsSearchVM, UserId, Name, AvatarId, IsAlreadyFriend)
inline void LimitTexts(UserFriendsSearchVM& user) {
    Platform::Core::CutTextInPlace(user.Name, TextLimits::Name);
}

// Serves both as a row of the friends list and as the Sender of a FriendlyMatchInvitationVM, so a
// change here reaches invitations too.
struct UserFriendsListVM {
    Text UserId;
    Text Name = std::string();
    OptInt AvatarId;
    int32_t Trophy = 0;
};
ZELK_JSON_RECORD(UserFriendsListVM, UserId, Name, AvatarId, Trophy)
inline void LimitTexts(UserFriendsListVM& user) {
    Platform::Core::CutTextInPlace(user.Name, TextLimits::Name);
}

struct FriendlyMatchRequestConfig {
    int32_t PlayersCount = 0;
    int32_t MatchType = 0;
    // Plain strings, which can't hold null as a Text can. Nothing here ties their number to
    // PlayersCount.
    std::vector<std::string> InvitedUsers;
};
ZELK_JSON_RECORD(FriendlyMatchRequestConfig, PlayersCount, MatchType, InvitedUsers)

struct FrindlyMatchInfo {
    Text MatchToken;
    Text TrackerId;
    // Room settings, where the invitation record carries the FriendlyMatchRequestConfig instead;
    // MatchToken and TrackerId are in both.
    std::optional<RoomsDTO> RoomConfig;
    std::vector<std::string> InvitedUsers;
    DateTime ExpiersAtUTC;
};
ZELK_JSON_RECORD(FrindlyMatchInfo, MatchToken, TrackerId, RoomConfig, InvitedUsers, ExpiersAtUTC)

struct FriendlyMatchInvitationVM {
    Text TrackerId;
    Text MatchToken;
    DateTime ExpiersAtUTC;
    std::optional<UserFriendsListVM> Sender;
    std::optional<FriendlyMatchRequestConfig> FriendlyMatchConfig;
};
ZELK_JSON_RECORD(FriendlyMatchInvitationVM, TrackerId, MatchToken, ExpiersAtUTC, Sender,
                 FriendlyMatchConfig)

struct UserNameChangeResult {
    bool IsSuccess = false;
    Text Message;
    Text OldName;
    Text NewName;
    int32_t TotalChanges = 0;
};
ZELK_JSON_RECORD(UserNameChangeResult, IsSuccess, Message, OldName, NewName, TotalChanges)
inline void LimitTexts(UserNameChangeResult& result) {
    // Both names are cut to the same limit, so two long names that differ only near the end can
    // look equal afterwards.
    Platform::Core::CutTextInPlace(result.OldName, TextLimits::Name);
    Platform::Core::CutTextInPlace(result.NewName, TextLimits::Name);
}

struct UserExtraInfo {
    int32_t AvatarIndex = 0;
    Text DisplayName;
};
ZELK_JSON_RECORD(UserExtraInfo, AvatarIndex, DisplayName)
inline void LimitTexts(UserExtraInfo& info) {
    Platform::Core::CutTextInPlace(info.DisplayName, TextLimits::Name);
}

struct TrackerData {
    // Unrelated to MatchMakingTracker and the TrackerId members despite the name: three
    // acquisition texts, each null until set.
    Text AcquisitionSource;
    Text AcquisitionCampaign;
    Text AcquisitionAdSet;
};
ZELK_JSON_RECORD(TrackerData, AcquisitionSource, AcquisitionCampaign, AcquisitionAdSet)

// An id and three server addresses that nothing uses; not the build's network configuration.
struct NetworkConfig {
    Text UUId;
    Text UdpRoomAddress;
    Text BaseApiAddress;
    Text GameCenterBaseUrl;
};
ZELK_JSON_RECORD(NetworkConfig, UUId, UdpRoomAddress, BaseApiAddress, GameCenterBaseUrl)

} // namespace NetworkAdapter::Entities

// The name tables stand outside the namespace, so the enum is given with its full path while its
// enumerators stay bare.
ZELK_ENUM_NAMES(NetworkAdapter::Entities::IAPGatewayType, {bazaar, "bazaar"}, {myket, "myket"},
                {sibApp, "sibApp"}, {googleplay, "googleplay"}, {gift, "gift"},
                {zarinpal, "zarinpal"})
ZELK_ENUM_NAMES(NetworkAdapter::Entities::PackageTypes, {Coin, "Coin"}, {Card, "Card"},
                {Shape, "Shape"}, {Chackpack, "Chackpack"}, {Package, "Package"})
