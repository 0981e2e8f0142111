/*
 * Holds canned JSON answers as raw string literals. The REST endpoints pass them through
 * Call::Fill, which puts the bearer's user in place of {USER} and the first path placeholder in
 * place of {0}. InitData is also parsed unfilled, by the server program for its Rooms and by
 * RestServer for its figures, so it has to be valid JSON as it stands. That works because its
 * markers sit inside quoted strings.
 */
#include "testing/fakeserver/rest/Fixtures.hpp"

namespace Testing::FakeServer::Rest::Fixtures {

// The raw literal keeps its backslashes, so buttons, Config.data, other_settings and lvl_meta are
// strings holding JSON that needs a second parse. buttonsCasted and casted_settings differ from
// those strings (TrophyWeight is 1.5 inside, 9.0 beside it), which shows which one a reader used.
// Notice 2 and room 2 leave out many keys, and display_order puts room 2 before room 1. The User
// figures (coins 500, trophy 40, exp 120, wins 3, loses 2) apply until SetFigures stores others.
const char* const InitData = R"({
 "Notices": [
  {"id": 1, "title_persian": "خبر", "title_english": "News", "message_persian": "پیام",
   "message_english": "Message", "create_at": "2026-01-01T00:00:00Z", "image_url": null,
   "platforms": "android", "max_client_version": null, "min_client_version": 1,
   "expiery": "2026-02-01T00:00:00Z", "notice_type": 0, "active": true,
   "buttons": "[{\"data\":\"https://example.org\",\"title\":\"باز کن\",\"behaviour\":3},{\"data\":null,\"title\":\"ادامه\",\"behaviour\":0}]",
   "buttonsCasted": [{"data": "stale", "title": "stale", "behaviour": 7}], "segment_id": null},
  {"id": 2, "title_persian": "بی‌دکمه", "create_at": "2026-01-01T00:00:00Z", "active": true,
   "buttons": "   "}
 ],
 "Catalog": {"catalog": {"id": 1, "name": "main", "version": 2, "referral_prize": 50,
   "segment_id": null, "view": "", "active": true},
  "packages": [{"id": 10, "catalog_id": 1, "type": 0, "sku": "coins_100", "amount": 100,
   "toman": 10000, "cents": 99, "active": true, "extra": "", "extra_expiery": null, "view": "",
   "promotion_pack_id": null}]},
 "User": {"user_id": "{USER}", "name": "Player", "email": "", "phone": "", "tutorial_step": 10,
  "wins": 3, "loses": 2, "coins": 500, "segment_id": 1, "exp": 120, "trophy": 40,
  "avatar_enum": 3, "name_changes": 0,
  "wof": {"NextAvailableTime": "2026-01-01T06:00:00Z", "HoursToActivate": 6.0, "Prize": 2,
   "IsPremium": false, "PremiumPackageId": null,
   "Items": [{"Prize": 10, "ChancePercentage": 50}, {"Prize": 20, "ChancePercentage": 30},
    {"Prize": 50, "ChancePercentage": 20}], "Counts": 0},
  "UserRefferes": [], "UserFreeCoins": [7],
  "UserTrophyLevelInfo": {"LevelId": 1, "PreviosLevelId": null, "LevelTitle": "Bronze",
   "LevelMetaData": [{"Type": 2, "Amount": "10"}, {"Type": 3, "Amount": "5"}],
   "PrizeMetaData": [], "LevelBottomAmount": 0, "LevelTopAmount": 100,
   "UserCurrentAmount": 40, "LevelProgressPrc": 40},
  "OwnedItems": [3], "EquiptedItems": {"card": 0, "avatar": 3, "sigil": 0, "belonging": 0},
  "rate_us": null,
  "DailyAd": {"IsActive": true, "Remained": 2, "NextAvailable": "2026-01-01T01:00:00Z",
   "Reward": 25}},
 "Config": {"id": 1, "data": "{\"AllowedNameChanges\":3,\"InitialCoin\":500,\"InitialTrophy\":0,\"InitialXp\":0,\"PWFEntry\":0,\"PWFRoomId\":9,\"PWFMatchMakingWaitSec\":60}",
  "version": 1, "segment_id": null},
 "Rooms": [
  {"id": 1, "active": true, "name": "Classic", "entry": 50, "entry_meta": "", "prize": 90,
   "prize_meta": "", "per_match_sec": 30, "user_requirments": "", "text_chat_open": true,
   "room_time_sec": null, "min_user": 2, "max_user": 5, "bots": 3, "end_exp": 10,
   "other_settings": "{\"TrophyWeight\":1.5}", "casted_settings": {"TrophyWeight": 9.0},
   "display_order": 2, "Lock": false, "room_mode": 0, "sticker_chat_open": true},
  {"id": 2, "active": true, "name": "Plus", "entry": 100, "prize": 180, "per_match_sec": 30,
   "max_user": 6, "display_order": 1, "Lock": true, "room_mode": 1}
 ],
 "FreeCoins": [{"id": 7, "type": 1, "title": "Follow", "message": "", "data": "https://example.org",
   "icon": "", "coins": 20, "is_active": true, "segmetn_id": null},
  {"id": 8, "type": 4, "title": "Referral", "coins": 30, "is_active": true}],
 "UserInboxs": [{"id": 11, "user_id": "{USER}", "created_at": "2026-01-01T00:00:00Z",
   "expires_at": "2026-03-01T00:00:00Z", "title": "Hello", "message": "Welcome",
   "is_active": true}],
 "BuyableItems": [{"id": 3, "item_enum": "Avatar3", "segment_id": [1], "type": 0,
   "coins_for_unlock": 0, "display_index": 1, "active": true, "view": "", "unlock_condition": "",
   "min_client_ver": null},
  {"id": 4, "item_enum": "Avatar4", "segment_id": [], "type": 0, "coins_for_unlock": 200,
   "display_index": 2, "active": true}],
 "DailyReward": {"NextAvailableTime": "2026-01-02T00:00:00Z", "UserReward": 2,
  "IsAvailable": true, "CardTypeRewards": [{"CardType": 0, "Prize": 10}, {"CardType": 1, "Prize": 30},
   {"CardType": 2, "Prize": 110}, {"CardType": 3, "Prize": 50}, {"CardType": 4, "Prize": 20}]},
 "StoreItemData": [],
 "Region": null,
 "AOrBData": {"Type": 0, "Value": 1},
 "Levels": [{"id": 1, "type": 0, "version": 1, "segment_id": null, "title": "Bronze",
   "requirments_meta": "", "from_amount": 0, "to_amount": 100,
   "lvl_meta": "[{\"Type\":2,\"Amount\":\"10\"},{\"Type\":3,\"Amount\":\"5\"}]", "prize_meta": "",
   "min_client_version": null, "max_client_version": null}]
})";

