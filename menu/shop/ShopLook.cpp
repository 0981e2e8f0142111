// The shop's look: the page with its free and coin sections, the item cards of each kind, the
// shop's sprites, and the shop's bindings.
#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/multibuild/MultiBuildConfig.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "menu/shop/ShopPageController.hpp"
#include "platform/render/Art.hpp"
#include "platform/services/StoreBilling.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Text.hpp"

namespace Scenes::MainMenu::Shop {

using Foundation::Dialogs::Look;
using namespace Foundation::Localization;
using namespace Platform::Render;
using Platform::Scene::Node;
using namespace Platform::UI;

namespace {

// Has to equal the top bar's height in the main menu's view, as the sections are placed below it
// and nothing ties the two constants together.
constexpr float TopBarHeight = 180;
namespace Kit = Foundation::UiKit::Look;

const Color Gold = Kit::Colors::Title;
const Color Sale = Color::Hex(0xE74C3C);

// A shop text, which may hold "<sprite=3>", the coin; a long one shrinks to the readable floor.
RtlTmpLocalizer& ShopText(Node& node, float size, Color color) {
    // The floor is the smaller of the two sizes, so a text already at or below the smallest
    // readable size is not given a floor above its own.
    auto& label = Kit::Label(node, {.size = size,
                                    .color = color,
                                    .bold = true,
                                    .shrinkTo = std::min(size, Kit::Sizes::Smallest)});
    // The tag's number is an index into this list, so three empty entries put the coin at index 3.
    label.Widget().SetSprites({nullptr, nullptr, nullptr, Platform::Render::Art::Coin()});
    return label;
}

// A strip's one line: its digits fit the thin strip, the Persian line's height stands out of it.
void StripLine(Node& node) { Kit::Inset(node, {0, 0.5f}, {1, 0.5f}, {0, -48}, {0, 48}); }

// A rounded strip of `back` with one small line of `ink` on it (the line's node is `lineName`).
struct Strip {
    // Both references point into the node tree, which owns the objects; a Strip is just a way to
    // hand them to the template code.
    Node& node;
    RtlTmpLocalizer& text;
};
Strip MakeStrip(Node& root, const char* name, Vector2 anchor, Vector2 at, Vector2 size, Color back,
                const char* lineName, Color ink) {
    Node& strip = Kit::Box(root, name, anchor, at, size);
    Kit::Panel(strip, back, 20).SetRaycastTarget(false);
    Node& line = strip.CreateChild(lineName);
    StripLine(line);
    return {strip, ShopText(line, Kit::Sizes::Smallest, ink)};
}

// The returned template captures the kind by value and builds a card anew at each instantiation.
// CoinItem gets a taller card and the sale parts; the other two kinds share one look.
Platform::Scene::Template ItemTemplate(ShopItemType type) {
    return [type](Node& root) {
        const bool coin = type == ShopItemType::CoinItem;
        const Vector2 size = coin ? Vector2{320, 420} : Vector2{320, 380};
        root.Transform().SetSizeDelta(size);
        Node& rim = root.CreateChild("Rim");
        rim.Transform().Stretch();
        // The rim reaches 3 units past the card on each side, so a 320 by 420 card has a 326 by
        // 426 rim. The background is created after it and leaves just that edge showing.
        rim.Transform().SetOffsetMin({-3, -3});
        rim.Transform().SetOffsetMax({3, 3});
        Kit::Panel(rim, coin ? Look::CardEdge : Kit::Colors::Green, 34).SetRaycastTarget(false);
        Node& back = root.CreateChild("Background");
        back.Transform().Stretch();
        Kit::Panel(back, Look::Card, 32).SetRaycastTarget(false);

        auto& item = root.AddComponent<ShopItem>();
        item._itemType = type;
        Node& picture = Kit::Box(root, "Picture", {0.5f, 1},
                                 coin ? Vector2{0, -110} : Vector2{0, -100}, {120, 120});
        auto& image = picture.AddComponent<Image>();
        image.SetPreserveAspect(true);
        // The picture and the panels take no pointer hits, so they don't compete with the buy
        // button.
        image.SetRaycastTarget(false);
        item._itemImage = &image;

        Node& label = Kit::Box(root, "Label", {0.5f, 1}, coin ? Vector2{0, -205} : Vector2{0, -200},
                               {300, 64});
        item._text = &ShopText(label, 44, Look::Body);

        Node& buttonNode = Platform::Scene::Instantiate(
            Foundation::TopBar::TextBasedButton::MakeTemplate({280, 120}), root, "BuyButton");
        buttonNode.Transform().SetAnchors({0.5f, 0}, {0.5f, 0});
        // Taking centred pivots, the 120 high button spans 10 to 130 units above the card's
        // bottom, and a 44 high strip at 152 spans 130 to 174, resting on its top edge.
        buttonNode.Transform().SetAnchoredPosition({0, 70});
        buttonNode.Transform().SetSizeDelta({280, 120});
        auto* textButton = buttonNode.GetComponent<Foundation::TopBar::TextBasedButton>();
        // Sits on the same node as the TextBasedButton and refers to it as its `_buyButton`.
        // ShopItem listens to this component's event, not to the text button directly.
        auto& buy = buttonNode.AddComponent<ShopItemButton>();
        buy._buyButton = textButton;
        item._button = &buy;
        item._buttonText = textButton ? textButton->_text : nullptr;
        // One line whatever the language: the text shrinks to fit the button.
        if (auto* label = item._buttonText.Get()) {
            label->Widget().SetWordWrap(false);
            label->Widget().SetFontSize(Kit::Sizes::Body);
            label->Widget().SetAutoSize(true, Kit::Sizes::Smallest);
        }
        // For the other kinds the sale references stay empty, which SetPromotion allows for by
        // checking each one before use.
        if (!coin) return;

        // The sale without an end: a strip over the button.
        auto lower = MakeStrip(root, "LowerSale", {0.5f, 0}, {0, 152}, {250, 44}, Sale, "Amount",
                               Color::White());
        item.lowerSaleAmountText = &lower.text;
        item.lowerSaleGo = lower.node;
        // Hidden at first, like the other sale parts below; SetPromotion switches on those that
        // the pack's data calls for.
        lower.node.SetActive(false);

        // The sale with an end: a ribbon at the top with the countdown under it.
        auto upper = MakeStrip(root, "UpperSale", {0.5f, 1}, {0, -26}, {300, 46}, Sale, "Amount",
                               Color::White());
        item.upperSaleAmountText = &upper.text;
        item.upperSaleGo = upper.node;
        upper.node.SetActive(false);

        // Shares its place over the button with the lower strip. The two don't meet, since
        // SetPromotion shows the lower strip for a sale without an end date and the timer for one
        // with an end date.
        auto timer =
            MakeStrip(root, "Timer", {0.5f, 0}, {0, 152}, {230, 44}, Look::Field, "Text", Gold);
        item.timerText = &timer.text;
        item.timerText->forceModifyNumbers = true;
        item.timerGo = timer.node;
        timer.node.SetActive(false);

        Node& badge = Kit::Box(root, "Badge", {1, 1}, {-36, -86}, {96, 96});
        Kit::Disc(badge, Gold);
        Node& badgeText = badge.CreateChild("Text");
        badgeText.Transform().Stretch();
        item.promotedBadgeText = &ShopText(badgeText, Kit::Sizes::Smallest, Color::Hex(0x101728));
        item.promotedBadgeGo = badge;
        // SetPromotion shows it for a sale with an end, and then just where the pack's own amount
        // isn't 0.
        badge.SetActive(false);
    };
}

// `top` counts down from the page's top edge. The title fills the section's first 70 units, so
// items placed from 84 leave a gap of 14 under it.
Node& Section(Node& page, const char* name, float top, float height, const char* key,
              const char* english) {
    Node& section = page.CreateChild(name);
    Kit::PlaceTopWide(section, top, height, 30);
    Node& title = section.CreateChild("Title");
    Kit::PlaceTopWide(title, 0, 70, 0);
    // Given as a key with an English fallback instead of a finished text, so the localizer can
    // pick the language.
    ShopText(title, 48, Gold).SetDynamicText(key, english);
    return section;
}

Node& Items(Node& section, float top, bool rtl, int columns) {
    Node& items = section.CreateChild("Items");
    auto& t = items.Transform();
    t.Stretch();
    // Stretched over the section except for its upper `top` units, which are left to the title.
    t.SetOffsetMax({0, -top});
    auto& grid = items.AddComponent<Platform::UI::GridLayoutGroup>();
    // Three columns take 3 * 320 + 2 * 24 = 1008 units, which fits the 1080 wide page. The taller
    // cell goes with three columns and is the height of a coin card.
    grid.SetCellSize({320, columns == 3 ? 420.0f : 380.0f});
    grid.SetSpacing({24, 24});
    grid.SetConstraint(Platform::UI::GridLayoutGroup::Constraint::FixedColumnCount, columns);
    // The first card goes where reading starts, so the order of the items runs from the right in a
    // right-to-left language.
    grid.SetStartCorner(rtl ? Platform::UI::GridLayoutGroup::Corner::UpperRight
                            : Platform::UI::GridLayoutGroup::Corner::UpperLeft);
    grid.SetChildAlignment(Platform::UI::TextAnchor::UpperCenter);
    return items;
}

} // namespace

// Factory::Create throws for a kind missing from this map, so a new ShopItemType needs an entry
// here.
std::map<ShopItemType, Platform::Scene::Template> ShopPageController::MakeItemTemplates() {
    return {{ShopItemType::CoinItem, ItemTemplate(ShopItemType::CoinItem)},
            {ShopItemType::FreeItem, ItemTemplate(ShopItemType::FreeItem)},
            {ShopItemType::OneTimeUseItem, ItemTemplate(ShopItemType::OneTimeUseItem)}};
}

Platform::Scene::Template ShopPageController::MakeTemplate() {
    return [](Node& root) {
        root.Transform().Stretch();
        // Read when the page is instantiated, and left to right if there are no texts yet. The
        // grids' start corner is fixed from then on, as nothing here changes it at a language
        // switch.
        const bool rtl = Foundation::Localization::RtlTmpLocalizer::Container() &&
                         Foundation::Localization::RtlTmpLocalizer::Container()->IsRtl();
        // Each section is as tall as its title and a row of cards, so no heading lies on cards.
        Node& free = Section(root, "FreeItemsPanel", TopBarHeight + 20, 520, "ShopFreeItemsTitle",
                             "Free coins");
        // A title space of 84 and one row of 420 make 504, within the section's 520.
        Node& freeItems = Items(free, 84, rtl, 3);
        // The free section runs from 200 to 720, so starting at 740 leaves 20 units between the
        // two.
        Node& coins = Section(root, "CoinItemsPanel", TopBarHeight + 560, 940, "ShopCoinPacksTitle",
                              "Coin packs");
        Node& coinItems = Items(coins, 84, rtl, 3);
        Node& soon = Kit::Centred(root, "ComingSoon", {0, 0}, {900, 120});
        ShopText(soon, 60, Look::Body).SetDynamicText("ShopComingSoon", "Coming soon");
        // Starts hidden; the page component gets a reference to it below and can show it in place
        // of the items.
        soon.SetActive(false);
        // The page is handed empty containers: the cards are made later from the templates of
        // MakeItemTemplates, through ShopItem::Factory.
        auto& page = root.AddComponent<ShopPageController>();
        page._freeShopItemsPanel = free;
        page._freeShopItemsContainer = freeItems;
        page._coinShopItemsPanel = coins;
        page._coinShopItemsContainer = coinItems;
        page._comingSoon = soon;
    };
}

void InstallShop(Platform::DI::Context& context) {
    // The factory keeps a reference to the context and injects each card from it, so the context
    // has to outlive the factory.
    context.BindSingle<ShopItem::Factory>([](Platform::DI::Context& c) {
        return std::make_shared<ShopItem::Factory>(c, ShopPageController::MakeItemTemplates());
    });
    context.BindSingle<Foundation::UiKit::IIdSpriteGetter>(
        [](Platform::DI::Context&) -> std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> {
            using Platform::Render::Art::Icon;
            // The ids are texts, like the icon that a pack's view description carries. A
            // description without an icon reads as 0, which is listed here as the coin.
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
            // Without a bound billing service the shop still gets a working purchase manager,
            // backed by the local one.
            if (!billing) billing = std::make_shared<Platform::Services::LocalStoreBilling>();
            auto manager = std::make_shared<Tavrosk::MultiBuild::InAppPurchase::PurchaseManager>(
                std::move(billing));
            std::string storeKey;
            // Holds when no build config is bound. With one, its market replaces this value, while
            // the store key is filled in only if a current config exists.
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
