/*
 * Connects the main menu's widgets, services and dialogs. Inject gathers the services, Awake
 * subscribes to the widgets, and Start launches StartSequence, which waits for the tutorial before
 * it updates coins, float buttons, badges and prompts. From then on the handlers switch pages,
 * open dialogs and claim coins. ClientOfflineDataContainer::TopBarCoins holds the amount last
 * shown, so that a change can be animated from it. Callbacks given to dialogs hold a ComponentRef,
 * because a dialog may outlast the controller, while the subscriptions that capture this are
 * dropped in OnDestroy.
 */
#include "menu/screen/MainMenuController.hpp"

#include <algorithm>

#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "menu/rewards/DailyAdRoad.hpp"
#include "menu/shop/FreeCoinClaim.hpp"
#include "menudialogs/dailyreward/DailyRewardDialog.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/WithCancellation.hpp"
#include "platform/core/Errors.hpp"
#include "platform/scene/Screen.hpp"

namespace Scenes::MainMenu {

using namespace Foundation::Analytics;
using namespace Foundation::Audio;
using namespace Foundation::Dialogs;
using Foundation::Settings::ClientOfflineDataContainer;
using Foundation::TopBar::RenderMode;
using Platform::Async::Task;
using namespace FloatButtons;

void MainMenuController::Inject(Platform::DI::Context& c) {
    _s.gameApi = c.TryResolve<Network::Game::GameApi>();
    // The init data and the dialogs are used without a null test throughout the class, hence
    // Resolve here. The services fetched with TryResolve may be null, and code that uses one has
    // to allow for that.
    _s.initData = c.Resolve<Foundation::InitData::ClientInitDataContainer>();
    _s.dialogs = c.Resolve<Foundation::Dialogs::IDialogsController>();
    _s.audio = c.TryResolve<Foundation::Audio::IGameAudioPlayer>();
    _s.blocker = c.TryResolve<Foundation::UiKit::BlockerPanel>();
    _s.signalBus = c.TryResolve<Platform::DI::SignalBus>();
    _s.tutorial = c.TryResolve<InMenuTutorialManager>();
    // With this do-nothing tutorial in place, the rest of the class can call _s.tutorial without
    // testing it.
    if (!_s.tutorial) _s.tutorial = std::make_shared<NoInMenuTutorial>();
    _s.localization = c.TryResolve<Foundation::Localization::ILocalizationContainer>();
    _s.eventSocket = c.TryResolve<Network::EventSocket::EventSocketServices>();
    _s.toast = c.TryResolve<Foundation::UiKit::TextToast>();
    _s.notices = c.TryResolve<Foundation::Notice::IUiNoticeManager>();
    using ConditionalFeatures::MenuConditionalFeature;
    _s.userInfoPrompt = c.TryResolve<MenuConditionalFeature>("UserInfoDialog");
    _s.rateUsPrompt = c.TryResolve<MenuConditionalFeature>("RateUsDialog");
    _s.tutorialHand = c.TryResolve<Tutorial::ITutorialHandManager>();
    _s.tutorialList = c.TryResolve<Tutorial::ITutorialList>();
    _s.earnCoin = c.TryResolve<Dialogs::Concretes::EarnCoin::EarnCoinDialogPresenter>();
    _s.adManager = c.TryResolve<Foundation::Adverts::AdManager>();
    _s.prompts = c.TryResolve<ConditionalFeatures::MenuConditionalFeaturesHandler>();
    _s.referral = c.TryResolve<Dialogs::Concretes::Referral::NewReferralDialogPresenter>();
    _s.leaderboard = c.TryResolve<Leaderboard::LeaderboardPresenter>();
    _s.network = c.TryResolve<Network::NetworkConfig>();
}

std::string MainMenuController::Text(const std::string& key, const std::string& fallback) const {
    return _s.localization ? _s.localization->GetLocalizedText(key, fallback) : fallback;
}

Platform::Render::Vector3 MainMenuController::WorldPosition() const {
    const auto p = GetNode().Transform().Position();
    return {p.x, p.y, 0};
}

void MainMenuController::Fire(std::shared_ptr<const AnalyticsBaseEventModel> event) {
    // Without a signal bus the event is dropped, so callers need not check for one.
    if (_s.signalBus) Foundation::Analytics::FireEvent(*_s.signalBus, std::move(event));
}

void MainMenuController::Awake() {
    // The coins shown first: the amount a bar last showed in this run, else the user's.
    int32_t coins = ClientOfflineDataContainer::TopBarCoins;
    // Zero stands for nothing shown yet. With 0 stored and a user holding 500, the bar starts at
    // 500; with 300 stored it starts at 300, and UpdateCoinCounter later animates the step from
    // 300 to 500.
    if (coins == 0) {
        coins = _s.initData->User() ? _s.initData->User()->coins : 0;
        ClientOfflineDataContainer::TopBarCoins = coins;
    }
    // The event belongs to `owner`, which the screen may destroy before this controller.
    auto listen =
        [this](auto owner,
               Platform::Core::Event<>& (std::remove_pointer_t<decltype(owner.Get())>::*event)(),
               std::function<void()> handler) {
            // A missing widget simply gets no subscription. The handlers capture this, so
            // _subscriptions must be emptied before the controller goes.
            if (auto* target = owner.Get())
                _subscriptions.push_back((target->*event)().Subscribe(std::move(handler)));
        };
    using Foundation::TopBar::MenuTopBar;
    if (auto* bar = _widgets.menuTopBar.Get()) {
        bar->SetCoins(coins, false);
        listen(_widgets.menuTopBar, &MenuTopBar::SettingButtonClicked, [this] { OpenSideMenu(); });
        listen(_widgets.menuTopBar, &MenuTopBar::CoinCurrencyButtonClicked, [this] {
            GoToPage(PageType::Shop);
            Fire(std::make_shared<AnalyticsStringEventModel>(AnalyticsEventType::ShopPageOpened,
                                                             "Value", "Coin"));
        });
        listen(_widgets.menuTopBar, &MenuTopBar::LeaderboardButtonClicked,
               [this] { ShowLeaderboard(); });
    }
    // The cast gives null when the main page has another controller type, and the three
    // subscriptions below are then skipped by listen.
    if (auto* pages = _widgets.activePageController.Get())
        _mainPageController =
            dynamic_cast<MainPageController*>(&pages->GetPageController(PageType::Main));
    listen(_mainPageController, &MainPageController::GameRoomClicked, [this] { OnRoomClicked(); });
    listen(_mainPageController, &MainPageController::MainPageTrophyButtonClicked, [this] {
        GoToPage(PageType::Pwf);
        FirePageEvent(PageType::Pwf, "button_main_menu");
    });
    listen(_mainPageController, &MainPageController::LeaderboardButtonClicked,
           [this] { ShowLeaderboard(); });
    if (auto* selector = _widgets.pageSelector.Get()) {
        _subscriptions.push_back(
            selector->ToggleClicked().Subscribe([this](PageType p) { OnToggleClicked(p); }));
    }
    if (_s.audio) {
        _s.audio->TryStopMusic(AudioLibraryMusic::ZelkMenuSoundtrack);
        _s.audio->PlayMusic(AudioLibraryMusic::ZelkMenuSoundtrack);
    }
    if (_s.eventSocket)
        _invitationListener = _s.eventSocket->EventListeners().OnNewInvitationReceived.Subscribe(
            [this](const auto& invitation) { OnInvitation(invitation); });
    if (_s.earnCoin)
        _s.earnCoin->SetItemsActions(
            [this] { GoToPage(PageType::Shop); }, [this] { GoToPage(PageType::Shop); },
            [this] { ShowDailyRewardDialog(); }, [this] { ShowNewReferralDialog(); });
    // A referral prize ends in the same dialog as claimed free coins, and it is that dialog's
    // button which adds the coins to the user.
    if (_s.referral)
        _referralListener = _s.referral->PrizeClaimed().Subscribe(
            [this](int32_t previous, int32_t current, Platform::Scene::Node* parent) {
                ShowFreeGiftDialog(previous, current, parent);
            });
    // A report of too few coins opens the earn-coin prompt, whatever the amount missing.
    _notEnoughListener =
        ClientOfflineDataContainer::NotEnoughCoinsEventHappened.Subscribe([this](int32_t) {
            // This opens the prompt directly, not through the prompt queue, so it does not wait
            // for another prompt to finish.
            if (_s.earnCoin) _s.earnCoin->ShowConditionalFeature();
        });
}

void MainMenuController::Start() {
    // The token has to be set before StartSequence runs, which waits under it; ClaimFreeCoins uses
    // it later too. Without a scene it keeps its default value.
    if (auto* screen = GetNode().GetScene()) _closing = screen->ClosingToken();
    Platform::Async::Forget(StartSequence());
}

void MainMenuController::OnDestroy() {
    _subscriptions.clear();
    _invitationListener.Reset();
    _notEnoughListener.Reset();
    _referralListener.Reset();
    // A listener id of 0 means ListenToAppLinks never got as far as registering, for example when
    // the menu closed during the tutorial's start.
    if (auto* links = _widgets.deepLinkManager.Get(); links && _appLinkListener)
        links->OnPwfDeepLinkOpened.Remove(_appLinkListener);
    // The prompt handler is shared and may live longer than this controller, so its waiting run is
    // ended here and not left to its destructor.
    if (_s.prompts) _s.prompts->Dispose();
}

Task<void> MainMenuController::StartSequence() {
    try {
        // Initialize takes no token of its own; the wrapper lets this wait end when the screen
        // closes. Only that cancellation is caught: any other exception leaves the coroutine, and
        // none of the steps below run.
        auto tutorial = Platform::Async::WithCancellation(InitializeTutorial(), _closing);
        co_await tutorial;
    } catch (const Platform::Async::OperationCanceledException&) {
        co_return; // the menu closed meanwhile
    }
    UpdateCoinsAfterTutorial();
    ShowFloatButtons();
    SetShopSaleBadge();
    StartPrompts();
    LightNewsAndInboxBadges();
    ListenToAppLinks();
    // Cleared after the steps above, so whatever they start still finds the flag as it was when
    // the menu opened.
    ClientOfflineDataContainer::FirstTimeEnteredMenu = false;
    _started = true;
}

Task<void> MainMenuController::InitializeTutorial() { return _s.tutorial->Initialize(GetNode()); }

void MainMenuController::UpdateCoinsAfterTutorial() {
    // The coins are read when the lambda is called, not when it is made, because the
    // congratulations may call back much later. The lambda captures this, so the callback below
    // must check self before calling it.
    const auto coins = [this] { return _s.initData->User() ? _s.initData->User()->coins : 0; };
    Platform::Scene::ComponentRef<MainMenuController> self(this);
    const bool congratulating =
        _s.tutorial->TryDoStuffIfFirstTimeTutorialFinished([self, coins](bool immediateCoinUpdate) {
            auto* controller = self.Get();
            if (!controller) return;
            if (immediateCoinUpdate) {
                if (auto* bar = controller->_widgets.menuTopBar.Get())
                    bar->SetCoins(coins(), false);
            } else {
                // This path animates from the amount last shown, whereas the immediate one sets
                // the bar without animation.
                controller->UpdateCoinCounter(coins());
            }
            // The hand pointing at the first play button is for a first tutorial, so a replay from
            // the settings skips it.
            if (controller->_s.tutorial->IsPlayedFromSettings() || !controller->_s.tutorialHand)
                return;
            if (auto* page = controller->MainPage())
                controller->_s.tutorialHand->ShowHand(
                    page->GetFirstCatalogPlayButtonRectTransform(), {0, 50}, 0);
        });
    // When the congratulations were started, their callback updates the coins; doing it here as
    // well would show the new amount too early.
    if (!congratulating) UpdateCoinCounter(coins());
}

void MainMenuController::UpdateCoinCounter(int32_t amount) {
    // With 300 shown and an amount of 500 the bar counts from 300 to 500 and 500 is stored; a
    // second call with 500 then returns here.
    if (amount == ClientOfflineDataContainer::TopBarCoins) return;
    auto* bar = _widgets.menuTopBar.Get();
    auto* pages = _widgets.activePageController.Get();
    if (bar)
        bar->ShowCoinAnimation(WorldPosition(), ClientOfflineDataContainer::TopBarCoins, amount,
                               pages ? &pages->GetNode() : nullptr, RenderMode::ScreenSpaceCamera,
                               CoinAnimationSeconds);
    // Stored after the animation call, which needs the old value as its start, and stored even
    // when there is no bar.
    ClientOfflineDataContainer::TopBarCoins = amount;
}

std::vector<std::shared_ptr<FloatButtonModelBase>> MainMenuController::MakeFloatButtonModels() {
    const auto& user = _s.initData->User();
    const bool dailyReward = _s.initData->DailyReward && _s.initData->DailyReward->IsAvailable;
    // A missing user or record makes the advert inactive, the same rule as
    // Rewards::IsDailyAdActive.
    const bool dailyAd = user && user->DailyAd && user->DailyAd->IsActive;
    // All three models are made each time. Whether the reward or the advert is on offer travels in
    // the model's last argument, which for the referral is always true.
    return {std::make_shared<ReferralFloatButtonModel>([this] { ShowNewReferralDialog(); },
                                                       FloatButtonSide::Left,
                                                       FloatButtonType::Referral, true),
            std::make_shared<DailyRewardFloatButtonModel>(
                [this] { ShowDailyRewardDialog(); }, FloatButtonSide::UpRight,
                FloatButtonType::DailyReward, dailyReward),
            std::make_shared<DailyAdRewardFloatButtonModel>(
                [this] { ShowDailyAdEntry(); }, FloatButtonSide::Right,
                FloatButtonType::DailyAdReward, dailyAd)};
}

void MainMenuController::ShowFloatButtons() {
    if (auto* page = MainPage()) page->UpdateFloatButtons(MakeFloatButtonModels());
}

void MainMenuController::SetShopSaleBadge() {
    const auto& items = _s.initData->StoreItemData;
    // An empty list leaves the badge as it is; a filled one sets it either way, on as soon as one
    // item is promoted and off when none is.
    if (items.empty()) return;
    const bool promoted =
        std::any_of(items.begin(), items.end(), [](const auto& item) { return item.Promoted; });
    if (auto* selector = _widgets.pageSelector.Get()) selector->ShopBadgeActivation(promoted);
}

void MainMenuController::StartPrompts() {
    if (!_s.prompts) return;
    // The order of these calls is the order in which the prompts are shown. A prompt that was not
    // resolved is null, and AddConditionalFeature ignores it.
    _s.prompts->AddConditionalFeature(_s.userInfoPrompt);
    _s.prompts->AddConditionalFeature(_s.rateUsPrompt);
    _s.prompts->AddConditionalFeature(_s.earnCoin);
    // Not awaited, because the run lasts as long as its prompts stay open and the remaining start
    // steps must not wait for that.
    Platform::Async::Forget(_s.prompts->ShowConditionalFeatures());
}

void MainMenuController::LightNewsAndInboxBadges() {
    if (!_s.notices) return;
    // Builds the test for both badges: with ids 4 and 7 present and 4 already seen, 7 is unseen
    // and the badge is lit. This method switches badges on but never off.
    auto unseen = [](const std::vector<int32_t>& seen, int32_t id) {
        return std::find(seen.begin(), seen.end(), id) == seen.end();
    };
    const auto seenNews = ClientOfflineDataContainer::GetSeenInboxNews().Ids;
    if (std::any_of(_s.initData->Notices.begin(), _s.initData->Notices.end(),
                    [&](const auto& n) { return n.notice_type == 1 && unseen(seenNews, n.id); }))
        _s.notices->SetNoticesActive(Foundation::Notice::UiObjectType::News, true);
    const auto seenMessages = ClientOfflineDataContainer::GetSeenInboxMessages().Ids;
    if (std::any_of(_s.initData->InboxMessages.begin(), _s.initData->InboxMessages.end(),
                    [&](const auto& m) { return unseen(seenMessages, m.id); }))
        _s.notices->SetNoticesActive(Foundation::Notice::UiObjectType::Messages, true);
}

void MainMenuController::ListenToAppLinks() {
    auto* links = _widgets.deepLinkManager.Get();
    if (!links) return;
    // Registered before Initialize, so that a link reported during that call is not missed.
    _appLinkListener = links->OnPwfDeepLinkOpened.Add([this] { ForceEnterPwfPage(); });
    links->Initialize();
}

void MainMenuController::GoToPage(PageType pageType) {
    auto* pages = _widgets.activePageController.Get();
    // Asking for the page already open does nothing; ForceEnterPwfPage relies on its own branch
    // for that case.
    if (!pages || pages->GetActivePageType() == pageType) return;
    pages->SetActivePage(pageType);
    // The selector is moved without notice, since a notice would reach OnToggleClicked, which sets
    // the page again and sends an analytics event for a tap that never happened.
    if (auto* selector = _widgets.pageSelector.Get()) selector->SelectPageWithoutNotify(pageType);
}

void MainMenuController::OnToggleClicked(PageType pageType) {
    // The tap has already moved the selector, so only the page has to follow. Unlike GoToPage,
    // this also passes on a tap on the page that is already open.
    if (auto* pages = _widgets.activePageController.Get()) pages->SetActivePage(pageType);
    FirePageEvent(pageType, "button_main_menu");
}

void MainMenuController::FirePageEvent(PageType pageType, const std::string& value) {
    switch (pageType) {
    case PageType::Shop:
        Fire(std::make_shared<AnalyticsStringEventModel>(AnalyticsEventType::ShopPageOpened,
                                                         "Value", value));
        return;
    case PageType::Pwf: {
        auto event = std::make_shared<AnalyticsStringEventModel>(
            AnalyticsEventType::LeaderboardPageOpened, "Value", value);
        event->AddPostfixToEventName("General");
        Fire(event);
        return;
    }
    // These two send no event, but they are listed so that they do not reach the throw below,
    // which is left for values outside the enum's handled cases.
    case PageType::Main:
    case PageType::None:
        return;
    }
    throw Platform::Core::ArgumentOutOfRange("pageType");
}

void MainMenuController::ForceEnterPwfPage() {
    auto* pages = _widgets.activePageController.Get();
    if (!pages) return;
    if (pages->GetActivePageType() != PageType::Pwf)
        GoToPage(PageType::Pwf);
    else
        pages->ResetActivePage();
}

void MainMenuController::OnRoomClicked() {
    // Only the sound and the input cover are handled here; the move into the room is not made by
    // this method.
    if (_s.audio) _s.audio->PlaySound(AudioLibrarySounds::InGameActionSelectSoundObject);
    if (_s.blocker) _s.blocker->ShowTransparent();
}

void MainMenuController::OnInvitation(
    const NetworkAdapter::Entities::FriendlyMatchInvitationVM& invitation) {
    // The badge is lit before the toast is checked, so an invitation leaves a mark even where no
    // toast can be shown.
    if (_s.notices)
        _s.notices->SetNoticesActive(Foundation::Notice::UiObjectType::PwfInvitation, true);
    if (!_s.toast) return;
    // A missing sender or a sender without a name gives an empty string, and the toast is still
    // shown.
    const std::string sender = invitation.Sender ? invitation.Sender->Name.value_or("") : "";
    // The sender's name is another player's own text: never read as markup.
    const auto text =
        Foundation::Localization::FormatComposite(Text("InvitationReceived", "Invitation received"),
                                                  {Platform::UI::Text::EscapeMarkup(sender)});
    _s.toast->Show(Foundation::UiKit::TextToastModel(WorldPosition(), text, 0));
}

// The side menu: the tutorial entry only while the in-menu tutorial can replay; its inbox's page
// requests switch the menu's page.
void MainMenuController::OpenSideMenu() {
    using Dialogs::Concretes::Settings::SettingBurgerDialogModel;
    Platform::Scene::ComponentRef<MainMenuController> self(this);
    // Left empty when the tutorial is inactive; the menu model receives the empty function and so
    // has nothing to call for that entry.
    std::function<void()> tutorial;
    if (_s.tutorial->IsActive())
        tutorial = [self] {
            if (auto* c = self.Get()) c->ShowTutorialList();
        };
    auto model = std::make_shared<SettingBurgerDialogModel>(
        [self] {
            if (auto* c = self.Get()) Platform::Async::Forget(c->ClaimFreeCoins());
        },
        [self] {
            if (auto* c = self.Get()) c->ShowNewReferralDialog();
        },
        true, tutorial);
    _settingsBurgerDialog = _s.dialogs->ShowDialog(model, false);
    if (!_settingsBurgerDialog) return;
    if (auto* menu = dynamic_cast<Dialogs::Concretes::Settings::SettingsBurgerDialog*>(
            _settingsBurgerDialog))
        menu->GoToPageRequested().Add([self](Dialogs::Concretes::Inbox::InboxPage page) {
            // Only the shop is mapped to its own page; every other inbox request leads to the main
            // page.
            if (auto* c = self.Get())
                c->GoToPage(page == Dialogs::Concretes::Inbox::InboxPage::Shop ? PageType::Shop
                                                                               : PageType::Main);
        });
    // The pointer is remembered to tell dialogs apart: if menu A closes after menu B has been
    // opened, the stored pointer is B's and A's handler must leave it alone.
    auto* shown = _settingsBurgerDialog;
    _settingsBurgerDialog->Closed().Add([self, shown] {
        if (auto* c = self.Get(); c && c->_settingsBurgerDialog == shown)
            c->_settingsBurgerDialog = nullptr;
    });
}

// Both entry points open the league leaderboard.
void MainMenuController::ShowLeaderboard() {
    if (_s.leaderboard) _s.leaderboard->ShowDialog(true);
}

void MainMenuController::ShowNewReferralDialog() {
    if (_s.referral) {
        // The presenter's task is not awaited, so the tap's handler returns while the dialog is
        // still being prepared.
        Platform::Async::Forget(_s.referral->ShowNewReferralDialog());
        return;
    }
    ShowNamedEmptyDialog(*_s.dialogs, _s.localization.get(), "ReferralTitle", "Invite friends");
}

void MainMenuController::ShowDailyRewardDialog() {
    _dailyRewardDialog = _s.dialogs->ShowDialog(
        std::make_shared<Dialogs::Concretes::DailyReward::DailyRewardDialogModel>(), false);
    if (!_dailyRewardDialog) return;
    Platform::Scene::ComponentRef<MainMenuController> self(this);
    // A claim takes the daily reward's float button off the page at once, without waiting for the
    // dialog to close.
    if (auto* game =
            dynamic_cast<Dialogs::Concretes::DailyReward::DailyRewardDialog*>(_dailyRewardDialog))
        game->ClaimedReward().Add([self] {
            if (auto* c = self.Get())
                if (auto* page = c->MainPage())
                    page->RemoveFloatButton(FloatButtonType::DailyReward);
        });
    // As with the side menu, a late close of an earlier dialog must not clear the pointer to a
    // newer one.
    auto* shown = _dailyRewardDialog;
    _dailyRewardDialog->Closed().Add([self, shown] {
        if (auto* c = self.Get(); c && c->_dailyRewardDialog == shown)
            c->_dailyRewardDialog = nullptr;
    });
}

void MainMenuController::ShowDailyAdEntry() {
    // The server is passed as null because this path never reads it; only DailyAdReloader does.
    // The temporary may end with the call, since the dialog's button keeps its own copy of the
    // advert manager.
    Rewards::ShowDailyAdRewardDialog(
        {_s.dialogs.get(), _s.localization, _s.initData, _s.adManager, nullptr});
}

void MainMenuController::ShowTutorialList() {
    // The tutorial's own list decides between replaying it whole and listing its games.
    if (_s.tutorialList) {
        _s.tutorialList->ShowTutorialList();
        return;
    }
    // With fewer than two scenarios there is nothing to choose from, so the tutorial restarts at
    // step 0. The dialogs are closed first, because the side menu that led here would otherwise
    // lie over it.
    if (_s.tutorial->GetInGameScenariosCount() < 2) {
        _s.dialogs->CloseAllDialogs();
        _s.tutorial->ResetInMenuTutorialToStepAndShow(0);
        return;
    }
    ShowNamedEmptyDialog(*_s.dialogs, _s.localization.get(), "TutorialTitle", "Tutorial");
}

// A refused claim (IsSuccess false) is no claim: nothing is recorded, the coins stay, and the
// player sees why.
Task<void> MainMenuController::ClaimFreeCoins() {
    // This reference is used only before the wait; the user may be replaced during the claim, so
    // it is read again afterwards.
    const auto& user = _s.initData->User();
    if (!user) co_return;
    const auto offer = Shop::FollowOfferId(*_s.initData);
    // Nothing to claim asks the server nothing, but tells the player why.
    if (!offer) {
        if (_s.network && _s.network->Offline())
            ShowFreeCoinsNote("FreeCoinsOnline", "Free coins are given in online play.");
        else
            ShowFreeCoinsNote("FreeCoinsNotOffered", "There are no free coins to take now.");
        co_return;
    }
    const int32_t id = *offer;
    // Checked before the server is asked, so a repeated tap on a taken offer costs no request.
    if (Shop::HasTakenFreeCoins(*user, id)) {
        ShowFreeCoinsNote("FreeCoinsTaken", "You have taken these free coins already.");
        co_return;
    }
    // The closing token lets the claim end with the screen, and the callback shows a message the
    // claim reports as an error.
    auto claim = Shop::ClaimFreeCoinOffer(
        _s.gameApi.get(), id, FreeCoinWaitMs, _closing,
        [this](const std::string& message) { ShowErrorDialog(message); }, "free coins");
    const auto answer = co_await claim;
    // An empty answer stops here, before the offer is recorded as taken, so the player can try
    // again.
    if (!answer) co_return;
    try {
        // A fresh copy of the user, changed and set back as a whole. The taken id is stored now,
        // but the coins are not: they are added when the player confirms the gift dialog.
        auto updated = *_s.initData->User();
        updated.UserFreeCoins.push_back(id);
        _s.initData->SetUser(updated);
        ShowFreeGiftDialog(answer->CoinBefor, answer->CoinAfter, &GetNode());
        // The claim may have come from the side menu, which is closed so that it does not stay
        // behind the gift. The pointer is cleared here as well, whether or not the dialog's own
        // Closed handler has already done so.
        if (_settingsBurgerDialog) {
            _s.dialogs->CloseDialog(_settingsBurgerDialog);
            _settingsBurgerDialog = nullptr;
        }
    } catch (const std::exception& e) {
        Platform::Log::Error("free coins: {}", e.what());
        ShowErrorDialog();
    }
}

void MainMenuController::ShowFreeGiftDialog(int32_t previous, int32_t current,
                                            Platform::Scene::Node* parent) {
    // The text names the difference, not the total: going from 1200 to 1500 coins reads as a gift
    // of 300.
    const auto text = Foundation::Localization::FormatComposite(
        Text("FreeGiftDesc", "You got free gift"),
        {Foundation::Localization::NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(
            std::to_string(current - previous))});
    Platform::Scene::ComponentRef<MainMenuController> self(this);
    // The parent may be destroyed while the dialog is open, so the callback keeps a reference that
    // can come back null, not the raw pointer.
    Platform::Scene::NodeRef parentRef(parent);
    auto ok = std::make_shared<NeutralButtonSet>(
        Text("Ok", "OK"), true, false, false, [self, previous, current, parentRef] {
            auto* c = self.Get();
            // A gift only ever adds coins.
            if (!c || current < previous) return;
            // The user's coins change only when the button is pressed; until then the init data
            // keeps the old amount.
            c->_s.initData->UpdateUserCoins(previous, current);
            if (auto* bar = c->_widgets.menuTopBar.Get()) {
                // The animation runs from the old amount to the new one, and SetCoins then gives
                // the bar its final value.
                bar->ShowCoinAnimation(c->WorldPosition(), previous, current, parentRef.Get(),
                                       RenderMode::ScreenSpaceCamera, CoinAnimationSeconds);
                bar->SetCoins(current, true);
            }
        });
    _s.dialogs->ShowDialog(std::make_shared<MessageDialogModel>(Text("FreeGift", "Free Gift"), text,
                                                                ok, DialogSetting::Identity()),
                           false);
}

void MainMenuController::ShowFreeCoinsNote(const std::string& key, const std::string& english) {
    // The given English text is the fallback for a missing translation, so a new key can be used
    // before it is translated.
    _s.dialogs->ShowDialog(
        std::make_shared<MessageDialogModel>(
            Text("SideMenuFreeCoins", "Free coins"), Text(key, english),
            std::make_shared<NeutralButtonSet>(Text("Ok", "OK"), true, false, false, nullptr),
            DialogSetting::Identity()),
        false);
}

void MainMenuController::ShowErrorDialog(const std::string& message) {
    // An empty message, as after a failure while handling a claim, is replaced by the general
    // text; any other message is shown as it came, without translation.
    const auto text =
        message.empty() ? Text("SomethingWentWrong", "Something went wrong") : message;
    _s.dialogs->ShowDialog(
        std::make_shared<MessageDialogModel>(
            Text("Error", "Error"), text,
            std::make_shared<NeutralButtonSet>(Text("Ok", "OK"), true, false, false, nullptr),
            DialogSetting::Identity()),
        false);
}

} // namespace Scenes::MainMenu
