#pragma once
// One item of the shop: a coin pack, or a free item (the gift code, the daily advert, the follow
// gift). It shows a text, a picture and a buy button; a coin pack on sale also shows its extra
// coins and, when the sale has an end, a percentage badge and a countdown to that end. Items are
// made from one template per kind by the page's factory.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/time/RemainTimeManager.hpp"
#include "menudialogs/buyable/BuyableItemView.hpp"
#include "platform/async/Task.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/StaticEvent.hpp"
#include "platform/di/Context.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/ui/Image.hpp"
#include "wire/records/InitDataRecords.hpp"

namespace Scenes::MainMenu::Shop {

using NetworkAdapter::Entities::StoreItemDto;

enum class ShopItemType : int32_t { CoinItem = 0, FreeItem = 1, OneTimeUseItem = 2 };
enum class PromotionType : int32_t { General = 0, MaxPurchaseCount = 1 };

struct ShopItemModel {
    ShopItemModel(ShopItemType itemType, std::string text,
                  std::shared_ptr<Platform::Render::Sprite> itemSprite)
        : ItemType(itemType), Text(std::move(text)), ItemSprite(std::move(itemSprite)) {}
    ShopItemType ItemType;
    std::string Text;
    std::shared_ptr<Platform::Render::Sprite> ItemSprite;
};

struct ShopItemButtonModel {
    std::string Text;
};

// A coin pack's view description: {"icon": "<IconId or empty>", "name": Name}, written with a
// JSON writer (a name may hold quotes) and read back; an empty icon reads as 0.
struct ShopItemViewDeserializer {
    int32_t icon = 0;
    std::string name;
    static std::string Describe(const StoreItemDto& dto);
    static ShopItemViewDeserializer Read(const std::string& json);
};

// Raised when any promotion's countdown reaches its end; the page listens while it is shown.
struct OnPromotedShopItemTimerEnd : Platform::Core::StaticEvent<OnPromotedShopItemTimerEnd> {};

class ShopItemButton final : public BuyableItem::BuyableItemView {
public:
    Platform::Core::Event<>& Clicked() { return _clicked; }
    void OnBuyButtonClick() override { _clicked.Raise(); }

private:
    Platform::Core::Event<> _clicked;
};

class ShopItem final : public Platform::Scene::Component, public Platform::Scene::IInjectable {
public:
    ShopItemType _itemType = ShopItemType::CoinItem;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _text;
    Platform::Scene::ComponentRef<Platform::UI::Image> _itemImage;
    Platform::Scene::ComponentRef<ShopItemButton> _button;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _buttonText;
    Platform::Scene::NodeRef lowerSaleGo;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> lowerSaleAmountText;
    Platform::Scene::NodeRef upperSaleGo;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> upperSaleAmountText;
    Platform::Scene::NodeRef promotedBadgeGo;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> promotedBadgeText;
    Platform::Scene::NodeRef timerGo;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> timerText;

    void Inject(Platform::DI::Context& container) override;
    void Awake() override;
    void OnDestroy() override;

    Platform::Core::Event<>& Clicked() { return _clicked; }
    void Initialize(const ShopItemModel& model, const ShopItemButtonModel& buttonModel);
    // Shows the sale of a promoted pack; completes when its countdown ends (or at once).
    Platform::Async::Task<void> SetPromotion(std::optional<StoreItemDto> data);
    // Grey picture while the item waits (the daily advert).
    void SetGrey(bool grey);
    bool IsGrey() const;
    ShopItemType ItemType() const { return _itemType; }
    const std::optional<StoreItemDto>& Data() const { return _data; }
    const std::shared_ptr<Foundation::Time::IRemainTimeManager>& RemainTimeManager() const {
        return _remainTimeManager;
    }

    // The extra coins as a share of the pack's own, rounded to the nearest (ties to even). A
    // pack of no coins has no share: 0, and no badge shows.
    static int32_t CalculateSalePercentage(int32_t promotionAmount, int32_t defaultAmount);

    class Factory {
    public:
        Factory(Platform::DI::Context& container,
                std::map<ShopItemType, Platform::Scene::Template> templates);
        ShopItem* Create(const ShopItemModel& model, const ShopItemButtonModel& buttonModel,
                         Platform::Scene::Node& parent, std::optional<StoreItemDto> data);

    private:
        Platform::DI::Context& _container;
        std::map<ShopItemType, Platform::Scene::Template> _templates;
    };

private:
    std::string Text(const std::string& key, const std::string& fallback) const;
    std::string Digits(const std::string& text) const;

    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::shared_ptr<Foundation::Time::IRemainTimeManager> _remainTimeManager;
    Platform::Core::Event<> _clicked;
    uint64_t _buttonListener = 0;
    std::optional<StoreItemDto> _data;
};

// The shop's texts: `key` in the language of the moment (`fallback` where there are no texts),
// and the digits of `text` in the language's own.
std::string ShopLocalizedText(const Foundation::Localization::ILocalizationContainer* texts,
                              const std::string& key, const std::string& fallback);
std::string ShopDigits(const Foundation::Localization::ILocalizationContainer* texts,
                       const std::string& text);

} // namespace Scenes::MainMenu::Shop
