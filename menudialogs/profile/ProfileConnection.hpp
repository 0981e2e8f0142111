#pragma once
// Linking the account to a phone number or an e-mail address and recovering an earlier
// account on this device: the connection panel of the profile page and its presenter, which
// drives the code-entry dialog. The times until which a sent code is pending are kept in the
// device settings, so a dialog closed and opened again (even after a restart) goes on counting
// down and accepts the code. A successful recovery wipes the device's settings and starts the
// app again from the loading screen.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "api/account/AuthRecords.hpp"
#include "api/account/UserInfoHandler.hpp"
#include "api/region/RegionDetection.hpp"
#include "foundation/dialogs/GenericDialogs.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/scenes/ScenesController.hpp"
#include "foundation/topbar/TextBasedButton.hpp"
#include "menudialogs/profile/ProfileServices.hpp"
#include "platform/async/GameClock.hpp"
#include "platform/async/Task.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Component.hpp"
#include "realtime/event/EventSocketServices.hpp"

namespace Dialogs::Concretes::Profile {

class ProfileConnectionPanel final : public Platform::Scene::Component {
public:
    Platform::Scene::NodeRef _warningText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _descriptionText;
    std::shared_ptr<Platform::Render::Sprite> _editButtonSprite;
    Platform::Scene::NodeRef _mobileConnectionPanel;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _cellphoneDescText;
    Platform::Scene::ComponentRef<Foundation::TopBar::TextBasedButton> _cellphoneConnectionButton;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _emailDescText;
    Platform::Scene::ComponentRef<Foundation::TopBar::TextBasedButton> _emailConnectionButton;
    Platform::Scene::NodeRef _recoveryPanel;
    Platform::Scene::ComponentRef<Foundation::TopBar::TextBasedButton> _recoveryButton;

    Platform::Core::Event<> CellphoneButtonClicked;
    Platform::Core::Event<> EmailButtonClicked;
    Platform::Core::Event<> RecoveryButtonClicked;

    void SetDescription(const std::string& key);
    void SetWarningTextActive(bool active);
    void SetCellphoneRecoveryPanelActive(bool active);
    void SetRecoveryPanelActive(bool active);
    void ChangeButtonViewToEditButton(Foundation::TopBar::TextBasedButton& button);
    void SetCellphoneSectionAsVerified(const std::string& phone);
    void SetEmailSectionAsVerified(const std::string& email);

    void Awake() override;
    void OnDestroy() override;

