/*
 * Builds the seats of a match and then answers which view belongs to which player. Build fills the
 * index map, the user id map and the seating order with the same shared views, and the turn and
 * target methods later find views through the index map. Seat and SeatPtr return null for an
 * unknown index as well as for a destroyed view, so callers check the result. Clear drops the
 * references, so that nothing here keeps an old seat view.
 */
#include "table/screen/TableSeats.hpp"

#include "table/seats/SeatLayout.hpp"

namespace Scenes::Environment {

std::vector<GameLogic::AI::IPlayerDecisionsHandlerPtr>
TableSeats::Build(size_t playersCount, Platform::Scene::Node* panelParent,
                  Platform::Scene::Node* localContainer, Platform::Scene::Node* othersContainer,
                  const SeatControlHandlers& on) {
    auto& agent = *_s.clientGameAgent;
    const auto inGame = agent.GetInGamePlayersIndexes();
    _playerViews.clear();
    _userIdBasePlayerViews.clear();
    _seatOrder.clear();
    const int32_t localIndex = _s.localParticipant.Index;
    // The local seat first, the others after it by index, wrapping past the last to 0.
    std::vector<int32_t> order;
    // With players 0, 1, 2, 3 in the game and local index 2, this pass takes 2, 3 and the next one
    // 0, 1.
    for (auto index : inGame)
        if (index >= localIndex) order.push_back(index);
    for (auto index : inGame)
        if (index < localIndex) order.push_back(index);
    // Indexed by player, so each index in the game must be below playersCount; the place of a
    // player who is not in the game stays null.
    std::vector<GameLogic::AI::IPlayerDecisionsHandlerPtr> handlers(playersCount);

    if (!panelParent) throw std::logic_error("the table has no card panel container");
    CardPanelPresenter& panel = _s.roomType == Scenes::GameRoom::RoomType::Tutorial
                                    ? _s.cardPanelFactory->CreateForTutorial(*panelParent)
                                    : _s.cardPanelFactory->Create(*panelParent);
    _cardPanel = ComponentRef<CardPanelPresenter>(panel);
    panel.ACardWasMaximizedForInfo.Add(on.cardMaximizedForInfo);
    for (auto index : order) {
        const bool local = index == localIndex;
        auto* container = local ? localContainer : othersContainer;
        if (!container) throw std::logic_error("the table has no seat container");
        auto view = _s.playerViewFactory->Create(agent.GetIZelkPlayer(index), local, *container);
        _playerViews[index] = view;
        _seatOrder.push_back(view);
        // The local seat is built first, so a user id it shares with another seat leads to the
        // local one.
        const Participant* participant = _s.ParticipantAt(index);
        // Each user id takes its first seat (offline names may repeat).
        if (participant) _userIdBasePlayerViews.try_emplace(participant->UserId, view);
        if (local) {
            // Set before the call to LocalControls, which reads it; a plain seat without those
            // controls gives null there and is left without button handlers.
            _localPlayerView = view;
            if (auto* controls = LocalControls()) {
                controls->LeaveButtonClicked().Add(on.leave);
                controls->MusicButtonClicked().Add(on.music);
                controls->SfxButtonClicked().Add(on.sfx);
                controls->CardsMaximizationStateChanged().Add(on.cardsMaximized);
                if (_s.gameAudioSetting)
                    controls->SetMenuToggles(_s.gameAudioSetting->GetMuteMusicState(),
                                             _s.gameAudioSetting->GetMuteSoundState());
            }
        } else if (participant && !participant->Bot) {
            view->ProfileButtonClicked().Add(on.profile);
        }
        view->SetCardPanel(&panel);
        view->PlaySoundRequested().Add(on.sound);
        handlers[static_cast<size_t>(index)] = view->DecisionsHandler();
    }
    // Done after the loop, when the seats to be placed all exist.
    if (othersContainer)
        if (auto* layout = othersContainer->GetComponent<SeatLayout>()) layout->Arrange();
    if (_s.chatBoxStates) _s.chatBoxStates->Start(_seatOrder);
    return handlers;
}

void TableSeats::Clear() {
    _seatOrder.clear();
    _playerViews.clear();
    _userIdBasePlayerViews.clear();
    _localPlayerView = nullptr;
    _turnHolderPlayerView = nullptr;
}

// The plain pointer stays valid while the index map holds the view, that is until Clear or the
// next Build.
IPlayerView* TableSeats::Seat(int32_t index) const { return SeatPtr(index).get(); }

IPlayerViewPtr TableSeats::SeatPtr(int32_t index) const {
    auto it = _playerViews.find(index);
    if (it == _playerViews.end() || !it->second || !it->second->IsViewAlive()) return nullptr;
    return it->second;
}

ILocalPlayerView* TableSeats::LocalControls() const {
    if (!_localPlayerView || !_localPlayerView->IsViewAlive()) return nullptr;
    return dynamic_cast<ILocalPlayerView*>(_localPlayerView.get());
}

void TableSeats::SetTarget(int32_t targetPlayerIndex) {
    // Kept as a player and not as a view, so ResetTurn looks the seat up again and skips one that
    // is gone.
    _targetPlayer = _s.clientGameAgent->GetIZelkPlayer(targetPlayerIndex);
    if (auto* seat = Seat(targetPlayerIndex)) seat->SetTargetIndicatorActive(true);
}

void TableSeats::ResetTurn() {
    // The holder is unmarked but not forgotten, so TurnHolderIndex gives the same answer until
    // ChangeTurnHolder or Clear.
    if (_turnHolderPlayerView && _turnHolderPlayerView->IsViewAlive())
        _turnHolderPlayerView->SetActiveTurnIndicator(false);
    if (_targetPlayer)
        if (auto* seat = Seat(_targetPlayer->GetIndex())) seat->SetTargetIndicatorActive(false);
}

void TableSeats::ChangeTurnHolder(int32_t turnHolderIndex) {
    auto it = _playerViews.find(turnHolderIndex);
    _turnHolderPlayerView = it == _playerViews.end() ? nullptr : it->second;
    if (auto* holder = Seat(turnHolderIndex)) holder->SetActiveTurnIndicator(true);
    // Switching off the others keeps a single seat marked; with an unknown index no seat is marked
    // and TurnHolderIndex returns -1.
    for (auto& [index, view] : _playerViews)
        if (index != turnHolderIndex && view->IsViewAlive()) view->SetActiveTurnIndicator(false);
}

int32_t TableSeats::TurnHolderIndex() const {
    return _turnHolderPlayerView ? _turnHolderPlayerView->ZelkPlayer()->GetIndex() : -1;
}

} // namespace Scenes::Environment
