/*
 * Runs one shop card, from creation by the factory to the end of its sale countdown.
 * Factory::Create instantiates the kind's template with injection, fills in text, picture and
 * button through Initialize, then starts SetPromotion and lets it run on unawaited. Taps travel
 * from the button's event to the item's own, and a finished countdown is announced through a
 * static event. Widget references are checked before use, since templates may leave some unset.
 */
#include "menu/shop/ShopItem.hpp"

#include <cfenv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "menu/rewards/DailyAdRoad.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"

namespace Scenes::MainMenu::Shop {

using Foundation::Localization::NumbersLocalizationUtils;

std::string ShopItemViewDeserializer::Describe(const StoreItemDto& dto) {
    nlohmann::json view = nlohmann::json::object();
    // Written as a string, not a number, because Read accepts nothing else: icon 7 becomes "7",
    // and a missing one an empty string.
    view["icon"] = dto.IconId ? std::to_string(*dto.IconId) : std::string();
    view["name"] = dto.Name.value_or("");
    return view.dump();
}

ShopItemViewDeserializer ShopItemViewDeserializer::Read(const std::string& json) {
    ShopItemViewDeserializer out;
    try {
        const auto view = nlohmann::json::parse(json);
        // The name is read before the icon, so an icon text that std::stoi rejects still leaves
        // the name filled in and the icon at 0.
        if (auto it = view.find("name"); it != view.end() && it->is_string())
            out.name = it->get<std::string>();
        if (auto it = view.find("icon"); it != view.end() && it->is_string()) {
            const auto text = it->get<std::string>();
            if (!text.empty()) out.icon = std::stoi(text);
        }
    } catch (const std::exception& e) {
        Platform::Log::Error("shop item view: {}", e.what());
    }
    return out;
}

void ShopItem::Inject(Platform::DI::Context& container) {
    _localizationContainer =
        container.TryResolve<Foundation::Localization::ILocalizationContainer>();
    _remainTimeManager = container.TryResolve<Foundation::Time::IRemainTimeManager>();
}

void ShopItem::Awake() {
    if (auto* button = _button.Get())
        _buttonListener = button->Clicked().Add([this] { _clicked.Raise(); });
}

void ShopItem::OnDestroy() {
    // The listener captures `this`, so it has to go before the item does. The button may already
    // be gone, and 0 stands for no listener.
    if (auto* button = _button.Get(); button && _buttonListener)
        button->Clicked().Remove(_buttonListener);
    _buttonListener = 0;
}

std::string ShopLocalizedText(const Foundation::Localization::ILocalizationContainer* texts,
                              const std::string& key, const std::string& fallback) {
    return texts ? texts->GetLocalizedText(key, fallback) : fallback;
}

std::string ShopDigits(const Foundation::Localization::ILocalizationContainer* texts,
                       const std::string& text) {
    const bool persian = texts && texts->GetLanguage() == Tavrosk::MultiBuild::LanguageType::Fa;
    return NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(text, persian);
}

std::string ShopItem::Text(const std::string& key, const std::string& fallback) const {
    return ShopLocalizedText(_localizationContainer.get(), key, fallback);
}

std::string ShopItem::Digits(const std::string& text) const {
    return ShopDigits(_localizationContainer.get(), text);
}

void ShopItem::Initialize(const ShopItemModel& model, const ShopItemButtonModel& buttonModel) {
    _itemType = model.ItemType;
    if (auto* text = _text.Get()) text->SetTextWithoutLocalization(model.Text);
    if (auto* image = _itemImage.Get()) image->SetSprite(model.ItemSprite);
    if (auto* button = _button.Get()) button->SetBuyButtonText(buttonModel.Text);
}

void ShopItem::SetGrey(bool grey) {
    // The grey state lives in the picture's effects alone, which IsGrey reads back; an item
    // without a picture never counts as grey.
    if (auto* image = _itemImage.Get()) image->Effects().grey = grey ? 1.0f : 0.0f;
}

bool ShopItem::IsGrey() const {
    auto* image = _itemImage.Get();
    return image && image->Effects().grey > 0;
}

int32_t ShopItem::CalculateSalePercentage(int32_t promotionAmount, int32_t defaultAmount) {
    if (defaultAmount == 0) return 0;
    // With 50 extra coins on a pack of 200 this gives 25. One extra on 8 gives 12.5, which rounds
    // to 12, while 3 on 8 gives 37.5 and rounds to 38.
    const float p =
        static_cast<float>(promotionAmount) / static_cast<float>(defaultAmount) * 100.0f;
    if (!std::isfinite(p)) return 0;
    // nearbyint rounds ties to even in the default rounding mode.
    const float rounded = std::nearbyint(p);
    // As a float the int32 maximum becomes 2147483648, one past the range, so >= is needed to keep
    // the cast below defined.
    if (rounded >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= static_cast<float>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

// Takes the data by value, so the coroutine owns its copy while the countdown runs. It switches
// sale parts on but never off, relying on a fresh card whose template hid them.
Platform::Async::Task<void> ShopItem::SetPromotion(std::optional<StoreItemDto> data) {
    _data = data;
    if (!data || !data->Promoted) co_return;
    std::optional<int32_t> extra;
    // PromotionAmount is the total during the sale: 250 on a pack of 200 shows "+ 50" and the
    // coin.
    if (data->PromotionAmount) extra = *data->PromotionAmount - data->Amount;
    const std::string amountText =
        "+ " + (extra ? Digits(std::to_string(*extra)) : std::string()) + "<sprite=3>";
    if (!data->PromotionEndDate) {
        if (auto* strip = lowerSaleGo.Get()) strip->SetActive(true);
        if (auto* text = lowerSaleAmountText.Get()) text->SetTextWithoutLocalization(amountText);
        co_return;
    }
    if (auto* strip = upperSaleGo.Get()) strip->SetActive(true);
    if (auto* text = upperSaleAmountText.Get()) text->SetTextWithoutLocalization(amountText);
    if (auto* timer = timerGo.Get()) timer->SetActive(true);
    // A pack of no coins has no share to show.
    if (auto* badge = promotedBadgeGo.Get()) badge->SetActive(data->Amount != 0);
    if (auto* badge = promotedBadgeText.Get())
        badge->SetTextWithoutLocalization(Foundation::Localization::FormatComposite(
            "%{0}",
            {Digits(std::to_string(CalculateSalePercentage(extra.value_or(0), data->Amount)))}));
    auto* timer = timerText.Get();
    // The strip and the badge are already up by now; a missing time manager or label costs just
    // the countdown.
    if (!_remainTimeManager || !timer) co_return;
    const auto end = Scenes::MainMenu::Rewards::ServerUtcTime(*data->PromotionEndDate);
    // The end callback captures nothing of the item; it raises the static event, which any
    // listening page receives.
    auto countdown = _remainTimeManager->StartTimer(end, timer->AsCountdownText(),
                                                    [] { OnPromotedShopItemTimerEnd::Invoke(); });
    co_await countdown;
}

ShopItem::Factory::Factory(Platform::DI::Context& container,
                           std::map<ShopItemType, Platform::Scene::Template> templates)
    : _container(container), _templates(std::move(templates)) {}

ShopItem* ShopItem::Factory::Create(const ShopItemModel& model,
                                    const ShopItemButtonModel& buttonModel,
                                    Platform::Scene::Node& parent,
                                    std::optional<StoreItemDto> data) {
    auto it = _templates.find(model.ItemType);
    // A kind without a template, or a template without a ShopItem, is a mistake in the setup, so
    // both throw instead of returning null.
    if (it == _templates.end()) throw std::logic_error("no shop item template of that kind");
    auto& node = Platform::Scene::InstantiateInjected(it->second, parent, "ShopItem", _container);
    auto* item = node.GetComponent<ShopItem>();
    if (!item) throw std::logic_error("a shop item template without its item view");
    item->Initialize(model, buttonModel);
    // Create returns without waiting for the countdown, which may run far longer than the call.
    Platform::Async::Forget(item->SetPromotion(std::move(data)));
    return item;
}

} // namespace Scenes::MainMenu::Shop
