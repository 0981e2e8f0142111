/*
 * Keeps the local user's record and the start-up lists, and turns each accepted change into a
 * stored value followed by an event. The Update methods for the user write the record first and
 * raise afterwards, so a listener that reads the container back finds the new value. They need a
 * record from SetUser and throw without one, while the getters fall back to neutral values. League
 * rows come from the shared league table, which UpdateLevelsData fills, but win and lose amounts
 * come from the user's own level data, scaled by the room's trophy weight.
 */
#include "foundation/initdata/ClientInitDataContainer.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "platform/async/Log.hpp"

namespace Foundation::InitData {

using namespace NetworkAdapter::Entities;
using Scenes::GameRoom::RoomMode;

namespace {
// Accepts a whole decimal number with spaces around it and one leading plus, which std::from_chars
// would refuse. " +25 " gives 25; absent text, "25x" and a number too large for int32_t give 0.
int32_t ParseAmount(const std::optional<std::string>& text) {
    if (!text) return 0;
    std::string_view s = *text;
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size() || s.empty()) return 0;
    return value;
}

// The first entry of the type decides: if its amount can't be parsed the result is 0, and later
// entries of that type are not tried.
int32_t FirstAmount(const std::vector<LvlMeta>& metas, LevelMetaType type) {
    for (const auto& meta : metas)
        if (meta.Type == type) return ParseAmount(meta.Amount);
    return 0;
}
} // namespace

// A null table is replaced by an empty one, so the other methods can dereference the pointer
// without a check.
ClientInitDataContainer::ClientInitDataContainer(std::shared_ptr<LeagueDataContainer> leagues)
    : _leagueDataContainer(leagues ? std::move(leagues) : std::make_shared<LeagueDataContainer>()) {
}

void ClientInitDataContainer::SetUser(const UserDto& user) {
    // Equality is judged on the serialized JSON, so a difference that the JSON doesn't show counts
    // as no change.
    if (_user && NetworkAdapter::Json::Serialize(*_user) == NetworkAdapter::Json::Serialize(user))
        return;
    _user = user;
    if (UserDtoChanged.HasListeners()) UserDtoChanged.Raise(*_user);
}

void ClientInitDataContainer::SetRooms(std::vector<RoomsDTO> rooms) {
    std::stable_sort(rooms.begin(), rooms.end(), [](const RoomsDTO& a, const RoomsDTO& b) {
        return a.display_order < b.display_order;
    });
    _rooms = std::move(rooms);
}

// Returns a copy, and an empty list both before the items are set and when an empty list was set.
std::vector<BuyableItemsDto> ClientInitDataContainer::BuyableItems() const {
    return _buyableItems ? *_buyableItems : std::vector<BuyableItemsDto>{};
}

void ClientInitDataContainer::SetBuyableItems(std::vector<BuyableItemsDto> items) {
    _buyableItems = std::move(items);
}

UserDto& ClientInitDataContainer::RequireUser() {
    if (!_user) throw std::logic_error("the init data hold no user record");
    return *_user;
}

int32_t ClientInitDataContainer::TotalGamesPlayed() const {
    return _user ? _user->wins + _user->loses : 0;
}

// Without a user or level info the id is 0, which gives the default row unless a league has that
// id. The reference is writable although the method is const, and writes reach every holder of the
// shared table.
LeagueData& ClientInitDataContainer::LocalUserLeagueData() const {
    return _leagueDataContainer->GetDataById(GetLeagueId());
}

void ClientInitDataContainer::UpdateLevelsData(const std::vector<LevelDTO>& levels) {
    for (const auto& level : levels) {
        // A level of no league would overwrite the default row, which stands in for every
        // unknown league: it is left out.
        auto* league = _leagueDataContainer->FindDataById(level.id);
        if (!league) {
            Platform::Log::Warning("level {} matches no league; its numbers are left out",
                                   level.id);
            continue;
        }
        std::vector<LvlMeta> metas;
        // Only the meta is guarded: when parsing throws, metas stays empty and both amounts become
        // 0, but the level's trophy range is still stored below.
        try {
            metas = NetworkAdapter::Json::Deserialize<std::vector<LvlMeta>>(
                level.lvl_meta.value_or(""));
        } catch (const std::exception& e) {
            Platform::Log::Warning("level {} has an unreadable lvl_meta ({}); its amounts are 0",
                                   level.id, e.what());
        }
        league->UpdateTrophyData(level.from_amount, level.to_amount,
                                 FirstAmount(metas, LevelMetaType::WinAmount),
                                 FirstAmount(metas, LevelMetaType::LoseAmount));
    }
}

