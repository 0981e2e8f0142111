/*
 * Fills the generic dialogs from their models and connects their buttons, mostly by adding
 * listeners in OnCreated and removing them in OnDestroy. Both code-entry dialogs read the code
 * from a CodeInputField, which filters what is typed. One awaits the model's ConsumeCode and
 * closes itself on success; the other only raises events with the code and leaves the outcome to
 * its listeners. Work that waits, such as a code check or a countdown, can outlast its dialog, so
 * it learns of the dialog's end through a shared flag or a cancelled token.
 */
#include "foundation/dialogs/GenericDialogs.hpp"

#include <cctype>

#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/tween/Tween.hpp"

namespace Foundation::Dialogs {

using namespace Time;

using namespace Foundation::Localization;

namespace {
// Left to right is the answer while no localization container is set.
bool ShownRightToLeft() {
    auto container = RtlTmpLocalizer::Container();
    return container && container->IsRtl();
}

// Switches the component's whole node, not just the component; an empty reference is skipped.
template <typename T>
void SetShown(const Platform::Scene::ComponentRef<T>& component, bool active) {
    if (auto* c = component.Get()) c->GetNode().SetActive(active);
}
} // namespace

// --- message dialog ---

void MessageDialog::Inject(Platform::DI::Context& container) {
    if (auto factory = container.TryResolve<IDialogButtonFactory>()) Init(std::move(factory));
}

void MessageDialog::Initialize(std::shared_ptr<MessageDialogModel> model) {
    SetSetting(model->Setting());
    CreateButtons(model->Buttons());
    _dialogModel = model;
    // Read once: a language change while the message is open does not turn its text. The model's
    // texts are shown as they are, without a key lookup, so they must arrive localized.
    const bool rtl = ShownRightToLeft();
    if (auto* title = _titleText.Get()) {
        title->SetRightToLeft(rtl);
        title->SetText(model->Title());
    }
    if (auto* description = _descriptionText.Get()) {
        description->SetRightToLeft(rtl);
        description->SetText(model->Description());
    }
}

IDialogContent* ShowMessage(IDialogsController& dialogs,
                            const Foundation::Localization::ILocalizationContainer& localization,
                            const std::string& titleKey, const std::string& message,
                            std::vector<ButtonSetPtr> buttons, bool activeCloseButton) {
    // A copy, so the change below stays with this one message.
    auto setting = DialogSetting::Identity();
    setting.ActiveCloseButton = activeCloseButton;
    auto model = std::make_shared<MessageDialogModel>(
        localization.GetLocalizedText(titleKey, titleKey), message, std::move(buttons), setting);
    // `false` leaves a dialog that is already open visible beneath the message.
    return dialogs.ShowDialog(model, false);
}

ButtonSetPtr OkButton(const Foundation::Localization::ILocalizationContainer& localization,
                      std::function<void()> action) {
    return std::make_shared<NeutralButtonSet>(localization.GetLocalizedText("Ok", "OK"), true,
                                              false, false, std::move(action));
}

// --- code field ---

void CodeInputField::SetText(const std::string& text) {
    // Characters that are not allowed are dropped and the rest is kept: "12a-3" becomes "123" as
    // IntegerNumber and "12a3" as Alphanumeric. Standard and EmailAddress keep the text whole.
    std::string kept;
    for (const char c : text) {
        // The character tests are undefined for negative values, which a plain char can hold for
        // bytes outside ASCII.
        const auto u = static_cast<unsigned char>(c);
        if (_contentType == ContentType::IntegerNumber && !std::isdigit(u)) continue;
        if (_contentType == ContentType::Alphanumeric && !std::isalnum(u)) continue;
        kept += c;
    }
    _text = std::move(kept);
    if (auto* shown = _textComponent.Get()) shown->SetText(_text);
    // A typed character the type does not allow leaves the field as it was.
    if (auto* input = _inputField.Get(); input && input->GetText() != _text)
        input->SetTextWithoutNotify(_text);
}

void CodeInputField::Bind(Platform::UI::InputField& field) {
    _inputField = &field;
    // SetText writes a corrected text back without notifying, so a correction does not call this
    // listener again.
    field.OnValueChanged().Add([this](const std::string& typed) { SetText(typed); });
}

void CodeInputField::SetContentType(ContentType type) {
    _contentType = type;
    // Filters the text already held by the new type: "ab12" becomes "12" on a switch to
    // IntegerNumber, and switching back does not restore the letters.
    SetText(_text);
}

// --- code-entry dialog ---

void InputFieldDialog::OnCreated() {
    SetShown(_errorText, false);
    // A click listener cannot await, so the check is started as a task of its own and let go.
    if (auto* check = _checkButton.Get())
        _checkListener =
            check->OnClick().Add([this] { Platform::Async::Forget(OnCheckButtonClick()); });
    if (auto* close = _closeButton.Get())
        _closeListener = close->OnClick().Add([this] { Close(); });
}

// Clearing the shared flag tells a check that still waits for ConsumeCode that its dialog is gone.
void InputFieldDialog::OnDestroy() {
    *_alive = false;
    if (auto* check = _checkButton.Get()) check->OnClick().Remove(_checkListener);
    if (auto* close = _closeButton.Get()) close->OnClick().Remove(_closeListener);
}

void InputFieldDialog::Initialize(std::shared_ptr<InputFieldDialogModel> model) {
    _model = std::move(model);
    if (auto* title = _titleText.Get()) title->SetDynamicText(_model->TitleTextKey, "Dialog");
    if (auto* desc = _descText.Get()) desc->SetDynamicText(_model->DescTextKey, "Enter Code");
}

Platform::Async::Task<void> InputFieldDialog::OnCheckButtonClick() {
    // The method is public, so the flag also stops a second check that does not come from the
    // switched-off button.
    if (_checking || !_model || !_model->ConsumeCode) co_return;
    // This copy lives in the coroutine, so the flag can still be read after the dialog is
    // destroyed.
    auto alive = _alive;
    _checking = true;
    if (auto* check = _checkButton.Get()) check->SetInteractable(false);
    // Taken before the wait: typing during the check does not change the code being checked.
    const std::string code = _codeInputField ? _codeInputField->Text() : std::string();
    std::pair<bool, std::string> result{false, {}};
    bool threw = false;
    try {
        result = co_await _model->ConsumeCode(code);
    } catch (const std::exception& e) {
        // Only local state is touched here, because the dialog may have been destroyed during the
        // wait.
        threw = true;
        Platform::Log::Error("checking the code failed: {}", e.what());
    }
    // Has to stand before any use of a member after the wait.
    if (!*alive) co_return;
    _checking = false;
    if (auto* check = _checkButton.Get()) check->SetInteractable(true);
    // The player sees a general text; the exception's own message goes only to the log.
    if (threw) {
        ShowError(RtlTmpLocalizer::Container() ? RtlTmpLocalizer::Container()->GetLocalizedText(
                                                     "SomethingWentWrong", "Something went wrong!")
                                               : std::string("Something went wrong!"));
    } else if (result.first) {
        Close();
    } else {
        ShowError(result.second);
    }
}

void InputFieldDialog::ShowError(const std::string& message) {
    if (auto* error = _errorText.Get()) {
        // The message is shown as given, so the caller passes text that is already localized.
        error->SetTextWithoutLocalization(message);
        error->GetNode().SetActive(true);
    }
}

// --- expirable code-entry dialog ---

void ExpirableInputFieldDialog::Inject(Platform::DI::Context& container) {
    if (auto localization =
            container.TryResolve<Foundation::Localization::ILocalizationContainer>())
        Init(std::move(localization));
}

// Of the buttons, verify and resend start hidden, as do the error and the timer; the presenter
// brings them in through the Set...Active methods, ShowError and StartExpiryTimer.
void ExpirableInputFieldDialog::OnCreated() {
    SetShown(_errorText, false);
    SetShown(_verifyButton, false);
    SetShown(_expiryTimer, false);
    SetShown(_resendButton, false);
    // Remembers each button with its listener id, so that OnDestroy can remove them all in one
    // loop; a missing button is passed over.
    auto listen = [this](const Platform::Scene::ComponentRef<Platform::UI::Button>& ref,
                         std::function<void()> f) {
        if (auto* button = ref.Get())
            _listeners.emplace_back(button, button->OnClick().Add(std::move(f)));
    };
    listen(_checkButton, [this] { OnCheckButtonClick(); });
    // Resend raises the same event as check, so a CheckButtonClicked listener hears both and gets
    // the field's current text.
    listen(_resendButton, [this] { OnCheckButtonClick(); });
    listen(_verifyButton, [this] { OnVerifyButtonClick(); });
    listen(_closeButton, [this] { Close(); });
}

void ExpirableInputFieldDialog::OnDestroy() {
    // Buttons below the dialog may already be gone (children go first).
    for (auto& [button, id] : _listeners)
        if (auto* b = button.Get()) b->OnClick().Remove(id);
    _listeners.clear();
    // Ends a countdown that is still waiting, before it can touch the destroyed dialog.
    CancelExpiryCancellationTokenSource();
}

void ExpirableInputFieldDialog::Initialize(std::shared_ptr<ExpirableInputFieldDialogModel> model) {
    _model = std::move(model);
    if (auto* title = _titleText.Get()) title->SetDynamicText(_model->TitleTextKey, "Dialog");
    SetDesc(_model->DescTextKey);
}

void ExpirableInputFieldDialog::SetDesc(const std::string& textKey) {
    if (auto* desc = _descText.Get()) desc->SetDynamicText(textKey, "Enter Code");
}

void ExpirableInputFieldDialog::SetDesc(const std::string& textKey, const LocalizeArg& arg) {
    if (auto* desc = _descText.Get()) desc->SetDynamicText(textKey, "Enter Code", {arg});
}

// Goes back to the model's description after SetDesc has replaced it; before Initialize it does
// nothing.
void ExpirableInputFieldDialog::ResetDesc() {
    if (_model) SetDesc(_model->DescTextKey);
}

void ExpirableInputFieldDialog::SetContentType(CodeInputField::ContentType contentType) {
    if (auto* field = _codeInputField.Get()) field->SetContentType(contentType);
}

void ExpirableInputFieldDialog::OnCheckButtonClick() {
    if (CheckButtonClicked.HasListeners())
        CheckButtonClicked.Raise(_codeInputField ? _codeInputField->Text() : "");
}

void ExpirableInputFieldDialog::OnVerifyButtonClick() {
    if (VerifyButtonClicked.HasListeners())
        VerifyButtonClicked.Raise(_codeInputField ? _codeInputField->Text() : "");
}

// Removes the listeners of both events, whoever added them. The dialog's own button listeners
// stay, so close still works.
void ExpirableInputFieldDialog::ClearEvents() {
    CheckButtonClicked.RemoveAll();
    VerifyButtonClicked.RemoveAll();
}

void ExpirableInputFieldDialog::SetVerifyButtonActive(bool active) {
    SetShown(_verifyButton, active);
}
void ExpirableInputFieldDialog::SetExpiryTimerActive(bool active) {
    SetShown(_expiryTimer, active);
}
void ExpirableInputFieldDialog::SetResendButtonActive(bool active) {
    SetShown(_resendButton, active);
}

void ExpirableInputFieldDialog::ShowError(const std::string& message) {
    if (auto* error = _errorText.Get()) {
        error->GetNode().SetActive(true);
        error->SetTextWithoutLocalization(message);
    }
}

void ExpirableInputFieldDialog::HideError() { SetShown(_errorText, false); }

void ExpirableInputFieldDialog::ResetDialog() {
    // Goes through SetText so that the stored code, the shown text and the platform field are
    // emptied together. The timer, the buttons and the description keep their state.
    if (auto* field = _codeInputField.Get()) field->SetText("");
    HideError();
}

// Hands out the current source while it is live and makes a new one only when there is none or it
// was cancelled, since a cancelled source cannot be used again.
std::shared_ptr<Platform::Async::CancellationTokenSource>
ExpirableInputFieldDialog::CreateCancellationTokenSource() {
    if (!_expiryCancellationTokenSource ||
        _expiryCancellationTokenSource->IsCancellationRequested())
        _expiryCancellationTokenSource =
            std::make_shared<Platform::Async::CancellationTokenSource>();
    return _expiryCancellationTokenSource;
}

void ExpirableInputFieldDialog::CancelExpiryCancellationTokenSource() {
    if (_expiryCancellationTokenSource &&
        !_expiryCancellationTokenSource->IsCancellationRequested())
        _expiryCancellationTokenSource->Cancel();
}

Platform::Async::Task<void>
ExpirableInputFieldDialog::StartExpiryTimer(std::chrono::nanoseconds timeSpan) {
    // A running countdown would write the same text twice a second: it ends first.
    CancelExpiryCancellationTokenSource();
    // After the cancel above this is a fresh source; the earlier countdown still holds the token
    // of the cancelled one and ends by it.
    const auto token = CreateCancellationTokenSource()->Token();
    SetResendButtonActive(false);
    SetExpiryTimerActive(true);
    // Each turn shows the time left and then takes off one second. A span of 2.5 s shows 2.5, 1.5
    // and 0.5 s and ends after three waits; zero or less skips the loop and offers resend at once.
    auto remaining = timeSpan;
    try {
        while (remaining > std::chrono::nanoseconds::zero()) {
            if (auto* timer = _expiryTimer.Get())
                ShowCountdown(*timer, FormatExpiryTime(remaining));
            co_await Platform::Async::DelayGameTime(1.0, token);
            remaining -= std::chrono::seconds(1);
        }
    } catch (const Platform::Async::OperationCanceledException&) {
        co_return; // closed or replaced: everything stays as it is
    }
    // Catches a cancel that came too late to interrupt the last wait; the lines below would
    // otherwise change a newer countdown's display or a closed dialog.
    if (token.IsCancellationRequested()) co_return;
    SetExpiryTimerActive(false);
    SetResendButtonActive(true);
}

// --- cheat sheet ---

void CheatSheetDialog::OnCreated() {
    if (auto* close = _closeButton.Get())
        _closeListener = close->OnClick().Add([this] { Close(); });
    // The resting place has to be noted before OnOpened moves the content away, as the slide ends
    // there.
    if (auto* content = _content.Get()) _contentInitialPosition = content->Transform().Position();
    _openedListener = Opened().Add([this] { OnOpened(); });
}

void CheatSheetDialog::OnDestroy() {
    if (auto* close = _closeButton.Get()) close->OnClick().Remove(_closeListener);
    Opened().Remove(_openedListener);
}

void CheatSheetDialog::OnOpened() {
    if (auto* dim = _dimBackgroundImage.Get()) {
        // The fade starts from the current alpha, so it is set to zero first; the target 150/255
        // is about 0.59, which leaves the screen behind partly visible.
        dim->SetAlpha(0);
        Platform::Tween::DOFade(*dim, 150.0f / 255.0f, 0.25f)
            ->SetEase(Platform::Tween::Ease::OutQuart);
    }
    auto* content = _content.Get();
    auto* hidden = _downHiddenContainer.Get();
    // The content jumps to the hidden container's position and slides back to its resting place,
    // for as long as the fade runs. If either node is missing, it stays where it is.
    if (content && hidden) {
        content->Transform().SetPosition(hidden->Transform().Position());
        Platform::Tween::DOMove(*content, _contentInitialPosition, 0.25f)
            ->SetEase(Platform::Tween::Ease::InQuart);
    }
}

} // namespace Foundation::Dialogs
