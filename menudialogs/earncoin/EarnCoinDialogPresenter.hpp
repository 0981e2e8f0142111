#pragma once
// The earn-coin prompt: one of the menu's automatic prompts, shown by the queue when the player
// has fewer coins than the first room's entry, and opened directly whenever the menu hears that
// the player lacks coins for something. Its four items close every dialog and then run the
// action the menu gave them (the shop page, the daily reward, the referral dialog).

#include <functional>
#include <memory>
#include <optional>

#include "contracts/menu/MenuConditionalFeature.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "menudialogs/earncoin/EarnCoinDialog.hpp"
#include "platform/async/GameClock.hpp"
#include "platform/di/Context.hpp"

namespace Dialogs::Concretes::EarnCoin {

class EarnCoinDialogPresenter final
    : public Scenes::MainMenu::ConditionalFeatures::MenuConditionalFeature {
public:
    using UtcClock = std::function<Platform::Async::UtcTimePoint()>;
    static constexpr int32_t DefaultFirstRoomEntry = 100;

    // The threshold is the first room's entry (the rooms are kept in display order), or 100
    // without rooms, taken once; `firstRoomEntry` gives it instead (the offline rooms are
    // free). `utcNow` is the server's clock (the loop's calendar time when empty).
    EarnCoinDialogPresenter(
        std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogsController,
        std::shared_ptr<Foundation::InitData::ClientInitDataContainer> dataContainer,
        UtcClock utcNow = {}, std::optional<int32_t> firstRoomEntry = {});

    void SetItemsActions(std::function<void()> shopItemClicked,
                         std::function<void()> freeCoinItemClicked,
                         std::function<void()> dailyRewardItemClicked,
                         std::function<void()> referralItemClicked);

    std::string Type() const override { return "EarnCoinDialog"; }
    bool IsAwaitable() const override { return true; }
    bool MeetsRequirements() override;
    void ShowConditionalFeature() override { ShowDialog(); }

    void ShowDialog();
    EarnCoinDialog* Dialog() const { return _dialog.Get(); }
    int32_t FirstRoomEntry() const { return _firstRoomEntry; }

private:
    void OnItemClicked(const std::function<void()>& action);

    std::shared_ptr<Foundation::Dialogs::IDialogsController> _dialogsController;
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> _dataContainer;
    UtcClock _utcNow;
    Platform::Scene::ComponentRef<EarnCoinDialog> _dialog;
    std::function<void()> _shopItemClicked;
    std::function<void()> _freeCoinItemClicked;
    std::function<void()> _dailyRewardItemClicked;
    std::function<void()> _referralItemClicked;
    int32_t _firstRoomEntry = DefaultFirstRoomEntry;
};

// Binds the presenter (one per menu screen, also as the "EarnCoinDialog" prompt) and adds the
// dialog's template to the menu's dialogs.
void InstallEarnCoinDialog(Platform::DI::Context& context);

} // namespace Dialogs::Concretes::EarnCoin
