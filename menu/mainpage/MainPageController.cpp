/*
 * Connects the home page's widgets to the player's data, the room scenes and the float buttons.
 * Inject collects the services, Awake subscribes to the widgets and data changes, and Initialize
 * fills the profile and the rooms once. A click on a room is checked against the room list and the
 * player's coins before it becomes a configuration for the game room scene. Inject has to come
 * before Awake, which subscribes to data changes only if the data container is already there.
 */
#include "menu/mainpage/MainPageController.hpp"

#include <algorithm>

#include "contracts/rooms/GameRoomBindings.hpp"
#include "foundation/analytics/Analytics.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"

namespace Scenes::MainMenu {

using namespace Foundation::Analytics;
using Foundation::Settings::ClientOfflineDataContainer;
using namespace GameRoom;
using NetworkAdapter::Entities::RoomsDTO;

// Both rooms carry NoRoomId, which is how OnGameRoomClicked recognizes an offline game, so the
// mode is what tells them apart. Entry and prize are zero, as no coins are involved.
std::vector<RoomsDTO> MainPageController::OfflineRooms() {
    auto entry = [](const char* name, RoomMode mode) {
        RoomsDTO room;
        room.name = name;
        room.id = NormalRoomConfig::NoRoomId;
        room.active = true;
        room.entry = 0;
        room.prize = 0;
        room.end_exp = 0;
        room.max_user = 3;
        room.room_time_sec = 60;
        room.room_mode = static_cast<int32_t>(mode);
        return room;
    };
    return {entry("Offline Classic", RoomMode::Classic), entry("Offline Plus", RoomMode::Plus)};
}

// Services are resolved with TryResolve and may be missing, so the methods below check a service
// for null before using it.
void MainPageController::Inject(Platform::DI::Context& c) {
    PageController::Inject(c);
    _scenesController = c.TryResolve<Foundation::SceneControl::ScenesController>();
    _networkConfig = c.TryResolve<Network::NetworkConfig>();
    _dataContainer = c.TryResolve<Foundation::InitData::ClientInitDataContainer>();
    _dialogsController = c.TryResolve<Foundation::Dialogs::IDialogsController>();
    _localizationContainer = c.TryResolve<Foundation::Localization::ILocalizationContainer>();
    _signalBus = c.TryResolve<Platform::DI::SignalBus>();
    _profileDialogPresenter = c.TryResolve<Dialogs::Concretes::Profile::ProfileDialogPresenter>();
    _floatButtonsController = c.TryResolve<FloatButtons::IFloatButtonsController>();
}

void MainPageController::Awake() {
    auto* bar = _mainPageProfileBar.Get();
    if (_dataContainer && bar) {
        // The bar is looked up again on each change instead of being captured, because it can be
        // gone by the time the data changes.
        _avatarListener = _dataContainer->UserAvatarChanged.Subscribe([this](int32_t avatar) {
            if (auto* b = _mainPageProfileBar.Get()) b->SetAvatar(avatar);
        });
        _nameListener = _dataContainer->UsernameChanged.Subscribe([this](const std::string& name) {
            if (auto* b = _mainPageProfileBar.Get()) b->SetUsername(name);
        });
    }
    if (bar) {
        // The listener ids are kept so that OnDestroy can remove exactly these callbacks, which
        // capture this.
        _profileListener = bar->ProfileButtonClicked().Add([this] { OnProfileClicked(); });
        _trophyListener =
            bar->TrophyButtonClicked().Add([this] { _mainPageTrophyButtonClicked.Raise(); });
    }
    if (auto* panel = _gameCatalogsPanel.Get())
        _roomListener = panel->GameRoomClicked().Add(
            [this](int32_t id, RoomMode mode) { OnGameRoomClicked(id, mode); });
    if (auto* button = _leaderboardButton.Get())
        _leaderboardListener = button->OnClick().Add([this] { _leaderboardButtonClicked.Raise(); });
}

// The widgets may already be gone when the page is destroyed, so each is looked up again before
// its listener is removed.
void MainPageController::OnDestroy() {
    if (auto* bar = _mainPageProfileBar.Get()) {
        bar->ProfileButtonClicked().Remove(_profileListener);
        bar->TrophyButtonClicked().Remove(_trophyListener);
    }
    if (auto* panel = _gameCatalogsPanel.Get()) panel->GameRoomClicked().Remove(_roomListener);
    if (auto* button = _leaderboardButton.Get()) button->OnClick().Remove(_leaderboardListener);
}

void MainPageController::Initialize() {
    if (initialized) return;
    if (_dataContainer) {
        if (const auto& user = _dataContainer->User()) SetProfile(*user);
        SetGameRoomsCategories(_dataContainer->Rooms());
    }
    // Set even when there is no data container, so a later call does not try again.
    initialized = true;
}

// Optional fields that are absent count as 0. The name goes through DisplayName, so a player
// without a name is shown by id.
void MainPageController::SetProfile(const NetworkAdapter::Entities::UserDto& user) {
    auto* bar = _mainPageProfileBar.Get();
    if (!bar) return;
    bar->SetAvatar(user.avatar_enum.value_or(0));
    bar->SetUsername(DisplayName(user));
    bar->SetLevel(user.exp.value_or(0), 0);
    bar->SetTrophy(user.trophy.value_or(0));
}

// Entering and leaving the page switch only the rooms panel; the profile bar and the leaderboard
// button are not touched here.
void MainPageController::OnEnteredPage() {
    if (auto* panel = _gameCatalogsPanel.Get()) panel->GetNode().SetActive(true);
}

void MainPageController::OnLeftPage() {
    if (auto* panel = _gameCatalogsPanel.Get()) panel->GetNode().SetActive(false);
}

void MainPageController::SetGameRoomsCategories(const std::vector<RoomsDTO>& rooms) {
    std::vector<RoomsDTO> list = rooms;
    // Offline, the rooms passed in are replaced altogether. A missing network configuration counts
    // as online.
    if (_networkConfig && _networkConfig->Offline()) list = OfflineRooms();
    if (auto* panel = _gameCatalogsPanel.Get()) panel->SetGameRoomsCategories(list);
}

// The result is never null, so the caller can point at it without a check.
Platform::Scene::Node* MainPageController::GetFirstCatalogPlayButtonRectTransform() const {
    if (auto* panel = _gameCatalogsPanel.Get())
        if (auto* button = panel->GetFirstUnlockedCatalogButtonRectTransform()) return button;
    return &GetNode();
}

// Turns a chosen room into a scene load. Offline rooms skip the lookup and the coin check; online
// ones must be in the current room list and affordable. The entry price is compared here but not
// deducted.
void MainPageController::OnGameRoomClicked(int32_t roomId, RoomMode roomMode) {
    std::shared_ptr<NormalRoomConfig> config;
    // Offline rooms share one id and are not in the data container, so they are handled before any
    // lookup.
    if (roomId == NormalRoomConfig::NoRoomId) {
        config = std::make_shared<NormalRoomConfig>(RoomType::Offline, NormalRoomConfig::NoTimeout,
                                                    roomId, roomMode);
    } else {
        if (!_dataContainer) return;
        const auto& rooms = _dataContainer->Rooms();
        const auto room = std::find_if(rooms.begin(), rooms.end(),
                                       [&](const RoomsDTO& r) { return r.id == roomId; });
        // The list may have changed since the panel was filled; a room that is no longer in it is
        // ignored.
        if (room == rooms.end()) return;
        // Without a user record the player has 0 coins, which still admits rooms with a free
        // entry.
        const int32_t coins = _dataContainer->User() ? _dataContainer->User()->coins : 0;
        // Having exactly the entry price is enough. With 80 coins and an entry of 100, the
        // shortage of 20 is reported and no scene is loaded.
        if (coins < room->entry) {
            auto event =
                std::make_shared<AnalyticsBaseEventModel>(AnalyticsEventType::NotEnoughCoins);
            event->AddPostfixToEventName("Room");
            if (_signalBus) Foundation::Analytics::FireEvent(*_signalBus, event);
            ClientOfflineDataContainer::OnNotEnoughMoney(room->entry - coins);
            return;
        }
        // Raised after the checks, so listeners do not react to a refused click. Offline rooms do
        // not raise it.
        _gameRoomClicked.Raise();
        // The timeout is the room's time per match in seconds, whereas offline games get
        // NoTimeout.
        config = std::make_shared<NormalRoomConfig>(
            RoomType::Online, std::chrono::seconds(room->per_match_sec), roomId, roomMode);
    }
    if (_scenesController)
        _scenesController->LoadScene(Foundation::SceneControl::SceneType::GameRoom,
                                     GameRoom::GameRoomBindings(config));
}

// The dialog and the analytics event do not depend on each other, so either still happens when the
// other's service is missing.
void MainPageController::OnProfileClicked() {
    if (_profileDialogPresenter) _profileDialogPresenter->ShowProfileDialog();
    if (_signalBus)
        Foundation::Analytics::FireEvent(*_signalBus, std::make_shared<AnalyticsBaseEventModel>(
                                                          AnalyticsEventType::ProfileButtonClick));
}

// Brings the float buttons in line with the given models, first adding what is missing and then
// removing what is no longer listed. With buttons for A and B and models B and C, C is added, A is
// removed and B keeps its button.
void MainPageController::UpdateFloatButtons(
    const std::vector<std::shared_ptr<FloatButtons::FloatButtonModelBase>>& models) {
    auto shown = [this](const std::shared_ptr<FloatButtons::FloatButtonModelBase>& model) {
        // Models are compared by pointer, so a new object with the same contents counts as a
        // different model and gets a new button.
        return std::any_of(_instantiatedFloatButtons.begin(), _instantiatedFloatButtons.end(),
                           [&](const auto& b) { return b->GetFloatButtonModelBase() == model; });
    };
    for (const auto& model : models) {
        if (shown(model) || !_floatButtonsController) continue;
        // A null result is not stored, which keeps the list free of empty entries; the model is
        // tried again on the next update.
        if (auto button = _floatButtonsController->AddButton(model))
            _instantiatedFloatButtons.push_back(button);
    }
    for (auto it = _instantiatedFloatButtons.begin(); it != _instantiatedFloatButtons.end();) {
        const auto model = (*it)->GetFloatButtonModelBase();
        if (std::find(models.begin(), models.end(), model) != models.end()) {
            ++it;
            continue;
        }
        if (_floatButtonsController) _floatButtonsController->RemoveButton(*it);
        // erase returns the next position, so the iterator advances here and not in the loop
        // header.
        it = _instantiatedFloatButtons.erase(it);
    }
}

// Removes the first button whose model has the given type; any others of that type stay. The
// search reads the type through the model, so each stored button must have one.
void MainPageController::RemoveFloatButton(FloatButtons::FloatButtonType type) {
    auto it = std::find_if(
        _instantiatedFloatButtons.begin(), _instantiatedFloatButtons.end(),
        [&](const auto& b) { return b->GetFloatButtonModelBase()->FloatButtonType == type; });
    std::shared_ptr<FloatButtons::IFloatButton> button;
    if (it != _instantiatedFloatButtons.end()) {
        // Copied before the erase, so the button stays alive for the controller call below.
        button = *it;
        _instantiatedFloatButtons.erase(it);
    }
    // Reached even when nothing matched, in which case the pointer passed is empty.
    if (_floatButtonsController) _floatButtonsController->RemoveButton(button);
}

} // namespace Scenes::MainMenu
