/*
 * Shows four ways to get coins as rows and turns a tap on one into a call of the matching action
 * in the model. A tap travels from the row's button to the item's own event, then through the
 * dialog's Raise to the model. The daily reward row can also count down, in a coroutine that ends
 * when the time runs out or when the item is destroyed. Starting the countdown does not show it:
 * the caller has to call SetTimerActive(true) for that, while the end of the countdown hides it
 * again.
 */
#include "menudialogs/earncoin/EarnCoinDialog.hpp"

#include "foundation/dialogs/DialogLook.hpp"
#include "foundation/time/CountdownFormat.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/render/Art.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace Dialogs::Concretes::EarnCoin {

namespace Look = Foundation::Dialogs::Parts;
using namespace Foundation::Localization;
using namespace Platform::Async;
using namespace Platform::Render;
using Platform::Scene::Node;
using namespace Platform::UI;

// The current scale is read before it is set to zero, because it is the tween's target. Call this
// only on an item at rest: called again when a running tween has reached 0.4, it would take 0.4 as
// the final size.
Platform::Tween::TweenPtr EarnCoinItem::ScaleUp(float duration, Platform::Tween::Ease ease) {
    auto& node = GetNode();
    const auto scale = node.Transform().LocalScale();
    node.Transform().SetLocalScale(0);
    auto tween = Platform::Tween::DOScale(node, scale, duration);
    tween->SetEase(ease);
    return tween;
}

// Passes the button's tap on as the item's own event, so that listeners need not know the button.
// The id is kept because the listener holds a raw `this` and has to be removed with the item.
void EarnCoinItem::Awake() {
    if (auto* button = _button.Get())
        _clickListener = button->OnClick().Add([this] { _onClick.Raise(); });
}

void EarnCoinItem::OnDestroy() {
    // The button may already be gone, and an id of 0 means that nothing was attached.
    if (auto* button = _button.Get(); button && _clickListener)
        button->OnClick().Remove(_clickListener);
}

void TimedEarnCoinItem::WriteRemaining(Duration span) {
    if (auto* text = _timerText.Get())
        Foundation::Time::ShowCountdown(*text, Foundation::Time::FormatExpiryTime(span));
}

// Counts in steps of one second by waiting, not by reading a clock. A span of 2.5 seconds is
// written as 2.5, 1.5 and 0.5 and completes after the third wait; a span of zero or less writes
// nothing and completes at once.
Task<void> TimedEarnCoinItem::StartTimer(Duration span, std::function<void()> onComplete) {
    // A cancelled source stays cancelled and would end a new countdown at its first wait, so it is
    // replaced. A live one is reused, and cancelling it then ends every countdown that shares it.
    if (!_timerCancellationTokenSource || _timerCancellationTokenSource->IsCancellationRequested())
        _timerCancellationTokenSource =
            std::make_shared<Platform::Async::CancellationTokenSource>();
    // The coroutine keeps its own reference, so the source outlives the item while a wait is still
    // pending.
    const auto source = _timerCancellationTokenSource;
    const auto token = source->Token();
    try {
        while (span > Duration::zero()) {
            WriteRemaining(span);
            auto second = Platform::Async::DelaySeconds(1, token);
            co_await second;
            span -= std::chrono::seconds(1);
        }
    } catch (const Platform::Async::OperationCanceledException&) {
        co_return; // the item is gone: touch nothing of it
    } catch (const std::exception& e) {
        Platform::Log::Error("earn-coin countdown: {}", e.what());
        // The callback means that the time has run out, so a failure does not call it either.
        co_return;
    }
    if (onComplete) onComplete();
}

void TimedEarnCoinItem::SetTimerActive(bool active) {
    if (auto* timer = _timerObject.Get()) timer->SetActive(active);
    if (auto* button = _button.Get()) button->SetInteractable(!active);
}

// The timer node's own flag is the only record of the state, so there is no second one to keep in
// step.
bool TimedEarnCoinItem::IsTimerActive() const {
    auto* timer = _timerObject.Get();
    return timer && timer->ActiveSelf();
}

void TimedEarnCoinItem::OnDestroy() {
    // Cancelling ends the pending wait with an exception, which makes StartTimer leave before it
    // touches the item again.
    if (_timerCancellationTokenSource && !_timerCancellationTokenSource->IsCancellationRequested())
        _timerCancellationTokenSource->Cancel();
    // The base class removes the button's listener, so this call must stay.
    EarnCoinItem::OnDestroy();
}

// Takes a pointer to the model's member, not the function itself, so the model is looked up at the
// moment of the tap. Listeners can thus be attached before Initialize has run. Without a model, or
// with an action left empty, a tap does nothing.
void EarnCoinDialog::Raise(const std::function<void()> EarnCoinDialogModel::*action) const {
    if (_earnCoinDialogModel && (*_earnCoinDialogModel).*action)
        ((*_earnCoinDialogModel).*action)();
}

// The listeners capture a raw `this` and their ids are dropped, which relies on the items and the
// close button being built under the dialog's own root.
void EarnCoinDialog::OnCreated() {
    if (auto* item = _shopItem.Get())
        item->OnClick().Add([this] { Raise(&EarnCoinDialogModel::ShopItemClicked); });
    if (auto* item = _freeCoinItem.Get())
        item->OnClick().Add([this] { Raise(&EarnCoinDialogModel::FreeCoinItemClicked); });
    if (auto* item = _dailyRewardItem.Get())
        item->OnClick().Add([this] { Raise(&EarnCoinDialogModel::DailyRewardItemClicked); });
    if (auto* item = _referralItem.Get())
        item->OnClick().Add([this] { Raise(&EarnCoinDialogModel::ReferralItemClicked); });
    if (auto* close = _closeButton.Get()) close->OnClick().Add([this] { Close(); });
}

