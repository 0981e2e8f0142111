/*
 * Lets a player change their name in two places: a bar inside the profile dialog and a separate
 * prompt for new players. In both, the view reports the typed text, a presenter checks its length,
 * asks the server and stores the name that comes back in the init data. Selecting the field
 * enables one submission, and submitting takes that away until the field is selected again.
 * Presenters hold themselves alive across the server call and look their view up again afterwards,
 * since it may have closed meanwhile.
 */
#include "menudialogs/profile/ProfileUserBar.hpp"

#include <algorithm>
#include <cctype>

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/topbar/TextBasedButton.hpp"
#include "menudialogs/profile/ProfileLook.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/render/Art.hpp"

namespace Dialogs::Concretes::Profile {

using Foundation::Analytics::AnalyticsEventType;
using Foundation::Localization::NumbersLocalizationUtils;
using Platform::Async::Task;
using Platform::Render::Color;
using Platform::Scene::Node;
using Platform::UI::HorizontalAlignment;

namespace {
// Room between the level badge's number and its rounded ends.
constexpr float LevelBadgePadding = 14;

// Whether the field took the keyboard since the last frame (a tap selects it).
bool TookFocus(const Platform::UI::InputField* field, bool& wasFocused) {
    // Reports only the step from unfocused to focused, so a field that stays focused for many
    // frames counts once. A missing field counts as unfocused.
    const bool focused = field && field->IsFocused();
    const bool took = focused && !wasFocused;
    wasFocused = focused;
    return took;
}

// Names are counted in UTF-16 units, as the server counts them.
size_t Utf16Length(const std::string& text) {
    // Walks the UTF-8 text from lead byte to lead byte. A sequence cut off at the end still
    // counts, and the index then passes the size and ends the loop without reading further.
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells the sequence's length. Four-byte characters need a surrogate pair in
        // UTF-16, so "aé" is 2 units and a single emoji such as a smiling face is 2 as well.
        const size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

// Works byte by byte, which suits plain ASCII ids. The cast to unsigned char is needed because
// toupper is undefined for negative values other than EOF.
std::string Upper(std::string text) {
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The server's answer to a new name; none where there is no server to ask.
Task<std::optional<NetworkAdapter::Entities::UserNameChangeResult>>
AskForName(const ProfileServices& services, std::string name) {
    // The services are held by reference across the wait, so the caller must keep them alive until
    // the task ends; both presenters do so by holding themselves. The name is a copy of its own.
    if (!services.gameApi) co_return std::nullopt;
    auto update = services.gameApi->UpdateUsername(name, services.Started(), services.Ended());
    co_return co_await update;
}

// Keeps the name the server took and its count of changes; the name.
std::string KeepNewName(const ProfileServices& services,
                        const NetworkAdapter::Entities::UserNameChangeResult& result) {
    // Stores the name from the server's answer, not the one typed, and falls back to an empty
    // string when the answer has none. Call it only after a successful result.
    const std::string name = result.NewName.value_or("");
    services.data->UpdateTotalUsernameChangeTimes(result.TotalChanges);
    services.data->UpdateUsername(name);
    services.Fire(AnalyticsEventType::UsernameChange);
    Platform::Log::Info("Username changed successfully (New username is {})", name);
    return name;
}

void SetNodeActive(const Platform::Scene::ComponentRef<Platform::UI::Button>& button, bool on) {
    if (auto* b = button.Get()) b->GetNode().SetActive(on);
}
} // namespace

// --- the bar ---

void ProfileDialogUserBar::Inject(Platform::DI::Context& container) {
    // Without a sprite getter the bar still works, but SetAvatarSprite then leaves the picture as
    // it is.
    if (auto getter = container.TryResolve<Foundation::UiKit::IIdSpriteGetter>())
        Init(std::move(getter));
}

// Wires the buttons that exist and remembers each with its listener id, so OnDestroy can take off
// exactly these. The handlers capture this, which makes that removal necessary.
void ProfileDialogUserBar::Awake() {
    auto listen = [this](const Platform::Scene::ComponentRef<Platform::UI::Button>& ref,
                         std::function<void()> f) {
        if (auto* button = ref.Get())
            _listeners.emplace_back(button, button->OnClick().Add(std::move(f)));
    };
    listen(_editButton, [this] {
        if (auto* field = _usernameInputField.Get()) {
            // The field is built non-interactable, so it has to be enabled before it can take the
            // focus.
            field->SetInteractable(true);
            field->Focus();
        }
        ShowSubmit();
    });
    listen(_submitButton, [this] {
        // Hidden before the event goes out, so the same text can't be submitted twice while the
        // server is asked.
        SetNodeActive(_submitButton, false);
        std::string text;
        if (auto* field = _usernameInputField.Get()) {
            text = field->GetText();
            field->Unfocus();
        }
        // Forgets the focus by hand. If the field were selected again before the next frame,
        // Update would otherwise see no change and leave the submit button hidden.
        _wasFocused = false;
        if (SubmitButtonClicked.HasListeners()) SubmitButtonClicked.Raise(text);
    });
    listen(_avatarSelectButton, [this] {
        if (AvatarSelectButtonClicked.HasListeners()) AvatarSelectButtonClicked.Raise();
    });
    listen(_copyUserIdButton, [this] {
        if (CopyUserIdButtonClicked.HasListeners()) CopyUserIdButtonClicked.Raise();
    });
}

void ProfileDialogUserBar::Update(const Platform::Scene::FrameInfo&) {
    // Selecting the field shows the submit button.
    if (TookFocus(_usernameInputField.Get(), _wasFocused)) ShowSubmit();
}

// A button may already be destroyed at this point, so each reference is checked before its
// listener is removed.
void ProfileDialogUserBar::OnDestroy() {
    for (auto& [button, id] : _listeners)
        if (auto* b = button.Get()) b->OnClick().Remove(id);
    _listeners.clear();
}

void ProfileDialogUserBar::ShowSubmit() { SetNodeActive(_submitButton, true); }

bool ProfileDialogUserBar::IsSubmitShown() const {
    auto* submit = _submitButton.Get();
    // Reads the node's own flag, so the answer doesn't depend on whether the dialog around it is
    // active.
    return submit && submit->GetNode().ActiveSelf();
}

void ProfileDialogUserBar::SetAvatarSprite(int32_t avatarId) {
    if (auto* avatar = _profileAvatar.Get()) {
        if (_idSpriteGetter) avatar->SetAvatar(_idSpriteGetter->GetSprite(avatarId));
        avatar->SetFrame(false);
    }
}

void ProfileDialogUserBar::SetLevelText(int32_t level) {
    // The level in the language's digits, as every other number of the profile.
    auto* text = _levelText.Get();
    if (!text) return;
    // The text must be set before the badge is fitted, since the fit goes by the number now shown.
    text->SetNumberText(std::to_string(level));
    Foundation::TopBar::FitBadgeToNumber(*text, LevelBadgePadding);
}

// Remembers the name as the one ResetUsernameBar goes back to. The field is set without notifying,
// so filling it by code doesn't count as typing.
void ProfileDialogUserBar::SetUsername(const std::string& username) {
    _currentUsername = username;
    if (auto* field = _usernameInputField.Get()) field->SetTextWithoutNotify(username);
}

// Drops a refused or unchanged entry: the last name given to SetUsername comes back and the submit
// button goes away.
void ProfileDialogUserBar::ResetUsernameBar() {
    SetNodeActive(_submitButton, false);
    if (auto* field = _usernameInputField.Get()) field->SetTextWithoutNotify(_currentUsername);
}

void ProfileDialogUserBar::SetRemainingUsernameChangeTimes(int32_t remaining) {
    if (auto* text = _usernameChangesText.Get()) Look::ShowChangesLeft(*text, remaining);
}

void ProfileDialogUserBar::SetUserId(const std::string& userId) {
    if (auto* text = _userIdText.Get()) text->SetTextWithoutLocalization(userId);
}

// Gives the point where the "copied" toast appears, or the zero vector when the bar has no copy
// button.
Platform::Render::Vector3 ProfileDialogUserBar::GetCopyButtonToastPosition() const {
    auto* copy = _copyUserIdButton.Get();
    if (!copy) return {};
    const auto p = copy->GetNode().Transform().Position();
    return {p.x, p.y, 0};
}

// Creates the widgets first and the bar component last, then hands it references to them. The
// width is shared out from left to right: the avatar takes the first 270, the name, the change
// count and the id row get the rest.
ProfileDialogUserBar& ProfileDialogUserBar::Build(Node& parent, float width) {
    Node& root = parent.CreateChild("UserBar");
    root.Transform().SetSizeDelta({width, 360});
    auto& avatar = Look::FramedAvatar(root, "Avatar", 230);
    auto& at = avatar.GetNode().Transform();
    at.SetAnchors({0, 1}, {0, 1});
    at.SetPivot({0, 1});
    at.SetAnchoredPosition({10, -10});
    auto& avatarHit = avatar.GetNode().AddComponent<Platform::UI::Image>();
    avatarHit.SetShape(Platform::UI::ShapeKind::Circle);
    // Fully transparent: this circle gives the button a round area to hit without drawing anything
    // over the picture.
    avatarHit.SetColor(Color(1, 1, 1, 0));
    auto& avatarButton = avatar.GetNode().AddComponent<Platform::UI::Button>();
    avatarButton.SetTargetGraphic(&avatarHit);
    // Held by its outer end: a long level widens the badge over the avatar, not over the line
    // beside it.
    Node& level = Look::Box(avatar.GetNode(), "Level", {1, 0}, {-26 + 45, 26}, {90, 90});
    // With the pivot on the right edge, the x of -26 + 45 = 19 is the badge's right end. At its
    // width of 90 it spans -71 to 19 around the avatar's right edge, with its centre at -26; extra
    // width grows to the left.
    level.Transform().SetPivot({1, 0.5f});
    auto& levelText = Look::LevelBadge(level);
    Node& change = Look::Box(avatar.GetNode(), "Change", {0, 0}, {34, 34}, {64, 64});
    Look::Disc(change, Look::Colors::Slate);
    Node& changeIcon = change.CreateChild("Icon");
    changeIcon.Transform().SetSizeDelta({36, 36});
    Look::Picture(changeIcon, "plus");

    // Places by the top left corner with y counted downwards, hence the minus sign on y.
    auto place = [](Node& node, float x, float y, float w, float h) {
        auto& t = node.Transform();
        t.SetAnchors({0, 1}, {0, 1});
        t.SetPivot({0, 1});
        t.SetAnchoredPosition({x, -y});
        t.SetSizeDelta({w, h});
    };
    const float left = 270;
    // The 340 is kept for the two buttons. At a width of 1000 the field gets 390 and ends at 660,
    // "Edit" runs from 672 to 867, and the submit button starts at 880, with 120 left up to the
    // edge.
    const float fieldWidth = width - left - 340;
    auto& field = Look::Field(root, "Username", 44, "EnterYourName", "Your name");
    place(field.GetNode(), left, 10, fieldWidth, Look::ButtonHeight);
    field.SetCharacterLimit(25);
    field.SetContentType(Platform::UI::InputField::ContentType::Name);
    Look::KeepOnOneLine(field);
    // Opens read-only; the edit button's handler turns the field on.
    field.SetInteractable(false);
    auto& edit = Look::TextButton(root, "Edit", {195, Look::ButtonHeight}, Look::Colors::Slate);
    edit.SetText("Edit", true);
    place(edit.GetNode(), left + fieldWidth + 12, 10, 195, Look::ButtonHeight);
    auto& submit =
        Look::IconButton(root, "Submit", "check", Look::ButtonHeight, Look::Colors::Green);
    place(submit.GetNode(), left + fieldWidth + 220, 10, Look::ButtonHeight, Look::ButtonHeight);
    submit.GetNode().SetActive(false);
    Node& changes = root.CreateChild("UsernameChanges");
    place(changes, left, 140, width - left, 60);
    auto& changesText = Look::Label(changes, {.size = Look::Sizes::Smallest,
                                              .color = Look::Colors::Muted,
                                              .align = HorizontalAlignment::Left,
                                              .digits = true});
    // Stays hidden until a remaining count is set, which also activates the node.
    changes.SetActive(false);
    Node& idRow = root.CreateChild("UserIdRow");
    place(idRow, left, 220, width - left, Look::ButtonHeight);
    Look::Panel(idRow, Look::Colors::Field, 24);
    auto id = Look::CaptionAndValue(idRow, "UserIdCaption", "ID", "UserId",
                                    HorizontalAlignment::Left, false);
    Look::Inset(id.caption, {0, 0}, {0, 1}, {24, 0}, {164, 0});
    // The value starts at 170, past the caption's end at 164, and stops 150 short of the right
    // edge, which clears the 140 wide copy button.
    Look::Inset(id.value, {0, 0}, {1, 1}, {170, 0}, {-150, 0});
    auto& copy = Look::TextButton(idRow, "Copy", {140, Look::ButtonHeight}, Look::Colors::Slate);
    copy.SetText("CopyId", true);
    Look::PlaceRight(copy.GetNode(), 0, {140, Look::ButtonHeight});

    auto& bar = root.AddComponent<ProfileDialogUserBar>();
    // Awake reads the button references to attach its listeners, so they must be filled in before
    // it runs.
    bar._profileAvatar = &avatar;
    bar._avatarSelectButton = &avatarButton;
    bar._levelText = &levelText;
    bar._usernameInputField = &field;
    bar._editButton = edit._button;
    bar._submitButton = &submit;
    bar._usernameChangesText = &changesText;
    bar._userIdText = &id.valueText;
    bar._copyUserIdButton = copy._button;
    return bar;
}

// --- the bar's presenter ---

ProfileUserBarPresenter::ProfileUserBarPresenter(
    ProfileServices services, std::shared_ptr<AvatarSelectDialogPresenter> avatarSelectDialog,
    std::shared_ptr<Platform::Device::Clipboard> clipboard)
    : _services(std::move(services)), _avatarSelectDialogPresenter(std::move(avatarSelectDialog)),
      _clipboard(clipboard ? std::move(clipboard)
                           : std::make_shared<Platform::Device::Clipboard>()) {}

// The bar can outlive its presenter, and its listeners hold a plain this, so they are removed
// here.
ProfileUserBarPresenter::~ProfileUserBarPresenter() { Dispose(); }

// Lets go of the previous bar first, so a presenter reused for a new dialog doesn't answer two
// bars. Call it before InitializeBar, which fills whichever bar is set.
void ProfileUserBarPresenter::SetUserBar(ProfileDialogUserBar& userBar) {
    Dispose();
    _userBar = &userBar;
    _submitListener = userBar.SubmitButtonClicked.Add(
        [this](const std::string& name) { UserBarOnSubmitButtonClicked(name); });
    _copyListener =
        userBar.CopyUserIdButtonClicked.Add([this] { UserBarOnCopyUserIdButtonClicked(); });
    _avatarListener =
        userBar.AvatarSelectButtonClicked.Add([this] { UserBarOnAvatarSelectButtonClicked(); });
}

void ProfileUserBarPresenter::InitializeBar(const ProfileDialogModel& model) {
    // Keeps the id as the model gives it, while the bar shows it in capitals: "ab12" is displayed
    // as "AB12" but copied as "ab12". The name is kept to recognise a submission that changes
    // nothing.
    _userId = model.UserId;
    _username = model.Username;
    auto* bar = _userBar.Get();
    if (!bar) return;
    bar->SetUserId(Upper(model.UserId));
    bar->SetLevelText(model.Level);
    bar->SetUsername(model.Username);
    bar->SetAvatarSprite(model.SelectedAvatarId);
    bar->SetRemainingUsernameChangeTimes(model.RemainingUsernameChangeTimes);
}

// Can be called repeatedly and with no bar set: the ids go back to 0 and the bar reference is
// cleared, so a second call finds nothing to remove.
void ProfileUserBarPresenter::Dispose() {
    if (auto* bar = _userBar.Get()) {
        bar->SubmitButtonClicked.Remove(_submitListener);
        bar->CopyUserIdButtonClicked.Remove(_copyListener);
        bar->AvatarSelectButtonClicked.Remove(_avatarListener);
    }
    _submitListener = _copyListener = _avatarListener = 0;
    _userBar = nullptr;
}

// Returns the message to show, or an empty string when the name may be sent. The length is checked
// first, so a short name gets the length message even when no changes remain.
std::string ProfileUserBarPresenter::VerifyUsernameClientSide(const std::string& newName) const {
    // Three units or fewer are refused: "abc" fails and "abcd" passes, as do two emoji of two
    // units each.
    if (Utf16Length(newName) <= 3)
        return _services.Text("UsernameCharLimit",
                              "Username must have between 3 and 25 characters");
    if (_services.data->HasRemainingUsernameChange()) return {};
    return _services.Text("UsernameChangeLimitReached",
                          "The number of username changes has reached the limit");
}

void ProfileUserBarPresenter::UserBarOnSubmitButtonClicked(const std::string& newName) {
    const auto refusal = VerifyUsernameClientSide(newName);
    if (!refusal.empty()) {
        // The dialog is shown before the bar is put back. If the screen has no dialog stack this
        // throws and the reset doesn't happen.
        _services.ShowErrorDialog(refusal);
        if (auto* bar = _userBar.Get()) bar->ResetUsernameBar();
        return;
    }
    // Sending the current name again makes no server call. The checks above still come first, so
    // it can be refused for its length or for the change limit.
    if (newName != _username) {
        Platform::Async::Forget(UpdateUsername(newName));
        return;
    }
    if (auto* bar = _userBar.Get()) bar->ResetUsernameBar();
}

Task<void> ProfileUserBarPresenter::UpdateUsername(std::string newName) {
    // Holds the presenter while the server answers, as the dialog may close in the meantime. The
    // object must therefore be owned by a shared pointer.
    auto self = shared_from_this();
    auto asked = AskForName(_services, newName);
    const auto result = co_await asked;
    // No result means there is no server facade to ask, which differs from a server that answered
    // and refused.
    if (!result) {
        _services.ShowSomethingWentWrong();
        co_return;
    }
    if (!result->IsSuccess) {
        _services.ShowErrorDialog(result->Message.value_or(""));
        // Looked up again after the wait, because the bar may have been replaced or destroyed
        // since the submission.
        if (auto* bar = _userBar.Get()) bar->ResetUsernameBar();
        co_return;
    }
    // Now the new name is the current one, so submitting it once more is treated as unchanged.
    _username = KeepNewName(_services, *result);
}

void ProfileUserBarPresenter::UserBarOnCopyUserIdButtonClicked() {
    // Copies before looking at the toast, so the id reaches the clipboard even on a screen that
    // can't show the confirmation.
    _clipboard->SetText(_userId);
    auto* bar = _userBar.Get();
    if (!_services.toast || !bar) return;
    _services.toast->Show(Foundation::UiKit::TextToastModel(
        bar->GetCopyButtonToastPosition(), _services.Text("UserIdCopied", "User ID copied"), 0));
}

void ProfileUserBarPresenter::UserBarOnAvatarSelectButtonClicked() {
    if (_avatarSelectDialogPresenter) _avatarSelectDialogPresenter->ShowAvatarSelectDialog();
}

// --- the name prompt ---

void UserInfoDialog::OnCreated() {
    // The prompt starts with no message, no count of changes and a disabled submit button.
    // ActivateInputField enables that button once the player selects the field.
    SetSubmitMessage("", false);
    if (auto* submit = _submitButton.Get()) {
        submit->SetInteractable(false);
        _submitListener = submit->OnClick().Add([this] { OnSubmit(); });
    }
    if (auto* remaining = _remainingChangesText.Get()) remaining->GetNode().SetActive(false);
    if (auto* close = _closeButton.Get())
        _closeListener = close->OnClick().Add([this] { Close(); });
}

// The listeners capture this, so they come off any button that still exists.
void UserInfoDialog::OnDestroy() {
    if (auto* submit = _submitButton.Get()) submit->OnClick().Remove(_submitListener);
    if (auto* close = _closeButton.Get()) close->OnClick().Remove(_closeListener);
}

void UserInfoDialog::Update(const Platform::Scene::FrameInfo&) {
    if (TookFocus(_usernameInputField.Get(), _wasFocused)) ActivateInputField();
}

// Runs when the field gains the focus, and is what makes a new submission possible after OnSubmit
// has disabled the button.
void UserInfoDialog::ActivateInputField() {
    if (auto* field = _usernameInputField.Get()) field->Focus();
    if (auto* submit = _submitButton.Get()) submit->SetInteractable(true);
}

void UserInfoDialog::OnSubmit() {
    // Clears the last answer first, so an old failure isn't taken for the reply to this attempt.
    // The button goes off next, which keeps a second tap from sending the name again.
    SetSubmitMessage("", false);
    if (auto* submit = _submitButton.Get()) submit->SetInteractable(false);
    std::string text;
    if (auto* field = _usernameInputField.Get()) {
        text = field->GetText();
        // The next submit needs the field selected again.
        field->Unfocus();
    }
    // Clears the remembered focus at once, so selecting the field before the next Update still
    // counts as a new selection and enables the button.
    _wasFocused = false;
    // The model is checked along with its callback, because a button press can arrive with neither
    // set.
    if (_burgerDialogModel && _burgerDialogModel->UpdateUsername)
        _burgerDialogModel->UpdateUsername(text);
}

// Used for both outcomes; the flag chooses the colour. An empty message clears the line while its
// node stays active.
void UserInfoDialog::SetSubmitMessage(const std::string& message, bool isFailMessage) {
    auto* text = _submitMessageText.Get();
    if (!text) return;
    text->SetTextWithoutLocalization(message);
    text->SetColor(isFailMessage ? _failedSubmitMessageColor : _successfulSubmitMessageColor);
}

void UserInfoDialog::SetRemainingUsernameChangeTimes(int32_t remaining) {
    if (auto* text = _remainingChangesText.Get()) Look::ShowChangesLeft(*text, remaining);
}

// Returns a function that builds the prompt on a given root: first the widgets, top down, then the
// component with references to them.
Platform::Scene::Template UserInfoDialog::MakeTemplate() {
    return [](Node& root) {
        Node& safeArea = Look::Card(root, {900, 1240});
        Look::Title(safeArea, "UserInfoTitle", "Choose a name");
        Node& desc = Look::Note(safeArea, "Description", Look::Colors::Body, "UserInfoDesc",
                                "Pick a name and an avatar the other players will see")
                         .GetNode();
        Look::PlaceTopWide(desc, 160, 100, 70);
        auto& bar = ProfileAvatarSelectBar::Build(safeArea, {300, 360});
        // The avatar bar sits inside a picker node that Build creates around it, so the picker is
        // what gets placed, keeping the size it already has.
        auto* picker = bar.GetNode().Parent();
        Look::PlaceTop(*picker, 285, picker->Transform().SizeDelta());
        auto& field = Look::Field(safeArea, "Username", 46, "EnterYourName", "Your name");
        Look::PlaceTopWide(field.GetNode(), 670, Look::ButtonHeight, 90);
        field.SetCharacterLimit(25);
        field.SetContentType(Platform::UI::InputField::ContentType::Name);
        Look::KeepOnOneLine(field);
        Node& message = safeArea.CreateChild("SubmitMessage");
        Look::PlaceTopWide(message, 810, 70, 70);
        auto& messageText = Look::Label(
            message, {.size = Look::Sizes::Smallest, .color = Look::Colors::Body, .digits = true});
        Node& remaining = safeArea.CreateChild("RemainingChanges");
        Look::PlaceTopWide(remaining, 880, 60, 70);
        auto& remainingText = Look::Label(
            remaining,
            {.size = Look::Sizes::Smallest, .color = Look::Colors::Muted, .digits = true});
        auto& submit = Look::FootButton(safeArea, "Submit", {420, Look::ButtonHeight},
                                        Look::Colors::Green, "Submit", 60);
        auto& close = Look::CloseButton(safeArea);
        auto& dialog = root.AddComponent<UserInfoDialog>();
        dialog._profileAvatarSelectBar = &bar;
        dialog._usernameInputField = &field;
        dialog._submitButton = &submit;
        dialog._submitMessageText = &messageText;
        dialog._closeButton = &close;
        dialog._remainingChangesText = &remainingText;
    };
}

UserInfoPresenter::UserInfoPresenter(
    ProfileServices services, std::shared_ptr<ProfileAvatarSelectBarPresenter> avatarSelectBar)
    : _services(std::move(services)), _profileAvatarSelectBarPresenter(std::move(avatarSelectBar)) {
}

// True for a player with exactly one finished game, won or lost, whose name still contains
// "guest". The search is case-sensitive: "guest42" matches and "Guest42" doesn't. No user or no
// name means false.
bool UserInfoPresenter::MeetsRequirements() {
    const auto& user = _services.data->User();
    if (!user || user->wins + user->loses != 1) return false;
    return user->name && user->name->find("guest") != std::string::npos;
}

void UserInfoPresenter::ShowConditionalFeature() {
    auto model = std::make_shared<UserInfoDialogModel>();
    // The model and the close handler below may outlive the presenter, so they hold it weakly and
    // do nothing once it is gone.
    std::weak_ptr<UserInfoPresenter> weak = weak_from_this();
    model->UpdateUsername = [weak](const std::string& name) {
        if (auto self = weak.lock()) Platform::Async::Forget(self->UpdateUsername(name));
    };
    // The cast gives null both when nothing was opened and when the dialog is of another type;
    // either way the feature is ended below.
    auto* dialog = dynamic_cast<UserInfoDialog*>(_services.dialogs->ShowDialog(model, false));
    _userInfoDialog = dialog;
    if (!dialog) {
        // Nothing opened: the queue must not wait for a dialog that never closes.
        Complete();
        return;
    }
    if (auto* bar = dialog->GetProfileAvatarSelectBar()) {
        // The bar has to be set before the avatars are added, as the presenter puts them into the
        // bar it was given.
        _profileAvatarSelectBarPresenter->SetSelectBar(*bar);
        _profileAvatarSelectBarPresenter->AddProfileAvatarItems(
            CatalogAvatars(*_services.data, true));
    }
    dialog->Closed().Add([weak] {
        auto self = weak.lock();
        if (!self) return;
        // Closing ends the feature whether or not a name was chosen. Then the avatar bar's
        // listeners are removed and the dialog reference is cleared, so an answer that arrives
        // late finds no dialog to write to.
        self->Complete();
        self->_profileAvatarSelectBarPresenter->RemoveViewListeners();
        self->_userInfoDialog = nullptr;
    });
}

Task<void> UserInfoPresenter::UpdateUsername(std::string newName) {
    // Keeps the presenter alive through the server call, which also keeps the this captured by
    // fail valid.
    auto self = shared_from_this();
    auto fail = [this](const std::string& message) {
        if (auto* dialog = _userInfoDialog.Get()) dialog->SetSubmitMessage(message, true);
    };
    // The same length rule as the profile's bar, but the refusal goes into the prompt's own
    // message line instead of an error dialog. The number of remaining changes isn't checked here;
    // a refusal by the server is shown further down.
    if (Utf16Length(newName) <= 3) {
        fail(_services.Text("LessThanThreeChars", "Username should have more than 3 chars"));
        co_return;
    }
    auto asked = AskForName(_services, newName);
    const auto result = co_await asked;
    if (!result) {
        fail(_services.Text("SomethingWentWrong", "Something Went Wrong!"));
        co_return;
    }
    if (!result->IsSuccess) {
        fail(result->Message.value_or(""));
        co_return;
    }
    // From here on the name is stored, even if the prompt was closed while waiting; the steps that
    // follow just update what is on screen.
    KeepNewName(_services, *result);
    // While the flag is set, a success shows no count; the later ones do. With 3 changes allowed
    // and 2 used it shows 1. A user without a stored number counts as 0 used, and more used than
    // allowed shows 0.
    if (!_firstTimeUsernameChanges) {
        const auto& user = _services.data->User();
        const int32_t used = user && user->name_changes ? *user->name_changes : 0;
        if (auto* dialog = _userInfoDialog.Get())
            dialog->SetRemainingUsernameChangeTimes(
                std::max(0, _services.data->AppConfigDtoData.AllowedNameChanges - used));
    }
    // Cleared after success only, since the failures above return earlier, so a refused first
    // attempt doesn't bring up the count.
    _firstTimeUsernameChanges = false;
    if (auto* dialog = _userInfoDialog.Get())
        dialog->SetSubmitMessage(
            _services.Text("UsernameChangedSuccessfully", "Username changed successfully"), false);
}

} // namespace Dialogs::Concretes::Profile
