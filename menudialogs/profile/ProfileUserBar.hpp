/*
 * Splits each of two name-editing screens into a view that holds the widgets and a presenter that
 * holds the services. The user bar reports what the player does through three events, and its
 * presenter has one handler and one listener id for each of them, so that it can attach to a bar
 * and let go of it again. The prompt's dialog goes the other way: it reaches its presenter through
 * a callback in the model passed to Initialize. Both presenters refer to their views through
 * component references and do not own them.
 */
#pragma once
// The own profile's user bar (avatar, level, name with its editing, the name changes left, the
// user id and its copy button) with its presenter, which sends a new name to the server; and
// the name prompt, one of the menu's automatic prompts, that asks a guest for a name after the
// first finished game and offers the free avatars.

#include <functional>
#include <memory>
#include <string>

#include "contracts/menu/MenuConditionalFeature.hpp"
#include "foundation/dialogs/DialogContentDisplayHandler.hpp"
#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "foundation/uikit/AvatarView.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "menudialogs/profile/ProfileAvatars.hpp"
#include "menudialogs/profile/ProfileServices.hpp"
#include "platform/async/Task.hpp"
#include "platform/core/Event.hpp"
#include "platform/device/Clipboard.hpp"
#include "platform/scene/Component.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/InputField.hpp"

namespace Dialogs::Concretes::Profile {

// The own profile dialog's model (its dialog is ProfileDialog).
class ProfileDialogModel final : public Foundation::Dialogs::DialogBaseModel {
public:
    // The strings are taken by value and moved in, so a caller can hand over temporaries without a
    // second copy.
    ProfileDialogModel(std::string userId, std::string username, int32_t level,
                       int32_t selectedAvatarId, int32_t remainingUsernameChangeTimes)
        : UserId(std::move(userId)), Username(std::move(username)), Level(level),
          SelectedAvatarId(selectedAvatarId),
          RemainingUsernameChangeTimes(remainingUsernameChangeTimes) {}
    std::string UserId;
    std::string Username;
    int32_t Level = 0;
    int32_t SelectedAvatarId = 0;
    int32_t RemainingUsernameChangeTimes = 0;
};

// The view half of the bar: it keeps widgets, the remembered name and the sprite getter, but no
// services, so anything that needs the server has to leave through its events.
class ProfileDialogUserBar final : public Platform::Scene::Component,
                                   public Platform::Scene::IInjectable {
public:
    Platform::Scene::ComponentRef<Foundation::UiKit::ProfileAvatar> _profileAvatar;
    Platform::Scene::ComponentRef<Platform::UI::Button> _avatarSelectButton;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _levelText;
    Platform::Scene::ComponentRef<Platform::UI::InputField> _usernameInputField;
    Platform::Scene::ComponentRef<Platform::UI::Button> _editButton;
    Platform::Scene::ComponentRef<Platform::UI::Button> _submitButton;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _usernameChangesText;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _userIdText;
    Platform::Scene::ComponentRef<Platform::UI::Button> _copyUserIdButton;

    // Carries the name to submit, while the two events below carry nothing. The string is passed
    // by reference, so a handler that works on after returning must take its own copy.
    Platform::Core::Event<const std::string&> SubmitButtonClicked;
    Platform::Core::Event<> CopyUserIdButtonClicked;
    Platform::Core::Event<> AvatarSelectButtonClicked;

    void Inject(Platform::DI::Context& container) override;
    // Shares ownership of the getter with the caller. Until this runs the pointer is null, and a
    // second call replaces the getter.
    void Init(std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter) {
        _idSpriteGetter = std::move(idSpriteGetter);
    }
    void SetAvatarSprite(int32_t avatarId);
    void SetLevelText(int32_t level);
    void SetUsername(const std::string& username);
    // Changes only the remembered name and leaves the text in the input field as it is.
    void SaveUsername(const std::string& username) { _currentUsername = username; }
    void ResetUsernameBar();
    void SetRemainingUsernameChangeTimes(int32_t remaining);
    void SetUserId(const std::string& userId);
    Platform::Render::Vector3 GetCopyButtonToastPosition() const;
    bool IsSubmitShown() const;

    void Awake() override;
    void Update(const Platform::Scene::FrameInfo& frame) override;
    void OnDestroy() override;

    static ProfileDialogUserBar& Build(Platform::Scene::Node& parent, float width);

private:
    void ShowSubmit();
    std::string _currentUsername;
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> _idSpriteGetter;
    // Each entry keeps a button together with a listener id, because an id means something only to
    // the button that issued it.
    std::vector<std::pair<Platform::Scene::ComponentRef<Platform::UI::Button>, uint64_t>>
        _listeners;
    bool _wasFocused = false;
};

// Must be owned by a shared_ptr: with enable_shared_from_this, weak_from_this on an object that no
// shared_ptr owns gives an empty pointer, and callbacks built on it would silently do nothing.
class ProfileUserBarPresenter final : public std::enable_shared_from_this<ProfileUserBarPresenter> {
public:
    ProfileUserBarPresenter(
        ProfileServices services,
        std::shared_ptr<AvatarSelectDialogPresenter> avatarSelectDialogPresenter,
        std::shared_ptr<Platform::Device::Clipboard> clipboard);
    ~ProfileUserBarPresenter();

