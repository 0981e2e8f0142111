#include "menudialogs/earncoin/EarnCoinDialog.hpp"

#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/localization/LanguageBaseRect.hpp"
#include "foundation/time/CountdownFormat.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/render/Art.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace Dialogs::Concretes::EarnCoin {

using Foundation::Dialogs::Look;
using Foundation::Localization::LocalizeTextMode;
using Foundation::Localization::RtlTmpLocalizer;
using Platform::Async::Duration;
using Platform::Async::Task;
using Platform::Render::Color;
using Platform::Render::Vector2;
using Platform::Scene::Node;
using Platform::UI::Button;
using Platform::UI::HorizontalAlignment;
using Platform::UI::Image;
using Platform::UI::Text;

Platform::Tween::TweenPtr EarnCoinItem::ScaleUp(float duration, Platform::Tween::Ease ease) {
    auto& node = GetNode();
    const auto scale = node.Transform().LocalScale();
    node.Transform().SetLocalScale(0);
    auto tween = Platform::Tween::DOScale(node, scale, duration);
    tween->SetEase(ease);
    return tween;
}

void EarnCoinItem::Awake() {
    if (auto* button = _button.Get())
        _clickListener = button->OnClick().Add([this] { _onClick.Raise(); });
}

void EarnCoinItem::OnDestroy() {
    if (auto* button = _button.Get(); button && _clickListener)
        button->OnClick().Remove(_clickListener);
}

void TimedEarnCoinItem::WriteRemaining(Duration span) {
    if (auto* text = _timerText.Get())
        Foundation::Time::ShowCountdown(*text, Foundation::Time::FormatExpiryTime(span));
}

Task<void> TimedEarnCoinItem::StartTimer(Duration span, std::function<void()> onComplete) {
    if (!_timerCancellationTokenSource || _timerCancellationTokenSource->IsCancellationRequested())
        _timerCancellationTokenSource =
            std::make_shared<Platform::Async::CancellationTokenSource>();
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
        co_return;
    }
    if (onComplete) onComplete();
}

void TimedEarnCoinItem::SetTimerActive(bool active) {
    if (auto* timer = _timerObject.Get()) timer->SetActive(active);
    if (auto* button = _button.Get()) button->SetInteractable(!active);
}

bool TimedEarnCoinItem::IsTimerActive() const {
    auto* timer = _timerObject.Get();
    return timer && timer->ActiveSelf();
}

void TimedEarnCoinItem::OnDestroy() {
    if (_timerCancellationTokenSource && !_timerCancellationTokenSource->IsCancellationRequested())
        _timerCancellationTokenSource->Cancel();
    EarnCoinItem::OnDestroy();
}

void EarnCoinDialog::Raise(const std::function<void()> EarnCoinDialogModel::*action) const {
    if (_earnCoinDialogModel && (*_earnCoinDialogModel).*action)
        ((*_earnCoinDialogModel).*action)();
}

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
    Platform::Scene::ComponentRef<TimedEarnCoinItem> ref(item);
    Platform::Async::Forget(item->StartTimer(span, [ref] {
        if (auto* timed = ref.Get()) timed->SetTimerActive(false);
    }));
}

namespace {

Image& Panel(Node& node, Color color, float radius) {
    auto& image = node.AddComponent<Image>();
    image.SetShape(Platform::UI::ShapeKind::RoundedRectangle, radius);
    image.SetColor(color);
    return image;
}

RtlTmpLocalizer& Label(Node& node, float size, Color color, bool bold, HorizontalAlignment align) {
    auto& text = node.AddComponent<Text>();
    text.SetFontSize(size);
    text.SetColor(color);
    text.SetStyle(bold ? Platform::UI::FontStyle::Bold : Platform::UI::FontStyle::Regular);
    text.SetAlignment(align);
    text.SetWordWrap(true);
    text.SetRaycastTarget(false);
    auto& localizer = node.AddComponent<RtlTmpLocalizer>(LocalizeTextMode::Dynamic);
    localizer.forceModifyNumbers = true;
    return localizer;
}

// Anchored to the top edge of the parent, `y` down from it, centred.
void PlaceTop(Node& node, float y, Vector2 size) {
    auto& t = node.Transform();
    t.SetAnchors({0.5f, 1}, {0.5f, 1});
    t.SetPivot({0.5f, 1});
    t.SetAnchoredPosition({0, -y});
    t.SetSizeDelta(size);
}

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
    PlaceTop(node, y, {800, 180});
    auto& back = Panel(node, Look::Field, 36);
    auto& button = node.AddComponent<Button>();
    button.SetTargetGraphic(&back);
    Node& disc = node.CreateChild("Icon");
    auto& d = disc.Transform();
    d.SetAnchors({0, 0.5f}, {0, 0.5f});
    d.SetAnchoredPosition({110, 0});
    d.SetSizeDelta({130, 130});
    auto& circle = disc.AddComponent<Image>();
    circle.SetShape(Platform::UI::ShapeKind::Circle);
    circle.SetColor(look.iconColor);
    circle.SetRaycastTarget(false);
    Node& picture = disc.CreateChild("Picture");
    picture.Transform().SetSizeDelta({84, 84});
    auto& image = picture.AddComponent<Image>();
    image.SetSprite(Platform::Render::Art::Icon(look.icon));
    image.SetRaycastTarget(false);
    Node& label = node.CreateChild("Label");
    auto& l = label.Transform();
    l.SetAnchors({0, 0}, {1, 1});
    l.SetOffsetMin({210, 20});
    l.SetOffsetMax({-40, -20});
    Label(label, 46, Look::Body, true, HorizontalAlignment::Left)
        .SetDynamicText(look.key, look.english);
    auto& item = node.AddComponent<Item>();
    item._button = &button;
    return item;
}

} // namespace

