#pragma once
// The shop page of the main menu: the coin packs the server offers (bought through the store's
// billing, verified and credited by the server), their sales with countdowns, the purchases
// the store holds as paid but never credited (looked for once per menu visit), and above them
// the free items: the follow gift, the gift code and the daily advert.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/facade/GameApi.hpp"
#include "api/region/RegionDetection.hpp"
#include "foundation/adverts/AdManager.hpp"
#include "foundation/analytics/Analytics.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/time/RemainTimeManager.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "menu/pages/PageController.hpp"
#include "menu/rewards/DailyAdRoad.hpp"
#include "menu/shop/ShopItem.hpp"
#include "online/purchase/PurchaseManager.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/device/UrlOpener.hpp"
#include "platform/di/SignalBus.hpp"
#include "realtime/socketapi/ServerServices.hpp"

namespace Scenes::MainMenu::Shop {

using Tavrosk::MultiBuild::InAppPurchase::IPurchaseManager;

class ShopPageController final : public PageController {
public:
    static constexpr const char* PurchasingTitleKey = "Purchasing";
    static constexpr int DelayToPreventMarketBugsMs = 2000;
    static constexpr int FreeCoinWaitMs = 500;
    static constexpr float CoinAnimationSeconds = 1.5f;
    // The game's profile page the follow gift opens (a build setting).
    static constexpr const char* InstagramUrl = "https://www.instagram.com/zelk.game";

    Platform::Scene::NodeRef _coinShopItemsPanel;
    Platform::Scene::NodeRef _freeShopItemsPanel;
    Platform::Scene::NodeRef _coinShopItemsContainer;
    Platform::Scene::NodeRef _freeShopItemsContainer;
    Platform::Scene::NodeRef _comingSoon;

    void Inject(Platform::DI::Context& container) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    PageType GetPageType() const override { return PageType::Shop; }
    void Initialize() override;
    void OnEnteredPage() override;
    void OnLeftPage() override {}
    void ReInitialize();

    Platform::Async::Task<void> BuyPackage(StoreItemDto dto);
    Platform::Async::Task<void> ConsumePreviousPurchases();
    Platform::Async::Task<std::pair<bool, std::string>> SendGiftCode(std::string code);
    Platform::Async::Task<void> OpenInstagram();
    void ShowGiftCodeDialog();
    void UpdateDailyAdItemData();
    void UpdateCoins(int32_t minCoin, int32_t maxCoin);
    void ShowErrorDialog(const std::string& message = {});

    const std::vector<ShopItem*>& CoinShopItems() const { return _coinShopItems; }
    const std::vector<ShopItem*>& FreeShopItems() const { return _freeShopItems; }
    ShopItem* DailyAdItem() const { return _dailyAdItem.Get(); }
    ShopItem* GiftCodeItem() const { return _giftCodeItem.Get(); }
    ShopItem* InstaItem() const { return _instaShopItem.Get(); }
    const Rewards::DailyAdReloader& DailyAdReloads() const { return _dailyAdReloader; }
    // The coin packs' request of the latest build has been answered.
    bool CoinItemsLoaded() const { return _coinItemsLoaded; }

    // The page with its two sections, its coming-soon notice and its sprites.
    static Platform::Scene::Template MakeTemplate();
    // One template per item kind.
    static std::map<ShopItemType, Platform::Scene::Template> MakeItemTemplates();

private:
    // Each card grid starts at the reading side of the current language.
    void RunFromTheReadingSide();
    void ClearPreviousShopItems();
    void InitializeFreeShopItems();
    Platform::Async::Task<void> InitializeCoinShopItems(uint64_t generation);
    Platform::Async::Task<void> OnDailyAdTimerEnd();
    void OnPromotedItemTimerEnd();
    void ShowDialogMessage(const std::string& titleKey, const std::string& message,
                           std::vector<Foundation::Dialogs::ButtonSetPtr> buttons,
                           bool showCloseButton);
    std::function<void()> OkThen(std::function<void(ShopPageController&)> action);
    std::vector<Foundation::Dialogs::ButtonSetPtr>
    OkButton(std::function<void(ShopPageController&)> action = {});
    ShopItem* MakeFreeItem(ShopItemType type, const std::string& key, const std::string& english,
                           int32_t sprite, const std::string& buttonKey,
                           const std::string& buttonEnglish);
    std::string Text(const std::string& key, const std::string& fallback) const;
    std::string Digits(const std::string& text) const;
    Rewards::DailyAdServices AdServices() const;
    void Fire(std::shared_ptr<const Foundation::Analytics::AnalyticsBaseEventModel> event);
    int32_t UserCoins() const;

    std::shared_ptr<ShopItem::Factory> _factory;
    std::shared_ptr<Foundation::Dialogs::IDialogsController> _dialogsController;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> _dataContainer;
    std::shared_ptr<Network::Game::GameApi> _gameApi;
    std::shared_ptr<Foundation::UiKit::BlockerPanel> _blockerPanel;
    std::shared_ptr<IPurchaseManager> _purchaseManager;
    std::shared_ptr<Platform::DI::SignalBus> _signalBus;
    std::shared_ptr<SarvoGateway::IRegionDetection> _regionDetection;
    std::shared_ptr<Network::Socket::IServerServices> _serverServices;
    std::shared_ptr<Foundation::Adverts::AdManager> _adManager;
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> _shopItemSpriteContainer;
    std::shared_ptr<Platform::Device::UrlOpener> _urlOpener;

    std::vector<ShopItem*> _coinShopItems;
    std::vector<ShopItem*> _freeShopItems;
    Platform::Scene::ComponentRef<ShopItem> _instaShopItem, _giftCodeItem, _dailyAdItem;
    uint64_t _dailyAdClickListener = 0;
    bool _consumingPreviousPurchasesTried = false;
    bool isTimerEndCalled = false;
    bool _coinItemsLoaded = false;
    uint64_t _generation = 0;
    // The coin packs are being added; a rebuild asked for meanwhile waits for the last one.
    bool _building = false;
    bool _rebuildAfterBuild = false;
    Rewards::DailyAdReloader _dailyAdReloader;
    Platform::Async::CancellationToken _closing;
    std::shared_ptr<Platform::Async::CancellationTokenSource> _alive =
        std::make_shared<Platform::Async::CancellationTokenSource>();
    OnPromotedShopItemTimerEnd::Id _promotionListener = 0;
    Foundation::Adverts::OnDailyAdIsRewardedSucceed::Id _adSucceedListener = 0,
                                                        _adFailedListener = 0;
    Platform::Core::Subscription _languageListener;
};

// The shop's bindings: the item factory, the shop's sprites, the purchase manager over the
// platform's store billing (the desktop store where the context has none).
void InstallShop(Platform::DI::Context& context);

} // namespace Scenes::MainMenu::Shop
