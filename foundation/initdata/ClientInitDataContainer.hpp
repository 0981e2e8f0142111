#pragma once
// What the server sent at start-up and what the app learns later about the local user, in
// memory for the run: the user record with its change events, the catalog, rooms (kept in
// display order), league levels, notices, inbox, offers, shop items, the daily reward, the
// tutorial variant and the room-recovery expiry. Nothing here is stored on the device.
// All on the main loop, so no lock.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/initdata/LeagueDataContainer.hpp"
#include "platform/core/Event.hpp"
#include "rules/room/RoomMode.hpp"
#include "wire/records/InitDataRecords.hpp"

namespace Foundation::InitData {

class ILeagueDataHandler {
public:
    virtual ~ILeagueDataHandler() = default;
    virtual int32_t GetLeagueId() const = 0;
    virtual std::string GetLeagueTitle() const = 0;
    // The trophies the local user wins or loses in a match of the room mode.
    virtual int32_t GetLeagueWinAmount(Scenes::GameRoom::RoomMode roomMode) const = 0;
    virtual int32_t GetLeagueLoseAmount(Scenes::GameRoom::RoomMode roomMode) const = 0;
};

class ClientInitDataContainer final : public ILeagueDataHandler {
public:
    using UserDto = NetworkAdapter::Entities::UserDto;
    using RoomsDTO = NetworkAdapter::Entities::RoomsDTO;

    explicit ClientInitDataContainer(
        std::shared_ptr<LeagueDataContainer> leagues = std::make_shared<LeagueDataContainer>());

    Platform::Core::Event<const UserDto&> UserDtoChanged;
    Platform::Core::Event<int32_t, int32_t> UserTrophiesChanged;
    Platform::Core::Event<int32_t, int32_t> UserCoinsChanged;
    Platform::Core::Event<int32_t, int32_t> UserXpChanged;
    Platform::Core::Event<int32_t> UserAvatarChanged;
    Platform::Core::Event<const std::string&> UsernameChanged;
    Platform::Core::Event<int32_t> RemainingUsernameChangeTimesChanged;

    std::vector<NetworkAdapter::Entities::NoticeDto> Notices;
    std::vector<NetworkAdapter::Entities::UsersInboxDto> InboxMessages;
    NetworkAdapter::Entities::CatalogPackageVM Catalog;
    std::optional<NetworkAdapter::Entities::UserDailyReward> DailyReward;
    NetworkAdapter::Entities::AppConfigDto Config;
    NetworkAdapter::Entities::AppConfigDtoData AppConfigDtoData;
    std::vector<NetworkAdapter::Entities::FreeCoinsDto> FreeCoins;
    std::vector<NetworkAdapter::Entities::StoreItemDto> StoreItemData;
    int32_t TutorialAOrBType = 0;
    float RoomRecoveryExpiryTimeInMinutes = 5;

    const std::optional<UserDto>& User() const { return _user; }
    // Storing a record equal to the stored one does nothing; otherwise UserDtoChanged.
    void SetUser(const UserDto& user);
    const std::vector<RoomsDTO>& Rooms() const { return _rooms; }
    // Kept sorted by display order (a stable sort: equal orders keep the received order).
    void SetRooms(std::vector<RoomsDTO> rooms);
    void UpdateRooms(std::vector<RoomsDTO> rooms) { SetRooms(std::move(rooms)); }
    std::vector<NetworkAdapter::Entities::BuyableItemsDto> BuyableItems() const;
    void SetBuyableItems(std::vector<NetworkAdapter::Entities::BuyableItemsDto> items);
    LeagueDataContainer& GetLeagueDataContainer() const { return *_leagueDataContainer; }

    int32_t TotalGamesPlayed() const;
    LeagueData& LocalUserLeagueData() const;

    // Each level's trophy range and default amounts into its league. A malformed level meta
    // counts as no meta (amounts 0), with a log line: one bad level must not stop the start.
    // A level whose id is no league's is left out (logged), so the default row stays as it is.
    void UpdateLevelsData(const std::vector<NetworkAdapter::Entities::LevelDTO>& levels);
    void UpdateUserTrophies(int32_t before, int32_t after);
    void UpdateUserCoins(int32_t before, int32_t after);
    void UpdateUserXp(int32_t before, int32_t after);
    void UpdateUserAvatar(int32_t avatarId);
    void UpdateUsername(const std::string& name);
    void UpdateTotalUsernameChangeTimes(int32_t total);
    bool HasRemainingUsernameChange() const;

    int32_t GetLeagueId() const override;
    std::string GetLeagueTitle() const override;
    int32_t GetLeagueWinAmount(Scenes::GameRoom::RoomMode roomMode) const override;
    int32_t GetLeagueLoseAmount(Scenes::GameRoom::RoomMode roomMode) const override;
    double GetRoomTrophyWeight(Scenes::GameRoom::RoomMode roomMode) const;

private:
    UserDto& RequireUser();
    int32_t LeagueAmount(NetworkAdapter::Entities::LevelMetaType type,
                         Scenes::GameRoom::RoomMode roomMode) const;

    std::optional<UserDto> _user;
    std::vector<RoomsDTO> _rooms;
    std::optional<std::vector<NetworkAdapter::Entities::BuyableItemsDto>> _buyableItems;
    std::shared_ptr<LeagueDataContainer> _leagueDataContainer;
};

} // namespace Foundation::InitData