Platform::Scene::Template EarnCoinDialog::MakeTemplate() {
    return [](Node& root) {
        root.Transform().Stretch();
        Node& safeArea = root.CreateChild("SafeArea");
        safeArea.Transform().SetSizeDelta({900, 1160});
        Node& rim = safeArea.CreateChild("Rim");
        rim.Transform().Stretch();
        rim.Transform().SetOffsetMin({-4, -4});
        rim.Transform().SetOffsetMax({4, 4});
        Panel(rim, Look::CardEdge, 44).SetRaycastTarget(false);
        Node& card = safeArea.CreateChild("Background");
        card.Transform().Stretch();
        Panel(card, Look::Card, 40);

        Node& title = safeArea.CreateChild("Title");
        PlaceTop(title, 50, {600, 110});
        auto& titleText = Label(title, 56, Look::Title, true, HorizontalAlignment::Center);
        titleText.Widget().SetAutoSize(true, Look::TitleMinSize);
        titleText.SetDynamicText("EarnCoinTitle", "Get more coins");
        Node& desc = safeArea.CreateChild("Description");
        PlaceTop(desc, 170, {780, 90});
        Label(desc, 38, Look::Body, false, HorizontalAlignment::Center)
            .SetDynamicText("EarnCoinDesc", "Pick a way to get coins");

        const ItemLook shop{"ShopItem", "shop", Color::Hex(0x2E8B57), "EarnCoinShop", "Shop"};
        const ItemLook free{"FreeCoinItem", "star", Color::Hex(0xC8912B), "EarnCoinFreeCoins",
                            "Free coins"};
        const ItemLook daily{"DailyRewardItem", "calendar", Color::Hex(0x3D6FD1),
                             "EarnCoinDailyReward", "Daily reward"};
        const ItemLook referral{"ReferralItem", "gift", Color::Hex(0xB4436C), "EarnCoinReferral",
                                "Invite friends"};
        auto& dialog = root.AddComponent<EarnCoinDialog>();
        dialog._shopItem = &MakeItem<EarnCoinItem>(safeArea, 290, shop);
        dialog._freeCoinItem = &MakeItem<EarnCoinItem>(safeArea, 500, free);
        auto& timed = MakeItem<TimedEarnCoinItem>(safeArea, 710, daily);
        // The countdown sits under the label's line, at the row's end.
        Node& timer = timed.GetNode().CreateChild("Timer");
        auto& t = timer.Transform();
        t.SetAnchors({1, 0.5f}, {1, 0.5f});
        t.SetPivot({1, 0.5f});
        t.SetAnchoredPosition({-36, 0});
        t.SetSizeDelta({260, 90});
        Panel(timer, Look::Card, 24).SetRaycastTarget(false);
        Node& timerText = timer.CreateChild("Text");
        timerText.Transform().Stretch();
        timed._timerText = &Label(timerText, 40, Look::Title, true, HorizontalAlignment::Center);
        timed._timerObject = timer;
        timer.SetActive(false);
        dialog._dailyRewardItem = &timed;
        dialog._referralItem = &MakeItem<EarnCoinItem>(safeArea, 920, referral);

        Node& close = safeArea.CreateChild("Close");
        auto& c = close.Transform();
        c.SetAnchors({1, 1}, {1, 1});
        c.SetAnchoredPosition({-70, -70});
        c.SetSizeDelta({120, 120});
        auto& back = close.AddComponent<Image>();
        back.SetShape(Platform::UI::ShapeKind::Circle);
        back.SetColor(Look::Field);
        Node& icon = close.CreateChild("Icon");
        icon.Transform().SetSizeDelta({56, 56});
        auto& picture = icon.AddComponent<Image>();
        picture.SetSprite(Platform::Render::Art::Icon("close"));
        picture.SetRaycastTarget(false);
        auto& button = close.AddComponent<Button>();
        button.SetTargetGraphic(&back);
        dialog._closeButton = &button;

        // Drawn left to right; in Persian the rows and the close button mirror.
        auto& mirror = safeArea.AddComponent<Foundation::Localization::LanguageBaseRect>();
        mirror.IsBaseArrangementRTL = false;
        mirror.symmetryChildren = true;
    };
}

} // namespace Dialogs::Concretes::EarnCoin
