#pragma once
// The seats of one match: built at its start (the local seat first, the others after it by
// index), looked up by player index and user id, and marked with the turn and the target.
// A seat whose view is gone counts as none.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "client/ai/IPlayerDecisionsHandler.hpp"
#include "table/screen/TableServices.hpp"
#include "table/seats/ILocalPlayerView.hpp"

namespace Scenes::Environment {

// What the seats' controls call back.
struct SeatControlHandlers {
    std::function<void()> leave;
    std::function<void(bool)> music;
    std::function<void(bool)> sfx;
    std::function<void(bool)> cardsMaximized;
    std::function<void(int32_t)> profile;
    std::function<void(Foundation::Audio::AudioLibrarySounds)> sound;
    std::function<void(GameLogic::DataModel::CardType)> cardMaximizedForInfo;
};

class TableSeats {
public:
    explicit TableSeats(const TableServices& services) : _s(services) {}

    // Makes the card panel under `panelParent` and a seat for each player in the game, and
    // lays the other seats out; hands back each seat's decision handler by player index.
    std::vector<GameLogic::AI::IPlayerDecisionsHandlerPtr>
    Build(size_t playersCount, Platform::Scene::Node* panelParent,
          Platform::Scene::Node* localContainer, Platform::Scene::Node* othersContainer,
          const SeatControlHandlers& handlers);
    void Clear();

    const std::map<int32_t, IPlayerViewPtr>& ByIndex() const { return _playerViews; }
    const std::map<std::string, IPlayerViewPtr>& ByUserId() const { return _userIdBasePlayerViews; }
    const std::vector<IPlayerViewPtr>& InOrder() const { return _seatOrder; }
    CardPanelPresenter* CardPanel() const { return _cardPanel.Get(); }
    IPlayerView* Seat(int32_t index) const;
    IPlayerViewPtr SeatPtr(int32_t index) const;
    ILocalPlayerView* LocalControls() const;

    void SetTarget(int32_t targetPlayerIndex);
    void ResetTurn();
    void ChangeTurnHolder(int32_t turnHolderIndex);
    int32_t TurnHolderIndex() const;

private:
    const TableServices& _s;
    std::map<int32_t, IPlayerViewPtr> _playerViews;
    std::map<std::string, IPlayerViewPtr> _userIdBasePlayerViews;
    std::vector<IPlayerViewPtr> _seatOrder;
    IPlayerViewPtr _localPlayerView;
    IPlayerViewPtr _turnHolderPlayerView;
    GameLogic::Player::IZelkPlayerPtr _targetPlayer;
    ComponentRef<CardPanelPresenter> _cardPanel;
};

} // namespace Scenes::Environment
