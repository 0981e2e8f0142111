// The shop's look: the page with its free and coin sections, the item cards of each kind, the
// shop's sprites, and the shop's bindings.
#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/multibuild/MultiBuildConfig.hpp"
#include "menu/shop/ShopPageController.hpp"
#include "platform/render/Art.hpp"
#include "platform/services/StoreBilling.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Text.hpp"

namespace Scenes::MainMenu::Shop {

using Foundation::Dialogs::Look;
using Foundation::Localization::LocalizeTextMode;
using Foundation::Localization::RtlTmpLocalizer;
using Platform::Render::Color;
using Platform::Render::Vector2;
using Platform::Scene::Node;
using Platform::UI::HorizontalAlignment;
using Platform::UI::Image;

namespace {

constexpr float TopBarHeight = 180;
const Color Gold = Color::Hex(0xF4C653);
const Color Sale = Color::Hex(0xE74C3C);

Image& Panel(Node& node, Color color, float radius) {
    auto& image = node.AddComponent<Image>();
    image.SetShape(Platform::UI::ShapeKind::RoundedRectangle, radius);
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

RtlTmpLocalizer& Label(Node& node, float size, Color color, bool bold) {
    auto& text = node.AddComponent<Platform::UI::Text>();
    text.SetFontSize(size);
    text.SetColor(color);
    text.SetStyle(bold ? Platform::UI::FontStyle::Bold : Platform::UI::FontStyle::Regular);
    text.SetAlignment(HorizontalAlignment::Center);
    text.SetAutoSize(true, size * 0.5f);
    text.SetRaycastTarget(false);
    // "<sprite=3>" is the coin.
    text.SetSprites({nullptr, nullptr, nullptr, Platform::Render::Art::Coin()});
    return node.AddComponent<RtlTmpLocalizer>(LocalizeTextMode::Dynamic);
}

void Place(Node& node, Vector2 anchor, Vector2 position, Vector2 size) {
    auto& t = node.Transform();
    t.SetAnchors(anchor, anchor);
    t.SetPivot({0.5f, 0.5f});
    t.SetAnchoredPosition(position);
    t.SetSizeDelta(size);
}

Platform::Scene::Template ItemTemplate(ShopItemType type) {
    return [type](Node& root) {
        const bool coin = type == ShopItemType::CoinItem;
        const Vector2 size = coin ? Vector2{320, 420} : Vector2{320, 380};
        root.Transform().SetSizeDelta(size);
        Node& rim = root.CreateChild("Rim");
        rim.Transform().Stretch();
        rim.Transform().SetOffsetMin({-3, -3});
        rim.Transform().SetOffsetMax({3, 3});
        Panel(rim, coin ? Look::CardEdge : Color::Hex(0x2E8B57), 34);
        Node& back = root.CreateChild("Background");
        back.Transform().Stretch();
        Panel(back, Look::Card, 32);

        auto& item = root.AddComponent<ShopItem>();
        item._itemType = type;
        Node& picture = root.CreateChild("Picture");
        Place(picture, {0.5f, 1}, coin ? Vector2{0, -110} : Vector2{0, -100}, {120, 120});
        auto& image = picture.AddComponent<Image>();
        image.SetPreserveAspect(true);
        image.SetRaycastTarget(false);
        item._itemImage = &image;

        Node& label = root.CreateChild("Label");
        Place(label, {0.5f, 1}, coin ? Vector2{0, -205} : Vector2{0, -200}, {300, 64});
        item._text = &Label(label, 44, Look::Body, true);

        Node& buttonNode = Platform::Scene::Instantiate(
            Foundation::TopBar::TextBasedButton::MakeTemplate({280, 120}), root, "BuyButton");
        Place(buttonNode, {0.5f, 0}, {0, 70}, {280, 120});
        auto* textButton = buttonNode.GetComponent<Foundation::TopBar::TextBasedButton>();
        auto& buy = buttonNode.AddComponent<ShopItemButton>();
        buy._buyButton = textButton;
        item._button = &buy;
        item._buttonText = textButton ? textButton->_text : nullptr;
        // One line whatever the language: the text shrinks to fit the button.
        if (auto* label = item._buttonText.Get()) {
            label->Widget().SetWordWrap(false);
            label->Widget().SetFontSize(38);
            label->Widget().SetAutoSize(true, 22);
        }
        if (!coin) return;

        // The sale without an end: a strip over the button.
        Node& lower = root.CreateChild("LowerSale");
        Place(lower, {0.5f, 0}, {0, 152}, {250, 44});
        Panel(lower, Sale, 20);
        Node& lowerAmount = lower.CreateChild("Amount");
        lowerAmount.Transform().Stretch();
        item.lowerSaleAmountText = &Label(lowerAmount, 32, Color::White(), true);
        item.lowerSaleGo = lower;
        lower.SetActive(false);

        // The sale with an end: a ribbon at the top with the countdown under it.
        Node& upper = root.CreateChild("UpperSale");
        Place(upper, {0.5f, 1}, {0, -26}, {300, 46});
        Panel(upper, Sale, 20);
        Node& upperAmount = upper.CreateChild("Amount");
        upperAmount.Transform().Stretch();
        item.upperSaleAmountText = &Label(upperAmount, 32, Color::White(), true);
        item.upperSaleGo = upper;
        upper.SetActive(false);

        Node& timer = root.CreateChild("Timer");
        Place(timer, {0.5f, 0}, {0, 152}, {230, 44});
        Panel(timer, Look::Field, 20);
        Node& timerText = timer.CreateChild("Text");
        timerText.Transform().Stretch();
        item.timerText = &Label(timerText, 32, Gold, true);
        item.timerText->forceModifyNumbers = true;
        item.timerGo = timer;
        timer.SetActive(false);

        Node& badge = root.CreateChild("Badge");
        Place(badge, {1, 1}, {-36, -86}, {96, 96});
        auto& disc = badge.AddComponent<Image>();
        disc.SetShape(Platform::UI::ShapeKind::Circle);
        disc.SetColor(Gold);
        disc.SetRaycastTarget(false);
        Node& badgeText = badge.CreateChild("Text");
        badgeText.Transform().Stretch();
        item.promotedBadgeText = &Label(badgeText, 30, Color::Hex(0x101728), true);
        item.promotedBadgeGo = badge;
        badge.SetActive(false);
    };
}

Node& Section(Node& page, const char* name, float top, float height, const char* key,
              const char* english) {
    Node& section = page.CreateChild(name);
    auto& t = section.Transform();
    t.SetAnchors({0, 1}, {1, 1});
    t.SetPivot({0.5f, 1});
    t.SetAnchoredPosition({0, -top});
    t.SetSizeDelta({-60, height});
    Node& title = section.CreateChild("Title");
    auto& tt = title.Transform();
    tt.SetAnchors({0, 1}, {1, 1});
    tt.SetPivot({0.5f, 1});
    tt.SetSizeDelta({0, 70});
    Label(title, 48, Gold, true).SetDynamicText(key, english);
    return section;
}

Node& Items(Node& section, float top, bool rtl, int columns) {
    Node& items = section.CreateChild("Items");
    auto& t = items.Transform();
    t.Stretch();
    t.SetOffsetMax({0, -top});
    auto& grid = items.AddComponent<Platform::UI::GridLayoutGroup>();
    grid.SetCellSize({320, columns == 3 ? 420.0f : 380.0f});
    grid.SetSpacing({24, 24});
    grid.SetConstraint(Platform::UI::GridLayoutGroup::Constraint::FixedColumnCount, columns);
    grid.SetStartCorner(rtl ? Platform::UI::GridLayoutGroup::Corner::UpperRight
                            : Platform::UI::GridLayoutGroup::Corner::UpperLeft);
    grid.SetChildAlignment(Platform::UI::TextAnchor::UpperCenter);
    return items;
}

} // namespace

std::map<ShopItemType, Platform::Scene::Template> ShopPageController::MakeItemTemplates() {
    return {{ShopItemType::CoinItem, ItemTemplate(ShopItemType::CoinItem)},
            {ShopItemType::FreeItem, ItemTemplate(ShopItemType::FreeItem)},
            {ShopItemType::OneTimeUseItem, ItemTemplate(ShopItemType::OneTimeUseItem)}};
}

Platform::Scene::Template ShopPageController::MakeTemplate() {
    return [](Node& root) {
        root.Transform().Stretch();
        const bool rtl = Foundation::Localization::RtlTmpLocalizer::Container() &&
                         Foundation::Localization::RtlTmpLocalizer::Container()->IsRtl();
        // Each section is as tall as its title and a row of cards, so no heading lies on cards.
        Node& free = Section(root, "FreeItemsPanel", TopBarHeight + 20, 520, "ShopFreeItemsTitle",
                             "Free coins");
        Node& freeItems = Items(free, 84, rtl, 3);
        Node& coins = Section(root, "CoinItemsPanel", TopBarHeight + 560, 940, "ShopCoinPacksTitle",
                              "Coin packs");
        Node& coinItems = Items(coins, 84, rtl, 3);
        Node& soon = root.CreateChild("ComingSoon");
        Place(soon, {0.5f, 0.5f}, {0, 0}, {900, 120});
        Label(soon, 60, Look::Body, true).SetDynamicText("ShopComingSoon", "Coming soon");
        soon.SetActive(false);
        auto& page = root.AddComponent<ShopPageController>();
        page._freeShopItemsPanel = free;
        page._freeShopItemsContainer = freeItems;
        page._coinShopItemsPanel = coins;
        page._coinShopItemsContainer = coinItems;
        page._comingSoon = soon;
    };
}

void InstallShop(Platform::DI::Context& context) {
    context.BindSingle<ShopItem::Factory>([](Platform::DI::Context& c) {
        return std::make_shared<ShopItem::Factory>(c, ShopPageController::MakeItemTemplates());
    });
    context.BindSingle<Foundation::UiKit::IIdSpriteGetter>(
        [](Platform::DI::Context&) -> std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> {
            using Platform::Render::Art::Icon;
            return std::make_shared<Foundation::UiKit::IdSpriteContainer>(
                std::vector<Foundation::UiKit::IdSprite>{{"0", Platform::Render::Art::Coin()},
                                                         {"1", Platform::Render::Art::Coin()},
                                                         {"2", Platform::Render::Art::Coin()},
                                                         {"3", Icon("gift")},
                                                         {"5", Icon("star")},
                                                         {"6", Icon("video")}},
                Platform::Render::Art::Coin());
        },
        "ShopItems");
    context.BindSingle<IPurchaseManager>(
        [](Platform::DI::Context& c) -> std::shared_ptr<IPurchaseManager> {
            auto billing = c.TryResolve<Platform::Services::IStoreBilling>();
            if (!billing) billing = std::make_shared<Platform::Services::LocalStoreBilling>();
            auto manager = std::make_shared<Tavrosk::MultiBuild::InAppPurchase::PurchaseManager>(
                std::move(billing));
            std::string storeKey;
            auto market = Platform::Services::MarketType::Bazaar;
            if (auto config = c.TryResolve<Tavrosk::MultiBuild::IMultiBuildConfig>()) {
                market = config->GetCurrentMarketType();
                if (const auto* current = config->GetCurrentConfig()) storeKey = current->StoreKey;
            }
            // The shop shows its own failure message; the manager shows none.
            manager->Init(storeKey, market, c.TryResolve<Network::Socket::IServerServices>().get(),
                          nullptr);
            return manager;
        });
}

} // namespace Scenes::MainMenu::Shop
