/*
 * Builds the in-menu tutorial's pages, message cards and demonstration cards in code, and drives
 * how they show, fade and react. Each page and message template adds its view component to the
 * root and stores refs to the nodes it makes; the view's methods later reach those nodes through
 * the refs and pass over one that no longer resolves. Both page variants share Page for the
 * backdrop, message area and card information, and both messages share MessageCard for their
 * layout. What the user sees depends on node activity and canvas group alpha together, so a
 * transition has to leave both in a matching state.
 */
#include "tutorial/menu/InMenuTutorialViews.hpp"

#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/localization/LanguageBaseRect.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Layout.hpp"
#include "rules/datamodel/Enums.hpp"

namespace Tutorial {

using Foundation::Dialogs::Look;
using Foundation::Localization::LocalizeTextMode;
using namespace Platform::Render;
using namespace Platform::UI;

namespace {

namespace Kit = Foundation::UiKit::Look;
using Kit::Box;

// Makes a captioned button pinned to one point of its parent. Both anchors take the same value, so
// the size stays as given whatever the parent's size, and `at` is measured from that point. The
// caption goes out through the optional pointer for callers that recolour or rename it later.
Button& CaptionButton(Node& parent, const char* name, Vector2 anchor, Vector2 at, Vector2 size,
                      Color color, const char* key, RtlTmpLocalizer** caption = nullptr) {
    auto made = Kit::TextButton(parent, name, color, size);
    made.button.GetNode().Transform().SetAnchors(anchor, anchor);
    made.button.GetNode().Transform().SetAnchoredPosition(at);
    made.caption.SetDynamicText(key);
    if (caption) *caption = &made.caption;
    return made.button;
}

// Replaces what the button did before: the old handlers go first, so one click runs one action
// however often a page is set up again. An empty function leaves the button with no handler, since
// calling an empty std::function would throw.
void SetAction(ComponentRef<Button>& ref, std::function<void()> action) {
    auto* button = ref.Get();
    if (!button) return;
    button->OnClick().RemoveAll();
    if (action) button->OnClick().Add(std::move(action));
}

// The page buttons, drawn left to right for English, stand from the reading start: "Previous"
// at the right in Persian, as the cards and the other paged views read.
void ReadingOrder(Node& row) {
    auto& mirror = row.AddComponent<Foundation::Localization::LanguageBaseRect>();
    mirror.IsBaseArrangementRTL = false;
    mirror.symmetryChildren = true;
}

void SetShown(ComponentRef<Button>& ref, bool active) {
    if (auto* button = ref.Get()) button->GetNode().SetActive(active);
}

// The page: a dimmed backdrop over the menu, the messages in the middle, the card information
// at the bottom, above the old page's footer.
Node& Page(Node& root, InMenuTutorialPage& page) {
    // The whole screen (the menu puts it on the screen's root), of whatever shape the window.
    root.Transform().Stretch();
    root.AddComponent<Image>().SetColor(Color(0.02f, 0.03f, 0.06f, 0.82f));
    Node& messages = root.CreateChild("Messages");
    messages.Transform().Stretch();
    // Kept so that MessageContainer() can hand it out as the parent for message views.
    page._messagesContainer = NodeRef(messages);
    Node& info = Box(root, "CardInfo", {0.5f, 0}, {0, 320}, {860, 220});
    auto& back = info.AddComponent<Image>();
    back.SetShape(Platform::UI::ShapeKind::RoundedRectangle, 30);
    back.SetColor(Look::Field);
    Node& infoText = info.CreateChild("Text");
    infoText.Transform().Stretch();
    // On a stretched node the size delta is added to the parent's size: the 860 by 220 panel gives
    // the text 820 by 200, a margin of 20 at each side and 10 above and below.
    infoText.Transform().SetSizeDelta({-40, -20});
    page._cardInfoText = ComponentRef<RtlTmpLocalizer>(Kit::Label(
        infoText,
        {.size = Kit::Sizes::Body, .color = Look::Body, .shrinkTo = Kit::Sizes::Smallest}));
    page._cardInfoPanel = NodeRef(info);
    // Hidden until ShowCardInfo; the ref must still resolve while the panel is inactive, as that
    // is how it is shown again.
    info.SetActive(false);
    return root;
}

} // namespace

// The text key is the prefix joined to the card type's name, so a type named "Duke" looks up
// "CardInfoDuke"; a new card type needs a matching localization entry. Calling it again while the
// panel is open just swaps the text.
void InMenuTutorialPage::ShowCardInfo(CardType cardType) {
    if (auto* panel = _cardInfoPanel.Get()) panel->SetActive(true);
    if (auto* text = _cardInfoText.Get())
        text->SetDynamicText(std::string("CardInfo") + GameLogic::DataModel::ToString(cardType));
}

void InMenuTutorialPage::HideCardInfo() {
    if (auto* panel = _cardInfoPanel.Get()) panel->SetActive(false);
}

// Asks for the panel's own active flag, so the answer does not depend on whether the page around
// it is active.
bool InMenuTutorialPage::CardInfoShown() const {
    auto* panel = _cardInfoPanel.Get();
    return panel && panel->ActiveSelf();
}

// Sets the starting state at the moment of the call, before the returned sequence plays: logo
// opaque, footer and title transparent. Only the title's fade is in the sequence. A missing title
// or canvas group gives a sequence with just the delay, never null.
Platform::Tween::SequencePtr OldInMenuTutorialPage::ShowStartupAnimation() {
    auto sequence = Platform::Tween::Sequence::Create();
    if (auto* logo = _logo.Get()) {
        logo->SetActive(true);
        if (auto* group = logo->GetComponent<Platform::UI::CanvasGroup>()) group->SetAlpha(1);
    }
    if (auto* footer = _footerPanelCanvasGroup.Get()) footer->SetAlpha(0);
    sequence->SetDelay(1);
    if (auto* title = _titleText.Get()) {
        // The title's node is activated during the delay already; the zero alpha set below is what
        // keeps it unseen until the fade.
        title->GetNode().SetActive(true);
        auto* group = title->GetNode().GetComponent<Platform::UI::CanvasGroup>();
        if (group) {
            group->SetAlpha(0);
            sequence->Append(Platform::Tween::DOFade(*group, 1, 0.5f));
        }
    }
    return sequence;
}

// Everything is chained in one sequence, so stopping the returned one stops the scenario callback
// and the footer fade too. The callback runs a second after the start-up animation ends, the
// footer starts to appear a second after that and is opaque one second later.
Platform::Tween::SequencePtr
OldInMenuTutorialPage::ShowStartUpScenario(std::function<void()> showScenarioAction) {
    auto sequence = Platform::Tween::Sequence::Create();
    sequence->Append(ShowStartupAnimation());
    sequence->AppendInterval(1);
    sequence->AppendCallback(std::move(showScenarioAction));
    sequence->AppendInterval(1);
    sequence->Append(FadeInFooterPanel());
    return sequence;
}

Platform::Tween::TweenPtr OldInMenuTutorialPage::FadeInFooterPanel() {
    if (auto* footer = _footerPanelCanvasGroup.Get()) return Platform::Tween::DOFade(*footer, 1, 1);
    // An empty sequence stands in for the fade, so ShowStartUpScenario can append the result
    // without a null check.
    return Platform::Tween::Sequence::Create();
}

// Takes the logo and title off the page, either at once or over half a second. The nodes are only
// deactivated, not destroyed, so ShowStartupAnimation can bring them back; it also resets the
// alpha that the fade leaves at zero.
void OldInMenuTutorialPage::DeactivateLogoAndTitle(bool immediately) {
    auto fadeAway = [immediately](Node& node) {
        auto* group = node.GetComponent<Platform::UI::CanvasGroup>();
        // A node without a canvas group cannot fade, and an inactive one has nothing to show
        // fading, so both take the direct way. Tweens on the node are stopped before it is
        // switched off, so they do not go on changing a hidden node.
        if (immediately || !group || !node.ActiveSelf()) {
            Platform::Tween::KillTweens(node);
            node.SetActive(false);
            return;
        }
        // The callback holds a NodeRef, not the reference, because the page may be destroyed
        // within the half second; Get() then gives null and nothing is done.
        Platform::Tween::DOFade(*group, 0, 0.5f)->OnComplete([ref = NodeRef(node)] {
            if (auto* n = ref.Get()) n->SetActive(false);
        });
    };
    if (auto* logo = _logo.Get()) fadeAway(*logo);
    if (auto* title = _titleText.Get()) fadeAway(title->GetNode());
}

void OldInMenuTutorialPage::SetTitleTextActive(bool active) {
    if (auto* title = _titleText.Get()) title->GetNode().SetActive(active);
}

void OldInMenuTutorialPage::SetLowerButtonAction(std::function<void()> action) {
    SetAction(_lowerButton, std::move(action));
}

void OldInMenuTutorialPage::SetLowerButtonTextKey(const std::string& key) {
    if (auto* text = _lowerButtonText.Get()) text->SetDynamicText(key);
}

// The caption is a separate component that the button's own state does not recolour here, so both
// are set together: white when enabled, the dimmed colour when not. SetPreviousButtonInteractable
// follows the same rule.
void OldInMenuTutorialPage::SetLowerButtonInteractable(bool interactable) {
    if (auto* button = _lowerButton.Get()) button->SetInteractable(interactable);
    if (auto* text = _lowerButtonText.Get())
        text->SetColor(interactable ? Color::White() : _buttonsTextsUninteractableColor);
}

void OldInMenuTutorialPage::SetPreviousButtonInteractable(bool interactable) {
    if (auto* button = _previousButton.Get()) button->SetInteractable(interactable);
    if (auto* text = _previousButtonText.Get())
        text->SetColor(interactable ? Color::White() : _buttonsTextsUninteractableColor);
}

void OldInMenuTutorialPage::SetKnowPreviousButtonAction(std::function<void()> action) {
    if (auto* button = _previousButton.Get()) button->OnClick().Add(std::move(action));
}

void OldInMenuTutorialPage::SetKnowRulesButtonAction(std::function<void()> action) {
    if (auto* button = _knowRulesButton.Get()) button->OnClick().Add(std::move(action));
}

// The key is remembered even when the text component is gone, so MessageKey() reports the last
// message asked for, not what is drawn.
void BaseTutorialMessageView::SetMessage(const std::string& key) {
    _messageKey = key;
    if (auto* text = _messageText.Get()) text->SetDynamicText(key);
}

// Jumps a running transition to its end, which also runs its completion callback; for a hide, that
// deactivates the node. The sequence is moved out of the member first, so the member is already
// empty while that callback runs.
void NewTutorialMessageView::CompleteTransition() {
    if (auto running = std::move(_activationSequence); running && running->IsActive())
        running->Kill(true);
}

// Starts the fade and returns at once; the node stays active until a hide has ended. Showing runs
// the two fades in turn, 0.25 + 0.25 = 0.5 seconds, while hiding runs them side by side in 0.25.
void NewTutorialMessageView::SetActive(bool active) {
    CompleteTransition();
    _activationSequence = Platform::Tween::Sequence::Create();
    auto* content = _canvasGroup.Get();
    auto* buttons = _pageChangerButtonsCanvasGroup.Get();
    if (active) {
        // Has to come after CompleteTransition: finishing an interrupted hide deactivates the
        // node, and an earlier activation would be undone by it.
        GetNode().SetActive(true);
        // Both groups start transparent before the first tween runs; the buttons would otherwise
        // be visible for the whole of the content's fade.
        if (content) content->SetAlpha(0);
        if (buttons) buttons->SetAlpha(0);
        if (content) _activationSequence->Append(Platform::Tween::DOFade(*content, 1, FadeSeconds));
        if (buttons) _activationSequence->Append(Platform::Tween::DOFade(*buttons, 1, FadeSeconds));
        return;
    }
    if (content) content->SetAlpha(1);
    if (buttons) buttons->SetAlpha(1);
    if (content) _activationSequence->Append(Platform::Tween::DOFade(*content, 0, FadeSeconds));
    // Join starts this fade together with the content's; Append would make it wait for the content
    // to vanish.
    if (buttons) _activationSequence->Join(Platform::Tween::DOFade(*buttons, 0, FadeSeconds));
    // The view is held through a ComponentRef because it may be destroyed before the fade ends.
    // The node is switched off only here, as an inactive node would not show the fade.
    _activationSequence->OnComplete([self = ComponentRef<NewTutorialMessageView>(*this)] {
        if (auto* view = self.Get()) view->GetNode().SetActive(false);
    });
}

// Kill(false) drops the transition without its completion step, so the node is deactivated
// directly. The alphas stay wherever the fade had brought them, which does no harm since SetActive
// sets them afresh before each fade.
void NewTutorialMessageView::DeactivateAtOnce() {
    if (auto running = std::move(_activationSequence)) running->Kill(false);
    GetNode().SetActive(false);
}

// Starts with none of the four buttons offered; the code that fills the message turns on those its
// step needs.
void NewTutorialMessageView::Awake() {
    SetNextButtonActive(false);
    SetPreviousButtonActive(false);
    SetSkipButtonActive(false);
    SetGoToGameButtonActive(false);
}

void NewTutorialMessageView::SetNextButtonActive(bool active) {
    SetShown(_nextButton, active);
    _nextButtonAvailable = active;
}
void NewTutorialMessageView::SetPreviousButtonActive(bool active) {
    SetShown(_previousButton, active);
    _previousButtonAvailable = active;
}
void NewTutorialMessageView::SetSkipButtonActive(bool active) { SetShown(_skipButton, active); }
void NewTutorialMessageView::SetGoToGameButtonActive(bool active) {
    SetShown(_goToGameButton, active);
}
void NewTutorialMessageView::SetNextButtonAction(std::function<void()> action) {
    SetAction(_nextButton, std::move(action));
}
void NewTutorialMessageView::SetPreviousButtonAction(std::function<void()> action) {
    SetAction(_previousButton, std::move(action));
}
void NewTutorialMessageView::SetSkipButtonAction(std::function<void()> action) {
    SetAction(_skipButton, std::move(action));
}
void NewTutorialMessageView::SetGoToGameButtonAction(std::function<void()> action) {
    SetAction(_goToGameButton, std::move(action));
}

// Also takes a negative duration as "at once". Otherwise the view drops to zero scale right away,
// before the returned tween first runs, so it is not seen at full size for a moment.
Platform::Tween::TweenPtr OldTutorialMessageView::ScaleUp(float endValue, float duration) {
    // Stored before the growth begins, so GetScaledHeight() gives the final height all through the
    // animation and a layout can be worked out early: 780 tall at scale 0.5 reports 390.
    _scaleFactor = endValue;
    if (duration <= 0) {
        GetNode().Transform().SetLocalScale(endValue);
        return Platform::Tween::Sequence::Create();
    }
    GetNode().Transform().SetLocalScale(0.f);
    return Platform::Tween::DOScale(GetNode(), endValue, duration);
}

Platform::Scene::Template NewInMenuTutorialPageTemplate() {
    return [](Node& root) { Page(root, root.AddComponent<NewInMenuTutorialPage>()); };
}

Platform::Scene::Template OldInMenuTutorialPageTemplate() {
    return [](Node& root) {
        auto& page = root.AddComponent<OldInMenuTutorialPage>();
        Page(root, page);
        Node& logo = Box(root, "Logo", {0.5f, 1}, {0, -240}, {600, 160});
        Kit::Label(logo, {.size = 110, .color = Look::Title, .bold = true, .key = "ZelkGame"});
        // DeactivateLogoAndTitle can fade only a node that has a canvas group; the title gets its
        // own below for the same reason, and for the start-up fade.
        logo.AddComponent<Platform::UI::CanvasGroup>();
        page._logo = NodeRef(logo);
        Node& title = Box(root, "Title", {0.5f, 1}, {0, -400}, {900, 100});
        page._titleText = ComponentRef<RtlTmpLocalizer>(Kit::Label(
            title, {.size = 54, .color = Look::Body, .bold = true, .key = "WelcomeToTutorial"}));
        title.AddComponent<Platform::UI::CanvasGroup>();
        Node& footer = Box(root, "Footer", {0.5f, 0}, {0, 110}, {1000, 140});
        page._footerPanelCanvasGroup = ComponentRef<Platform::UI::CanvasGroup>(
            footer.AddComponent<Platform::UI::CanvasGroup>());
        RtlTmpLocalizer* lower = nullptr;
        RtlTmpLocalizer* previous = nullptr;
        // Positions are to the buttons' centres. In the 1000 wide footer the three take 20 to 320,
        // 340 to 660 and 680 to 980 from the left, with gaps of 20, so widening one means moving
        // its neighbours.
        page._previousButton =
            ComponentRef<Button>(CaptionButton(footer, "Previous", {0, 0.5f}, {170, 0}, {300, 120},
                                               Look::Field, "Previous", &previous));
        // The dereference is valid because CaptionButton fills the pointer whenever it is given
        // one.
        page._previousButtonText = ComponentRef<RtlTmpLocalizer>(*previous);
        page._lowerButton =
            ComponentRef<Button>(CaptionButton(footer, "Lower", {0.5f, 0.5f}, {0, 0}, {320, 120},
                                               Color::Hex(0x27AE60), "Next", &lower));
        page._lowerButtonText = ComponentRef<RtlTmpLocalizer>(*lower);
        page._knowRulesButton = ComponentRef<Button>(CaptionButton(
            footer, "KnowRules", {1, 0.5f}, {-170, 0}, {300, 120}, Look::Field, "TutorialIKnow"));
        ReadingOrder(footer);
    };
}

namespace {
// The message's text: room for its lines of Persian (each about twice the size tall).
constexpr float MessageHeight = 460;

// The message's card: its background, text and card set on `face`, the view on `root`.
template <typename View> View& MessageCard(Node& root, Node& face, float height, float cardsAt) {
    // The card is centred in its parent with a fixed size, so `height` is its real height and
    // OldTutorialMessageView::GetHeight can read it straight from the size delta.
    root.Transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    root.Transform().SetSizeDelta({900, height});
    auto& back = face.AddComponent<Image>();
    back.SetShape(Platform::UI::ShapeKind::RoundedRectangle, 40);
    back.SetColor(Look::Card);
    auto& view = root.AddComponent<View>();
    // The offset runs to the text's centre: 30 + 460 / 2 = 260 below the top, so the text takes 30
    // to 490. That leaves 470 at the bottom of a 960 card and 290 of a 780 one. The 224 tall cards
    // area must fit there: centred at 300 it takes 188 to 412, at 132 it takes 20 to 244.
    Node& text =
        Box(face, "Message", {0.5f, 1}, {0, -(30 + MessageHeight / 2)}, {820, MessageHeight});
    view._messageText = ComponentRef<RtlTmpLocalizer>(Kit::Label(
        text, {.size = Kit::Sizes::Body, .color = Look::Body, .shrinkTo = Kit::Sizes::Smallest}));
    // The cards in rows of three, each wide enough for its name at the readable size clear of
    // its sides.
    Node& cards = Box(face, "Cards", {0.5f, 0}, {0, cardsAt}, {870, 224});
    auto& grid = cards.AddComponent<Platform::UI::GridLayoutGroup>();
    // The cells fill the area exactly: three columns need 3 * 284 + 2 * 9 = 870 across, two rows 2
    // * 104 + 16 = 224 down. A seventh card would start a third row and outgrow it.
    grid.SetCellSize({CardWidth, 104});
    grid.SetSpacing({9, 16});
    grid.SetConstraint(Platform::UI::GridLayoutGroup::Constraint::FixedColumnCount, 3);
    grid.SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
    // Rows fill from the reading side, as the message names the cards.
    cards.AddComponent<Foundation::Localization::LanguageBaseRect>();
    view._cardSetContainer = NodeRef(cards);
    return view;
}
} // namespace

Platform::Scene::Template NewTutorialMessageTemplate() {
    return [](Node& root) {
        // The content and the buttons fade one after the other: each has its own group.
        Node& content = root.CreateChild("Content");
        content.Transform().Stretch();
        Node& buttons = root.CreateChild("Buttons");
        buttons.Transform().Stretch();
        // The background goes on `content`, not on the root, so it fades with the text and the
        // cards while the buttons keep their own alpha.
        auto& view = MessageCard<NewTutorialMessageView>(root, content, 960, 300);
        view._canvasGroup = ComponentRef<Platform::UI::CanvasGroup>(
            content.AddComponent<Platform::UI::CanvasGroup>());
        view._pageChangerButtonsCanvasGroup = ComponentRef<Platform::UI::CanvasGroup>(
            buttons.AddComponent<Platform::UI::CanvasGroup>());
        view._previousButton = ComponentRef<Button>(CaptionButton(
            buttons, "Previous", {0, 0}, {170, 90}, {260, 110}, Look::Field, "Previous"));
        // Shares the place of "Previous", so the two must not be active together; "GoToGame"
        // shares the place of "Next" in the same way.
        view._skipButton = ComponentRef<Button>(CaptionButton(
            buttons, "Skip", {0, 0}, {170, 90}, {260, 110}, Look::Field, "TutorialSkip"));
        view._nextButton = ComponentRef<Button>(CaptionButton(
            buttons, "Next", {1, 0}, {-170, 90}, {260, 110}, Color::Hex(0x27AE60), "Next"));
        view._goToGameButton =
            ComponentRef<Button>(CaptionButton(buttons, "GoToGame", {1, 0}, {-170, 90}, {260, 110},
                                               Color::Hex(0xE67E22), "TutorialGoToGame"));
        ReadingOrder(buttons);
    };
}

Platform::Scene::Template OldTutorialMessageTemplate() {
    return [](Node& root) {
        // The shorter card keeps its cards below the text.
        auto& view = MessageCard<OldTutorialMessageView>(root, root, 780, 132);
        // Root and face are the same node here, so this one group covers the whole message,
        // background included.
        view._canvasGroup =
            ComponentRef<Platform::UI::CanvasGroup>(root.AddComponent<Platform::UI::CanvasGroup>());
    };
}

// Adds one card per entry in the order given, so the list decides the reading order and a type
// listed twice gives two cards. The returned pointers belong to the nodes under `container` and
// are valid only while those live. The caller still has to set `held` and `released`; until then
// pressing a card does nothing.
std::vector<InMenuGameTutorialCard*> AddCardSet(Node& container,
                                                const std::vector<CardType>& cards) {
    std::vector<InMenuGameTutorialCard*> made;
    for (auto type : cards) {
        Node& node =
            container.CreateChild(std::string("Card") + GameLogic::DataModel::ToString(type));
        node.Transform().SetSizeDelta({CardWidth, 104});
        auto& image = node.AddComponent<Image>();
        image.SetShape(Platform::UI::ShapeKind::RoundedRectangle, 18);
        image.SetColor(Look::Field);
        Node& label = node.CreateChild("Name");
        label.Transform().Stretch();
        // Clear of the card's edges: a long name shrinks before it reaches them.
        label.Transform().SetOffsetMin({CardNameInset, 0});
        // The right offset is negative to move inwards: 284 - 2 * 8 = 268 is left for the name.
        label.Transform().SetOffsetMax({-CardNameInset, 0});
        Kit::Label(label, {.size = Kit::Sizes::Body,
                           .color = Look::Title,
                           .bold = true,
                           .shrinkTo = Kit::Sizes::Smallest})
            .SetDynamicText(GameLogic::DataModel::ToString(type));
        auto& card = node.AddComponent<InMenuGameTutorialCard>();
        card.Type = type;
        made.push_back(&card);
    }
    return made;
}

} // namespace Tutorial