void EarnCoinDialog::Start() {
    // The cast gives all four entries one pointer type; a braced list in a range-for cannot mix
    // two.
    for (EarnCoinItem* item :
         {_shopItem.Get(), _freeCoinItem.Get(), static_cast<EarnCoinItem*>(_dailyRewardItem.Get()),
          _referralItem.Get()})
        if (item) item->ScaleUp(0.5f, Platform::Tween::Ease::OutCubic);
}

void EarnCoinDialog::StartDailyRewardItemTimer(Duration span) {
    auto* item = _dailyRewardItem.Get();
    if (!item) return;
    if (span <= Duration::zero()) {
        item->SetTimerActive(false);
        return;
    }
    // The callback holds a checked reference, not the raw pointer, so it does nothing if the item
    // has gone by the time it runs.
    Platform::Scene::ComponentRef<TimedEarnCoinItem> ref(item);
    Platform::Async::Forget(item->StartTimer(span, [ref] {
        if (auto* timed = ref.Get()) timed->SetTimerActive(false);
    }));
}

namespace {

// Holds bare pointers, so the strings must outlive their use; the literals in MakeTemplate do.
struct ItemLook {
    const char* name;
    const char* icon;
    Color iconColor;
    const char* key;
    const char* english;
};

// A wide row: an icon disc at the start, the label beside it (mirrored in Persian with the card).
template <typename Item> Item& MakeItem(Node& parent, float y, const ItemLook& look) {
    Node& node = parent.CreateChild(look.name);
    Look::PlaceTop(node, y, {800, 180});
    auto& back = Look::Panel(node, Look::Colors::Field, 36);
    auto& button = node.AddComponent<Button>();
    button.SetTargetGraphic(&back);
    Look::IconDisc(node, look.icon, look.iconColor, 110, 130);
    Node& label = node.CreateChild("Label");
    Look::Inset(label, {0, 0}, {1, 1}, {210, 20}, {-40, -20});
    Look::Label(label, {.size = Look::Sizes::Button,
                        .color = Look::Colors::Body,
                        .bold = true,
                        .align = HorizontalAlignment::Left,
                        .digits = true})
        .SetDynamicText(look.key, look.english);
    auto& item = node.AddComponent<Item>();
    item._button = &button;
    return item;
}

} // namespace

Platform::Scene::Template EarnCoinDialog::MakeTemplate() {
    return [](Node& root) {
        Node& safeArea = Look::Card(root, {900, 1160});

        Look::Title(safeArea, "EarnCoinTitle", "Get more coins", 50);
        Node& desc = safeArea.CreateChild("Description");
        Look::PlaceTop(desc, 170, {780, 90});
        Look::Label(desc, {.size = Look::Sizes::Body, .color = Look::Colors::Body, .digits = true})
            .SetDynamicText("EarnCoinDesc", "Pick a way to get coins");

        const ItemLook shop{"ShopItem", "shop", Color::Hex(0x2E8B57), "EarnCoinShop", "Shop"};
        const ItemLook free{"FreeCoinItem", "star", Color::Hex(0xC8912B), "EarnCoinFreeCoins",
                            "Free coins"};
        const ItemLook daily{"DailyRewardItem", "calendar", Color::Hex(0x3D6FD1),
                             "EarnCoinDailyReward", "Daily reward"};
        const ItemLook referral{"ReferralItem", "gift", Color::Hex(0xB4436C), "EarnCoinReferral",
                                "Invite friends"};
        auto& dialog = root.AddComponent<EarnCoinDialog>();
        // The rows are 210 apart and 180 high, which leaves gaps of 30. A new row has to keep that
        // step, and the card's height has to grow with it.
        dialog._shopItem = &MakeItem<EarnCoinItem>(safeArea, 290, shop);
        dialog._freeCoinItem = &MakeItem<EarnCoinItem>(safeArea, 500, free);
        auto& timed = MakeItem<TimedEarnCoinItem>(safeArea, 710, daily);
        // The countdown sits under the label's line, at the row's end.
        Node& timer = timed.GetNode().CreateChild("Timer");
        Look::PlaceRight(timer, 36, {260, 90});
        // This panel lies over the row's button and must not take its taps.
        Look::Panel(timer, Look::Colors::Card, 24).SetRaycastTarget(false);
        Node& timerText = timer.CreateChild("Text");
        timerText.Transform().Stretch();
        timed._timerText = &Look::Label(timerText, {.size = Look::Sizes::Smallest,
                                                    .color = Look::Colors::Title,
                                                    .bold = true,
                                                    .digits = true});
        timed._timerObject = timer;
        // Hidden at first, which matches a button that can be tapped; SetTimerActive changes both
        // together.
        timer.SetActive(false);
        dialog._dailyRewardItem = &timed;
        dialog._referralItem = &MakeItem<EarnCoinItem>(safeArea, 920, referral);

        dialog._closeButton = &Look::CloseButton(safeArea);
    };
}

} // namespace Dialogs::Concretes::EarnCoin