    void SetUserBar(ProfileDialogUserBar& userBar);
    void InitializeBar(const ProfileDialogModel& model);
    // Detaches from the bar of the closing dialog.
    void Dispose();

    void UserBarOnSubmitButtonClicked(const std::string& newName);
    void UserBarOnCopyUserIdButtonClicked();
    void UserBarOnAvatarSelectButtonClicked();
    // Empty when the name may be sent, else the message of why not.
    std::string VerifyUsernameClientSide(const std::string& newName) const;
    // Takes the name by value because the task can still be running after the string that came
    // with the click event is gone.
    Platform::Async::Task<void> UpdateUsername(std::string newName);

private:
    ProfileServices _services;
    std::shared_ptr<AvatarSelectDialogPresenter> _avatarSelectDialogPresenter;
    std::shared_ptr<Platform::Device::Clipboard> _clipboard;
    // Does not keep the bar alive, so what Get returns has to be tested before each use.
    Platform::Scene::ComponentRef<ProfileDialogUserBar> _userBar;
    // The presenter's own copies: InitializeBar receives the model by reference, and no member
    // here holds on to it.
    std::string _userId;
    std::string _username;
    // One id for each of the bar's events, with 0 as the value before anything is attached.
    uint64_t _submitListener = 0, _copyListener = 0, _avatarListener = 0;
};

class UserInfoDialogModel final : public Foundation::Dialogs::DialogBaseModel {
public:
    // Empty until someone assigns it. Calling an empty std::function throws, so it has to be
    // tested first.
    std::function<void(const std::string&)> UpdateUsername;
};

// The view of the name prompt. It knows its presenter only through the model's callback, so the
// model has to be set with Initialize before a submit can lead anywhere.
class UserInfoDialog final : public Foundation::Dialogs::DialogContentDisplayHandler {
public:
    Platform::Scene::ComponentRef<ProfileAvatarSelectBar> _profileAvatarSelectBar;
    Platform::Scene::ComponentRef<Platform::UI::InputField> _usernameInputField;
    Platform::Scene::ComponentRef<Platform::UI::Button> _submitButton;
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _submitMessageText;
    Platform::Scene::ComponentRef<Platform::UI::Button> _closeButton;
    // Green for success and red for failure; SetSubmitMessage is told by its flag which kind of
    // message it shows.
    Platform::Render::Color _successfulSubmitMessageColor = Platform::Render::Color::Hex(0x7BE495);
    Platform::Render::Color _failedSubmitMessageColor = Platform::Render::Color::Hex(0xFF6B6B);
    Platform::Scene::ComponentRef<Foundation::Localization::RtlTmpLocalizer> _remainingChangesText;

    // Hands out a plain pointer without ownership; it can be null, so callers must check it.
    ProfileAvatarSelectBar* GetProfileAvatarSelectBar() const {
        return _profileAvatarSelectBar.Get();
    }
    // Returns the same model that Initialize stored, seen as its base type, and null before
    // Initialize has run.
    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> GetDialogBaseModel() const override {
        return _burgerDialogModel;
    }
    void Initialize(std::shared_ptr<UserInfoDialogModel> model) {
        _burgerDialogModel = std::move(model);
    }
    void SetSubmitMessage(const std::string& message, bool isFailMessage);
    void SetRemainingUsernameChangeTimes(int32_t remaining);
    // Focuses the field and lets the submit button be pressed.
    void ActivateInputField();

    void OnCreated() override;
    void Update(const Platform::Scene::FrameInfo& frame) override;
    void OnDestroy() override;

    static Platform::Scene::Template MakeTemplate();

private:
    void OnSubmit();
    std::shared_ptr<UserInfoDialogModel> _burgerDialogModel;
    uint64_t _submitListener = 0, _closeListener = 0;
    bool _wasFocused = false;
};

// Decides through MeetsRequirements whether the prompt is due and shows it through
// ShowConditionalFeature. It has to live in a shared_ptr for weak_from_this to work.
class UserInfoPresenter final
    : public Scenes::MainMenu::ConditionalFeatures::MenuConditionalFeature,
      public std::enable_shared_from_this<UserInfoPresenter> {
public:
    UserInfoPresenter(ProfileServices services,
                      std::shared_ptr<ProfileAvatarSelectBarPresenter> avatarSelectBarPresenter);

    std::string Type() const override { return "UserInfoDialog"; }
    bool IsAwaitable() const override { return true; }
    bool MeetsRequirements() override;
    void ShowConditionalFeature() override;

    // Takes its own copy of the name, as the model's callback passes only a reference that may not
    // outlast the call.
    Platform::Async::Task<void> UpdateUsername(std::string newName);
    // Null when no prompt is there to refer to; the caller does not own the result.
    UserInfoDialog* Dialog() const { return _userInfoDialog.Get(); }

private:
    ProfileServices _services;
    std::shared_ptr<ProfileAvatarSelectBarPresenter> _profileAvatarSelectBarPresenter;
    Platform::Scene::ComponentRef<UserInfoDialog> _userInfoDialog;
    bool _firstTimeUsernameChanges = true;
};

} // namespace Dialogs::Concretes::Profile