// The old count is only handed on to listeners; it is not compared with the record.
void ClientInitDataContainer::UpdateUserTrophies(int32_t before, int32_t after) {
    auto& user = RequireUser();
    user.trophy = after;
    if (!user.UserTrophyLevelInfo) user.UserTrophyLevelInfo.emplace();
    // The league follows from the new count and the ranges now in the table. With the table of
    // MakeDefault, 299 trophies give league 2 and 300 give league 3.
    user.UserTrophyLevelInfo->LevelId = _leagueDataContainer->GetDataByTrophy(after).LeagueId;
    if (UserTrophiesChanged.HasListeners()) UserTrophiesChanged.Raise(before, after);
}

void ClientInitDataContainer::UpdateUserCoins(int32_t before, int32_t after) {
    RequireUser().coins = after;
    if (UserCoinsChanged.HasListeners()) UserCoinsChanged.Raise(before, after);
}

void ClientInitDataContainer::UpdateUserXp(int32_t before, int32_t after) {
    RequireUser().exp = after;
    if (UserXpChanged.HasListeners()) UserXpChanged.Raise(before, after);
}

// The record holds the avatar in two places, and both are written before the event so that they
// agree.
void ClientInitDataContainer::UpdateUserAvatar(int32_t avatarId) {
    auto& user = RequireUser();
    user.avatar_enum = avatarId;
    if (!user.EquiptedItems) user.EquiptedItems.emplace();
    user.EquiptedItems->avatar = avatarId;
    if (UserAvatarChanged.HasListeners()) UserAvatarChanged.Raise(avatarId);
}

void ClientInitDataContainer::UpdateUsername(const std::string& name) {
    auto& user = RequireUser();
    user.name = name;
    if (UsernameChanged.HasListeners())
        UsernameChanged.Raise(name.empty() ? user.user_id.value_or("") : name);
}

void ClientInitDataContainer::UpdateTotalUsernameChangeTimes(int32_t total) {
    RequireUser().name_changes = total;
    // The event carries the changes left, not the total used: with 3 allowed and 1 used, listeners
    // get 1 less than the allowance, which is 2.
    if (RemainingUsernameChangeTimesChanged.HasListeners())
        RemainingUsernameChangeTimesChanged.Raise(AppConfigDtoData.AllowedNameChanges - total);
}

bool ClientInitDataContainer::HasRemainingUsernameChange() const {
    return _user && _user->name_changes &&
           AppConfigDtoData.AllowedNameChanges - *_user->name_changes > 0;
}

int32_t ClientInitDataContainer::GetLeagueId() const {
    return _user && _user->UserTrophyLevelInfo ? _user->UserTrophyLevelInfo->LevelId : 0;
}

std::string ClientInitDataContainer::GetLeagueTitle() const {
    return _user && _user->UserTrophyLevelInfo ? _user->UserTrophyLevelInfo->LevelTitle.value_or("")
                                               : "";
}

// The first room of the mode in display order decides, even if it has no settings. No mode, no
// such room and no settings all weigh 1, which leaves the amount unscaled.
double ClientInitDataContainer::GetRoomTrophyWeight(RoomMode roomMode) const {
    if (roomMode == RoomMode::None) return 1;
    for (const auto& room : _rooms)
        if (room.room_mode == static_cast<int32_t>(roomMode))
            return room.casted_settings ? room.casted_settings->TrophyWeight : 1;
    return 1;
}

int32_t ClientInitDataContainer::LeagueAmount(LevelMetaType type, RoomMode roomMode) const {
    const int32_t amount = _user && _user->UserTrophyLevelInfo
                               ? FirstAmount(_user->UserTrophyLevelInfo->LevelMetaData, type)
                               : 0;
    // The fraction is cut off towards zero: an amount of 5 at weight 1.5 is 7.5 and becomes 7.
    return static_cast<int32_t>(
        std::trunc(GetRoomTrophyWeight(roomMode) * static_cast<double>(amount)));
}

int32_t ClientInitDataContainer::GetLeagueWinAmount(RoomMode roomMode) const {
    return LeagueAmount(LevelMetaType::WinAmount, roomMode);
}

int32_t ClientInitDataContainer::GetLeagueLoseAmount(RoomMode roomMode) const {
    return LeagueAmount(LevelMetaType::LoseAmount, roomMode);
}

} // namespace Foundation::InitData
