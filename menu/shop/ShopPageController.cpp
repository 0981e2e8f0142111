/*
 * Builds the shop's two card sections and runs what a tap on a card starts. Initialize makes the
 * free cards at once and the coin cards in a coroutine once the server answers; ReInitialize tears
 * both down and goes through Initialize again after a purchase, a language switch or a sale's end.
 * Taps start coroutines that call the store or the game API, and their results reach the coin
 * balance through UpdateCoins, mostly from a dialog's OK button. Waiting calls hold a token from
 * _alive, which OnDestroy cancels, while _generation and _building keep overlapping builds apart.
 */
#include "menu/shop/ShopPageController.hpp"

#include <algorithm>

#include "foundation/analytics/Analytics.hpp"
#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/time/TimeHandler.hpp"
#include "menu/shop/FreeCoinClaim.hpp"
#include "platform/ui/Layout.hpp"
#include "foundation/topbar/MenuTopBar.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/WithCancellation.hpp"
#include "platform/scene/Screen.hpp"

namespace Scenes::MainMenu::Shop {

using namespace Foundation::Analytics;
using namespace Foundation::Dialogs;
using namespace Platform::Async;
using namespace Tavrosk::MultiBuild::InAppPurchase;

// Has to run before Awake, which subscribes through the localization container. TryResolve may
// leave a pointer null, so the methods below test a service before calling it, and a missing one
// switches off its feature instead of stopping the page.
void ShopPageController::Inject(Platform::DI::Context& c) {
    PageController::Inject(c);
    _factory = c.TryResolve<ShopItem::Factory>();
    _dialogsController = c.TryResolve<Foundation::Dialogs::IDialogsController>();
    _localizationContainer = c.TryResolve<Foundation::Localization::ILocalizationContainer>();
    _dataContainer = c.TryResolve<Foundation::InitData::ClientInitDataContainer>();
    _gameApi = c.TryResolve<Network::Game::GameApi>();
    _blockerPanel = c.TryResolve<Foundation::UiKit::BlockerPanel>();
    _purchaseManager = c.TryResolve<IPurchaseManager>();
    _signalBus = c.TryResolve<Platform::DI::SignalBus>();
    _regionDetection = c.TryResolve<SarvoGateway::IRegionDetection>();
    _serverServices = c.TryResolve<Network::Socket::IServerServices>();
    _adManager = c.TryResolve<Foundation::Adverts::AdManager>();
    _shopItemSpriteContainer = c.TryResolve<Foundation::UiKit::IIdSpriteGetter>("ShopItems");
    _urlOpener = c.TryResolve<Platform::Device::UrlOpener>();
}

std::string ShopPageController::Text(const std::string& key, const std::string& fallback) const {
    return ShopLocalizedText(_localizationContainer.get(), key, fallback);
}

std::string ShopPageController::Digits(const std::string& text) const {
    return ShopDigits(_localizationContainer.get(), text);
}

// Reads as 0 while there is no container or no user yet, so callers can use it as the starting
// figure of a coin change without a check of their own.
int32_t ShopPageController::UserCoins() const {
    return _dataContainer && _dataContainer->User() ? _dataContainer->User()->coins : 0;
}

void ShopPageController::Fire(
    std::shared_ptr<const Foundation::Analytics::AnalyticsBaseEventModel> event) {
    if (_signalBus) Foundation::Analytics::FireEvent(*_signalBus, std::move(event));
}

Rewards::DailyAdServices ShopPageController::AdServices() const {
    return {_dialogsController.get(), _localizationContainer, _dataContainer, _adManager,
            _serverServices};
}

// Subscribed from here until OnDestroy, not just while enabled. Card texts are formatted when a
// card is made, so a new language needs a whole rebuild rather than a refresh.
void ShopPageController::Awake() {
    if (_localizationContainer)
        _languageListener = _localizationContainer->LanguageChanged().Subscribe(
            [this](Foundation::Localization::LanguageType) { ReInitialize(); });
}

void ShopPageController::Start() {
    if (auto* screen = GetNode().GetScene()) _closing = screen->ClosingToken();
}

// These three listeners live only while the page is enabled. An advert may have been rewarded
// while it was disabled, so the daily card is brought up to date once by hand after registering.
void ShopPageController::OnEnable() {
    _promotionListener = OnPromotedShopItemTimerEnd::Register([this] { OnPromotedItemTimerEnd(); });
    _adSucceedListener = Foundation::Adverts::OnDailyAdIsRewardedSucceed::Register(
        [this] { UpdateDailyAdItemData(); });
    _adFailedListener = Foundation::Adverts::OnDailyAdIsRewardedFailed::Register(
        [this] { UpdateDailyAdItemData(); });
    UpdateDailyAdItemData();
}

void ShopPageController::OnDisable() {
    OnPromotedShopItemTimerEnd::UnRegister(_promotionListener);
    Foundation::Adverts::OnDailyAdIsRewardedSucceed::UnRegister(_adSucceedListener);
    Foundation::Adverts::OnDailyAdIsRewardedFailed::UnRegister(_adFailedListener);
    // Zero stands for "not registered", the same value the ids have before the first OnEnable.
    _promotionListener = _adSucceedListener = _adFailedListener = 0;
}

// Cancelling makes the pending awaits throw OperationCanceledException, and the coroutines then
// return without touching the page. The language callback captures a bare this, so its
// subscription must end here too.
void ShopPageController::OnDestroy() {
    _alive->Cancel();
    _languageListener.Reset();
}

// Destroys the nodes only. _coinShopItems and _freeShopItems hold plain pointers to items on those
// nodes, so a caller that rebuilds must empty them as well, as ReInitialize does.
void ShopPageController::ClearPreviousShopItems() {
    for (auto container : {_freeShopItemsContainer, _coinShopItemsContainer})
        if (auto* node = container.Get())
            for (auto& child : std::vector(node->Children()))
                child->Destroy();
}

void ShopPageController::RunFromTheReadingSide() {
    const bool rtl = _localizationContainer && _localizationContainer->IsRtl();
    for (auto& container : {_freeShopItemsContainer, _coinShopItemsContainer})
        if (auto* node = container.Get())
            if (auto* grid = node->GetComponent<Platform::UI::GridLayoutGroup>())
                grid->SetStartCorner(rtl ? Platform::UI::GridLayoutGroup::Corner::UpperRight
                                         : Platform::UI::GridLayoutGroup::Corner::UpperLeft);
}

// Does nothing once built: whoever wants a new build must first set initialized to false, which
// ReInitialize does.
void ShopPageController::Initialize() {
    if (initialized) return;
    Platform::Log::Info("Initialize");
    // The cards run from the reading side of the language of the moment: the page may first
    // open after a switch made while it slept, which it did not hear.
    RunFromTheReadingSide();
    ClearPreviousShopItems();
    InitializeFreeShopItems();
    // A request still in flight from an earlier build is answered into nothing.
    Platform::Async::Forget(InitializeCoinShopItems(++_generation));
    if (auto* notice = _comingSoon.Get())
        notice->SetActive(_freeShopItems.empty() && _coinShopItems.empty());
    initialized = true;
}

// The one way to rebuild. Nodes go first, then every reference to them, then Initialize runs with
// the flag down. Since Initialize raises _generation, a coin request still waiting from the build
// before is dropped when it returns.
void ShopPageController::ReInitialize() {
    // Asked for while items are being added (a sale that is already over ends its countdown
    // as its item is made): the items are not pulled from under the build; it rebuilds after.
    if (_building) {
        _rebuildAfterBuild = true;
        return;
    }
    ClearPreviousShopItems();
    if (auto* gift = _giftCodeItem.Get()) gift->GetNode().Destroy();
    _giftCodeItem = nullptr;
    _instaShopItem = nullptr;
    _dailyAdItem = nullptr;
    _coinShopItems.clear();
    _freeShopItems.clear();
    initialized = false;
    Initialize();
}

// Acts once in the life of the page, which also stops a loop. If a sale is already over, making
// its card calls this, the rebuild is put off until the build ends, and the flag goes up; the
// rebuild makes the same card, this is called again and returns at the first line.
void ShopPageController::OnPromotedItemTimerEnd() {
    if (isTimerEndCalled) return;
    initialized = false;
    ReInitialize();
    isTimerEndCalled = true;
}

// The generation is the value _generation had when this build began. Without server services the
// section is hidden and counts as loaded, so CoinItemsLoaded does not stay false for an answer
// that cannot come.
Task<void> ShopPageController::InitializeCoinShopItems(uint64_t generation) {
    _coinShopItems.clear();
    _coinItemsLoaded = false;
    const auto hide = [this] {
        if (auto* panel = _coinShopItemsPanel.Get()) panel->SetActive(false);
    };
    if (!_serverServices) {
        hide();
        _coinItemsLoaded = true;
        co_return;
    }
    auto alive = _alive->Token();
    Network::Socket::Result<std::vector<StoreItemDto>> result;
    try {
        auto call = WithCancellation(_serverServices->GetShopItems(10000), alive);
        result = co_await call;
    } catch (const OperationCanceledException&) {
        co_return; // the page is gone
    }
    // Two builds in a row show why: the first waits with generation 1, the second raises
    // _generation to 2, and the first answer then finds 1 != 2 and leaves. It must come before any
    // member is written, or the old answer would mark the new request as loaded and add its cards
    // twice.
    if (generation != _generation) co_return;
    _coinItemsLoaded = true;
    if ((_regionDetection && _regionDetection->IsInParadise()) || result.HasError() ||
        result.Data.empty()) {
        hide();
        co_return;
    }
    if (auto* panel = _coinShopItemsPanel.Get()) panel->SetActive(true);
    auto* container = _coinShopItemsContainer.Get();
    if (!_factory || !container) co_return;
    Platform::Scene::ComponentRef<ShopPageController> self(this);
    // Nothing is awaited between here and the reset below, so a ReInitialize in this stretch can
    // only come from inside the loop, through the making of a card. It then just sets
    // _rebuildAfterBuild.
    _building = true;
    for (const auto& dto : result.Data) {
        // Caught per item, so one bad pack costs only its own card. It also lets the loop reach
        // the line that lowers _building; were that skipped, later rebuilds would be put off for
        // good.
        try {
            // With the fallback pattern, an amount of 500 becomes "<sprite=3> 500", its digits
            // passed through Digits first. The price below is made the same way.
            const auto text = Foundation::Localization::FormatComposite(
                Text("CoinAmount", "<sprite=3> {0}"), {Digits(std::to_string(dto.Amount))});
            const auto view =
                ShopItemViewDeserializer::Read(ShopItemViewDeserializer::Describe(dto));
            auto sprite =
                _shopItemSpriteContainer ? _shopItemSpriteContainer->GetSprite(view.icon) : nullptr;
            const auto button = Foundation::Localization::FormatComposite(
                Text("PriceAmount", "{0}"), {Digits(std::to_string(dto.Price))});
            auto* item = _factory->Create(ShopItemModel(ShopItemType::CoinItem, text, sprite),
                                          ShopItemButtonModel{button}, *container, dto);
            // The handler keeps its own copy of dto, because result ends with this coroutine while
            // the card lives on. It reaches the page through self, which is tested at the time of
            // the tap.
            item->Clicked().Add([self, dto] {
                if (auto* page = self.Get()) Platform::Async::Forget(page->BuyPackage(dto));
            });
            _coinShopItems.push_back(item);
        } catch (const std::exception& e) {
            Platform::Log::Error("shop item {}: {}", dto.Id, e.what());
        }
    }
    // Lowered before the check below, since ReInitialize would otherwise see a build in progress
    // and only put itself off again.
    _building = false;
    if (_rebuildAfterBuild) {
        _rebuildAfterBuild = false;
        ReInitialize();
    }
}

// Takes dto by value: the purchase may take long, and a rebuild meanwhile destroys the card whose
// handler held the original. A purchase that throws is logged and leaves finish as it was
// constructed, so IsSuccess below decides for both outcomes.
Task<void> ShopPageController::BuyPackage(StoreItemDto dto) {
    if (_blockerPanel) _blockerPanel->ShowWithLoading();
    PurchaseFinishModel finish;
    auto alive = _alive->Token();
    if (_purchaseManager) {
        BuyRequestModel request;
        request.Sku = dto.Sku;
        // Without user info the request still goes out, with the user id and login token left as
        // constructed.
        if (auto info = _gameApi ? _gameApi->UserInfo() : nullptr) {
            request.UserId = info->userId;
            request.LoginToken = info->token;
        }
        request.PackageId = dto.Id;
        try {
            auto buy = WithCancellation(_purchaseManager->Buy(request), alive);
            finish = co_await buy;
        } catch (const OperationCanceledException&) {
            co_return;
        } catch (const std::exception& e) {
            Platform::Log::Error(">>>>> Purchase failed - Buy: {}", e.what());
        }
    }
    if (_blockerPanel) _blockerPanel->Hide();
    if (!finish.IsSuccess) {
        ShowDialogMessage("Error",
                          Text("PurchaseFailError", "There was a problem with the purchase!"),
                          OkButton(), true);
        co_return;
    }
    initialized = false;
    // Both figures are fixed now and carried into the OK button, so the balance moves when the
    // person confirms. With 100 coins held and CoinAfter at 600, OK runs UpdateCoins(100, 600).
    const int32_t before = UserCoins();
    const int32_t after = finish.CoinAfter;
    ShowDialogMessage(
        PurchasingTitleKey, Text("PurchaseSuccessful", "Purchase was successful"),
        OkButton([before, after](ShopPageController& page) { page.UpdateCoins(before, after); }),
        false);
    // The event carries ten times the pack's price: a Price of 5000 is reported as 50000.
    Fire(std::make_shared<AnalyticsIntEventModel>(AnalyticsEventType::SinglePackagePurchase,
                                                  "Price", dto.Price * 10, true));
    ReInitialize();
}

void ShopPageController::OnEnteredPage() {
    if (_consumingPreviousPurchasesTried) return;
    // Raised before the work starts, so neither a quick return to the page nor a failed attempt
    // starts a second one.
    _consumingPreviousPurchasesTried = true;
    Platform::Async::Forget(ConsumePreviousPurchases());
}

// Waits DelayToPreventMarketBugsMs first, then asks whether anything is pending and consumes only
// if so. Failures are logged and not shown, as the person did not ask for this check.
Task<void> ShopPageController::ConsumePreviousPurchases() {
    if (!_purchaseManager) co_return;
    auto alive = _alive->Token();
    try {
        auto wait =
            Platform::Async::Delay(std::chrono::milliseconds(DelayToPreventMarketBugsMs), alive);
        co_await wait;
        GetPendingPurchasesRequestModel request;
        if (auto info = _gameApi ? _gameApi->UserInfo() : nullptr) {
            request.UserId = info->userId;
            request.LoginToken = info->token;
        }
        if (_dataContainer) request.CoinPackages = _dataContainer->Catalog.packages;
        auto has = WithCancellation(_purchaseManager->HasPendingPurchases(request, true), alive);
        if (!co_await has) co_return;
        auto consume =
            WithCancellation(_purchaseManager->ConsumePendingPurchases(request, true), alive);
        const auto finished = co_await consume;
        // Keeps the highest balance among the successful results, whatever their order. Successes
        // with CoinAfter 300 and 500 and a failure with 900 give 500: the first success is
        // compared with itself, the failure is skipped. With no success it stays empty and no
        // dialog opens.
        std::optional<int32_t> maxCoin;
        for (const auto& f : finished)
            if (f.IsSuccess) maxCoin = std::max(maxCoin.value_or(f.CoinAfter), f.CoinAfter);
        if (!maxCoin) co_return;
        const int32_t minCoin = UserCoins();
        const int32_t max = *maxCoin;
        ShowDialogMessage(
            PurchasingTitleKey, Text("PreviousPurchasesConsumed", "Previous Purchases Consumed"),
            OkButton([minCoin, max](ShopPageController& page) { page.UpdateCoins(minCoin, max); }),
            false);
    } catch (const OperationCanceledException&) {
    } catch (const std::exception& e) {
        Platform::Log::Error(">>>>> Purchase failed - ConsumePendingPurchases: {}", e.what());
    }
}

// Takes balances, not a difference: the animation counts from minCoin to maxCoin and the user data
// is then updated with the same pair. The data update does not depend on the animator being there.
void ShopPageController::UpdateCoins(int32_t minCoin, int32_t maxCoin) {
    if (CoinAnimator) {
        const auto p = GetNode().Transform().Position();
        CoinAnimator->ShowCoinAnimation({p.x, p.y, 0}, minCoin, maxCoin, &GetNode(),
                                        Foundation::TopBar::RenderMode::ScreenSpaceCamera,
                                        CoinAnimationSeconds);
    }
    if (_dataContainer && _dataContainer->User()) _dataContainer->UpdateUserCoins(minCoin, maxCoin);
}

// The title is a key and its own fallback, so an untranslated "Purchasing" is shown as it is,
// whereas message must already be localized. Without a dialogs controller nothing opens, and the
// button actions do not run either.
void ShopPageController::ShowDialogMessage(const std::string& titleKey, const std::string& message,
                                           std::vector<ButtonSetPtr> buttons,
                                           bool showCloseButton) {
    if (!_dialogsController) return;
    auto setting = DialogSetting::Identity();
    setting.ActiveCloseButton = showCloseButton;
    _dialogsController->ShowDialog(
        std::make_shared<MessageDialogModel>(Text(titleKey, titleKey), message, buttons, setting),
        false);
}

// The action gets the page as an argument instead of capturing it, and is skipped if the page has
// gone before the tap. With no action given, the button receives an empty function.
std::vector<ButtonSetPtr>
ShopPageController::OkButton(std::function<void(ShopPageController&)> action) {
    Platform::Scene::ComponentRef<ShopPageController> self(this);
    std::function<void()> run;
    if (action)
        run = [self, action] {
            if (auto* page = self.Get()) action(*page);
        };
    return {std::make_shared<NeutralButtonSet>(Text("Ok", "OK"), true, false, false, run)};
}

void ShopPageController::ShowErrorDialog(const std::string& message) {
    ShowDialogMessage(
        "Error", message.empty() ? Text("SomethingWentWrong", "Something went wrong!") : message,
        OkButton(), true);
}

// ---- The free items ----

ShopItem* ShopPageController::MakeFreeItem(ShopItemType type, const std::string& key,
                                           const std::string& english, int32_t sprite,
                                           const std::string& buttonKey,
                                           const std::string& buttonEnglish) {
    // Returns null when there is no factory or container, so callers test the result before wiring
    // a click. Items made are also listed in _freeShopItems, which decides whether the free panel
    // and the coming-soon notice are shown.
    auto* container = _freeShopItemsContainer.Get();
    if (!_factory || !container) return nullptr;
    auto* item = _factory->Create(
        ShopItemModel(type, Text(key, english),
                      _shopItemSpriteContainer ? _shopItemSpriteContainer->GetSprite(sprite)
                                               : nullptr),
        ShopItemButtonModel{Text(buttonKey, buttonEnglish)}, *container, std::nullopt);
    _freeShopItems.push_back(item);
    return item;
}

// Where IsInParadise is true no free item is made, the list stays empty and the last line hides
// the panel.
void ShopPageController::InitializeFreeShopItems() {
    const bool paradise = _regionDetection && _regionDetection->IsInParadise();
    Platform::Scene::ComponentRef<ShopPageController> self(this);
    if (!paradise) {
        if (auto* item = MakeFreeItem(ShopItemType::OneTimeUseItem, "Instagram", "Instagram", 5,
                                      "Instagram", "Instagram")) {
            _instaShopItem = item;
            item->Clicked().Add([self] {
                if (auto* page = self.Get()) Platform::Async::Forget(page->OpenInstagram());
            });
        }
        if (auto* item = MakeFreeItem(ShopItemType::FreeItem, "ShopGiftCode", "Gift Code", 3,
                                      "EnterCode", "Enter code")) {
            _giftCodeItem = item;
            item->Clicked().Add([self] {
                if (auto* page = self.Get()) page->ShowGiftCodeDialog();
            });
        }
        if (_dataContainer && Rewards::IsDailyAdActive(*_dataContainer))
            if (auto* item = MakeFreeItem(ShopItemType::FreeItem, "DailyAdTitle", "Video", 6,
                                          "WatchAdTitle", "Watch Ad")) {
                _dailyAdItem = item;
                // The old id belonged to the card of the earlier build. Left in place,
                // UpdateDailyAdItemData would try to remove it from the new card's handlers.
                _dailyAdClickListener = 0;
                UpdateDailyAdItemData();
            }
    }
    if (auto* panel = _freeShopItemsPanel.Get()) panel->SetActive(!_freeShopItems.empty());
}

void ShopPageController::ShowGiftCodeDialog() {
    if (!_dialogsController) return;
    Platform::Scene::ComponentRef<ShopPageController> self(this);
    auto send = [self](std::string code) -> Task<std::pair<bool, std::string>> {
        auto* page = self.Get();
        if (!page) co_return std::pair<bool, std::string>{false, "There is an error."};
        auto answer = page->SendGiftCode(std::move(code));
        co_return co_await answer;
    };
    // The dialog gets the sending as a function and reads its answer as a pair: whether the code
    // was accepted, and the text for a refusal.
    _dialogsController->ShowDialog(std::make_shared<Foundation::Dialogs::InputFieldDialogModel>(
                                       send, "GiftCode", "EnterGiftCodeHere"),
                                   false);
}

Task<std::pair<bool, std::string>> ShopPageController::SendGiftCode(std::string code) {
    // A refusal reads the server's words; one without any, like a failed call, reads ours, so
    // that a person never taps "check" and sees nothing.
    const std::string failed = Text("GiftCodeFailed", "There is an error.");
    if (!_gameApi) co_return std::pair<bool, std::string>{false, failed};
    // The callbacks below hold the panel itself rather than the page, so they can still show and
    // hide it if the page goes while the call is running.
    auto blocker = _blockerPanel;
    std::optional<NetworkAdapter::Entities::CodeConsumedResult> result;
    auto alive = _alive->Token();
    try {
        auto call = WithCancellation(_gameApi->ConsumeGiftCode(
                                         code,
                                         [blocker] {
                                             if (blocker) blocker->ShowWithLoading();
                                         },
                                         [blocker] {
                                             if (blocker) blocker->Hide();
                                         }),
                                     alive);
        result = co_await call;
    } catch (const OperationCanceledException&) {
        co_return std::pair<bool, std::string>{false, ""};
    } catch (const std::exception& e) {
        Platform::Log::Error("gift code: {}", e.what());
    }
    // Empty after a logged exception as well as after a call that returned nothing; both give the
    // same text.
    if (!result) co_return std::pair<bool, std::string>{false, failed};
    if (!result->IsSuccess) {
        const std::string said = result->Message.value_or("");
        co_return std::pair<bool, std::string>{false, said.empty() ? failed : said};
    }
    // The prize is the difference of the two balances: 500 before and 600 after reports 100.
    // Unlike a purchase, the coins are updated straight away, without waiting for an OK.
    Fire(std::make_shared<AnalyticsIntEventModel>(AnalyticsEventType::GiftCode, "Prize",
                                                  result->AfterCoin - result->BeforCoin, false));
    UpdateCoins(result->BeforCoin, result->AfterCoin);
    co_return std::pair<bool, std::string>{true, ""};
}

// A refused claim (IsSuccess false) is no claim: its id is not recorded and the coins stay, as
// the side menu's free coins do.
Task<void> ShopPageController::OpenInstagram() {
    // Only a web page, never a scheme the setting might name by mistake.
    const auto scheme = Platform::Device::UrlOpener::SchemeOf(InstagramUrl);
    if (_urlOpener && (scheme == "https" || scheme == "http")) _urlOpener->OpenURL(InstagramUrl);
    // Opening the link and claiming the gift are separate: each tap may open the page, but the
    // claim goes on only if there is an offer whose id the user has not taken yet.
    if (!_dataContainer || !_dataContainer->User()) co_return;
    const auto gift = FollowOfferId(*_dataContainer);
    if (!gift || HasTakenFreeCoins(*_dataContainer->User(), *gift)) co_return;
    const int32_t id = *gift;
    auto claim = ClaimFreeCoinOffer(
        _gameApi.get(), id, FreeCoinWaitMs, _alive->Token(),
        [this](const std::string& message) { ShowErrorDialog(message); }, "follow gift");
    const auto answer = co_await claim;
    if (!answer) co_return;
    // A copy of the user is changed and put back through SetUser. The id is recorded before the
    // dialog opens, so another tap finds the gift taken even if OK has not been pressed; the coins
    // follow on OK.
    auto user = *_dataContainer->User();
    user.UserFreeCoins.push_back(id);
    _dataContainer->SetUser(user);
    const int32_t before = answer->CoinBefor, after = answer->CoinAfter;
    ShowDialogMessage(
        "FreeGift",
        Foundation::Localization::FormatComposite(Text("FreeGiftDesc", "You got free gift"),
                                                  {Digits(std::to_string(after - before))}),
        OkButton([before, after](ShopPageController& page) { page.UpdateCoins(before, after); }),
        false);
}

// Safe to repeat: the earlier click handler is removed before another is added, so a tap has one
// effect. The card offers the advert unless the user data says none remain: Remained 0 starts the
// countdown, Remained 1 or missing daily data does not.
void ShopPageController::UpdateDailyAdItemData() {
    auto* item = _dailyAdItem.Get();
    if (!item || !_dataContainer) return;
    if (_dailyAdClickListener) item->Clicked().Remove(_dailyAdClickListener);
    Platform::Scene::ComponentRef<ShopPageController> self(this);
    const auto& user = _dataContainer->User();
    if (user && user->DailyAd && user->DailyAd->Remained <= 0) {
        _dailyAdClickListener = item->Clicked().Add([self] {
            if (auto* page = self.Get()) Rewards::ShowWaitForEndTimerMessage(page->AdServices());
        });
        // Grey is only a look here: the card still takes taps, which explain the wait.
        item->SetGrey(true);
        if (auto* text = item->_buttonText.Get())
            if (auto timer = item->RemainTimeManager())
                Platform::Async::Forget(
                    timer->StartTimer(Rewards::ServerUtcTime(user->DailyAd->NextAvailable),
                                      text->AsCountdownText(), [self] {
                                          if (auto* page = self.Get())
                                              Platform::Async::Forget(page->OnDailyAdTimerEnd());
                                      }));
        return;
    }
    _dailyAdClickListener = item->Clicked().Add([self] {
        if (auto* page = self.Get()) Rewards::ShowDailyAdRewardDialog(page->AdServices());
    });
    item->SetGrey(false);
}

// The countdown wrote over the button's label, so the label is restored first. The reload comes
// before the update because the update reads Remained; with the old 0 it would turn the card grey
// and start the timer again.
Task<void> ShopPageController::OnDailyAdTimerEnd() {
    if (auto* item = _dailyAdItem.Get())
        if (auto* text = item->_buttonText.Get())
            text->SetDynamicText("WatchAdTitle", "Watch Ad");
    try {
        auto reload = _dailyAdReloader.Reload(AdServices(), _alive->Token());
        co_await reload;
    } catch (const OperationCanceledException&) {
        co_return;
    }
    UpdateDailyAdItemData();
}

} // namespace Scenes::MainMenu::Shop
