/*
 * Declares the data that passes between the game and its server at start-up, with GameInitParams
 * going out and GameInitDataVM as the root of what comes back. Each struct is followed by a
 * ZELK_JSON_RECORD line listing its members, and a member missing from that line is unknown to the
 * macro. An optional member can tell an absent value from zero or an empty list, while plain
 * members start at a fixed default. The two LimitTexts overloads cut display texts in place, and
 * the enum name lists stand after the namespace.
 */
#pragma once
// The records that describe the player and the game's configuration: the start-up request,
// the init data with everything in it, the cosmetic shop, referral prizes and rate-us.
// Member names are the JSON keys, letter for letter.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/json/Json.hpp"
#include "wire/records/TextLimits.hpp"

namespace NetworkAdapter::Entities {

using Json::DateTime;
using Json::Text;
using OptInt = std::optional<int32_t>;

// None is -1, so zero means Duke. The records below that hold a card type also start at Duke,
// which means a default value cannot be taken as "no card".
enum class DailyRewardCardType : int32_t {
    None = -1,
    Duke = 0,
    Assassin = 1,
    Ambassador = 2,
    Captain = 3,
    Contessa = 4,
    Anarchist = 5
};

// Has the same four members as DailyRewardResult but is a separate type, so a change to one does
// not reach the other.
struct DailyRewardClaimData {
    Json::DateTime NextAvailableTime;
    int32_t CoinsBefore = 0;
    int32_t CoinsAfter = 0;
    int32_t Prize = 0;
};
ZELK_JSON_RECORD(DailyRewardClaimData, NextAvailableTime, CoinsBefore, CoinsAfter, Prize)

struct StoreItemDto {
    int32_t Id = 0;
    Json::Text Sku;
    int32_t Amount = 0;
    int32_t Price = 0;
    bool Active = false;
    Json::Text Name;
    std::optional<int32_t> IconId;
    // The promotion values are optional one by one and separate from Promoted. A pack can be
    // marked as promoted while its price or dates are absent, so test each value before reading
    // it.
    std::optional<int32_t> PromotionType;
    bool Promoted = false;
    std::optional<int32_t> PromotionAmount;
    std::optional<int32_t> PromotionPrice;
    std::optional<Json::DateTime> PromotionStartDate;
    std::optional<Json::DateTime> PromotionEndDate;
};
ZELK_JSON_RECORD(StoreItemDto, Id, Sku, Amount, Price, Active, Name, IconId, PromotionType,
                 Promoted, PromotionAmount, PromotionPrice, PromotionStartDate, PromotionEndDate)
inline void LimitTexts(StoreItemDto& item) {
    // Cuts the display name alone. Sku identifies the product, and a shortened one would no longer
    // match it.
    Platform::Core::CutTextInPlace(item.Name, TextLimits::ItemName);
}

// The most packs the shop lists; a real shop has a handful.
inline constexpr size_t MaxStoreItems = 50;
// The shop's answer, a list of packs (null: none). An item that is not a pack (a member of the
// wrong kind, a number out of range, a product id longer than any store's) is skipped with a log
// line and the rest are kept, the first MaxStoreItems at most; JsonReadError when the answer is
// no list.
std::vector<StoreItemDto> ReadStoreItems(const Json::Value& list);

enum class LevelMetaType : int32_t { Asset = 0, Url = 1, WinAmount = 2, LoseAmount = 3 };
// These numbers are not interchangeable with BuyableTypes: Coin is 1 here and 4 there, Avatar is 3
// here and 0 there. Convert by name, never by casting.
enum class PrizeMetaTypes : int32_t {
    Message = 0,
    Coin = 1,
    Equipment = 2,
    Avatar = 3,
    Achivment = 4,
    Trophy = 5,
    Table = 6
};
enum class RateUsResult : int32_t { Never = 0, Ok = 1, Cancel = 2 };
enum class ButtonBehaviour : int32_t {
    DoNothing = 0,
    ForceUpdate = 1,
    MinorUpdate = 2,
    OpenUrl = 3,
    GoToShop = 4,
    GoToMenu = 5,
    GoToMatch = 6,
    ConsumePrize = 7
};
// The name list at the end of the header repeats these spellings, including the lower-case first
// letters. Renaming an enumerator without changing its pair there does not compile.
enum class FreeCoinType : int32_t {
    Refferal = 0,
    Instagram = 1,
    WOF = 2,
    GiftCode = 3,
    enterRefferal = 4,
    dailyReward = 5
};
enum class BuyableTypes : int32_t { Avatar = 0, Card = 1, Shape = 2, Chackpack = 3, Coin = 4 };

struct UserDeviceInfo {
    Text OSVersion;
    Text DeviceModel;
    Text GPS_AdId;
};
ZELK_JSON_RECORD(UserDeviceInfo, OSVersion, DeviceModel, GPS_AdId)

struct GameInitParams {
    Text Platform;
    Text App;
    Text Uuid;
    Text UserId;
    int32_t ClientVersionNum = 0;
    OptInt Catalogversion;
    Text Language;
    OptInt SegmentId;
    Text Region;
    // The type is written with its namespace because the member has the same name. Unqualified,
    // the name would change its meaning inside the struct. The same holds for the RateUsResult,
    // EquiptedItems and AOrBData members further down.
    Entities::UserDeviceInfo UserDeviceInfo;
};
ZELK_JSON_RECORD(GameInitParams, Platform, App, Uuid, UserId, ClientVersionNum, Catalogversion,
                 Language, SegmentId, Region, UserDeviceInfo)

struct WOFItem {
    int32_t Prize = 0;
    int32_t ChancePercentage = 0;
};
ZELK_JSON_RECORD(WOFItem, Prize, ChancePercentage)

struct UserWOF {
    DateTime NextAvailableTime;
    // A double, so part-hours fit: 1.5 is 90 minutes.
    double HoursToActivate = 0;
    int32_t Prize = 0;
    bool IsPremium = false;
    OptInt PremiumPackageId;
    std::vector<WOFItem> Items;
    int32_t Counts = 0;
};
ZELK_JSON_RECORD(UserWOF, NextAvailableTime, HoursToActivate, Prize, IsPremium, PremiumPackageId,
                 Items, Counts)

struct LvlMeta {
    LevelMetaType Type = LevelMetaType::Asset;
    // Text for each Type, so a WinAmount or LoseAmount has to be converted before any arithmetic.
    Text Amount;
};
ZELK_JSON_RECORD(LvlMeta, Type, Amount)

struct PrizeMetaViewModel {
    PrizeMetaTypes Type = PrizeMetaTypes::Message;
    Text Icon;
    Text Data;
};
ZELK_JSON_RECORD(PrizeMetaViewModel, Type, Icon, Data)

struct UserLevelViewModel {
    int32_t LevelId = 0;
    // Optional, so a level without a predecessor need not use id 0 to say so.
    OptInt PreviosLevelId;
    Text LevelTitle;
    std::vector<LvlMeta> LevelMetaData;
    std::vector<PrizeMetaViewModel> PrizeMetaData;
    OptInt LevelBottomAmount;
    OptInt LevelTopAmount;
    OptInt UserCurrentAmount;
    // Carried as a value of its own. Nothing here derives it from the three amounts above, so
    // changing one of them leaves it as it was.
    OptInt LevelProgressPrc;
};
ZELK_JSON_RECORD(UserLevelViewModel, LevelId, PreviosLevelId, LevelTitle, LevelMetaData,
                 PrizeMetaData, LevelBottomAmount, LevelTopAmount, UserCurrentAmount,
                 LevelProgressPrc)

struct LevelDTO {
    int32_t id = 0;
    int32_t type = 0;
    int32_t version = 0;
    OptInt segment_id;
    Text title;
    Text requirments_meta;
    int32_t from_amount = 0;
    int32_t to_amount = 0;
    // This and prize_meta are single texts, while UserLevelViewModel holds lists of LvlMeta and
    // PrizeMetaViewModel. One form cannot be assigned to the other without a conversion.
    Text lvl_meta;
    Text prize_meta;
    // Either bound can be absent on its own, which is different from a bound of 0.
    OptInt min_client_version;
    OptInt max_client_version;
};
ZELK_JSON_RECORD(LevelDTO, id, type, version, segment_id, title, requirments_meta, from_amount,
                 to_amount, lvl_meta, prize_meta, min_client_version, max_client_version)

struct EquiptedItems {
    int32_t card = 0;
    int32_t avatar = 0;
    int32_t sigil = 0;
    int32_t belonging = 0;
    // Compares all the slots, and a slot added later joins the comparison by itself. In UserDto
    // the record is optional, so an absent one is not equal to one holding 0, 0, 0, 0.
    bool operator==(const EquiptedItems&) const = default;
};
ZELK_JSON_RECORD(EquiptedItems, card, avatar, sigil, belonging)

struct UserRateUs {
    // A default record reads as Never with 0 stars. UserDto keeps it optional, so a user without
    // this record can still be told apart.
    Entities::RateUsResult RateUsResult = Entities::RateUsResult::Never;
    int32_t StarCount = 0;
};
ZELK_JSON_RECORD(UserRateUs, RateUsResult, StarCount)

struct UserDailyAd {
    bool IsActive = false;
    int32_t Remained = 0;
    DateTime NextAvailable;
    int32_t Reward = 0;
};
ZELK_JSON_RECORD(UserDailyAd, IsActive, Remained, NextAvailable, Reward)

struct UserDto {
    Text user_id;
    Text name = std::string();
    Text email = std::string();
    Text phone = std::string();
    int32_t tutorial_step = 0;
    int32_t wins = 0;
    int32_t loses = 0;
    int32_t coins = 0;
    OptInt segment_id;
    OptInt exp;
    OptInt trophy;
    OptInt avatar_enum;
    OptInt name_changes;
    std::optional<UserWOF> wof;
    std::vector<std::string> UserRefferes;
    std::vector<int32_t> UserFreeCoins;
    std::optional<UserLevelViewModel> UserTrophyLevelInfo;
    // An empty list says the user owns nothing, while an absent one says the record carried no
    // list. UserFreeCoins above is a plain vector and cannot make that distinction, so check this
    // one before looping over it.
    std::optional<std::vector<int32_t>> OwnedItems;
    std::optional<Entities::EquiptedItems> EquiptedItems;
    std::optional<UserRateUs> rate_us;
    std::optional<UserDailyAd> DailyAd;
};
ZELK_JSON_RECORD(UserDto, user_id, name, email, phone, tutorial_step, wins, loses, coins,
                 segment_id, exp, trophy, avatar_enum, name_changes, wof, UserRefferes,
                 UserFreeCoins, UserTrophyLevelInfo, OwnedItems, EquiptedItems, rate_us, DailyAd)
inline void LimitTexts(UserDto& user) {
    // Each text has its own limit. The cut works on the values present at the time of the call, so
    // run it after the record is filled. user_id is left whole, since a shortened id would no
    // longer name the same user.
    Platform::Core::CutTextInPlace(user.name, TextLimits::Name);
    Platform::Core::CutTextInPlace(user.email, TextLimits::Email);
    Platform::Core::CutTextInPlace(user.phone, TextLimits::Phone);
}

// AppConfigDto does not hold this record: its data member is text. Adding a setting here therefore
// changes nothing in what AppConfigDto carries.
struct AppConfigDtoData {
    int32_t AllowedNameChanges = 0;
    int32_t InitialCoin = 0;
    int32_t InitialTrophy = 0;
    int32_t InitialXp = 0;
    int32_t PWFEntry = 0;
    int32_t PWFRoomId = 0;
    int32_t PWFMatchMakingWaitSec = 0;
};
ZELK_JSON_RECORD(AppConfigDtoData, AllowedNameChanges, InitialCoin, InitialTrophy, InitialXp,
                 PWFEntry, PWFRoomId, PWFMatchMakingWaitSec)

struct AppConfigDto {
    int32_t id = 0;
    Text data;
    int32_t version = 0;
    OptInt segment_id;
};
ZELK_JSON_RECORD(AppConfigDto, id, data, version, segment_id)

struct RoomOtherSettings {
    // Starts at 1 where most numbers here start at 0. Used as a factor, an unset weight keeps a
    // trophy amount as it is, 30 * 1.0 = 30, where 0 would wipe it out.
    double TrophyWeight = 1.0;
};
ZELK_JSON_RECORD(RoomOtherSettings, TrophyWeight)

struct RoomPrizeMeta {
    int32_t WinnerTrophy = 0;
    int32_t LoserTrophy = 0;
};
ZELK_JSON_RECORD(RoomPrizeMeta, WinnerTrophy, LoserTrophy)

struct RoomsDTO {
    int32_t id = 0;
    bool active = false;
    Text name;
    int32_t entry = 0;
    Text entry_meta;
    int32_t prize = 0;
    Text prize_meta;
    int32_t per_match_sec = 0;
    Text user_requirments;
    bool text_chat_open = false;
    OptInt room_time_sec;
    int32_t min_user = 0;
    int32_t max_user = 0;
    // Absent and 0 are different values here, so do not fold them together with a default before
    // deciding what to do.
    OptInt bots;
    int32_t end_exp = 0;
    Text other_settings;
    // The typed form beside the text in other_settings. It can be absent while the text is
    // present, and changing one does not update the other.
    std::optional<RoomOtherSettings> casted_settings;
    int32_t display_order = 0;
    bool Lock = false;
    int32_t room_mode = 0;
    bool sticker_chat_open = false;
};
ZELK_JSON_RECORD(RoomsDTO, id, active, name, entry, entry_meta, prize, prize_meta, per_match_sec,
                 user_requirments, text_chat_open, room_time_sec, min_user, max_user, bots, end_exp,
                 other_settings, casted_settings, display_order, Lock, room_mode, sticker_chat_open)

struct NoticeButton {
    Text data;
    Text title;
    ButtonBehaviour behaviour = ButtonBehaviour::DoNothing;
};
ZELK_JSON_RECORD(NoticeButton, data, title, behaviour)

struct NoticeDto {
    int32_t id = 0;
    Text title_persian;
    Text title_english;
    Text message_persian;
    Text message_english;
    DateTime create_at;
    Text image_url;
    Text platforms;
    OptInt max_client_version;
    OptInt min_client_version;
    std::optional<DateTime> expiery;
    // Starts at 1, unlike id, so a notice built without a type does not count as type 0.
    int32_t notice_type = 1;
    bool active = false;
    // Starts as an empty JSON list, so parsing the default gives no buttons instead of failing on
    // missing text. buttonsCasted is the typed form and has to be filled separately.
    Text buttons = std::string("[]");
    std::optional<std::vector<NoticeButton>> buttonsCasted;
    OptInt segment_id;
};
ZELK_JSON_RECORD(NoticeDto, id, title_persian, title_english, message_persian, message_english,
                 create_at, image_url, platforms, max_client_version, min_client_version, expiery,
                 notice_type, active, buttons, buttonsCasted, segment_id)

struct UsersInboxDto {
    int32_t id = 0;
    Text user_id;
    DateTime created_at;
    // Not optional, unlike expiery in NoticeDto, so code shared by notices and inbox messages
    // cannot test for "no expiry" in the same way.
    DateTime expires_at;
    Text title;
    Text message;
    // Has no "[]" default as NoticeDto has, so handle a missing text before parsing it.
    Text buttons;
    bool is_active = false;
    std::optional<std::vector<NoticeButton>> buttonsCasted;
};
ZELK_JSON_RECORD(UsersInboxDto, id, user_id, created_at, expires_at, title, message, buttons,
                 is_active, buttonsCasted)

struct CatalogDto {
    int32_t id = 0;
    Text name;
    int32_t version = 0;
    int32_t referral_prize = 0;
    OptInt segment_id;
    Text view;
    bool active = false;
};
ZELK_JSON_RECORD(CatalogDto, id, name, version, referral_prize, segment_id, view, active)

struct PackageDto {
    int32_t id = 0;
    int32_t catalog_id = 0;
    int32_t type = 0;
    Text sku;
    int32_t amount = 0;
    // Both prices are whole numbers; 199 cents is 1.99 in the main unit.
    int32_t toman = 0;
    int32_t cents = 0;
    bool active = false;
    Text extra;
    std::optional<DateTime> extra_expiery;
    Text view;
    OptInt promotion_pack_id;
};
ZELK_JSON_RECORD(PackageDto, id, catalog_id, type, sku, amount, toman, cents, active, extra,
                 extra_expiery, view, promotion_pack_id)

struct CatalogPackageVM {
    // The list below is not tied to this member: packages can be filled while catalog is absent.
    // GameInitDataVM makes the whole record optional too, so reaching the catalog from there takes
    // two checks.
    std::optional<CatalogDto> catalog;
    std::vector<PackageDto> packages;
};
ZELK_JSON_RECORD(CatalogPackageVM, catalog, packages)

struct FreeCoinsDto {
    int32_t id = 0;
    FreeCoinType type = FreeCoinType::Refferal;
    Text title;
    Text message;
    Text data;
    Text icon;
    OptInt coins;
    bool is_active = false;
    // The spelling is the JSON key and differs from segment_id in the other records. Correcting it
    // would change the key.
    OptInt segmetn_id;
};
ZELK_JSON_RECORD(FreeCoinsDto, id, type, title, message, data, icon, coins, is_active, segmetn_id)

struct BuyableItemsDto {
    int32_t id = 0;
    Text item_enum;
    // A list here, where the other records have a single optional id. A filter has to look for
    // membership: with {2, 5}, segment 5 matches and segment 3 does not.
    std::vector<int32_t> segment_id;
    // A plain number and not BuyableTypes, so a value outside that enum can be held without a
    // cast. Check the range before converting.
    int32_t type = 0;
    OptInt coins_for_unlock;
    OptInt display_index;
    bool active = false;
    Text view;
    Text unlock_condition;
    OptInt min_client_ver;
};
ZELK_JSON_RECORD(BuyableItemsDto, id, item_enum, segment_id, type, coins_for_unlock, display_index,
                 active, view, unlock_condition, min_client_ver)

struct ConsumeBuyableResult {
    // Starts false, so a result that was never filled reads as a failed purchase.
    bool IsSuccess = false;
    Text Message;
    int32_t CoinsBefor = 0;
    int32_t CoinsAfter = 0;
    std::vector<int32_t> OwnedItems;
};
ZELK_JSON_RECORD(ConsumeBuyableResult, IsSuccess, Message, CoinsBefor, CoinsAfter, OwnedItems)

struct CardTypeReward {
    DailyRewardCardType CardType = DailyRewardCardType::Duke;
    int32_t Prize = 0;
};
ZELK_JSON_RECORD(CardTypeReward, CardType, Prize)

struct UserDailyReward {
    DateTime NextAvailableTime;
    // Read it together with IsAvailable: a default record names Duke but is not available.
    DailyRewardCardType UserReward = DailyRewardCardType::Duke;
    bool IsAvailable = false;
    std::vector<CardTypeReward> CardTypeRewards;
};
ZELK_JSON_RECORD(UserDailyReward, NextAvailableTime, UserReward, IsAvailable, CardTypeRewards)

struct DailyPrizeItem {
    DailyRewardCardType CardType = DailyRewardCardType::Duke;
    int32_t Prize = 0;
    int32_t Weight = 0;
};
ZELK_JSON_RECORD(DailyPrizeItem, CardType, Prize, Weight)

struct DailyRewardResult {
    DateTime NextAvailableTime;
    int32_t CoinsBefore = 0;
    int32_t CoinsAfter = 0;
    int32_t Prize = 0;
};
ZELK_JSON_RECORD(DailyRewardResult, NextAvailableTime, CoinsBefore, CoinsAfter, Prize)

struct AOrBData {
    enum class ConfigType : int32_t { Tutorial = 0 };
    ConfigType Type = ConfigType::Tutorial;
    // Kept as raw JSON, so its shape can differ with Type and this record need not change when a
    // new ConfigType brings another one. The reader checks Type first and then interprets the
    // value.
    Json::Value Value;
};
ZELK_JSON_RECORD(AOrBData, Type, Value)

struct GameInitDataVM {
    // Required: the start-up fails without them.
    std::optional<std::vector<NoticeDto>> Notices;
    std::optional<CatalogPackageVM> Catalog;
    std::optional<UserDto> User;
    std::optional<AppConfigDto> Config;
    std::optional<std::vector<RoomsDTO>> Rooms;
    // A plain vector has no absent state, so a missing list and an empty one look the same to
    // later code. UserInboxs is optional and keeps the two apart.
    std::vector<FreeCoinsDto> FreeCoins;
    std::optional<std::vector<UsersInboxDto>> UserInboxs;
    std::vector<BuyableItemsDto> BuyableItems;
    std::optional<UserDailyReward> DailyReward;
    std::vector<StoreItemDto> StoreItemData;
    Text Region;
    std::optional<Entities::AOrBData> AOrBData;
    std::vector<LevelDTO> Levels;
};
ZELK_JSON_RECORD(GameInitDataVM, Notices, Catalog, User, Config, Rooms, FreeCoins, UserInboxs,
                 BuyableItems, DailyReward, StoreItemData, Region, AOrBData, Levels)

enum class StatusType : int32_t { NotReady = 0, ReadyToClaim = 1, Claimed = 2 };

struct ReferralPrize {
    BuyableTypes Type = BuyableTypes::Avatar;
    int32_t Count = 0;
    // Starts as NotReady, so a prize whose status was never set does not read as claimable.
    StatusType Status = StatusType::NotReady;
    int32_t Index = 0;
    Json::Text Title;
};
ZELK_JSON_RECORD(ReferralPrize, Type, Count, Status, Index, Title)

} // namespace NetworkAdapter::Entities

