#pragma once
// Another player's mini profile: avatar, name, wins, trophies, league and, in online matches,
// the likes the player has received; adding the player as a friend and, at the match table,
// reporting the player. The presenter asks the server for the profile over the event socket,
// opens the dialog and asks the friends API whether the player is already a friend.

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "api/facade/PwfGameApi.hpp"
#include "contracts/menudialogs/IMiniProfileDialogPresenter.hpp"
#include "foundation/dialogs/DialogContentDisplayHandler.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/LeagueDataContainer.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/uikit/LoadingIcon.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "menudialogs/profile/AchievementsView.hpp"
#include "menudialogs/profile/ProfileServices.hpp"
#include "platform/core/Event.hpp"
#include "platform/ui/Button.hpp"
#include "realtime/socketapi/ServerServices.hpp"
#include "rules/room/RoomMode.hpp"

namespace Dialogs::Concretes::Profile {

using MiniProfileModel = Network::Socket::MiniProfileModel;

class MiniProfileDialogModel final : public Foundation::Dialogs::DialogBaseModel {
public:
    std::shared_ptr<Platform::Render::Sprite> AvatarSprite;
    std::string Username;
    std::string UserId;
    int32_t TrophyCount = 0;
    int32_t WinCount = 0;
    std::string LeagueName;
    std::shared_ptr<Platform::Render::Sprite> LeagueIconSprite;
    std::function<void(const std::string&)> AddToFriendsAction;
    std::function<void(const std::string&)> ReportUserAction;
    bool IsLikeActive = false;
    int32_t Likes = 0;
    Scenes::GameRoom::RoomType RoomType = Scenes::GameRoom::RoomType::Online;
    // Reported before in this run (the dialog opens showing it).
    bool AlreadyReported = false;
};

class MiniProfileDialog final : public Foundation::Dialogs::DialogContentDisplayHandler {
public:
    Platform::Scene::ComponentRef<Platform::UI::Image> _profileAvatar;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _usernameText;
    Platform::Scene::ComponentRef<AchievementsView> _achievementsView;
    Platform::Scene::ComponentRef<Platform::UI::Button> _addToFriendsButton;
    Platform::Scene::NodeRef _isFriendText;
    Platform::Scene::NodeRef _FriendText;
    Platform::Scene::ComponentRef<Foundation::UiKit::LoadingIcon> _loadingIcon;
    Platform::Scene::ComponentRef<Platform::UI::Button> _closeButton;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> likesText;
    Platform::Scene::ComponentRef<Platform::UI::Button> _reportButton;
    Platform::Scene::NodeRef _alreadyReported;
    Platform::Scene::NodeRef _reportPanel;
    Platform::Scene::NodeRef _likes;

    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> GetDialogBaseModel() const override {
        return burgerDialogModel;
    }
    void Initialize(std::shared_ptr<MiniProfileDialogModel> model);
    void AddToFriends();
    void ReportUser();
    void ShowAsAFriend(bool isFriend);
    void ShowLoading();
    void HideLoading();
    void SetAddToFriendsButtonInteractable(bool interactable);
    void ShowReported();
    void SetReportPanelActive(bool active);
    bool IsReportShown() const;

    void OnCreated() override;
    void OnDestroy() override;

    static Platform::Scene::Template MakeTemplate();

private:
    std::shared_ptr<MiniProfileDialogModel> burgerDialogModel;
    std::vector<std::pair<Platform::Scene::ComponentRef<Platform::UI::Button>, uint64_t>>
        _listeners;
};

class MiniProfileDialogPresenter final
    : public IMiniProfileDialogPresenter,
      public std::enable_shared_from_this<MiniProfileDialogPresenter> {
public:
    MiniProfileDialogPresenter(
        LazyDialogs dialogsController, std::shared_ptr<Network::Game::Api::IPwfGameApi> gameApi,
        std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> spriteGetter,
        std::shared_ptr<Foundation::Localization::ILocalizationContainer> localizationContainer,
        std::shared_ptr<Foundation::UiKit::TextToast> textToast,
        std::shared_ptr<Network::Socket::IServerServices> serverServices,
        std::shared_ptr<Foundation::InitData::LeagueDataContainer> leagueDataContainer);

    Platform::Async::Task<void> ShowMiniProfileDialog(const std::string& userId,
                                                      Scenes::GameRoom::RoomType roomType,
                                                      bool showReportPanel,
                                                      bool isLikeActive) override;
    Platform::Async::Task<void> CheckFriend(std::string userId);
    Platform::Async::Task<void> AddToFriends(std::string userId);
    void ReportUserAction(const std::string& userId);
    void ShowError(const std::string& messageKey);
    void ApiStart();
    void ApiEnd();

    Platform::Core::Event<> FriendAdded;
    MiniProfileDialog* Dialog() const { return _dialog.Get(); }
    // Runs before each dialog opens (a screen without a list of dialog templates registers the
    // dialog's template on its factory there).
    std::function<void()> BeforeShow;

    // The players reported in this run, by user id. No server call takes a report, so it is
    // kept on the device for the run and the dialog keeps showing it.
    static bool IsReported(const std::string& userId);
    static void ClearReports();

private:
    LazyDialogs _dialogsController;
    std::shared_ptr<Network::Game::Api::IPwfGameApi> _gameApi;
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> _spriteGetter;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::shared_ptr<Foundation::UiKit::TextToast> _textToast;
    std::shared_ptr<Network::Socket::IServerServices> _serverServices;
    std::shared_ptr<Foundation::InitData::LeagueDataContainer> _leagueDataContainer;
    Platform::Scene::ComponentRef<MiniProfileDialog> _dialog;
};

} // namespace Dialogs::Concretes::Profile
