#pragma once
// The waiting view of catalog, offline and tutorial rooms: the catalog room's name, its size
// and the matchmaking time; the entry fee only an online room takes.

#include <memory>

#include "contracts/rooms/NormalRoomConfig.hpp"
#include "rooms/waiting/MatchMakingViewBase.hpp"

namespace Scenes::GameRoom {

class MatchMakingView final : public MatchMakingViewBase {
public:
    void Show(int32_t participantsCount) override;
    // 0 outside an online room; else the catalog room's entry (0 when it is not listed).
    int32_t GetRoomEntry() const override;
    void AUserJoined() override {}
    void AllUsersLeft() override {}

protected:
    void InjectConfig(Platform::DI::Context& container) override;

private:
    const NetworkAdapter::Entities::RoomsDTO* CatalogRoom() const;

    std::shared_ptr<NormalRoomConfig> _normalRoomConfig;
};

} // namespace Scenes::GameRoom
