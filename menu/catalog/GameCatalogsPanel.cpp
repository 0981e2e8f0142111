/*
 * Turns the list of rooms into cards, puts them in a carousel and reports the card the player
 * enters through. Cards are held in display order, and their position in that list, not the room's
 * id, is what the click, the unlock record and the last visited card all go by. Centring events
 * from the carousel decide which card can be pressed. Newly opened rooms are handled by a
 * coroutine that turns the carousel, waits for the card to arrive and then breaks its chain;
 * destroying the panel cancels it. The services must be given before the rooms are set.
 */
#include "menu/catalog/GameCatalogsPanel.hpp"

#include <algorithm>

#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"

namespace Scenes::MainMenu::Catalog {

using Foundation::Settings::ClientOfflineDataContainer;
using NetworkAdapter::Entities::RoomsDTO;

// Static, so it outlives the panel and the next one made in the same run can start from it.
int32_t GameCatalogsPanel::_lastVisitedCatalogIndex = 0;

namespace {
// The carousel holds at most this many cards; later rooms have no place in it.
constexpr size_t CarouselPlaces = 4;
} // namespace

void GameCatalogsPanel::Inject(Platform::DI::Context& container) {
    Init(container.TryResolve<GameRoomCatalog::Factory>(),
         container.TryResolve<Foundation::Localization::ILocalizationContainer>());
}

void GameCatalogsPanel::Init(
    std::shared_ptr<GameRoomCatalog::Factory> factory,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization) {
    _gameCatalogFactory = std::move(factory);
    _localizationContainer = std::move(localization);
}

void GameCatalogsPanel::SetGameRoomsCategories(const std::vector<RoomsDTO>& rooms) {
    auto* container = _gameCatalogsContainer.Get();
    if (!_gameCatalogFactory || !container) return;
    // The caller's list stays as it was. The stable sort keeps rooms with equal display_order in
    // the order they came.
    std::vector<RoomsDTO> sorted = rooms;
    std::stable_sort(sorted.begin(), sorted.end(), [](const RoomsDTO& a, const RoomsDTO& b) {
        return a.display_order < b.display_order;
    });
    for (const auto& room : sorted) {
        if (!room.active) continue;
        Platform::Log::Info("room id is {}", room.id);
        auto& card = _gameCatalogFactory->Create(room, *container);
        // Read before the card is added, so it equals the card's index. Inactive rooms take no
        // position: of rooms ordered 1, 2 and 3 with the second inactive, the third gets position
        // 1.
        const auto position = static_cast<int32_t>(_gameRoomCatalogs.size());
        card.Clicked().Add(
            [this, position](int32_t id, RoomMode mode) { OnCardClicked(position, id, mode); });
        _gameRoomCatalogs.push_back(&card);
        // The first card is never chained here, so at least that one is spared the wait. A room
        // that is locked itself is left out as well: its chain stays until the room data opens it.
        if (position > 0 && !room.Lock &&
            !ClientOfflineDataContainer::IsThisRoomUnlockedBefore(position)) {
            // Chained until its animation, which also brings its information.
            card.SetLock(true, 0);
            card.SetInfoButtonActive(false);
            _roomsToUnlock.push_back(position);
        }
    }
    // A lone card needs no carousel: its holder, inactive in the template, is switched on instead.
    // Having position 0, it cannot be waiting for an unlock either, so the sequence is not
    // started.
    if (_gameRoomCatalogs.size() <= 1) {
        if (auto* viewport = _gameCatalogsContainerViewport.Get()) viewport->SetActive(true);
        return;
    }
    std::vector<_3rd_party::Quenbrol::Scripts::CircularScrollComponent::IHangeable*> items;
    for (size_t i = 0; i < _gameRoomCatalogs.size(); ++i) {
        // Cards past the fourth place are hidden but stay in the list, so that positions keep
        // matching indexes.
        if (i < CarouselPlaces)
            items.push_back(_gameRoomCatalogs[i]);
        else
            _gameRoomCatalogs[i]->GetNode().SetActive(false);
    }
    // Added before the carousel is set up and moved, so that a centring raised by those calls is
    // not missed.
    _centeredListener =
        circularScroll.ItemCentered.Add([this](int32_t index) { OnItemCentered(index); });
    circularScroll.Initialize(items);
    circularScroll.SwipeInstantly(_lastVisitedCatalogIndex);
    Platform::Async::Forget(UnlockRooms(_closing.Token()));
}

void GameCatalogsPanel::OnItemCentered(int32_t index) {
    // Goes through all cards, so the one that left the centre is switched off in the same pass. A
    // locked card refuses to become pressable even at the centre.
    for (size_t i = 0; i < _gameRoomCatalogs.size(); ++i)
        _gameRoomCatalogs[i]->TrySetInteractable(static_cast<int32_t>(i) == index);
}

void GameCatalogsPanel::OnCardClicked(int32_t position, int32_t roomId, RoomMode roomMode) {
    _gameRoomClicked.Raise(roomId, roomMode);
    // The card that asked, not the carousel's centre: a swipe moves the centre at once, while
    // the card it leaves stays pressable until the swipe has ended.
    _lastVisitedCatalogIndex = position;
}

Platform::Scene::Node* GameCatalogsPanel::GetFirstUnlockedCatalogButtonRectTransform() const {
    // A card still waiting for its unlock animation counts as locked here.
    for (auto* card : _gameRoomCatalogs)
        if (!card->IsLocked()) return card->GetButtonTransform();
    return nullptr;
}

Platform::Async::Task<void>
GameCatalogsPanel::UnlockRooms(Platform::Async::CancellationToken token) {
    if (_roomsToUnlock.empty()) co_return;
    _unlocking = true;
    // A copy, so the loop does not depend on the member staying unchanged while the coroutine is
    // suspended.
    const auto positions = _roomsToUnlock;
    try {
        auto start = Platform::Async::Delay(std::chrono::milliseconds(UnlockStartDelayMs), token);
        co_await start;
        for (const int32_t position : positions) {
            // A room the carousel has no place for can never reach the centre.
            if (static_cast<size_t>(position) >= CarouselPlaces) continue;
            auto scroll = ScrollToThisIndex(position, token);
            co_await scroll;
            auto unlock = _gameRoomCatalogs[position]->Unlock(token);
            co_await unlock;
            // Recorded only after the chain has broken. If the menu closes while the second of two
            // rooms is being freed, the first is remembered and the second shows its chain again
            // next time.
            ClientOfflineDataContainer::UnlockRoom(position);
        }
    } catch (const Platform::Async::OperationCanceledException&) {
        co_return; // the menu closed: touch nothing of it
    }
    _unlocking = false;
}

Platform::Async::Task<void>
GameCatalogsPanel::ScrollToThisIndex(int32_t index, Platform::Async::CancellationToken token) {
    // The flag and target are set before the first swipe, because the listener judges each
    // centring by them. The index must be a place in the carousel: the wait below ends only on
    // arrival or cancellation.
    _isAutomaticScroll = true;
    _automaticScrollIndex = index;
    _automaticListener = circularScroll.ItemCentered.Add(
        [this](int32_t centered) { OnAutomaticSwipeCentered(centered); });
    circularScroll.SwipeLeft();
    auto arrived = Platform::Async::WaitUntilFrame([this] { return !_isAutomaticScroll; }, token);
    co_await arrived;
}

void GameCatalogsPanel::OnAutomaticSwipeCentered(int32_t centered) {
    // On arrival the flag is cleared, which ends the wait in ScrollToThisIndex, and the listener
    // is removed so that later swipes by hand do not come here.
    if (!_isAutomaticScroll || centered == _automaticScrollIndex) {
        _isAutomaticScroll = false;
        circularScroll.ItemCentered.Remove(_automaticListener);
        _automaticListener = 0;
        return;
    }
    // Another card is at the centre, so one more step is made. The short delay lets this centring
    // event finish first, and the closing token keeps the step from running on a destroyed panel.
    Platform::Async::ForgetAndCallBack<void>(
        Platform::Async::Delay(std::chrono::milliseconds(10), _closing.Token()),
        [this] { circularScroll.SwipeLeft(); }, [](std::exception_ptr) {});
}

// Ends the unlock sequence and a pending automatic step, both of which use this panel.
void GameCatalogsPanel::OnDestroy() { _closing.Cancel(); }

void GameCatalogsPanel::OnEndDrag(Platform::UI::PointerEventData& e) {
    // Without a handler there is no carousel to turn, as with a lone card. During an automatic
    // scroll the finger is ignored so that it cannot disturb the way to the target.
    if (!circularScroll.Handler() || _isAutomaticScroll) return;
    const float dx = e.position.x - e.pressPosition.x;
    // A press at x = 500 released at 420 gives -80 and turns left; released at 430 it gives -70
    // and does nothing.
    if (dx <= -SwipeDistance)
        circularScroll.SwipeLeft();
    else if (dx >= SwipeDistance)
        circularScroll.SwipeRight();
}

Platform::Scene::Template GameCatalogsPanel::MakeTemplate() {
    return [](Platform::Scene::Node& root) {
        root.Transform().Stretch();
        auto& carousel = root.CreateChild("Carousel");
        carousel.Transform().Stretch();
        auto place = [&](const char* name, float x) -> Platform::Scene::Node& {
            // The three places are small marker nodes the carousel is configured with; the side
            // ones lie 570 to either side of the centre.
            auto& node = carousel.CreateChild(name);
            node.Transform().SetAnchoredPosition({x, 0});
            node.Transform().SetSizeDelta({10, 10});
            return node;
        };
        auto& left = place("LeftPosition", -570);
        auto& centre = place("CenterPosition", 0);
        auto& right = place("RightPosition", 570);
        auto& single = root.CreateChild("SingleViewport");
        single.Transform().Stretch();
        auto& catalogs = single.CreateChild("Catalogs");
        // Stays off until SetGameRoomsCategories finds that there is no more than one card.
        single.SetActive(false);
        auto& panel = root.AddComponent<GameCatalogsPanel>();
        panel._gameCatalogsContainer = catalogs;
        panel._gameCatalogsContainerViewport = single;
        auto& config = panel.circularScroll.config;
        config.viewport = carousel;
        config.leftPosition = left;
        config.centerPosition = centre;
        config.rightPosition = right;
        config.swipeDuration = 0.5f;
        config.smallScale = 0.45f;
        config.mediumScale = 0.72f;
        config.largeScale = 1.0f;
    };
}

} // namespace Scenes::MainMenu::Catalog
