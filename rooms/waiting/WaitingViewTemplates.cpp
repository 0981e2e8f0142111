/*
 * Builds the waiting screens in code: Build lays out the parts both views share under a stretched
 * root, collects references to them in one Widgets value and hands that to the view component it
 * adds last. The two public functions return templates that run Build with their own view type.
 * The friendly-match template then raises part of the shared layout, finding the nodes by name,
 * and adds the code panel and the quick-start button. The view's Awake and Show work through these
 * references, so a node renamed or left out here changes what they can reach.
 */
#include "rooms/waiting/WaitingViewTemplates.hpp"

#include "foundation/localization/LanguageBaseRect.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/topbar/MenuTopBar.hpp"
#include "foundation/topbar/TextBasedButton.hpp"
#include "foundation/uikit/LoadingIcon.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/render/Color.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "rooms/waiting/MatchMakingView.hpp"
#include "rooms/waiting/PwfMatchMakingView.hpp"

namespace Scenes::GameRoom {

namespace {

using Foundation::Localization::RtlTmpLocalizer;
using namespace Platform::Render;
using namespace Platform::Scene;

namespace Look = Foundation::UiKit::Look;
using namespace Look;

// The view's texts shrink where a language's words are long, never below the readable floor.
RtlTmpLocalizer& Label(Node& node, float size, Color color, bool bold = false,
                       const char* key = nullptr) {
    return Look::Label(node, {.size = size,
                              .color = color,
                              .bold = bold,
                              .shrinkTo = Look::Sizes::Smallest,
                              .key = key});
}

Platform::UI::Button& TextButton(Node& parent, const char* name, Vector2 at, Vector2 size,
                                 Color color, const char* key) {
    // The button and its background sit on one node, while the text is a child stretched over it,
    // so the label follows the button's size.
    Node& node = Place(parent, name, at, size);
    Panel(node, color, size.y / 2);
    auto& button = node.AddComponent<Platform::UI::Button>();
    Node& label = node.CreateChild("Text");
    label.Transform().Stretch();
    Label(label, Look::Sizes::Button, Color::White(), true, key);
    return button;
}

// Everything both views share; `view` gets its widgets.
template <typename View> View& Build(Node& root) {
    // The View type matters only at the end, where its component is added; the layout is the same
    // for each.
    root.Transform().Stretch();
    root.AddComponent<Platform::UI::Image>().SetColor(Look::Colors::Page);

    Node& glow = Place(root, "Glow", {0.5f, 0.5f}, {900, 900});
    auto& glowImage = glow.AddComponent<Platform::UI::Image>();
    glowImage.SetShape(Platform::UI::ShapeKind::Circle);
    glowImage.SetColor(Color::Hex(0x1E2A4A));
    // Decoration only: it must not catch touches meant for the controls.
    glowImage.SetRaycastTarget(false);

    MatchMakingViewBase::Widgets w;
    auto& bar = Platform::Scene::Instantiate(Foundation::TopBar::MenuTopBar::MakeTemplate(), root,
                                             "TopBar");
    w.topBar = ComponentRef<Foundation::TopBar::MenuTopBar>(
        bar.GetComponent<Foundation::TopBar::MenuTopBar>());

    w.gameNameText =
        Label(Place(root, "GameName", {0.5f, 0.83f}, {900, 110}), 80, Look::Colors::Title, true);
    // Persian lines stand about twice their size tall: the rows leave them room.
    Node& count = Place(root, "Players", {0.5f, 0.775f}, {600, 100});
    // In the row of 600 the caption is centred at 0.38 * 600 = 228 and spans 58 to 398; the number
    // is centred at 468 and spans 408 to 528. That leaves 10 between them, so widening either one
    // makes them meet.
    Label(Place(count, "Caption", {0.38f, 0.5f}, {340, 100}), Look::Sizes::Body,
          Look::Colors::Caption, false, "MatchMakingPlayers");
    auto& countText = Label(Place(count, "Count", {0.78f, 0.5f}, {120, 100}), Look::Sizes::Button,
                            Color::White(), true);
    countText.forceModifyNumbers = true;
    w.participantsCountText = countText;
    // Drawn left to right: the caption goes to the right of the number in Persian.
    auto& mirror = count.AddComponent<Foundation::Localization::LanguageBaseRect>();
    mirror.IsBaseArrangementRTL = false;
    mirror.symmetryChildren = true;
    w.waitingTitle =
        Label(Place(root, "WaitingTitle", {0.5f, 0.715f}, {900, 100}), Look::Sizes::Body,
              Color::Hex(0xE5E8F0), false, "MatchMakingWaitingTitle");

    // With no size of its own, each anchor inside it falls on the same point, so the pot, the
    // timer and the ring of seats share one centre and move together with this node.
    Node& seats = Place(root, "Seats", {0.5f, 0.48f}, {0, 0});
    Node& pot = Place(seats, "Pot", {0.5f, 0.5f}, {210, 210});
    auto& potImage = pot.AddComponent<Platform::UI::Image>();
    potImage.SetShape(Platform::UI::ShapeKind::Ring);
    potImage.SetRingThickness(0.08f);
    potImage.SetColor(Color::Hex(0x3A4670));
    potImage.SetRaycastTarget(false);
    // The ring doubles as the target of the entry fee's coins.
    w.coinsDestination = NodeRef(pot);
    auto& timer = Label(Place(seats, "Timer", {0.5f, 0.5f}, {210, 110}), 50, Color::White(), true);
    timer.forceModifyNumbers = true;
    w.timerText = timer;
    // Tokens for the largest room are made up front, Seat1 to Seat6, and pushed in seat order,
    // which the view relies on. They start inactive, so a smaller room shows no spare seats.
    for (int i = 0; i < MaxSeats; ++i) {
        Node& token = Platform::Scene::Instantiate(MatchMakingTokenView::MakeTemplate({200, 250}),
                                                   seats, "Seat" + std::to_string(i + 1));
        token.SetActive(false);
        w.unknownTokenViews.emplace_back(token.GetComponent<MatchMakingTokenView>());
    }
    auto& decorator = seats.AddComponent<Foundation::Rewards::TransformDecorator>();
    auto circle = std::make_shared<Foundation::Rewards::CircleDecorator>();
    // The seats go round an ellipse 580 wide and 540 high, clear of the pot, whose own radius is
    // 105. Changing the token size or the radii also shifts the room left for the tip below.
    circle->_startDegree = 270;
    circle->_magnetFirstTransformAtStartDegree = true;
    circle->_xRadius = 290;
    circle->_yRadius = 270;
    decorator._transformDecorators.push_back(circle);
    w.transformDecorator = decorator;

    // Two lines of a tip, between the close button and the lowest seat.
    Node& tipPanel = Place(root, "Tip", {0.5f, 0.125f}, {940, 200});
    Panel(tipPanel, Look::Colors::Card);
    Node& tip = tipPanel.CreateChild("Text");
    // The margins of 36 and 8 on each side leave the text 868 by 184 of the panel's 940 by 200.
    Look::Inset(tip, {0, 0}, {1, 1}, {36, 8}, {-36, -8});
    w.tipText = Label(tip, Look::Sizes::Body, Color::Hex(0xD6DAE8));
    w.tipKeysContainer =
        std::make_shared<MatchMakingTipsContainer>(MatchMakingTipsContainer::Default());
    w.tipsIntervalInSeconds = 4;

    // Starts in the middle of its row; the friendly-match view moves it sideways when quick start
    // appears.
    w.closeButton = TextButton(root, "CloseButton", {0.5f, 0.042f}, {400, 110},
                               Color::Hex(0xC0392B), "MatchMakingCancel");

    Node& returning = Place(root, "ReturnToGame", {0.5f, 0.47f}, {860, 300});
    Panel(returning, Look::Colors::Card);
    Label(Place(returning, "Text", {0.5f, 0.66f}, {800, 110}), Look::Sizes::Body,
          Look::Colors::Title, true, "MatchMakingReturningToGame");
    Node& icon = Place(returning, "LoadingIcon", {0.5f, 0.28f}, {90, 90});
    auto& ring = icon.AddComponent<Platform::UI::Image>();
    ring.SetShape(Platform::UI::ShapeKind::Ring);
    ring.SetRingThickness(0.25f);
    ring.SetType(Platform::UI::ImageType::Filled);
    // The ring is left open because a full one would look the same at every angle.
    ring.SetFillAmount(0.7f);
    ring.SetColor(Look::Colors::Title);
    icon.AddComponent<Foundation::UiKit::LoadingIcon>()._playOnEnable = true;
    w.waitingToReturnToGamePanel = NodeRef(returning);

    auto& view = root.AddComponent<View>();
    // The widgets are moved into the view, so w must not be read after this.
    view.SetWidgets(std::move(w));
    return view;
}

} // namespace

Platform::Scene::Template MakeMatchMakingViewTemplate() {
    return [](Node& root) { Build<MatchMakingView>(root); };
}

// Uses the shared layout unchanged except for height, then fills in the widgets that only this
// view has.
Platform::Scene::Template MakePwfMatchMakingViewTemplate() {
    return [](Node& root) {
        auto& view = Build<PwfMatchMakingView>(root);
        PwfMatchMakingView::PwfWidgets pw;
        // The code needs room between the tip and the lowest seat: the room's texts and the
        // seats stand a little higher than in the catalog's view, under the top bar still.
        for (const char* name : {"Glow", "GameName", "Players", "WaitingTitle", "Seats"})
            if (Node* node = root.Find(name)) {
                // The shift is added to the present position, so it keeps whatever offset a node
                // already has. Moving Seats carries the pot, timer and tokens along, as they are
                // its children; a name that is not found is skipped.
                auto& t = node->Transform();
                t.SetAnchoredPosition(t.AnchoredPosition() + Vector2{0, 30});
            }
        // The caption over the code, both between the tip and the lowest seat.
        Node& share = Place(root, "ShareToken", {0.5f, 0.2395f}, {900, 196});
        // In the panel of 196 the caption is centred at about 150 and spans 104 to 196, its top
        // edge. The button's centre is at about 52, so it can be up to 104 high before it touches
        // the caption.
        Label(Place(share, "Caption", {0.5f, 0.765f}, {860, 92}), Look::Sizes::Smallest,
              Look::Colors::Caption, false, "PwfShareCodeCaption");
        Node& code = Platform::Scene::Instantiate(
            Foundation::TopBar::TextBasedButton::MakeTemplate({380, Look::SmallestTap + 4}), share,
            "ShareButton");
        code.Transform().SetAnchors({0.5f, 0.265f}, {0.5f, 0.265f});
        // The reference is to the whole panel, so that hiding it for players other than the
        // creator takes the caption away with the button.
        pw.shareTokenPanel = NodeRef(share);
        pw.shareTokenButton = ComponentRef<Foundation::TopBar::TextBasedButton>(
            code.GetComponent<Foundation::TopBar::TextBasedButton>());
        // Beside the close button, which moves aside for it while it shows.
        pw.quickStartButton = TextButton(root, "QuickStartButton", {0.72f, 0.042f}, {400, 110},
                                         Color::Hex(0x27AE60), "PwfQuickStart");
        // Hidden from the start, because nobody has joined yet; ShowQuickStart turns it on and
        // sets both buttons' anchors again.
        pw.quickStartButton->GetNode().SetActive(false);
        // The view's Awake attaches its click listeners only to buttons that are set, so these
        // must be handed over before it runs.
        view.SetPwfWidgets(std::move(pw));
    };
}

} // namespace Scenes::GameRoom
