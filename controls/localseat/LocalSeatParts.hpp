#pragma once
// What the local seat's three parts share (its view, its decisions, its menu): the services,
// the player, the action bar and the card panel it drives, and the lower panel the bar sits
// in, with the moves of that panel and of the hand between the two.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/actionbars/ActionBar.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "platform/async/Task.hpp"
#include "table/seats/PlayerView.hpp"

namespace Scenes::Environment::LocalPlayer {

struct LocalSeatServices {
    std::shared_ptr<const GameLogic::Agents::IGameManagerMediator> gameManagerMediator;
    std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogsController;
    std::shared_ptr<Platform::DI::SignalBus> signalBus;
    Scenes::GameRoom::RoomType roomType = Scenes::GameRoom::RoomType::Offline;
    Scenes::GameRoom::RoomMode roomMode = Scenes::GameRoom::RoomMode::Classic;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> dataContainer;
    std::shared_ptr<PlayerViewColorChangeService> playerViewColorChangeService;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization;
};

class LocalSeatParts {
public:
    LocalSeatParts() = default;
    LocalSeatParts(const LocalSeatParts&) = delete;
    LocalSeatParts& operator=(const LocalSeatParts&) = delete;
    virtual ~LocalSeatParts() { *_there = false; }

    ActionBar* GetActionBar() const { return _actionBar.Get(); }
    const std::string& Receipt() const { return _receipt; }

    // The lower panel: it rises for a decision and comes down after it.
    float LowerPanelHeight() const;
    void AnimateMaximizingLowerPanel();
    void AnimateMinimizingLowerPanel(std::function<void()> onComplete);
    void MinimizeLowerPanelImmediately();
    // A running move jumps to its end and runs its end action at once.
    void StopBarAnimation();
    void KillActionBarCardsSequence();
    // Forgets the open decision, if any; its wait still ends with its token.
    virtual void FlushCompletionSources() = 0;

    // Template references and values.
    NodeRef _actionBarContainer;
    float _minHeight = 420;
    float _maxHeight = 760;

protected:
    // The seat's own object, and whether it is still there.
    virtual Node& SeatNode() = 0;
    virtual bool SeatGone() const = 0;
    // Keeps the seat in memory while a decision waits.
    virtual std::shared_ptr<void> KeepSeat() = 0;
    // Calls `action` later only while the seat is there: for tween and panel callbacks.
    template <typename F> auto WhileThere(F action) {
        return [there = _there, action = std::move(action)](auto&&... args) {
            if (*there) action(std::forward<decltype(args)>(args)...);
        };
    }
    // The seat goes: its moves stop and it lets go of the match's services.
    void EndParts();

    int32_t SeatIndex() const { return _zelkPlayer ? _zelkPlayer->GetIndex() : -1; }
    PlayerViewColorChangeService* Colors() const { return _s.playerViewColorChangeService.get(); }
    void AddCardsToColorChangables(const std::vector<IColorChangable*>& list);
    void RemoveCardFromColorChangables(IColorChangable* item);
    SequencePtr GetNewSequence() { return _sequences.New(); }
    void KillAllSequence() { _sequences.KillAll(); }
    void SetCardsMaximized(bool maximized);
    // Sends `toggles` back into the bar's hand with the bar's move.
    void TakeBackToTheHand(const CardToggles& toggles);
    // Ends the wait for the hand being dealt.
    void EndTheDeal();

    LocalSeatServices _s;
    IZelkPlayerPtr _zelkPlayer;
    ComponentRef<CardPanelPresenter> _cardPanel;
    ComponentRef<ActionBar> _actionBar;
    std::string _receipt;
    bool _cardsMaximized = false;
    Platform::Core::Event<bool> _cardsMaximizationStateChanged;
    SequencePtr _actionBarCardsSequence;
    // Set while the shuffle intro deals the hand face down, until it has flown back to the bar.
    std::shared_ptr<Platform::Async::TaskCompletionSource<void>> _dealing;

private:
    std::shared_ptr<bool> _there = std::make_shared<bool>(true);
    TweenPtr _actionBarSequence;
    SequenceSet _sequences;
};

} // namespace Scenes::Environment::LocalPlayer
