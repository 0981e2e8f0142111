/*
 * Builds the main menu's node tree under a given root and returns references to the components
 * that a controller drives. BuildMainMenuView lays down the background, then the pages with their
 * hidden and active places, then the two bars. MainPage assembles the middle page and also fills
 * in the view's float-button reference, while Badge hangs notice dots on buttons of the bars. The
 * page order, the page left active and the bottom bar's entries are set in separate places and
 * have to agree.
 */
#include "menu/screen/MainMenuView.hpp"

#include "foundation/localization/LanguageBaseRect.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "menu/catalog/GameCatalogsPanel.hpp"
#include "menu/friends/PwfView.hpp"
#include "menu/mainpage/MainPageController.hpp"
#include "menu/mainpage/MainPageProfileBar.hpp"
#include "menu/shop/ShopPageController.hpp"
#include "platform/ui/Image.hpp"

namespace Scenes::MainMenu {

using namespace Platform::Render;
using Platform::Scene::Node;

namespace {

// The width the pages are laid out for, and so how far the hidden places lie from the middle: a
// page moved by 1080 has just left a window of that width.
constexpr float Width = 1080;
// The pages reach under both bars, so their content is inset by these heights. The shop's look
// keeps its own copy of the 180, which has to change together with this one.
constexpr float TopBarHeight = 180;
// Used here for spacing alone: the bar's real height comes from the PageSelector template and has
// to fit this value.
constexpr float BottomBarHeight = 230;

Node& Spot(Node& parent, const char* name, float x) {
    Node& node = parent.CreateChild(name);
    node.Transform().SetAnchoredPosition({x, 0});
    node.Transform().SetSizeDelta({10, 10});
    return node;
}

// A slide's hidden place, drawn for left to right and mirrored with the language's direction
// (at a switch too).
Node& SideSpot(Node& parent, const char* name, float x) {
    Node& node = Spot(parent, name, x);
    auto& mirror = node.AddComponent<Foundation::Localization::LanguageBaseRect>();
    // Declares that `x` was given for left to right: LeftHidden stays at -1080 in English and
    // lands at 1080 in Persian.
    mirror.IsBaseArrangementRTL = false;
    mirror.symmetryBaseTransform = true;
    return node;
}

// A place for float buttons, `y` from the top or bottom edge and `inset` in from the left or
// right edge (a wider window keeps them at its sides). The right ones stand further in: their
// captions are the longer ones.
Node& FloatPlace(Node& page, const char* name, bool right, float inset, float y, bool fromTop) {
    Node& node = page.CreateChild(name);
    auto& t = node.Transform();
    // Both anchors meet in one corner, and the signs below turn `inset` and `y` inward. The upper
    // right place, with inset 130 and y 180 + 340 = 520, gets the anchor (1, 1) and the position
    // (-130, -520); the lower right one, with y 360, gets (1, 0) and (-130, 360).
    const float edge = fromTop ? 1.0f : 0.0f;
    const float side = right ? 1.0f : 0.0f;
    t.SetAnchors({side, edge}, {side, edge});
    t.SetAnchoredPosition({right ? -inset : inset, fromTop ? -y : y});
    t.SetSizeDelta({190, 240});
    auto& layout = node.AddComponent<Platform::UI::VerticalLayoutGroup>();
    layout.SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
    // The buttons keep their own sizes: the 190 by 240 box neither stretches nor squeezes them.
    layout.SetChildControl(false, false);
    layout.SetChildForceExpand(false, false);
    return node;
}

Node& MainPage(Node& pageRoot, MainMenuView& view) {
    Node& page = pageRoot.CreateChild("MainPage");
    page.Transform().Stretch();
    auto& controller = page.AddComponent<MainPageController>();

    Node& bar =
        Platform::Scene::Instantiate(MainPageProfileBar::MakeTemplate(), page, "ProfileBar");
    bar.Transform().SetAnchoredPosition({0, -(TopBarHeight + 16)});
    controller._mainPageProfileBar = bar.GetComponent<MainPageProfileBar>();

    Node& catalog =
        Platform::Scene::Instantiate(Catalog::GameCatalogsPanel::MakeTemplate(), page, "Catalog");
    // The offsets count from the panel's anchors: 250 up from the lower one clears the bottom bar,
    // 440 down from the upper one clears the top bar and the profile bar under it.
    catalog.Transform().SetOffsetMin({0, BottomBarHeight + 20});
    catalog.Transform().SetOffsetMax({0, -(TopBarHeight + 260)});
    controller._gameCatalogsPanel = catalog.GetComponent<Catalog::GameCatalogsPanel>();

    auto& button = Foundation::UiKit::Look::IconButton(
        page, "PageLeaderboardButton", Color::Hex(0xC8912B), "leaderboard", 150, 90);
    button.GetNode().Transform().SetAnchors({0, 0}, {0, 0});
    button.GetNode().Transform().SetAnchoredPosition({110, BottomBarHeight + 105});
    controller._leaderboardButton = &button;

    // Sits on the page node itself, so it goes inactive together with the main page.
    auto& floats = page.AddComponent<FloatButtons::FloatButtonsController>();
    floats._leftSideContainer =
        FloatPlace(page, "LeftFloatButtons", false, 110, TopBarHeight + 340, true);
    floats._UpRightSideContainer =
        FloatPlace(page, "UpRightFloatButtons", true, 130, TopBarHeight + 340, true);
    floats._rightSideContainer =
        FloatPlace(page, "RightFloatButtons", true, 130, BottomBarHeight + 130, false);
    view.floatButtons = &floats;
    return page;
}

// A red dot at the top corner of `owner`, shown while its group of notices is active.
void Badge(Node& owner, Foundation::Notice::UiObjectType type, const char* name,
           const std::shared_ptr<Foundation::Notice::IUiNoticeGroupsManager>& groups) {
    // Without a groups manager nothing could switch the dot, so the owner gets no badge at all.
    if (!groups) return;
    Node& badge = Foundation::UiKit::Look::Box(owner, name, {1, 1}, {-18, -18}, {38, 38});
    Node& dot = badge.CreateChild("Dot");
    dot.Transform().Stretch();
    Foundation::UiKit::Look::Disc(dot, Color::Hex(0xE74C3C));
    // The notice component sits on the badge and is handed the dot as the node to show. On the dot
    // itself it would be switched off along with it.
    badge.AddComponent<Foundation::Notice::UiNoticeObject>(type, Platform::Scene::NodeRef(dot),
                                                           groups);
}

} // namespace

MainMenuView BuildMainMenuView(Node& root,
                               std::shared_ptr<Foundation::Notice::IUiNoticeGroupsManager> badges) {
    MainMenuView view;
    Node& background = root.CreateChild("Background");
    background.Transform().Stretch();
    background.AddComponent<Platform::UI::Image>().SetColor(Color::Hex(0x101728));

    Node& pages = root.CreateChild("Pages");
    pages.Transform().Stretch();
    // Pages lie left to right as shop, main, friends; in Persian the bar and the slides mirror.
    Node& left = SideSpot(pages, "LeftHidden", -Width);
    Node& right = SideSpot(pages, "RightHidden", Width);
    Node& active = Spot(pages, "ActivePage", 0);
    Node& pageRoot = pages.CreateChild("PageRoot");
    pageRoot.Transform().Stretch();
    Node& shop = Platform::Scene::Instantiate(Shop::ShopPageController::MakeTemplate(), pageRoot,
                                              "ShopPage");
    Node& main = MainPage(pageRoot, view);
    Node& pwf = Platform::Scene::Instantiate(Friends::PwfView::MakeTemplate(), pageRoot, "PwfPage");
    // Leaves the main page as the one active at the start.
    shop.SetActive(false);
    pwf.SetActive(false);
    auto& controller = pages.AddComponent<ActivePageController>();
    // Added from left to right, the same order as the bottom bar's entries. The pointer is used
    // unchecked, so each page's root has to carry a component derived from PageController.
    for (Node* page : {&shop, &main, &pwf})
        controller._pageControllers.emplace_back(*page->GetComponent<PageController>());
    controller._leftHiddenContainer = left;
    controller._rightHiddenContainer = right;
    controller._activePageContainer = active;
    view.widgets.activePageController = &controller;

    Node& topBar = Platform::Scene::Instantiate(Foundation::TopBar::MenuTopBar::MakeTemplate(),
                                                root, "TopBar");
    topBar.Transform().SetSizeDelta({0, TopBarHeight});
    // Every button of the bar at least 120 units high.
    for (const char* name : {"SettingButton", "LeaderboardButton"})
        if (Node* button = topBar.Find(name)) button->Transform().SetSizeDelta({130, 130});
    if (Node* coins = topBar.Find("CoinButton")) coins->Transform().SetSizeDelta({340, 124});
    view.widgets.menuTopBar = topBar.GetComponent<Foundation::TopBar::MenuTopBar>();
    if (Node* settings = topBar.Find("SettingButton")) {
        // Both dots land on the same corner of the button, so news and messages together still
        // look like one dot.
        Badge(*settings, Foundation::Notice::UiObjectType::News, "NewsBadge", badges);
        Badge(*settings, Foundation::Notice::UiObjectType::Messages, "MessagesBadge", badges);
    }

    // The entries follow the page order above, and the closing PageType::Main matches the page
    // left active.
    Node& bottomBar = Platform::Scene::Instantiate(
        PageSelector::MakeTemplate(
            {{PageType::Shop, "shop", "PageShop", "Shop", "PageShopLocked"},
             {PageType::Main, "home", "PageMain", "Home", "PageMainLocked"},
             {PageType::Pwf, "friends", "PageFriends", "Friends", "PageFriendsLocked"}},
            PageType::Main),
        root, "BottomBar");
    view.widgets.pageSelector = bottomBar.GetComponent<PageSelector>();
    if (auto* friends = view.widgets.pageSelector->ToggleOf(PageType::Pwf))
        Badge(friends->GetNode(), Foundation::Notice::UiObjectType::PwfInvitation,
              "InvitationBadge", badges);
    return view;
}

} // namespace Scenes::MainMenu
