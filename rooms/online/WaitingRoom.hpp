#pragma once
// The online room's side of the waiting view while matchmaking runs: it shows the view for the
// room's seats, adds and removes the participants matchmaking reports, turns the view's
// cancel into a matchmaking cancel (ignored once the table is loading), and shares a friendly
// match's invitation.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "platform/device/UrlOpener.hpp"
#include "rooms/online/MonoNetworkRoom.hpp"
#include "rooms/online/RoomDialogs.hpp"
#include "rooms/waiting/MatchMakingViewBase.hpp"
#include "wire/config/NetworkConfig.hpp"

namespace Scenes::GameRoom {

class WaitingRoom final : public IMatchMakingListener,
                          public std::enable_shared_from_this<WaitingRoom> {
public:
    struct Services {
        std::shared_ptr<Foundation::InitData::ClientInitDataContainer> data;
        std::shared_ptr<GameRoomConfigBase> roomConfig;
        std::shared_ptr<Network::NetworkConfig> networkConfig;
        std::shared_ptr<Platform::Device::UrlOpener> urlOpener;
        std::function<bool()> isGameStarted;
        std::function<void()> backToMenu;
    };

    WaitingRoom(MonoNetworkRoom& network, const RoomDialogs& texts, Services services)
        : _network(network), _texts(texts), _services(std::move(services)) {}

    void SetView(MatchMakingViewBase* view);
    MatchMakingViewBase* View() const { return _view.Get(); }
    // Shows the view for the room's seats; throws for a catalog room missing from the room
    // list or a configuration of another kind.
    void Show();
    // The catalog room of a normal room configuration, if listed.
    const NetworkAdapter::Entities::RoomsDTO* CatalogRoom() const;
    const std::vector<MatchParticipant>& Participants() const { return _participants; }
    // The text a friendly match's creator shares: the invitation with the join page's address.
    std::string ShareText(const std::string& creatorUserName, const std::string& matchToken) const;
    void Unlisten();

    void ParticipantJoined(const MatchParticipant& participant) override;
    void ParticipantLeft(const MatchParticipant& participant) override;
    void TrackerEnded(const std::vector<MatchParticipant>&) override {}
    void MatchMakingCanceled() override;
    void OnCancelMatchMakingFailed() override;

private:
    void Canceled();
    void Share(const std::string& creatorUserName, const std::string& matchToken);

    MonoNetworkRoom& _network;
    const RoomDialogs& _texts;
    Services _services;
    Platform::Scene::ComponentRef<MatchMakingViewBase> _view;
    std::vector<MatchParticipant> _participants;
    uint64_t _canceledListener = 0, _shareListener = 0, _quickStartListener = 0;
};

} // namespace Scenes::GameRoom
