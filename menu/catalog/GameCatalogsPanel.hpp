#pragma once
// The main page's carousel of rooms: the active rooms as cards in display order, only the
// centred card's start button pressable. Rooms unlocked since the device last saw them show
// chained at first and then, one after another, turn to the centre and break their chain; the
// device remembers the freed positions. The card last used to enter a room is centred again
// when the menu comes back in the same run.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/carousel/CircularScroll.hpp"
#include "menu/catalog/GameRoomCatalog.hpp"
#include "platform/ui/PointerEvents.hpp"

namespace Scenes::MainMenu::Catalog {

class GameCatalogsPanel final : public Platform::Scene::Component,
                                public Platform::Scene::IInjectable,
                                public Platform::UI::IBeginDragHandler,
                                public Platform::UI::IDragHandler,
                                public Platform::UI::IEndDragHandler {
public:
    static constexpr int UnlockStartDelayMs = 1000;
    // A finger drawn this far sideways over the cards turns the carousel one step.
    static constexpr float SwipeDistance = 80;

    Platform::Scene::NodeRef _gameCatalogsContainer;
    Platform::Scene::NodeRef _gameCatalogsContainerViewport;
    _3rd_party::Quenbrol::Scripts::CircularScrollComponent::CircularScroll circularScroll;

    void Inject(Platform::DI::Context& container) override;
    void Init(std::shared_ptr<GameRoomCatalog::Factory> factory,
              std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization);

    void SetGameRoomsCategories(const std::vector<NetworkAdapter::Entities::RoomsDTO>& rooms);
    Platform::Core::Event<int32_t, RoomMode>& GameRoomClicked() { return _gameRoomClicked; }
    // The start button of the first unlocked card in carousel order; none when all are locked.
    Platform::Scene::Node* GetFirstUnlockedCatalogButtonRectTransform() const;

    const std::vector<GameRoomCatalog*>& Cards() const { return _gameRoomCatalogs; }
    const std::vector<int32_t>& RoomsToUnlock() const { return _roomsToUnlock; }
    bool UnlockSequenceRunning() const { return _unlocking; }
    static int32_t LastVisitedCatalogIndex() { return _lastVisitedCatalogIndex; }
    // Back to the start of a run (tests).
    static void ResetRunState() { _lastVisitedCatalogIndex = 0; }

    void OnDestroy() override;
    void OnBeginDrag(Platform::UI::PointerEventData&) override {}
    void OnDrag(Platform::UI::PointerEventData&) override {}
    void OnEndDrag(Platform::UI::PointerEventData& e) override;

    // The carousel's viewport with its three places, and the holder a lone card shows in.
    static Platform::Scene::Template MakeTemplate();

private:
    void OnItemCentered(int32_t index);
    void OnCardClicked(int32_t position, int32_t roomId, RoomMode roomMode);
    Platform::Async::Task<void> UnlockRooms(Platform::Async::CancellationToken token);
    Platform::Async::Task<void> ScrollToThisIndex(int32_t index,
                                                  Platform::Async::CancellationToken token);
    void OnAutomaticSwipeCentered(int32_t centered);

    std::shared_ptr<GameRoomCatalog::Factory> _gameCatalogFactory;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    Platform::Core::Event<int32_t, RoomMode> _gameRoomClicked;
    std::vector<GameRoomCatalog*> _gameRoomCatalogs;
    std::vector<int32_t> _roomsToUnlock;
    static int32_t _lastVisitedCatalogIndex;
    bool _isAutomaticScroll = false;
    int32_t _automaticScrollIndex = 0;
    uint64_t _centeredListener = 0, _automaticListener = 0;
    bool _unlocking = false;
    Platform::Async::CancellationTokenSource _closing;
};

} // namespace Scenes::MainMenu::Catalog
