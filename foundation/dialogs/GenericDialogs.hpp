#pragma once
// The dialogs that serve every screen: the message dialog (title, description, a row of
// buttons), the code-entry dialog that hands the typed code to a checking function, the
// expirable code-entry dialog with its countdown, and the match table's rules cheat sheet.

#include <memory>
#include <string>

#include "foundation/dialogs/DialogContentDisplayHandler.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/async/Task.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"

namespace Foundation::Dialogs {

class MessageDialog final : public DialogContentDisplayHandlerOf<MessageDialogModel> {
public:
    Platform::Scene::ComponentRef<Platform::UI::Text> _titleText;
    Platform::Scene::ComponentRef<Platform::UI::Text> _descriptionText;

    void Inject(Platform::DI::Context& container) override;
    void Init(std::shared_ptr<IDialogButtonFactory> dialogButtonFactory) {
        _dialogButtonFactory = std::move(dialogButtonFactory);
    }
    IDialogButtonFactory* DialogButtonFactory() const override {
        return _dialogButtonFactory.get();
    }
    std::shared_ptr<MessageDialogModel> DialogModel() const override { return _dialogModel; }
    void Initialize(std::shared_ptr<MessageDialogModel> model) override;

private:
    std::shared_ptr<MessageDialogModel> _dialogModel;
    std::shared_ptr<IDialogButtonFactory> _dialogButtonFactory;
};

// A one-line text field (the code typed by the player). The typing is the platform field's on
// the same node; what it keeps is filtered here, so a code holds only what its type allows.
class CodeInputField final : public Platform::Scene::Component {
public:
    enum class ContentType { Standard, IntegerNumber, EmailAddress, Alphanumeric };
    Platform::Scene::ComponentRef<Platform::UI::Text> _textComponent;
    Platform::Scene::ComponentRef<Platform::UI::InputField> _inputField;

    // Takes what is typed into `field` from now on.
    void Bind(Platform::UI::InputField& field);

    const std::string& Text() const { return _text; }
    // Keeps only what the content type allows (digits for a number).
    void SetText(const std::string& text);
    ContentType GetContentType() const { return _contentType; }
    void SetContentType(ContentType type);

private:
    std::string _text;
    ContentType _contentType = ContentType::Standard;
};

class InputFieldDialog final : public DialogContentDisplayHandler {
public:
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _titleText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _descText;
    Platform::Scene::ComponentRef<CodeInputField> _codeInputField;
    Platform::Scene::ComponentRef<Platform::UI::Button> _checkButton;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _errorText;
    Platform::Scene::ComponentRef<Platform::UI::Button> _closeButton;

    std::shared_ptr<DialogBaseModel> GetDialogBaseModel() const override { return _model; }
    void Initialize(std::shared_ptr<InputFieldDialogModel> model);
    // One check at a time: the button is off while the code is being checked.
    Platform::Async::Task<void> OnCheckButtonClick();
    void ShowError(const std::string& message);
    bool IsChecking() const { return _checking; }

    void OnCreated() override;
    void OnDestroy() override;

private:
    std::shared_ptr<InputFieldDialogModel> _model;
    uint64_t _checkListener = 0, _closeListener = 0;
    bool _checking = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class ExpirableInputFieldDialog final : public DialogContentDisplayHandler {
public:
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _titleText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _descText;
    Platform::Scene::ComponentRef<CodeInputField> _codeInputField;
    Platform::Scene::ComponentRef<Platform::UI::Button> _checkButton;
    Platform::Scene::ComponentRef<Platform::UI::Button> _verifyButton;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _errorText;
    Platform::Scene::ComponentRef<Platform::UI::Button> _closeButton;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _expiryTimer;
    Platform::Scene::ComponentRef<Platform::UI::Button> _resendButton;

    Platform::Core::Event<const std::string&> CheckButtonClicked;
    Platform::Core::Event<const std::string&> VerifyButtonClicked;

    void Inject(Platform::DI::Context& container) override;
    void Init(std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization) {
        _localizationContainer = std::move(localization);
    }
    std::shared_ptr<DialogBaseModel> GetDialogBaseModel() const override { return _model; }
    void Initialize(std::shared_ptr<ExpirableInputFieldDialogModel> model);
    void SetDesc(const std::string& textKey);
    void SetDesc(const std::string& textKey, const Foundation::Localization::LocalizeArg& arg);
    void ResetDesc();
    void SetContentType(CodeInputField::ContentType contentType);
    void OnCheckButtonClick();
    void OnVerifyButtonClick();
    void ClearEvents();
    void SetVerifyButtonActive(bool active);
    void SetExpiryTimerActive(bool active);
    void SetResendButtonActive(bool active);
    void ShowError(const std::string& message);
    void HideError();
    void ResetDialog();
    // A new countdown replaces the running one.
    Platform::Async::Task<void> StartExpiryTimer(std::chrono::nanoseconds timeSpan);
    std::shared_ptr<Platform::Async::CancellationTokenSource> CreateCancellationTokenSource();
    void CancelExpiryCancellationTokenSource();

    void OnCreated() override;
    void OnDestroy() override;

private:
    std::shared_ptr<ExpirableInputFieldDialogModel> _model;
    std::shared_ptr<Platform::Async::CancellationTokenSource> _expiryCancellationTokenSource;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> _localizationContainer;
    std::vector<std::pair<Platform::Scene::ComponentRef<Platform::UI::Button>, uint64_t>>
        _listeners;
};

class CheatSheetDialog final : public DialogContentDisplayHandler {
public:
    Platform::Scene::ComponentRef<Platform::UI::Image> _dimBackgroundImage;
    Platform::Scene::NodeRef _downHiddenContainer;
    Platform::Scene::NodeRef _content;
    Platform::Scene::ComponentRef<Platform::UI::Button> _closeButton;

    std::shared_ptr<DialogBaseModel> GetDialogBaseModel() const override { return _model; }
    void OnCreated() override;
    void OnDestroy() override;
    void OnOpened();

private:
    std::shared_ptr<CheatSheetDialogModel> _model;
    Platform::Render::Vector2 _contentInitialPosition;
    uint64_t _closeListener = 0, _openedListener = 0;
};

// The one shape every presenter uses for a message: the title localized with the key as its
// default, the close button as the caller says, and the buttons as given.
IDialogContent* ShowMessage(IDialogsController& dialogs,
                            const Foundation::Localization::ILocalizationContainer& localization,
                            const std::string& titleKey, const std::string& message,
                            std::vector<ButtonSetPtr> buttons, bool activeCloseButton);
// The usual "OK" button: closes the dialog.
ButtonSetPtr OkButton(const Foundation::Localization::ILocalizationContainer& localization,
                      std::function<void()> action = {});

} // namespace Foundation::Dialogs