    static ProfileConnectionPanel& Build(Platform::Scene::Node& parent, float width);

private:
    std::vector<
        std::pair<Platform::Scene::ComponentRef<Foundation::TopBar::TextBasedButton>, uint64_t>>
        _listeners;
};

class ProfileConnectionPanelPresenter final
    : public std::enable_shared_from_this<ProfileConnectionPanelPresenter> {
public:
    using RecoveryMethod = Network::Game::Api::Login::RecoveryMethod;
    using UtcClock = std::function<Platform::Async::UtcTimePoint()>;

    static constexpr const char* CellphoneValidationExpiryTimeKey = "CellphoneValidationExpiryTime";
    static constexpr const char* EmailValidationExpiryTimeKey = "EmailValidationExpiryTime";
    static constexpr const char* RecoveryValidationExpiryTimeKey = "RecoveryValidationExpiryTime";
    static constexpr const char* RecoveryAddressKey = "RecoveryAddress";
    // Each linking flow keeps the address its own code went to.
    static constexpr const char* CellphoneCachedAddressKey = "CellphoneCachedAddress";
    static constexpr const char* EmailCachedAddressKey = "EmailCachedAddress";
    static constexpr int RecoveryCodeSeconds = 30;

    struct Services {
        std::shared_ptr<Foundation::SceneControl::ScenesController> scenesController;
        std::shared_ptr<Network::EventSocket::EventSocketServices> socketServices;
        std::shared_ptr<SarvoGateway::IRegionDetection> regionDetection;
        Network::Game::Api::Login::UserInfoHandler* userInfoHandler = nullptr;
        // The current UTC time; the loop's calendar clock when empty.
        UtcClock utcNow;
    };

    ProfileConnectionPanelPresenter(ProfileServices services, Services more);
    ~ProfileConnectionPanelPresenter();

    void SetupConnectionPanel(ProfileConnectionPanel& panel);
    void Dispose();

    // The stored values (absent or unreadable: the minimum time, an empty text).
    static Platform::Async::UtcTimePoint ReadTime(const char* key);
    static void WriteTime(const char* key, std::optional<Platform::Async::UtcTimePoint> time);
    static std::string ReadText(const char* key);
    static void WriteText(const char* key, const std::string& value);
    // The stored form: the decimal text of the tick count (100 ns since 0001-01-01) with the
    // kind in the top two bits (01 for UTC); the minimum time is "0".
    static std::string EncodeTime(std::optional<Platform::Async::UtcTimePoint> time);
    static std::optional<Platform::Async::UtcTimePoint> DecodeTime(const std::string& text);

    void ProfileConnectionPanelOnCellphoneButtonClicked();
    Platform::Async::Task<void> CellphoneEntered(std::string number);
    Platform::Async::Task<void> CellphoneValidated(std::string smsToken);
    void ProfileConnectionPanelOnEmailButtonClicked();
    Platform::Async::Task<void> EmailEntered(std::string email);
    Platform::Async::Task<void> EmailValidated(std::string verificationToken);
    void ShowRecoveryDialog();
    void ProfileConnectionPanelOnRecoverButtonClicked() { ShowRecoveryDialog(); }
    void ShowRecoveryVerificationDialog(RecoveryMethod method);
    Platform::Async::Task<void> RecoveryAsked(RecoveryMethod method, std::string address);
    Platform::Async::Task<void> RecoveryValidated(RecoveryMethod method,
                                                  std::string verificationToken);
    void OnProfileRecovered();

    void OnCloseVerificationDialog();
    Foundation::Dialogs::ExpirableInputFieldDialog* VerificationDialog() const {
        return _verificationDialog.Get();
    }

private:
    enum class Flow { Cellphone, Email, Recovery };
    using ContentType = Foundation::Dialogs::CodeInputField::ContentType;
    using UserText = decltype(NetworkAdapter::Entities::UserDto::phone);
    using Entry = Platform::Async::Task<void> (ProfileConnectionPanelPresenter::*)(std::string);

    // What linking a phone number and linking an e-mail address differ by.
    struct LinkChannel {
        const char* titleKey;
        const char* descKey;
        ContentType addressType;
        Flow flow;
        Entry entered, validated;
        bool (*isValid)(std::string_view);
        const char* invalidKey;
        const char* invalidEnglish;
        const char* expiryKey;
        const char* addressKey;
        // The description once the code is sent.
        const char* sentKey;
        const char* limitKey;
        const char* limitEnglish;
        // The field's type for the code, where it is not the address's.
        std::optional<ContentType> codeType;
        UserText NetworkAdapter::Entities::UserDto::*userField;
        void (ProfileConnectionPanel::*showVerified)(const std::string&);
        const char* doneTitleKey;
        const char* doneTitleEnglish;
        const char* doneKey;
        const char* doneEnglish;
    };
    static const LinkChannel CellphoneLink, EmailLink;

    void OpenLinking(const LinkChannel& channel);
    // Sends the address (`request` makes the call) and, unless the request limit is reached,
    // asks for the code it got.
    template <class Request>
    Platform::Async::Task<void> SendCode(const LinkChannel& channel, std::string address,
                                         Request request);
    void CodeSent(const char* expiryKey, const char* addressKey, const char* sentKey,
                  const std::string& address, std::chrono::nanoseconds span,
                  std::optional<ContentType> codeType);
    void Linked(const LinkChannel& channel);

    void
    ShowVerificationDialog(std::shared_ptr<Foundation::Dialogs::ExpirableInputFieldDialogModel>,
                           std::function<void(const std::string&)> check,
                           std::function<void(const std::string&)> verify, ContentType contentType,
                           Flow flow);
    // Reopened while a code is pending: straight to code entry with the remaining countdown.
    void ResumePendingCode(const char* expiryKey, const char* sentKey, const char* addressKey);
    // The resend button asks again for the address the flow's code went to, not for the text
    // in the field (by then the code).
    void Resend(Flow flow);
    void ShowDialogMessageWithOkButton(const std::string& titleKey, const std::string& titleEnglish,
                                       const std::string& textKey, const std::string& textEnglish,
                                       std::function<void()> action);
    void ShowError(const std::string& message);
    void ShowLinked();
    Platform::Async::UtcTimePoint Now() const;
    void StartCountdown(std::chrono::nanoseconds span);
    Network::Game::ApiFailedCallback ErrorLine(std::shared_ptr<bool> failed = nullptr);
    void Check(Flow flow, const std::string& text);

    ProfileServices _services;
    Services _more;
    Platform::Scene::ComponentRef<ProfileConnectionPanel> _profileConnectionPanel;
    Platform::Scene::ComponentRef<Foundation::Dialogs::ExpirableInputFieldDialog>
        _verificationDialog;
    RecoveryMethod _recoveryMethod = RecoveryMethod::Email;
    uint64_t _cellphoneListener = 0, _emailListener = 0, _recoveryListener = 0;
};

} // namespace Dialogs::Concretes::Profile
