#pragma once
// The earn-coin prompt's dialog: four ways to get coins (the shop, free coins, the daily reward
// and the referral), each a tappable item that raises the model's action. The daily reward item
// counts down to the next reward while it is not available and cannot be tapped meanwhile.

#include <functional>
#include <memory>

#include "foundation/dialogs/DialogContentDisplayHandler.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/async/GameClock.hpp"
#include "platform/async/Task.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Ease.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/ui/Button.hpp"

namespace Dialogs::Concretes::EarnCoin {

class EarnCoinDialogModel final : public Foundation::Dialogs::DialogBaseModel {
public:
    std::function<void()> ShopItemClicked;
    std::function<void()> FreeCoinItemClicked;
    std::function<void()> DailyRewardItemClicked;
    std::function<void()> ReferralItemClicked;
};

class EarnCoinItem : public Platform::Scene::Component {
public:
    Platform::Scene::ComponentRef<Platform::UI::Button> _button;

    Platform::Core::Event<>& OnClick() { return _onClick; }
    // Scales the item up from nothing to its current scale.
    Platform::Tween::TweenPtr ScaleUp(float duration, Platform::Tween::Ease ease);

    void Awake() override;
    void OnDestroy() override;

private:
    Platform::Core::Event<> _onClick;
    uint64_t _clickListener = 0;
};

class TimedEarnCoinItem final : public EarnCoinItem {
public:
    Platform::Scene::NodeRef _timerObject;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _timerText;

    // Writes the remaining time once a second until it runs out, then calls `onComplete`. A
    // cancelled countdown (the item destroyed) ends without calling it.
    Platform::Async::Task<void> StartTimer(Platform::Async::Duration span,
                                           std::function<void()> onComplete);
    // Shows the countdown; the item can be tapped exactly while it is hidden.
    void SetTimerActive(bool active);
    bool IsTimerActive() const;

    void OnDestroy() override;

private:
    void WriteRemaining(Platform::Async::Duration span);
    std::shared_ptr<Platform::Async::CancellationTokenSource> _timerCancellationTokenSource;
};

class EarnCoinDialog final : public Foundation::Dialogs::DialogContentDisplayHandler {
public:
    Platform::Scene::ComponentRef<EarnCoinItem> _shopItem;
    Platform::Scene::ComponentRef<EarnCoinItem> _freeCoinItem;
    Platform::Scene::ComponentRef<TimedEarnCoinItem> _dailyRewardItem;
    Platform::Scene::ComponentRef<EarnCoinItem> _referralItem;
    Platform::Scene::ComponentRef<Platform::UI::Button> _closeButton;

    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> GetDialogBaseModel() const override {
        return _earnCoinDialogModel;
    }
    void Initialize(std::shared_ptr<EarnCoinDialogModel> model) {
        _earnCoinDialogModel = std::move(model);
    }
    // A span of zero or less hides the countdown at once.
    void StartDailyRewardItemTimer(Platform::Async::Duration span);

    void OnCreated() override;
    void Start() override;

    // A card with the title, the four items one under another and a close button.
    static Platform::Scene::Template MakeTemplate();

private:
    void Raise(const std::function<void()> EarnCoinDialogModel::*action) const;
    std::shared_ptr<EarnCoinDialogModel> _earnCoinDialogModel;
};

} // namespace Dialogs::Concretes::EarnCoin