// Rank 5000000000 is above 4294967295, the largest unsigned 32-bit value, so a reader needs a
// 64-bit field for it.
const char* const Leaderboard =
    R"({"NextReset":"2026-01-08T00:00:00Z","EndDate":"2026-01-08T00:00:00Z",
 "TopUsers":[{"Name":"Ava","UserId":"u-1","Avatar":2,"Wins":40,"Trophy":900,"Rank":1},
  {"Name":"Bo","UserId":"u-2","Avatar":5,"Wins":31,"Trophy":850,"Rank":2}],
 "CurrentUser":{"Name":"Player","UserId":"{USER}","Avatar":3,"Wins":3,"Trophy":40,"Rank":5000000000}})";

// {0} gives back the id the client asked for: matchmaking/track/tr-7 answers id tr-7. matched is
// true from the first request on, so a polling client never sees a waiting state from this text.
const char* const Tracker = R"({"id":"{0}","version":2,"mmr":57,
 "options":{"category":"room-1","offset":9,"minCount":2,"maxCount":5,"timeout":"00:00:20"},
 "expiry":"2026-01-01T00:05:00Z","ended":false,"matched":true,
 "participants":[{"userId":"{USER}","playerIndex":0,"reject":false,"pending":false,"Isbot":false,
   "metaData":{"user_id":"{USER}","name":"Player","email":"","exp":1,"avatar_enum":3,"trophy":40,"wins":3,"loses":2}}],
 "botUserIds":["bot-1"]})";

// Serves both create and join. The create path has no placeholder, so its endpoint puts QW12 in
// place of {0} before Fill. Join takes the code from the path: AB12 gives MatchToken AB12 and
// TrackerId tr-AB12.
const char* const FriendlyMatch = R"({"MatchToken":"{0}","TrackerId":"tr-{0}",
 "RoomConfig":{"id":9,"active":true,"name":"Friends","entry":0,"per_match_sec":60,"max_user":4,"room_mode":0,"other_settings":null},
 "InvitedUsers":["u-2"],"ExpiersAtUTC":"2026-01-01T00:10:00Z"})";

// Token and tracker id follow the form of FriendlyMatch, so joining with AB12 answers the same
// pair as this invitation.
const char* const Invitations =
    R"([{"TrackerId":"tr-AB12","MatchToken":"AB12","ExpiersAtUTC":"2026-01-01T00:10:00Z",
 "Sender":{"UserId":"u-2","Name":"Bo","AvatarId":5,"Trophy":850},
 "FriendlyMatchConfig":{"PlayersCount":3,"MatchType":0,"InvitedUsers":["{USER}"]}}])";

// Ids and trophies agree with the top users of Leaderboard. The null AvatarId makes a reader cope
// with a friend who has none.
const char* const FriendsList = R"([{"UserId":"u-1","Name":"Ava","AvatarId":2,"Trophy":900},
 {"UserId":"u-2","Name":"Bo","AvatarId":null,"Trophy":850}])";

// Shows one prize in each of the states 2, 1 and 0. ClaimReferral does not touch this text, so the
// states read the same after a claim.
const char* const ReferralPrizes = R"([{"Type":4,"Count":50,"Status":2,"Index":0,"Title":"first"},
 {"Type":4,"Count":100,"Status":1,"Index":1,"Title":"second"},
 {"Type":0,"Count":1,"Status":0,"Index":2,"Title":"third"}])";

// The amounts are fixed, so a repeated call again reports 500 before and 520 after, and the wof
// part of InitData does not move with it.
const char* const WheelOfFortune =
    R"({"NextWOF":{"NextAvailableTime":"2026-01-01T12:00:00Z","HoursToActivate":12.0,
 "Prize":1,"IsPremium":false,"PremiumPackageId":null,"Items":[{"Prize":10,"ChancePercentage":50}],"Counts":1},
 "CoinsBefor":500,"CoinsAfter":520})";

} // namespace Testing::FakeServer::Rest::Fixtures
