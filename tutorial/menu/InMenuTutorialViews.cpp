#include "tutorial/menu/InMenuTutorialViews.hpp"

#include "foundation/dialogs/DialogTemplates.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Layout.hpp"
#include "rules/datamodel/Enums.hpp"

namespace Tutorial {

using Foundation::Dialogs::Look;
using Foundation::Localization::LocalizeTextMode;
using Platform::Render::Color;
using Platform::Render::Vector2;
using Platform::UI::Button;
using Platform::UI::Image;
using Platform::UI::Text;

namespace {

Node& Box(Node& parent, const char* name, Vector2 anchor, Vector2 at, Vector2 size) {
    Node& node = parent.CreateChild(name);
    node.Transform().SetAnchors(anchor, anchor);
    node.Transform().SetAnchoredPosition(at);
    node.Transform().SetSizeDelta(size);
    return node;
}

RtlTmpLocalizer& Label(Node& node, float size, Color color, bool bold, const char* key = nullptr) {
    auto& text = node.AddComponent<Text>();
    text.SetFontSize(size);
    text.SetColor(color);
    text.SetStyle(bold ? Platform::UI::FontStyle::Bold : Platform::UI::FontStyle::Regular);
    text.SetAlignment(Platform::UI::HorizontalAlignment::Center,
                      Platform::UI::VerticalAlignment::Middle);
    text.SetWordWrap(true);
    return key ? node.AddComponent<RtlTmpLocalizer>(LocalizeTextMode::Constant, key)
               : node.AddComponent<RtlTmpLocalizer>(LocalizeTextMode::Dynamic);
}

Button& CaptionButton(Node& parent, const char* name, Vector2 anchor, Vector2 at, Vector2 size,
                      Color color, const char* key, RtlTmpLocalizer** caption = nullptr) {
    Node& node = Box(parent, name, anchor, at, size);
    auto& image = node.AddComponent<Image>();
    image.SetShape(Platform::UI::ShapeKind::RoundedRectangle, 26);
    image.SetColor(color);
    auto& button = node.AddComponent<Button>();
    button.SetTargetGraphic(&image);
    Node& label = node.CreateChild("Label");
    label.Transform().Stretch();
    auto& localizer = Label(label, 36, Color::White(), true, key);
    if (caption) *caption = &localizer;
    return button;
}

void SetAction(ComponentRef<Button>& ref, std::function<void()> action) {
    auto* button = ref.Get();
    if (!button) return;
    button->OnClick().RemoveAll();
    if (action) button->OnClick().Add(std::move(action));
}

void SetShown(ComponentRef<Button>& ref, bool active) {
    if (auto* button = ref.Get()) button->GetNode().SetActive(active);
}

// The page: a dimmed backdrop over the menu, the messages in the middle, the card information
// at the bottom.
Node& Page(Node& root, InMenuTutorialPage& page) {
    // The whole portrait screen, whatever node the menu puts it under.
    root.Transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    root.Transform().SetSizeDelta({1080, 1920});
    root.AddComponent<Image>().SetColor(Color(0.02f, 0.03f, 0.06f, 0.82f));
    Node& messages = root.CreateChild("Messages");
    messages.Transform().Stretch();
    page._messagesContainer = NodeRef(messages);
    Node& info = Box(root, "CardInfo", {0.5f, 0}, {0, 260}, {860, 220});
    auto& back = info.AddComponent<Image>();
    back.SetShape(Platform::UI::ShapeKind::RoundedRectangle, 30);
    back.SetColor(Look::Field);
    Node& infoText = info.CreateChild("Text");
    infoText.Transform().Stretch();
    infoText.Transform().SetSizeDelta({-40, -20});
    page._cardInfoText = ComponentRef<RtlTmpLocalizer>(Label(infoText, 36, Look::Body, false));
    page._cardInfoPanel = NodeRef(info);
    info.SetActive(false);
    return root;
}

} // namespace

void InMenuTutorialPage::ShowCardInfo(CardType cardType) {
    if (auto* panel = _cardInfoPanel.Get()) panel->SetActive(true);
    if (auto* text = _cardInfoText.Get())
        text->SetDynamicText(std::string("CardInfo") + GameLogic::DataModel::ToString(cardType));
}

void InMenuTutorialPage::HideCardInfo() {
    if (auto* panel = _cardInfoPanel.Get()) panel->SetActive(false);
}

bool InMenuTutorialPage::CardInfoShown() const {
    auto* panel = _cardInfoPanel.Get();
    return panel && panel->ActiveSelf();
}

void OldInMenuTutorialPage::DeactivateLogoAndTitle() {
    if (auto* logo = _logo.Get()) logo->SetActive(false);
    if (auto* title = _titleText.Get()) title->GetNode().SetActive(false);
}

void OldInMenuTutorialPage::SetLowerButtonAction(std::function<void()> action) {
    SetAction(_lowerButton, std::move(action));
}

void OldInMenuTutorialPage::SetLowerButtonTextKey(const std::string& key) {
    if (auto* text = _lowerButtonText.Get()) text->SetDynamicText(key);
}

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

void BaseTutorialMessageView::SetMessage(const std::string& key) {
    _messageKey = key;
    if (auto* text = _messageText.Get()) text->SetDynamicText(key);
}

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

void OldTutorialMessageView::ScaleUp(float endValue) {
    _scaleFactor = endValue;
    GetNode().Transform().SetLocalScale(endValue);
}

Platform::Scene::Template NewInMenuTutorialPageTemplate() {
    return [](Node& root) { Page(root, root.AddComponent<NewInMenuTutorialPage>()); };
}

Platform::Scene::Template OldInMenuTutorialPageTemplate() {
    return [](Node& root) {
        auto& page = root.AddComponent<OldInMenuTutorialPage>();
        Page(root, page);
        Node& logo = Box(root, "Logo", {0.5f, 1}, {0, -240}, {600, 160});
        Label(logo, 110, Look::Title, true, "ZelkGame");
        page._logo = NodeRef(logo);
        Node& title = Box(root, "Title", {0.5f, 1}, {0, -400}, {900, 100});
        page._titleText =
            ComponentRef<RtlTmpLocalizer>(Label(title, 54, Look::Body, true, "WelcomeToTutorial"));
        Node& footer = Box(root, "Footer", {0.5f, 0}, {0, 110}, {1000, 140});
        RtlTmpLocalizer* lower = nullptr;
        RtlTmpLocalizer* previous = nullptr;
        page._previousButton =
            ComponentRef<Button>(CaptionButton(footer, "Previous", {0, 0.5f}, {170, 0}, {300, 120},
                                               Look::Field, "Previous", &previous));
        page._previousButtonText = ComponentRef<RtlTmpLocalizer>(*previous);
        page._lowerButton =
            ComponentRef<Button>(CaptionButton(footer, "Lower", {0.5f, 0.5f}, {0, 0}, {320, 120},
                                               Color::Hex(0x27AE60), "Next", &lower));
        page._lowerButtonText = ComponentRef<RtlTmpLocalizer>(*lower);
        page._knowRulesButton = ComponentRef<Button>(CaptionButton(
            footer, "KnowRules", {1, 0.5f}, {-170, 0}, {300, 120}, Look::Field, "TutorialIKnow"));
    };
}

namespace {
template <typename View> View& MessageCard(Node& root, float height) {
    root.Transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    root.Transform().SetSizeDelta({900, height});
    auto& back = root.AddComponent<Image>();
    back.SetShape(Platform::UI::ShapeKind::RoundedRectangle, 40);
    back.SetColor(Look::Card);
    auto& view = root.AddComponent<View>();
    Node& text = Box(root, "Message", {0.5f, 1}, {0, -200}, {820, 340});
    view._messageText = ComponentRef<RtlTmpLocalizer>(Label(text, 36, Look::Body, false));
    Node& cards = Box(root, "Cards", {0.5f, 0}, {0, 300}, {860, 200});
    auto& row = cards.AddComponent<Platform::UI::HorizontalLayoutGroup>();
    row.SetChildAlignment(Platform::UI::TextAnchor::MiddleCenter);
    row.SetSpacing(16);
    row.SetChildControl(false, false);
    row.SetChildForceExpand(false, false);
    view._cardSetContainer = NodeRef(cards);
    return view;
}
} // namespace

Platform::Scene::Template NewTutorialMessageTemplate() {
    return [](Node& root) {
        auto& view = MessageCard<NewTutorialMessageView>(root, 900);
        view._previousButton = ComponentRef<Button>(CaptionButton(
            root, "Previous", {0, 0}, {170, 90}, {260, 110}, Look::Field, "Previous"));
        view._skipButton = ComponentRef<Button>(CaptionButton(
            root, "Skip", {0, 0}, {170, 90}, {260, 110}, Look::Field, "TutorialSkip"));
        view._nextButton = ComponentRef<Button>(CaptionButton(
            root, "Next", {1, 0}, {-170, 90}, {260, 110}, Color::Hex(0x27AE60), "Next"));
        view._goToGameButton =
            ComponentRef<Button>(CaptionButton(root, "GoToGame", {1, 0}, {-170, 90}, {260, 110},
                                               Color::Hex(0xE67E22), "TutorialGoToGame"));
    };
}

Platform::Scene::Template OldTutorialMessageTemplate() {
    return [](Node& root) {
        auto& view = MessageCard<OldTutorialMessageView>(root, 600);
        view._canvasGroup =
            ComponentRef<Platform::UI::CanvasGroup>(root.AddComponent<Platform::UI::CanvasGroup>());
    };
}

std::vector<InMenuGameTutorialCard*> AddCardSet(Node& container,
                                                const std::vector<CardType>& cards) {
    std::vector<InMenuGameTutorialCard*> made;
    for (auto type : cards) {
        Node& node =
            container.CreateChild(std::string("Card") + GameLogic::DataModel::ToString(type));
        node.Transform().SetSizeDelta({150, 190});
        auto& element = node.AddComponent<Platform::UI::LayoutElement>();
        element.SetPreferredWidth(150);
        element.SetPreferredHeight(190);
        auto& image = node.AddComponent<Image>();
        image.SetShape(Platform::UI::ShapeKind::RoundedRectangle, 18);
        image.SetColor(Look::Field);
        Node& label = node.CreateChild("Name");
        label.Transform().Stretch();
        Label(label, 28, Look::Title, true).SetDynamicText(GameLogic::DataModel::ToString(type));
        auto& card = node.AddComponent<InMenuGameTutorialCard>();
        card.Type = type;
        made.push_back(&card);
    }
    return made;
}

} // namespace Tutorial
