/*
 * Offers the earn-coin dialog to a user whose coins do not cover the entry of the first room.
 * MeetsRequirements gives the verdict and ShowDialog opens the dialog, wires its four items to the
 * actions from SetItemsActions and starts the daily reward's countdown if needed. Complete is
 * called when the dialog closes, or at once if none opened, so that the queue of menu features can
 * go on. The actions are read at the tap, so they may also be set after the dialog is shown.
 */
#include "menudialogs/earncoin/EarnCoinDialogPresenter.hpp"

#include "contracts/menu/MenuDialogTemplates.hpp"
#include "foundation/time/TimeHandler.hpp"
#include "platform/async/MainLoop.hpp"
#include "wire/config/NetworkConfig.hpp"
#include "wire/json/Json.hpp"

namespace Dialogs::Concretes::EarnCoin {

using Foundation::Dialogs::IDialogsController;
using Foundation::InitData::ClientInitDataContainer;

EarnCoinDialogPresenter::EarnCoinDialogPresenter(
    std::shared_ptr<IDialogsController> dialogsController,
    std::shared_ptr<ClientInitDataContainer> dataContainer, UtcClock utcNow,
    std::optional<int32_t> firstRoomEntry)
    : _dialogsController(std::move(dialogsController)), _dataContainer(std::move(dataContainer)),
      _utcNow(std::move(utcNow)) {
    if (!_utcNow) _utcNow = [] { return Platform::Async::MainLoop::Current().Clock().UtcNow(); };
    // An entry passed in wins, even 0; otherwise the first room's is taken. It is read only here,
    // so rooms that change later do not move the threshold.
    if (firstRoomEntry)
        _firstRoomEntry = *firstRoomEntry;
    else if (_dataContainer && !_dataContainer->Rooms().empty())
        _firstRoomEntry = _dataContainer->Rooms().front().entry;
}

void EarnCoinDialogPresenter::SetItemsActions(std::function<void()> shopItemClicked,
                                              std::function<void()> freeCoinItemClicked,
                                              std::function<void()> dailyRewardItemClicked,
                                              std::function<void()> referralItemClicked) {
    _shopItemClicked = std::move(shopItemClicked);
    _freeCoinItemClicked = std::move(freeCoinItemClicked);
    _dailyRewardItemClicked = std::move(dailyRewardItemClicked);
    _referralItemClicked = std::move(referralItemClicked);
}

// The comparison is strict: with an entry of 500, a user with 499 coins gets the dialog and one
// with 500 does not. A missing user counts as having 0 coins.
bool EarnCoinDialogPresenter::MeetsRequirements() {
    const auto& user = _dataContainer->User();
    const int32_t coins = user ? user->coins : 0;
    return coins < _firstRoomEntry;
}

void EarnCoinDialogPresenter::OnItemClicked(const std::function<void()>& action) {
    // Closing comes first, or a dialog opened by the action would be closed too. The action is a
    // member of this presenter, not of the dialog's model, so it survives the closing.
    _dialogsController->CloseAllDialogs();
    if (action) action();
}

void EarnCoinDialogPresenter::ShowDialog() {
    auto model = std::make_shared<EarnCoinDialogModel>();
    model->ShopItemClicked = [this] { OnItemClicked(_shopItemClicked); };
    model->FreeCoinItemClicked = [this] { OnItemClicked(_freeCoinItemClicked); };
    model->DailyRewardItemClicked = [this] { OnItemClicked(_dailyRewardItemClicked); };
    model->ReferralItemClicked = [this] { OnItemClicked(_referralItemClicked); };
    auto* shown = _dialogsController->ShowDialog(model, false);
    auto* dialog = dynamic_cast<EarnCoinDialog*>(shown);
    _dialog = dialog;
    if (!dialog) {
        // Nothing opened: the queue must not wait for a dialog that never closes.
        Complete();
        return;
    }
    const auto& reward = _dataContainer->DailyReward;
    // Missing reward data counts as available, so the countdown branch below is reached only with
    // a reward to read.
    const bool available = !reward || reward->IsAvailable;
    if (auto* item = dialog->_dailyRewardItem.Get()) item->SetTimerActive(!available);
    dialog->Closed().Add([this] { Complete(); });
    if (!available) {
        const auto now = NetworkAdapter::Json::DateTime::FromUtc(_utcNow()).UtcTicks();
        // A tick is 100 nanoseconds, so 10,000,000 ticks make one second. If the time has already
        // passed the span is negative, and the dialog then hides the countdown and frees the item
        // at once.
        const auto ticks = reward->NextAvailableTime.UtcTicks() - now;
        dialog->StartDailyRewardItemTimer(std::chrono::duration_cast<Platform::Async::Duration>(
            std::chrono::nanoseconds(ticks * 100)));
    }
}

void InstallEarnCoinDialog(Platform::DI::Context& context) {
    context.BindSingle<EarnCoinDialogPresenter>([](Platform::DI::Context& c) {
        EarnCoinDialogPresenter::UtcClock now;
        // Without a TimeHandler the clock stays empty and the constructor falls back to the main
        // loop's.
        if (auto time = c.TryResolve<Foundation::Time::TimeHandler>())
            now = [time] { return time->UtcNow(); };
        // The offline configuration's rooms are free: too few coins never stop a match there.
        std::optional<int32_t> entry;
        // No coin count from 0 up is below an entry of 0, so the dialog stays away.
        if (auto network = c.TryResolve<Network::NetworkConfig>(); network && network->Offline())
            entry = 0;
        return std::make_shared<EarnCoinDialogPresenter>(
            c.Resolve<IDialogsController>(), c.Resolve<ClientInitDataContainer>(), now, entry);
    });
    // Resolves the same single presenter, so the actions set on it are the ones the menu feature
    // uses.
    context.BindSingle<Scenes::MainMenu::ConditionalFeatures::MenuConditionalFeature>(
        [](Platform::DI::Context& c) { return c.Resolve<EarnCoinDialogPresenter>(); },
        "EarnCoinDialog");
    Scenes::MainMenu::MenuDialogTemplates::Of(context).Add(
        [](Foundation::Dialogs::DialogFactory& factory) {
            factory.RegisterInitialized<EarnCoinDialogModel, EarnCoinDialog>(
                EarnCoinDialog::MakeTemplate());
        });
}

} // namespace Dialogs::Concretes::EarnCoin
