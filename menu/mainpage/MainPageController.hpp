#pragma once
// The menu's home page: the profile bar, the carousel of rooms, the league leaderboard button
// and the float buttons at its sides. A room chosen in the carousel becomes the game room with
// its configuration, or, when the player lacks the entry's coins, the earn-coin road.

#include <memory>
#include <vector>

#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/scenes/ScenesController.hpp"
#include "menu/catalog/GameCatalogsPanel.hpp"
#include "menu/floatbuttons/FloatButtonsController.hpp"
#include "menu/mainpage/MainPageProfileBar.hpp"
#include "menu/pages/PageController.hpp"
#include "menudialogs/profile/ProfileDialog.hpp"
#include "platform/di/SignalBus.hpp"
#include "wire/config/NetworkConfig.hpp"

namespace Scenes::MainMenu {

class MainPageController final : public PageController {
public:
    Platform::Scene::ComponentRef<MainPageProfileBar> _mainPageProfileBar;
    Platform::Scene::ComponentRef<Catalog::GameCatalogsPanel> _gameCatalogsPanel;
    Platform::Scene::ComponentRef<Platform::UI::Button> _leaderboardButton;

    void Inject(Platform::DI::Context& container) override;

    PageType GetPageType() const override { return PageType::Main; }
    // Once per page: the profile from the user record, then the rooms.
    void Initialize() override;
    void OnEnteredPage() override;
    void OnLeftPage() override;

    void SetGameRoomsCategories(const std::vector<NetworkAdapter::Entities::RoomsDTO>& rooms);
    // The first unlocked room's start button, else the page itself (for the pointing hand).
    Platform::Scene::Node* GetFirstCatalogPlayButtonRectTransform() const;
    void UpdateFloatButtons(
        const std::vector<std::shared_ptr<FloatButtons::FloatButtonModelBase>>& models);
    void RemoveFloatButton(FloatButtons::FloatButtonType type);
    const std::vector<std::shared_ptr<FloatButtons::IFloatButton>>& FloatButtons() const {
        return _instantiatedFloatButtons;
    }

    // An affordable catalog room was chosen (the menu plays its sound and blocks input).
    Platform::Core::Event<>& GameRoomClicked() { return _gameRoomClicked; }
    Platform::Core::Event<>& MainPageTrophyButtonClicked() { return _mainPageTrophyButtonClicked; }
    Platform::Core::Event<>& LeaderboardButtonClicked() { return _leaderboardButtonClicked; }

    // The room chosen in the carousel.
    void OnGameRoomClicked(int32_t roomId, GameRoom::RoomMode roomMode);

    void Awake() override;
    void OnDestroy() override;

    // The entries of the offline configuration: a classic and a Plus room against bots.
    static std::vector<NetworkAdapter::Entities::RoomsDTO> OfflineRooms();

private:
    void SetProfile(const NetworkAdapter::Entities::UserDto& user);
    void OnProfileClicked();

    std::shared_ptr<Foundation::SceneControl::ScenesController> _scenesController;
    std::shared_ptr<Network::NetworkConfig> _networkConfig;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> _dataContainer;
    std::shared_ptr<Foundation::Dialogs::IDialogsController> _dialogsController;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::shared_ptr<Platform::DI::SignalBus> _signalBus;
    std::shared_ptr<Dialogs::Concretes::Profile::ProfileDialogPresenter> _profileDialogPresenter;
    std::shared_ptr<FloatButtons::IFloatButtonsController> _floatButtonsController;
    std::vector<std::shared_ptr<FloatButtons::IFloatButton>> _instantiatedFloatButtons;
    Platform::Core::Event<> _gameRoomClicked;
    Platform::Core::Event<> _mainPageTrophyButtonClicked;
    Platform::Core::Event<> _leaderboardButtonClicked;
    uint64_t _profileListener = 0, _trophyListener = 0, _roomListener = 0,
             _leaderboardListener = 0;
    Platform::Core::Subscription _avatarListener, _nameListener;
};

} // namespace Scenes::MainMenu