// The lists from here on pair each enumerator with its text and use full type names because they
// stand outside the namespace. ConfigType is nested, so its name also goes through AOrBData. A new
// enumerator needs a pair here, including ones with negative values such as None.
ZELK_ENUM_NAMES(NetworkAdapter::Entities::DailyRewardCardType, {None, "None"}, {Duke, "Duke"},
                {Assassin, "Assassin"}, {Ambassador, "Ambassador"}, {Captain, "Captain"},
                {Contessa, "Contessa"}, {Anarchist, "Anarchist"})
ZELK_ENUM_NAMES(NetworkAdapter::Entities::LevelMetaType, {Asset, "Asset"}, {Url, "Url"},
                {WinAmount, "WinAmount"}, {LoseAmount, "LoseAmount"})
ZELK_ENUM_NAMES(NetworkAdapter::Entities::PrizeMetaTypes, {Message, "Message"}, {Coin, "Coin"},
                {Equipment, "Equipment"}, {Avatar, "Avatar"}, {Achivment, "Achivment"},
                {Trophy, "Trophy"}, {Table, "Table"})
ZELK_ENUM_NAMES(NetworkAdapter::Entities::RateUsResult, {Never, "Never"}, {Ok, "Ok"},
                {Cancel, "Cancel"})
ZELK_ENUM_NAMES(NetworkAdapter::Entities::ButtonBehaviour, {DoNothing, "DoNothing"},
                {ForceUpdate, "ForceUpdate"}, {MinorUpdate, "MinorUpdate"}, {OpenUrl, "OpenUrl"},
                {GoToShop, "GoToShop"}, {GoToMenu, "GoToMenu"}, {GoToMatch, "GoToMatch"},
                {ConsumePrize, "ConsumePrize"})
ZELK_ENUM_NAMES(NetworkAdapter::Entities::FreeCoinType, {Refferal, "Refferal"},
                {Instagram, "Instagram"}, {WOF, "WOF"}, {GiftCode, "GiftCode"},
                {enterRefferal, "enterRefferal"}, {dailyReward, "dailyReward"})
ZELK_ENUM_NAMES(NetworkAdapter::Entities::BuyableTypes, {Avatar, "Avatar"}, {Card, "Card"},
                {Shape, "Shape"}, {Chackpack, "Chackpack"}, {Coin, "Coin"})
ZELK_ENUM_NAMES(NetworkAdapter::Entities::AOrBData::ConfigType, {Tutorial, "Tutorial"})
ZELK_ENUM_NAMES(NetworkAdapter::Entities::StatusType, {NotReady, "NotReady"},
                {ReadyToClaim, "ReadyToClaim"}, {Claimed, "Claimed"})
