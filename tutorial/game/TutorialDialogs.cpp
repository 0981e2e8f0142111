/*
 * Builds the tutorial's dialogs in code and wires their buttons to the callbacks of the model each
 * is opened with. A template function returns a lambda that creates the nodes under a root, adds
 * the dialog component and fills its references; Initialize then takes the model, sets the texts
 * and adds the click listeners. The listeners hold component references that are looked up at
 * click time, so a click that outlives its dialog does nothing. The message card has no fixed
 * height: a layout pass measures the text and sizes the card around it. Message helpers let a
 * coroutine show a message and resume when it closes.
 */
#include "tutorial/game/TutorialDialogs.hpp"

#include <algorithm>

#include "foundation/dialogs/DialogTemplates.hpp"
#include "foundation/dialogs/GenericDialogs.hpp"
#include "foundation/localization/LanguageBaseRect.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Layout.hpp"

namespace Tutorial {

using namespace Foundation::Dialogs;
using namespace Platform::Render;
using namespace Platform::Scene;
using namespace Platform::UI;

namespace {

using Fit = TutorialMessageFit;

// The container is asked again on each call, so a text takes the direction of the language in
// force when it is set. With no container the answer is left to right.
bool RightToLeft() {
    auto container = Foundation::Localization::RtlTmpLocalizer::Container();
    return container && container->IsRtl();
}

// Sets the direction along with the text, since the same label may be filled under either kind of
// language. A null text is skipped, which lets callers pass an unresolved reference straight in.
void SetShownText(Text* text, const std::string& value) {
    if (!text) return;
    text->SetRightToLeft(RightToLeft());
    text->SetText(value);
}

namespace Kit = Foundation::UiKit::Look;
using Kit::Box;

// The tutorial's texts are shown as they stand, without tags.
Text& Label(Node& node, float size, Color color, bool bold) {
    auto& text = Kit::PlainText(node, {.size = size, .color = color, .bold = bold});
    text.SetRichText(false);
    return text;
}

// Stretches the root over its parent and returns the fixed-size panel inside it. Callers place
// their content in the returned node, so their offsets count from the card and not from the
// screen.
Node& Card(Node& root, Vector2 size) {
    root.Transform().Stretch();
    Node& safeArea = root.CreateChild("SafeArea");
    safeArea.Transform().SetSizeDelta(size);
    Kit::Panel(safeArea, Look::Card, 40);
    return safeArea;
}

// The button is anchored to the middle of the parent's bottom edge, so a positive y in `at` lifts
// it into the card. No caption is set here: the localizer on the label is given `key` to supply
// it.
Button& CaptionButton(Node& parent, const char* name, Vector2 at, Vector2 size, Color color,
                      const char* key) {
    Node& node = Box(parent, name, {0.5f, 0}, at, size);
    auto& image = Kit::Panel(node, color, 28);
    auto& button = node.AddComponent<Button>();
    button.SetTargetGraphic(&image);
    Node& label = node.CreateChild("Label");
    label.Transform().Stretch();
    Label(label, Kit::Sizes::Button, Color::White(), true);
    label.AddComponent<Foundation::Localization::RtlTmpLocalizer>(
        Foundation::Localization::LocalizeTextMode::Constant, key);
    return button;
}

} // namespace

std::string TutorialText(const Foundation::Localization::ILocalizationContainer* localization,
                         const std::string& key, const std::string& fallback) {
    const std::string& shown = fallback.empty() ? key : fallback;
    return localization ? localization->GetLocalizedText(key, shown) : shown;
}

// Takes its strings, buttons and settings by value because a coroutine can outlive the caller's
// arguments. `dialogs` is a reference, but it is used only before the wait.
Platform::Async::Task<void>
ShowMessageAndWait(Foundation::Dialogs::IDialogsController& dialogs, std::string description,
                   std::vector<Foundation::Dialogs::ButtonSetPtr> buttons,
                   Foundation::Dialogs::DialogSetting setting,
                   std::function<void(Foundation::Dialogs::IDialogContent*)> shown) {
    auto model = std::make_shared<Foundation::Dialogs::MessageDialogModel>(
        "", std::move(description), std::move(buttons), std::move(setting));
    auto* content = dialogs.ShowDialog(model, false);
    // Runs before the null check, so `shown` is called with null when no dialog opened and has to
    // allow for it.
    if (shown) shown(content);
    if (!content) co_return;
    // Kept by the dialog's listener: a dialog destroyed unclosed ends the wait as cancelled.
    auto closed = std::make_shared<Platform::Async::TaskCompletionSource<void>>();
    // The task is taken while the local pointer still holds the source; after the reset below
    // there is no way left to reach it from here.
    auto task = closed->GetTask();
    content->Closed().Add([closed] { closed->TrySetResult(); });
    // Leaves the listener as the only owner of the source. If this frame kept its own pointer, a
    // dialog destroyed without closing would never release the source, and the wait would never
    // end.
    closed.reset();
    co_await task;
}

// The end-of-step dialog -------------------------------------------------------------------

void TutorialEndOfStepDialog::Initialize(std::shared_ptr<TutorialEndOfStepDialogModel> model) {
    _model = std::move(model);
    SetShownText(_titleText.Get(), _model->Title);
    SetShownText(_descriptionText.Get(), _model->Description);
    ComponentRef<TutorialEndOfStepDialog> self(*this);
    if (auto* watch = _watchAgainButton.Get()) {
        // Drops earlier listeners, so initializing the dialog again does not make one click call
        // the model twice.
        watch->OnClick().RemoveAll();
        watch->OnClick().Add([self] {
            if (auto* dialog = self.Get()) dialog->WatchAgainButtonClicked();
        });
    }
    if (auto* gotIt = _gotItButton.Get()) {
        gotIt->OnClick().RemoveAll();
        gotIt->OnClick().Add([self] {
            if (auto* dialog = self.Get()) dialog->GotItButtonClicked();
        });
    }
}

// Only reports the click: the dialog does not close itself here, so closing is up to the model's
// callback. An unset callback makes the button do nothing.
void TutorialEndOfStepDialog::WatchAgainButtonClicked() {
    if (_model && _model->WatchAgain) _model->WatchAgain();
}

void TutorialEndOfStepDialog::GotItButtonClicked() {
    if (_model && _model->GotIt) _model->GotIt();
}

Platform::Scene::Template TutorialEndOfStepDialogTemplate() {
    return [](Node& root) {
        Node& card = Card(root, {860, 820});
        auto& title =
            Label(Box(card, "Title", {0.5f, 1}, {0, -100}, {760, 110}), 52, Look::Title, true);
        title.SetAutoSize(true, Look::TitleMinSize);
        auto& description = Label(Box(card, "Description", {0.5f, 0.5f}, {0, 30}, {760, 380}),
                                  Look::TextSize, Look::Body, false);
        // The two buttons sit at -200 and 200 and are 340 wide, so 400 - 340 leaves a gap of 60
        // between them. Widening either one eats into that gap.
        auto& watch = CaptionButton(card, "WatchAgain", {-200, 110}, {340, 120},
                                    Color::Hex(0x4A5785), "TutorialWatchAgain");
        auto& gotIt = CaptionButton(card, "GotIt", {200, 110}, {340, 120}, Color::Hex(0x27AE60),
                                    "TutorialGotIt");
        // The two read from the language's start, as a message dialog's row of buttons does.
        auto& mirror = card.AddComponent<Foundation::Localization::LanguageBaseRect>();
        mirror.IsBaseArrangementRTL = false;
        mirror.symmetryChildren = true;
        auto& dialog = root.AddComponent<TutorialEndOfStepDialog>();
        dialog._titleText = ComponentRef<Text>(title);
        dialog._descriptionText = ComponentRef<Text>(description);
        dialog._watchAgainButton = ComponentRef<Button>(watch);
        dialog._gotItButton = ComponentRef<Button>(gotIt);
    };
}

// The tutorial list -------------------------------------------------------------------------

void TutorialDialogRow::Awake() {
    // Does nothing while `_button` is unset, and clears old listeners first, so it can run more
    // than once and still raise Clicked once per click. `_step` is read at the click, not when the
    // listener is added.
    if (auto* button = _button.Get()) {
        button->OnClick().RemoveAll();
        ComponentRef<TutorialDialogRow> self(*this);
        button->OnClick().Add([self] {
            if (auto* row = self.Get()) row->Clicked.Raise(row->_step);
        });
    }
}

void TutorialDialog::Inject(Platform::DI::Context& container) {
    _localizationContainer =
        container.TryResolve<Foundation::Localization::ILocalizationContainer>();
}

// Must run before Initialize: the RemoveAll here would otherwise wipe the listener that Initialize
// adds to the same button to report the closing.
void TutorialDialog::OnCreated() {
    DialogContentDisplayHandler::OnCreated();
    if (auto* close = _close.Get()) {
        close->OnClick().RemoveAll();
        ComponentRef<TutorialDialog> self(*this);
        close->OnClick().Add([self] {
            if (auto* dialog = self.Get()) dialog->Close();
        });
    }
}

TutorialDialogRow& TutorialDialog::CreateRow(const std::string& title, int32_t step) {
    // Without a rows container the row goes directly under the dialog's own node, so it is still
    // created.
    Node* parent = _container.Get();
    if (!parent) parent = &GetNode();
    Node& node = parent->CreateChild("Row" + std::to_string(_rows.size()));
    node.Transform().SetSizeDelta({700, 110});
    auto& element = node.AddComponent<Platform::UI::LayoutElement>();
    element.SetPreferredWidth(700);
    element.SetPreferredHeight(110);
    auto& image = node.AddComponent<Image>();
    image.SetShape(Platform::UI::ShapeKind::RoundedRectangle, 26);
    image.SetColor(Look::Field);
    auto& button = node.AddComponent<Button>();
    button.SetTargetGraphic(&image);
    Node& label = node.CreateChild("Title");
    label.Transform().Stretch();
    auto& text = Label(label, Look::TextSize, Color::White(), true);
    SetShownText(&text, title);
    auto& row = node.AddComponent<TutorialDialogRow>();
    row._button = ComponentRef<Button>(button);
    row._title = ComponentRef<Text>(text);
    row._step = step;
    // Called by hand because `_button` is filled only after AddComponent; a run of Awake before
    // that would have found no button to listen to.
    row.Awake();
    _rows.emplace_back(row);
    return row;
}

void TutorialDialog::Initialize(std::shared_ptr<TutorialDialogModel> model) {
    _model = std::move(model);
    ComponentRef<TutorialDialog> self(*this);
    // Steps count from 0 and the shown numbers from 1: with a ScenariosCount of 3 the rows read 1,
    // 2 and 3 and report steps 0, 1 and 2.
    for (int32_t i = 0; i < _model->ScenariosCount; ++i) {
        std::string title =
            TutorialText(_localizationContainer.get(), "TutorialStep", "TutorialStep");
        const std::string number =
            Foundation::Localization::NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(
                std::to_string(i + 1));
        // A translation can place the number itself: "Part {0}" becomes "Part 2" for the second
        // row. Without the mark the number goes at the end after a space. Only the first mark is
        // replaced.
        const auto mark = title.find("{0}");
        if (mark != std::string::npos)
            title.replace(mark, 3, number);
        else
            title += " " + number;
        CreateRow(title, i).Clicked.Add([self](int32_t step) {
            if (auto* dialog = self.Get()) dialog->TutorialRowOnClicked(step);
        });
    }
    // This row's step is 0, the same as the first scenario's, so its listener ignores the step and
    // calls a different handler.
    CreateRow(TutorialText(_localizationContainer.get(), "FullTutorial", "Full Tutorial"), 0)
        .Clicked.Add([self](int32_t) {
            if (auto* dialog = self.Get()) dialog->FullTutorialRowOnClicked();
        });
    // After the dialog's own close: the report follows the closing.
    if (auto* close = _close.Get()) {
        // Copied out of the model so that the listener needs neither the dialog nor its model, as
        // the close listener before it has already called Close by then.
        auto onClosed = _model->OnClosed;
        close->OnClick().Add([onClosed] {
            if (onClosed) onClosed();
        });
    }
}

void TutorialDialog::TutorialRowOnClicked(int32_t step) {
    if (_model && _model->ShowingTutorialRequest) _model->ShowingTutorialRequest(step);
}

void TutorialDialog::FullTutorialRowOnClicked() {
    if (_model && _model->OnShowFullTutorialClicked) _model->OnShowFullTutorialClicked();
}

Platform::Scene::Template TutorialDialogTemplate() {
    return [](Node& root) {
        Node& card = Card(root, {860, 1300});
        auto& title =
            Label(Box(card, "Title", {0.5f, 1}, {0, -90}, {700, 100}), 52, Look::Title, true);
        title.SetAutoSize(true, Look::TitleMinSize);
        title.GetNode().AddComponent<Foundation::Localization::RtlTmpLocalizer>(
            Foundation::Localization::LocalizeTextMode::Constant, "TutorialTitle");
        Node& rows = Box(card, "Rows", {0.5f, 0.5f}, {0, -40}, {760, 1000});
        auto& layout = rows.AddComponent<Platform::UI::VerticalLayoutGroup>();
        layout.SetChildAlignment(Platform::UI::TextAnchor::UpperCenter);
        // Each row is 110 high, so with this spacing seven rows take 7 * 110 + 6 * 24 = 914 of the
        // 1000 available. An eighth, counting the full-tutorial row, would need 1048 and run past
        // the box.
        layout.SetSpacing(24);
        // The group only positions the rows; their size stays the 700 by 110 that CreateRow gives
        // them.
        layout.SetChildControl(false, false);
        layout.SetChildForceExpand(false, false);
        // The cross every other dialog closes with.
        auto& button =
            Kit::IconButton(card, "Close", Look::Field, "close", Kit::SmallestTap, 48);
        auto& place = button.GetNode().Transform();
        // Pinned to the card's upper right corner, so the negative offsets below move it inward.
        place.SetAnchors({1, 1}, {1, 1});
        place.SetAnchoredPosition({-60, -60});
        // In Persian it stands in the left corner, as in the dialogs under this one.
        auto& mirror = card.AddComponent<Foundation::Localization::LanguageBaseRect>();
        mirror.IsBaseArrangementRTL = false;
        mirror.symmetryChildren = true;
        auto& dialog = root.AddComponent<TutorialDialog>();
        dialog._close = ComponentRef<Button>(button);
        dialog._container = Platform::Scene::NodeRef(rows);
    };
}

// The tutorial's message dialog ------------------------------------------------------------

void TutorialMessageFit::ApplyLayout() {
    // The height is remembered on the first pass only. Later passes find the card already shrunk,
    // and taking that as the limit would keep a longer text from ever growing it back.
    auto& area = GetNode().Transform();
    // Initialize sized the card for its size class: that is the most it may take.
    if (_limit <= 0) _limit = area.Size().y;
    Text* title = nullptr;
    if (auto* node = _title.Get()) title = node->GetComponent<Text>();
    const bool titled = title && !title->GetText().empty();
    if (auto* node = _title.Get()) node->SetActive(titled);
    // Only active children count, so a row whose buttons are all hidden takes no space.
    bool buttons = false;
    if (auto* row = _buttons.Get())
        for (const auto& child : row->Children())
            buttons = buttons || (child && child->ActiveSelf());
    // The space above the text is 100 + 90 + 36 = 226 with a title and 100 without. Below it,
    // buttons take 48 + 116 + 36 = 200, and otherwise 70 is left.
    const float top = titled ? Top + TitleHeight + Gap : Top;
    const float bottom = buttons ? ButtonsBottom + ButtonRow + Gap : Bottom;
    auto* node = _description.Get();
    Text* text = node ? node->GetComponent<Text>() : nullptr;
    if (!text) return;
    auto& box = node->Transform();
    // Stretched across the card and hung from its top edge, so the text's width follows the card
    // and a change of height moves only its lower edge.
    box.SetAnchors({0, 1}, {1, 1});
    box.SetPivot({0.5f, 1});
    box.SetAnchoredPosition({0, -top});
    // Laid out in the most room there is, then the card shrinks around it.
    box.SetSizeDelta({-2 * Side, std::max(0.f, _limit - top - bottom)});
    // Measured after the box got its full room, because the text sizes itself to its box:
    // measuring in a box left small by an earlier pass could give a shrunken text's height.
    const float needed = text->Layout().contentHeight;
    // An untitled message with buttons and 200 of text gives 100 + 200 + 200 = 500; one with 30 of
    // text and no buttons gives 200 and is raised to 260. The inner min keeps the lower bound from
    // passing the upper one, which std::clamp does not allow.
    const float height = std::clamp(top + needed + bottom, std::min(Least, _limit), _limit);
    area.SetSize({area.Size().x, height});
    // Fits the box to the final height. At the 260 minimum without title or buttons it is 90 high,
    // which may be more than the text needs.
    box.SetSizeDelta({-2 * Side, std::max(0.f, height - top - bottom)});
}

Platform::Scene::Template TutorialMessageDialogTemplate() {
    return [](Node& root) {
        Node& safeArea = Foundation::Dialogs::Card(root, {800, 750});
        // The offset of -145 puts the middle of the 90-high title 100 + 45 below the top edge. It
        // uses the constants ApplyLayout reserves space with, so the two stay in step.
        Node& title = Box(safeArea, "Title", {0.5f, 1}, {0, -Fit::Top - Fit::TitleHeight / 2},
                          {640, Fit::TitleHeight});
        auto& titleText = Label(title, 52, Look::Title, true);
        // Starts hidden; ApplyLayout shows it once it has text.
        title.SetActive(false);
        // Gets no position or size here, since ApplyLayout sets both.
        Node& description = safeArea.CreateChild("Description");
        auto& descriptionText = Label(description, Look::TextSize, Look::Body, false);
        descriptionText.SetLineSpacing(10);
        // Lets a text too long for the tallest card shrink, down to this smallest size.
        descriptionText.SetAutoSize(true, Foundation::UiKit::Look::Sizes::Smallest);
        Node& row = Foundation::Dialogs::ButtonRow(safeArea, Fit::ButtonsBottom);
        auto& close = Foundation::Dialogs::CloseButton(safeArea);

        // Must sit on the card itself, because ApplyLayout resizes the node it belongs to.
        auto& fit = safeArea.AddComponent<Fit>();
        fit._title = Platform::Scene::NodeRef(title);
        fit._description = Platform::Scene::NodeRef(description);
        fit._buttons = Platform::Scene::NodeRef(row);
        auto& dialog = root.AddComponent<Foundation::Dialogs::MessageDialog>();
        dialog._safeAreaRect = safeArea;
        dialog._closeButton = &close;
        dialog._buttonsContainer = row;
        dialog._titleText = &titleText;
        dialog._descriptionText = &descriptionText;
    };
}

// Applies to the given factory alone, and keeps the usual model and dialog types, so code that
// shows messages needs no change to get this look.
void RegisterTutorialMessageDialog(Foundation::Dialogs::DialogFactory& factory) {
    factory.RegisterInitialized<Foundation::Dialogs::MessageDialogModel,
                                Foundation::Dialogs::MessageDialog>(
        TutorialMessageDialogTemplate());
}

void RegisterTutorialDialogs(Foundation::Dialogs::DialogFactory& factory) {
    factory.RegisterInitialized<TutorialEndOfStepDialogModel, TutorialEndOfStepDialog>(
        TutorialEndOfStepDialogTemplate());
    factory.RegisterInitialized<TutorialDialogModel, TutorialDialog>(TutorialDialogTemplate());
}

} // namespace Tutorial
