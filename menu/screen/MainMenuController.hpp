#pragma once
// The main menu's conductor. When the screen is made it shows the coins, wires the top bar, the
// main page, the bottom bar, the menu music, friendly-match invitations and the earn-coin road;
// when it starts it waits for the in-menu tutorial, brings the coin counter up to date, places
// the float buttons, runs the automatic prompts and lights the badges. It owns the menu's entry
// points: pages, the side menu, the leaderboard, the daily reward and advert, the side menu's
// free coins and the tutorial replays. The menu keeps nothing between visits: each load makes a
// new controller, which reads the init data, the device settings and the run's shown coins.

#include <memory>
#include <vector>

#include "api/facade/GameApi.hpp"
#include "contracts/tutorial/ITutorialHandManager.hpp"
#include "contracts/tutorial/ITutorialList.hpp"
#include "foundation/adverts/AdManager.hpp"
#include "foundation/analytics/Analytics.hpp"
#include "foundation/applinks/DeepLinkManager.hpp"
#include "foundation/audio/GameAudioManager.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/notice/UiNoticeCenter.hpp"
#include "foundation/topbar/MenuTopBar.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "menu/floatbuttons/FloatButtonModels.hpp"
#include "menu/leaderboard/LeaderboardPresenter.hpp"
#include "menu/mainpage/MainPageController.hpp"
#include "menu/pages/ActivePageController.hpp"
#include "menu/pages/PageSelector.hpp"
#include "menu/prompts/MenuConditionalFeaturesHandler.hpp"
#include "menu/screen/InMenuTutorialManager.hpp"
#include "menudialogs/earncoin/EarnCoinDialogPresenter.hpp"
#include "menudialogs/referral/ReferralDialog.hpp"
#include "menudialogs/settings/SettingsDialogs.hpp"
#include "platform/di/SignalBus.hpp"
#include "realtime/event/EventSocketServices.hpp"

namespace Scenes::MainMenu {

// What the screen hands the controller: the top bar, the pages, the bottom bar and the app links.
struct MainMenuWidgets {
    Platform::Scene::ComponentRef<Foundation::TopBar::MenuTopBar> menuTopBar;
    Platform::Scene::ComponentRef<ActivePageController> activePageController;
    Platform::Scene::ComponentRef<PageSelector> pageSelector;
    Platform::Scene::ComponentRef<Foundation::AppLinks::MainMenuDeepLinkManager> deepLinkManager;
};

// The services the controller takes from the screen's context; the server's may be absent (the
// offline configuration).
struct MainMenuServices {
    std::shared_ptr<Network::Game::GameApi> gameApi;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> initData;
    std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogs;
    std::shared_ptr<Foundation::Audio::IGameAudioPlayer> audio;
    std::shared_ptr<Foundation::UiKit::BlockerPanel> blocker;
    std::shared_ptr<Platform::DI::SignalBus> signalBus;
    std::shared_ptr<InMenuTutorialManager> tutorial;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization;
    std::shared_ptr<Network::EventSocket::EventSocketServices> eventSocket;
    std::shared_ptr<Foundation::UiKit::TextToast> toast;
    std::shared_ptr<Foundation::Notice::IUiNoticeManager> notices;
    std::shared_ptr<ConditionalFeatures::MenuConditionalFeature> userInfoPrompt;
    std::shared_ptr<ConditionalFeatures::MenuConditionalFeature> rateUsPrompt;
    std::shared_ptr<Tutorial::ITutorialHandManager> tutorialHand;
    std::shared_ptr<Tutorial::ITutorialList> tutorialList;
    std::shared_ptr<Dialogs::Concretes::EarnCoin::EarnCoinDialogPresenter> earnCoin;
    std::shared_ptr<Foundation::Adverts::AdManager> adManager;
    std::shared_ptr<ConditionalFeatures::MenuConditionalFeaturesHandler> prompts;
    std::shared_ptr<Dialogs::Concretes::Referral::NewReferralDialogPresenter> referral;
    std::shared_ptr<Leaderboard::LeaderboardPresenter> leaderboard;
    std::shared_ptr<Network::NetworkConfig> network;
};

class MainMenuController final : public Platform::Scene::Component,
                                 public Platform::Scene::IInjectable {
public:
    static constexpr float CoinAnimationSeconds = 1.5f;
    static constexpr int FreeCoinWaitMs = 500;

    explicit MainMenuController(MainMenuWidgets widgets) : _widgets(std::move(widgets)) {}

    void Inject(Platform::DI::Context& context) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The start sequence (Start begins it).
    Platform::Async::Task<void> StartSequence();
    bool HasStarted() const { return _started; }

    void GoToPage(PageType pageType);
    void OnToggleClicked(PageType pageType);
    // An app link with a room code: to the friends page, or that page afresh when it is open.
    void ForceEnterPwfPage();
    void UpdateCoinCounter(int32_t amount);
    std::vector<std::shared_ptr<FloatButtons::FloatButtonModelBase>> MakeFloatButtonModels();

    void OpenSideMenu();
    void ShowLeaderboard();
    void ShowNewReferralDialog();
    void ShowDailyRewardDialog();
    void ShowDailyAdEntry();
    void ShowTutorialList();
    // The side menu's free coins (the social offer): claimed once on the server.
    Platform::Async::Task<void> ClaimFreeCoins();
    void ShowFreeGiftDialog(int32_t previous, int32_t current, Platform::Scene::Node* parent);
    void ShowErrorDialog(const std::string& message = {});
    void ShowFreeCoinsNote(const std::string& key, const std::string& english);

    MainPageController* MainPage() const { return _mainPageController.Get(); }
    const MainMenuWidgets& Widgets() const { return _widgets; }
    Foundation::Dialogs::IDialogContent* SideMenu() const { return _settingsBurgerDialog; }

private:
    // The steps of the start, in their order.
    Platform::Async::Task<void> InitializeTutorial();
    void UpdateCoinsAfterTutorial();
    void ShowFloatButtons();
    void SetShopSaleBadge();
    void StartPrompts();
    void LightNewsAndInboxBadges();
    void ListenToAppLinks();

    void OnRoomClicked();
    void OnInvitation(const NetworkAdapter::Entities::FriendlyMatchInvitationVM& invitation);
    void FirePageEvent(PageType pageType, const std::string& value);
    void Fire(std::shared_ptr<const Foundation::Analytics::AnalyticsBaseEventModel> event);
    std::string Text(const std::string& key, const std::string& fallback) const;
    Platform::Render::Vector3 WorldPosition() const;

    MainMenuWidgets _widgets;
    MainMenuServices _s;
    Platform::Scene::ComponentRef<MainPageController> _mainPageController;
    Foundation::Dialogs::IDialogContent* _settingsBurgerDialog = nullptr;
    Foundation::Dialogs::IDialogContent* _dailyRewardDialog = nullptr;
    Platform::Async::CancellationToken _closing;
    bool _started = false;
    std::vector<Platform::Core::Subscription> _subscriptions;
    Platform::Core::Subscription _invitationListener, _notEnoughListener, _referralListener;
    uint64_t _appLinkListener = 0;
};

} // namespace Scenes::MainMenu
