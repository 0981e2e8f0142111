/*
 * Builds the node trees of the generic dialogs and their buttons, and sets up the layer they
 * appear in. Each template function returns a lambda that runs when its dialog or button is made:
 * it creates the nodes, adds the component to the root and points the component's fields at the
 * parts. MakeDialogFactory ties these templates to their model classes, and AddDialogLayer binds
 * the factories and the controller in the screen's container. The two code dialogs share CodeEntry
 * and CodeDialog, so a change there reaches both.
 */
#include "foundation/dialogs/DialogTemplates.hpp"

#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Text.hpp"

namespace Foundation::Dialogs {

using namespace Foundation::Localization;
using namespace Platform::Render;
using Platform::Scene::Node;
using namespace Platform::UI;

namespace Kit = Foundation::UiKit::Look;
using namespace Kit;

namespace {

// The title's band above the divider: room for two lines of a title shrunk to fit.
void TitleBand(Node& node) { PlaceTopWide(node, 32, 132, 110); }

// A stand-alone button (the code dialogs' own buttons).
Button& PlainButton(Node& parent, const char* name, Vector2 size, Color color,
                    const char* captionKey) {
    Node& node = parent.CreateChild(name);
    node.Transform().SetSizeDelta(size);
    auto& image = Panel(node, color, 28);
    auto& button = node.AddComponent<Button>();
    button.SetTargetGraphic(&image);
    Node& label = node.CreateChild("Label");
    label.Transform().Stretch();
    PlainText(label, {.size = Kit::Sizes::Button, .color = Color::White(), .bold = true})
        .SetAutoSize(true, Kit::Sizes::Smallest);
    // The localizer sits on the same node as the text and is given a fixed key, so callers pass a
    // key here and not a finished caption.
    label.AddComponent<RtlTmpLocalizer>(LocalizeTextMode::Constant, captionKey);
    return button;
}

CodeInputField& CodeField(Node& parent, float y) {
    Node& node = parent.CreateChild("CodeField");
    PlaceTopWide(node, y, 110, 70);
    Panel(node, Look::Field, 24);
    Node& text = node.CreateChild("Text");
    text.Transform().Stretch();
    auto& shown = PlainText(text, {.size = 48, .color = Color::White(), .bold = true});
    shown.SetCharacterSpacing(8);
    // Two components share this node: InputField does the typing and CodeInputField works on top
    // of it. Both get the same text component, and it is set on each before Bind joins them.
    auto& typing = node.AddComponent<InputField>();
    typing.SetTextComponent(&shown);
    auto& field = node.AddComponent<CodeInputField>();
    field._textComponent = &shown;
    field.Bind(typing);
    return field;
}

// The code dialogs' common part: the title, what to enter, the field and the error under it.
struct CodeParts {
    // These are references to components in the tree being built, so a CodeParts is only for use
    // while the template runs.
    RtlTmpLocalizer& title;
    RtlTmpLocalizer& description;
    CodeInputField& field;
    RtlTmpLocalizer& error;
};

// Stacks the parts from the card's top: title 32 to 164, description 170 to 300, field 330 to 440,
// error 460 to 530. A dialog that adds parts of its own has to start below 530, as the expiry
// timer does at 540.
CodeParts CodeEntry(Node& safeArea) {
    Node& title = safeArea.CreateChild("Title");
    TitleBand(title);
    auto& titleText = Label(title, {.size = 54, .color = Look::Title, .bold = true});
    titleText.Widget().SetAutoSize(true, Look::TitleMinSize);
    Node& desc = safeArea.CreateChild("Description");
    PlaceTopWide(desc, 170, 130, 64);
    auto& descText = Label(desc, {.size = Look::TextSize, .color = Look::Body, .digits = true});
    descText.Widget().SetAutoSize(true, Kit::Sizes::Smallest);
    auto& field = CodeField(safeArea, 330);
    Node& error = safeArea.CreateChild("Error");
    PlaceTopWide(error, 460, 70, 64);
    auto& errorText =
        Label(error, {.size = Kit::Sizes::Smallest, .color = Look::Error, .digits = true});
    return {titleText, descText, field, errorText};
}

// Adds the code dialog of type `D` to `root` and hands it the parts every code dialog has.
template <class D> D& CodeDialog(Node& root, const CodeParts& code, Button& check, Button& close) {
    // D needs all six of these fields under these names. They are filled while the template runs,
    // so they are set by the time the factory hands the model to the dialog.
    auto& dialog = root.AddComponent<D>();
    dialog._titleText = &code.title;
    dialog._descText = &code.description;
    dialog._codeInputField = &code.field;
    dialog._checkButton = &check;
    dialog._errorText = &code.error;
    dialog._closeButton = &close;
    return dialog;
}

} // namespace

Platform::Scene::Template DialogButtonTemplate() {
    return [](Node& root) {
        root.Transform().SetSizeDelta({300, 112});
        // The size is given twice: the size delta serves a row that leaves its children's size
        // alone, as ButtonRow does, and the preferred size serves a layout that controls it. Keep
        // the two equal.
        auto& element = root.AddComponent<Platform::UI::LayoutElement>();
        element.SetPreferredWidth(300);
        element.SetPreferredHeight(112);
        auto& image = Panel(root, Color::White(), 30);
        auto& button = root.AddComponent<Button>();
        button.SetTargetGraphic(&image);
        Node& label = root.CreateChild("Label");
        label.Transform().Stretch();
        auto& localizer = Label(
            label, {.size = Look::TextSize, .color = Color::White(), .bold = true, .digits = true});
        localizer.Widget().SetAutoSize(true, Kit::Sizes::Smallest);
        auto& dialogButton = root.AddComponent<DialogButton>();
        dialogButton._image = &image;
        dialogButton._text = &localizer;
        dialogButton._button = &button;
    };
}

Platform::Scene::Template MessageDialogTemplate() {
    return [](Node& root) {
        Node& safeArea = Card(root, {800, 750});
        Node& title = safeArea.CreateChild("Title");
        TitleBand(title);
        // Plain text without a localizer, because the message model carries its title and
        // description ready to show.
        auto& titleText = PlainText(title, {.size = 54, .color = Look::Title, .bold = true});
        titleText.SetAutoSize(true, Look::TitleMinSize);
        Node& divider = safeArea.CreateChild("Divider");
        PlaceTopWide(divider, 172, 4, 70);
        Panel(divider, Look::CardEdge, 2).SetRaycastTarget(false);
        Node& description = safeArea.CreateChild("Description");
        auto& d = description.Transform();
        d.SetAnchors({0, 0}, {1, 1});
        // The description fills what the other parts leave: 750 - 190 - 200 = 360 tall and 800 -
        // 128 = 672 wide. The 190 clears the button row, which ends 48 + 116 = 164 up, and the 200
        // clears the divider, which ends at 176. Moving either part means changing these offsets
        // too.
        d.SetOffsetMin({64, 190});
        d.SetOffsetMax({-64, -200});
        auto& descriptionText =
            PlainText(description, {.size = Look::TextSize, .color = Look::Body});
        descriptionText.SetAutoSize(true, Kit::Sizes::Smallest);
        descriptionText.SetLineSpacing(10);
        ButtonRow(safeArea, 48);
        auto& close = CloseButton(safeArea);
        auto& dialog = root.AddComponent<MessageDialog>();
        dialog._safeAreaRect = safeArea;
        dialog._closeButton = &close;
        // Found by the name that ButtonRow gives its node, so renaming it there breaks this
        // lookup.
        dialog._buttonsContainer = safeArea.Find("Buttons");
        dialog._titleText = &titleText;
        dialog._descriptionText = &descriptionText;
    };
}

Platform::Scene::Template InputFieldDialogTemplate() {
    return [](Node& root) {
        Node& safeArea = Card(root, {800, 760});
        const auto code = CodeEntry(safeArea);
        Node& row = ButtonRow(safeArea, 48);
        // A temporary DialogButton is made just to read its default colour, so this button matches
        // the positive buttons of the other dialogs.
        auto& check =
            PlainButton(row, "Check", {320, 112}, DialogButton{}._positiveButtonSprite, "Check");
        CodeDialog<InputFieldDialog>(root, code, check, CloseButton(safeArea));
    };
}

Platform::Scene::Template ExpirableInputFieldDialogTemplate() {
    return [](Node& root) {
        Node& safeArea = Card(root, {800, 900});
        const auto code = CodeEntry(safeArea);
        Node& timer = safeArea.CreateChild("ExpiryTimer");
        PlaceTop(timer, 540, {400, 70});
        auto& timerText = Label(
            timer, {.size = Kit::Sizes::Body, .color = Look::Title, .bold = true, .digits = true});
        Node& row = ButtonRow(safeArea, 48);
        auto& check =
            PlainButton(row, "Check", {300, 112}, DialogButton{}._neutralButtonSprite, "Check");
        auto& verify =
            PlainButton(row, "Verify", {300, 112}, DialogButton{}._positiveButtonSprite, "Verify");
        Node& resendHolder = safeArea.CreateChild("ResendHolder");
        // The resend button takes the same place as the timer, 540 down and 400 wide, so the two
        // would overlap if both were shown.
        PlaceTop(resendHolder, 540, {400, 80});
        auto& resend = PlainButton(resendHolder, "Resend", {400, 80}, Look::Field, "Resend");
        auto& dialog =
            CodeDialog<ExpirableInputFieldDialog>(root, code, check, CloseButton(safeArea));
        dialog._verifyButton = &verify;
        dialog._expiryTimer = &timerText;
        dialog._resendButton = &resend;
    };
}

Platform::Scene::Template CheatSheetDialogTemplate() {
    return [](Node& root) {
        // This dialog has no Card: it brings its own dimming and content panel, and so does not
        // get the card's mirroring.
        root.Transform().Stretch();
        Node& dim = root.CreateChild("Dim");
        dim.Transform().Stretch();
        auto& dimImage = dim.AddComponent<Image>();
        dimImage.SetColor(Color(0, 0, 0, 150.0f / 255.0f));
        Node& hidden = root.CreateChild("DownHidden");
        hidden.Transform().SetAnchors({0.5f, 0}, {0.5f, 0});
        // A resting point 900 below the bottom edge. The content is 1500 tall, so centred there
        // its top would still be 900 - 750 = 150 out of sight.
        hidden.Transform().SetAnchoredPosition({0, -900});
        Node& content = root.CreateChild("Content");
        content.Transform().SetSizeDelta({960, 1500});
        Panel(content, Look::Card, 40);
        Node& title = content.CreateChild("Title");
        PlaceTopWide(title, 40, 90, 110);
        PlainText(title, {.size = 52, .color = Look::Title, .bold = true});
        title.AddComponent<RtlTmpLocalizer>(LocalizeTextMode::Constant, "CheatSheet");
        auto& close = CloseButton(content);
        auto& dialog = root.AddComponent<CheatSheetDialog>();
        dialog._dimBackgroundImage = &dimImage;
        dialog._downHiddenContainer = hidden;
        dialog._content = content;
        dialog._closeButton = &close;
    };
}

// The four model classes are final and unrelated, so no row can take another's model and their
// order does not matter. A screen may register more rows on the returned factory later.
std::shared_ptr<DialogFactory> MakeDialogFactory(Platform::DI::Context* container) {
    auto factory = std::make_shared<DialogFactory>(container);
    factory->RegisterInitialized<MessageDialogModel, MessageDialog>(MessageDialogTemplate());
    factory->RegisterInitialized<InputFieldDialogModel, InputFieldDialog>(
        InputFieldDialogTemplate());
    factory->RegisterInitialized<ExpirableInputFieldDialogModel, ExpirableInputFieldDialog>(
        ExpirableInputFieldDialogTemplate());
    // The empty hand-over makes CreateDialog skip that step; this model has no data to pass on.
    factory->Register<CheatSheetDialogModel>(CheatSheetDialogTemplate(), {});
    return factory;
}

DialogsController& AddDialogLayer(Node& root, Platform::DI::Context& context) {
    Node& layer = root.CreateChild("Dialogs");
    layer.Transform().Stretch();
    auto& sorting = layer.AddComponent<Platform::UI::Canvas>();
    sorting.SetOverrideSorting(true);
    sorting.SetSortingOrder(kDialogLayerOrder);
    // The blocker is made before the container so that it lies behind the dialogs.
    Node& blocker = layer.CreateChild("Blocker");
    blocker.Transform().Stretch();
    blocker.AddComponent<Image>().SetColor(Look::Backdrop);
    Node& container = layer.CreateChild("Container");
    container.Transform().Stretch();
    auto& controller = layer.AddComponent<DialogsController>(Platform::Scene::NodeRef(blocker),
                                                             Platform::Scene::NodeRef(container));
    // Both factories are given the context as a raw pointer, and DialogFactory keeps it, so the
    // context has to outlive them.
    auto buttons = std::make_shared<DialogButton::Factory>(&context, DialogButtonTemplate());
    context.BindInstance<IDialogButtonFactory>(buttons);
    auto factory = MakeDialogFactory(&context);
    // Bound as the concrete class, since Register is not part of IDialogFactory and the screens'
    // installers need it. The controller gets the same object, so dialogs registered later reach
    // it as well.
    context.BindInstance<DialogFactory>(factory);
    controller.SetInternalFactory(factory);
    // shared_from_this works only if a shared_ptr already owns the controller, so it must come
    // from AddComponent and not be built by hand. The binding then shares that ownership.
    context.BindInstance<IDialogsController>(
        std::static_pointer_cast<DialogsController>(controller.shared_from_this()));
    return controller;
}

} // namespace Foundation::Dialogs
