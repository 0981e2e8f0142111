/*
 * Runs the account linking part of the profile screen: a panel that shows whether a phone and an
 * e-mail are linked, and a presenter that links them or recovers an account. Panel clicks reach
 * the presenter, which opens a dialog that first takes an address and then the code sent to it.
 * Phone and e-mail linking share one path, driven by two constant tables, while recovery has its
 * own requests but uses the same dialog and sending steps. The expiry time and address of a sent
 * code are written to the offline store, so a reopened dialog can pick up a pending code. The
 * presenter must be owned by a shared_ptr, because its coroutines and callbacks use
 * shared_from_this and weak_from_this.
 */
#include "menudialogs/profile/ProfileConnection.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "api/account/ApplicationConsts.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "menudialogs/profile/ProfileLook.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/core/Errors.hpp"
#include "wire/json/Json.hpp"

namespace Dialogs::Concretes::Profile {

using namespace Foundation::Dialogs;
using Foundation::Localization::LocalizeArg;
using Foundation::Settings::ClientOfflineDataContainer;
using Network::Game::Api::Login::ApplicationConsts;
using namespace Platform::Async;
using Platform::Render::Color;
using Platform::Scene::Node;
using Platform::UI::HorizontalAlignment;

namespace {
// A stored time is one 64-bit number: the low 62 bits hold the ticks and bit 62 is a marker for
// UTC. EncodeTime sets the marker and DecodeTime masks it off, so the two must change together.
constexpr uint64_t TicksMask = (uint64_t{1} << 62) - 1;
constexpr uint64_t UtcKind = uint64_t{1} << 62;

// Returns the text unchanged, or an empty string when it is null or only whitespace. Nothing is
// trimmed: " a " comes back as " a ", while "  " comes back empty. The cast to unsigned char is
// needed because std::isspace is undefined for negative char values, which UTF-8 bytes can be.
std::string Blank(const NetworkAdapter::Json::Text& text) {
    if (!text) return {};
    for (char c : *text)
        if (!std::isspace(static_cast<unsigned char>(c))) return *text;
    return {};
}

// Rethrows the stored exception to get at its text, since an exception_ptr cannot be inspected
// directly. A null pointer, or an exception not derived from std::exception, gives an empty
// string.
std::string MessageOf(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return {};
}

// The server's resend wait, within what the clock holds from now: a wait of the whole 64-bit
// range in milliseconds would overflow the clock's nanoseconds.
std::chrono::nanoseconds ResendWait(int64_t milliseconds) {
    // A hundred years is 3,155,695,200,000 ms, or about 3.16e18 ns, against the 9.22e18 an int64
    // holds. That leaves room for the current time to be added in CodeSent, and the sum stays
    // inside the 250 years DecodeTime accepts. A negative wait becomes zero.
    constexpr int64_t longest =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::years(100)).count();
    return std::chrono::milliseconds(std::clamp<int64_t>(milliseconds, 0, longest));
}
} // namespace

// --- the panel ---

void ProfileConnectionPanel::Awake() {
    // Forwards a button's click to one of the panel's own events, so the presenter never deals
    // with the buttons themselves. The listener captures a reference to a member event of this
    // panel, which is why its id is kept for OnDestroy to remove. An empty button ref is skipped.
    auto listen =
        [this](const Platform::Scene::ComponentRef<Foundation::TopBar::TextBasedButton>& ref,
               Platform::Core::Event<>& event) {
            if (auto* button = ref.Get())
                _listeners.emplace_back(button, button->Clicked().Add([&event] {
                    if (event.HasListeners()) event.Raise();
                }));
        };
    listen(_cellphoneConnectionButton, CellphoneButtonClicked);
    listen(_emailConnectionButton, EmailButtonClicked);
    listen(_recoveryButton, RecoveryButtonClicked);
    // The texts set from here on are those of an account with nothing linked. SetupConnectionPanel
    // overwrites them for a linked address, so it has to come after Awake or its texts are lost.
    if (auto* b = _cellphoneConnectionButton.Get()) b->SetText("ConnectCellphone", true);
    if (auto* b = _emailConnectionButton.Get()) b->SetText("ConnectEmail", true);
    SetDescription("LinkYourAccountDesc");
    if (auto* t = _cellphoneDescText.Get())
        t->SetDynamicText("NoPhoneLinkedDesc", "No phone linked");
    if (auto* t = _emailDescText.Get()) t->SetDynamicText("NoEmailLinkedDesc", "No email linked");
}

// The click listeners refer to events inside this panel and must not outlive it. A button that is
// already gone is passed over.
void ProfileConnectionPanel::OnDestroy() {
    for (auto& [button, id] : _listeners)
        if (auto* b = button.Get()) b->Clicked().Remove(id);
    _listeners.clear();
}

void ProfileConnectionPanel::SetDescription(const std::string& key) {
    if (auto* t = _descriptionText.Get()) t->SetDynamicText(key, "Recovery");
}

void ProfileConnectionPanel::SetWarningTextActive(bool active) {
    if (auto* n = _warningText.Get()) n->SetActive(active);
}

// The ref is the whole cellphone row, so its text and button are shown or hidden together.
void ProfileConnectionPanel::SetCellphoneRecoveryPanelActive(bool active) {
    if (auto* n = _mobileConnectionPanel.Get()) n->SetActive(active);
}

void ProfileConnectionPanel::SetRecoveryPanelActive(bool active) {
    if (auto* n = _recoveryPanel.Get()) n->SetActive(active);
}

// Turns a connect button into an edit button once an address is linked. Without an edit sprite the
// button keeps its look and only its text changes.
void ProfileConnectionPanel::ChangeButtonViewToEditButton(Foundation::TopBar::TextBasedButton& b) {
    if (_editButtonSprite) b.SetButtonSprite(_editButtonSprite);
    b.SetText("Edit", true);
}

void ProfileConnectionPanel::SetCellphoneSectionAsVerified(const std::string& phone) {
    if (auto* t = _cellphoneDescText.Get())
        t->SetDynamicText("CellphoneVerified", "Cellphone Verified",
                          std::vector<LocalizeArg>{LocalizeArg(phone)});
    if (auto* b = _cellphoneConnectionButton.Get()) ChangeButtonViewToEditButton(*b);
}

void ProfileConnectionPanel::SetEmailSectionAsVerified(const std::string& email) {
    if (auto* t = _emailDescText.Get())
        t->SetDynamicText("EmailVerified", "Email Verified",
                          std::vector<LocalizeArg>{LocalizeArg(email)});
    if (auto* b = _emailConnectionButton.Get()) ChangeButtonViewToEditButton(*b);
}

// Creates the nodes from top to bottom at fixed offsets, then adds the component and hands it
// references to what it will update later. The description covers 16 to 72, the warning 72 to 212,
// and the three rows start at 222, 357 and 492, a step of 135. Moving one block means shifting
// those below it and checking the total height of 630.
ProfileConnectionPanel& ProfileConnectionPanel::Build(Node& parent, float width) {
    Node& root = parent.CreateChild("ConnectionPanel");
    root.Transform().SetSizeDelta({width, 630});
    Look::Panel(root, Look::Colors::Field, 28);
    auto place = [](Node& node, float y, float height, float margin) {
        Look::PlaceTopWide(node, y, height, margin);
    };
    Node& desc = root.CreateChild("Description");
    place(desc, 16, 56, 30);
    auto& descText = Look::Label(desc, {.size = Look::Sizes::Smallest,
                                        .color = Look::Colors::Title,
                                        .bold = true,
                                        .digits = true});
    Node& warning = root.CreateChild("Warning");
    // Two lines where a language needs them.
    place(warning, 72, 140, 30);
    Look::Label(warning,
                {.size = Look::Sizes::Smallest, .color = Color::Hex(0xF5B041), .digits = true})
        .SetDynamicText("LinkWarningDesc", "Link your account so you do not lose it");
    // A section: its text at the start, its button at the end.
    auto section = [&](const char* name, float y, const char* buttonName)
        -> std::pair<Node*, std::pair<Foundation::Localization::RtlTmpLocalizer*,
                                      Foundation::TopBar::TextBasedButton*>> {
        Node& row = root.CreateChild(name);
        place(row, y, Look::ButtonHeight, 24);
        Node& text = row.CreateChild("Text");
        // The text ends 300 short of the row's end, which leaves a gap of 20 beside the 280 wide
        // button. Change the two widths together.
        Look::Inset(text, {0, 0}, {1, 1}, {10, 0}, {-300, 0});
        auto& label = Look::Label(text, {.size = Look::Sizes::Smallest,
                                         .color = Look::Colors::Body,
                                         .align = HorizontalAlignment::Left});
        auto& button =
            Look::TextButton(row, buttonName, {280, Look::ButtonHeight}, Look::Colors::Green);
        Look::PlaceRight(button.GetNode(), 0, {280, Look::ButtonHeight});
        return {&row, {&label, &button}};
    };
    auto phone = section("CellphoneSection", 222, "CellphoneButton");
    auto email = section("EmailSection", 357, "EmailButton");
    Node& recovery = root.CreateChild("RecoveryPanel");
    place(recovery, 492, Look::ButtonHeight, 24);
    auto& recoveryButton = Look::TextButton(recovery, "RecoveryButton", {520, Look::ButtonHeight},
                                            Look::Colors::Slate);
    recoveryButton.SetText("RecoverAccount", true);
    // Awake reads these refs and silently skips empty ones, so they must be set before it runs, or
    // the buttons get neither listeners nor labels.
    auto& panel = root.AddComponent<ProfileConnectionPanel>();
    panel._warningText = warning;
    panel._descriptionText = &descText;
    panel._mobileConnectionPanel = phone.first;
    panel._cellphoneDescText = phone.second.first;
    panel._cellphoneConnectionButton = phone.second.second;
    panel._emailDescText = email.second.first;
    panel._emailConnectionButton = email.second.second;
    panel._recoveryPanel = recovery;
    panel._recoveryButton = &recoveryButton;
    return panel;
}

// --- stored values ---

std::string ProfileConnectionPanelPresenter::EncodeTime(std::optional<UtcTimePoint> time) {
    if (!time) return "0";
    const int64_t ticks = NetworkAdapter::Json::DateTime::FromUtc(*time).UtcTicks();
    return std::to_string(
        static_cast<int64_t>((static_cast<uint64_t>(ticks) & TicksMask) | UtcKind));
}

// Reverses EncodeTime and gives nullopt for whatever is not a usable time: "0", empty text, text
// with anything after the digits, a number too large for int64, or a date out of range.
std::optional<UtcTimePoint> ProfileConnectionPanelPresenter::DecodeTime(const std::string& text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
    const int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(value) & TicksMask);
    // Ticks since 0001-01-01; the Unix epoch is 621355968000000000 of them. A time the clock
    // cannot hold (over 250 years from the epoch) reads as no pending code.
    constexpr int64_t epochTicks = 621355968000000000;
    // The masked ticks are below 2^62, so this subtraction cannot overflow in either direction.
    const int64_t sinceEpoch = ticks - epochTicks;
    // A tick is 100 ns. The limit is 7.884e16 ticks, so the multiplication by 100 below gives at
    // most 7.884e18 ns and still fits an int64. The range check must therefore stay ahead of the
    // multiplication.
    constexpr int64_t limit = int64_t{250} * 365 * 24 * 3600 * 10'000'000;
    if (sinceEpoch > limit || sinceEpoch < -limit) return std::nullopt;
    return UtcTimePoint(std::chrono::duration_cast<UtcTimePoint::duration>(
        std::chrono::nanoseconds(sinceEpoch * 100)));
}

// A missing or unreadable time becomes the earliest time point, which callers see as long expired.
// ResumePendingCode then needs no separate case for it.
UtcTimePoint ProfileConnectionPanelPresenter::ReadTime(const char* key) {
    const auto decoded = DecodeTime(ClientOfflineDataContainer::Store().GetString(key, "0"));
    return decoded.value_or(UtcTimePoint::min());
}

// Saves straight after setting, so the pending code does not depend on a later save. Passing
// nullopt clears the pending state by storing "0".
void ProfileConnectionPanelPresenter::WriteTime(const char* key, std::optional<UtcTimePoint> time) {
    ClientOfflineDataContainer::Store().SetString(key, EncodeTime(time));
    ClientOfflineDataContainer::Store().Save();
}

std::string ProfileConnectionPanelPresenter::ReadText(const char* key) {
    return ClientOfflineDataContainer::Store().GetString(key);
}

void ProfileConnectionPanelPresenter::WriteText(const char* key, const std::string& value) {
    ClientOfflineDataContainer::Store().SetString(key, value);
    ClientOfflineDataContainer::Store().Save();
}

// --- presenter ---

ProfileConnectionPanelPresenter::ProfileConnectionPanelPresenter(ProfileServices services,
                                                                 Services more)
    : _services(std::move(services)), _more(std::move(more)) {}

// The panel's listeners capture a raw this, so they must be removed before the presenter goes
// away.
ProfileConnectionPanelPresenter::~ProfileConnectionPanelPresenter() { Dispose(); }

// An injected clock takes precedence over the main loop's. Expiry times are both written and
// compared through this method, so the two sides always use the same clock.
UtcTimePoint ProfileConnectionPanelPresenter::Now() const {
    if (_more.utcNow) return _more.utcNow();
    return Platform::Async::MainLoop::Current().Clock().UtcNow();
}

// Attaches to a panel and brings it in line with the current user. It detaches from an earlier
// panel first, so a repeated call does not register the click handlers twice.
void ProfileConnectionPanelPresenter::SetupConnectionPanel(ProfileConnectionPanel& panel) {
    Dispose();
    _profileConnectionPanel = &panel;
    _cellphoneListener = panel.CellphoneButtonClicked.Add(
        [this] { ProfileConnectionPanelOnCellphoneButtonClicked(); });
    _emailListener =
        panel.EmailButtonClicked.Add([this] { ProfileConnectionPanelOnEmailButtonClicked(); });
    _recoveryListener =
        panel.RecoveryButtonClicked.Add([this] { ProfileConnectionPanelOnRecoverButtonClicked(); });
    // One linked address, phone or e-mail, is enough to hide the warning and the recovery row.
    // With no user, or only blank addresses, both stay visible and the description is left as it
    // was.
    bool linked = false;
    if (const auto& user = _services.data->User()) {
        if (const auto email = Blank(user->email); !email.empty()) {
            panel.SetEmailSectionAsVerified(email);
            linked = true;
        }
        if (const auto phone = Blank(user->phone); !phone.empty()) {
            panel.SetCellphoneSectionAsVerified(phone);
            linked = true;
        }
    }
    panel.SetWarningTextActive(!linked);
    panel.SetRecoveryPanelActive(!linked);
    if (linked) panel.SetDescription("LinkedConnectionDesc");
}

// Detaches from the panel if it still exists and resets the listener ids. A second call finds no
// panel and removes nothing, so both the destructor and SetupConnectionPanel can call it freely.
// An open verification dialog is not touched.
void ProfileConnectionPanelPresenter::Dispose() {
    if (auto* panel = _profileConnectionPanel.Get()) {
        panel->CellphoneButtonClicked.Remove(_cellphoneListener);
        panel->EmailButtonClicked.Remove(_emailListener);
        panel->RecoveryButtonClicked.Remove(_recoveryListener);
    }
    _cellphoneListener = _emailListener = _recoveryListener = 0;
    _profileConnectionPanel = nullptr;
}

void ProfileConnectionPanelPresenter::ShowLinked() {
    auto* panel = _profileConnectionPanel.Get();
    if (!panel) return;
    panel->SetWarningTextActive(false);
    panel->SetRecoveryPanelActive(false);
    panel->SetDescription("LinkedConnectionDesc");
}

// Shows the message inside the open verification dialog. With no dialog there is nowhere to show
// it and it is dropped.
void ProfileConnectionPanelPresenter::ShowError(const std::string& message) {
    if (auto* dialog = _verificationDialog.Get()) dialog->ShowError(message);
}

// Builds the error callback handed to the API requests. It holds the presenter weakly, so a late
// failure does not keep it alive. When a flag is passed it is set even if the presenter is gone,
// which lets the waiting coroutine know that an error was already reported.
Network::Game::ApiFailedCallback
ProfileConnectionPanelPresenter::ErrorLine(std::shared_ptr<bool> failed) {
    std::weak_ptr<ProfileConnectionPanelPresenter> weak = weak_from_this();
    return [weak, failed](std::exception_ptr error) {
        if (failed) *failed = true;
        if (auto self = weak.lock()) self->ShowError(MessageOf(error));
    };
}

void ProfileConnectionPanelPresenter::StartCountdown(std::chrono::nanoseconds span) {
    // The timer task is started and not awaited, so the caller carries on while the countdown
    // runs.
    if (auto* dialog = _verificationDialog.Get())
        Platform::Async::Forget(dialog->StartExpiryTimer(span));
}

// Opens the dialog and wires its check, verify and resend buttons. It also sets
// _verificationDialog, which the error, countdown and resume methods read, so it has to run before
// them. If the dialog service returns nothing, or a dialog of another type, the ref stays empty
// and those methods do nothing.
void ProfileConnectionPanelPresenter::ShowVerificationDialog(
    std::shared_ptr<ExpirableInputFieldDialogModel> model,
    std::function<void(const std::string&)> check, std::function<void(const std::string&)> verify,
    ContentType contentType, Flow flow) {
    auto* dialog =
        dynamic_cast<ExpirableInputFieldDialog*>(_services.dialogs->ShowDialog(model, false));
    _verificationDialog = dialog;
    if (!dialog) return;
    dialog->CheckButtonClicked.Add(std::move(check));
    dialog->VerifyButtonClicked.Add(std::move(verify));
    dialog->SetContentType(contentType);
    if (auto* resend = dialog->_resendButton.Get()) {
        // The dialog's own resend sends the field's text, which by then holds the code.
        resend->OnClick().RemoveAll();
        std::weak_ptr<ProfileConnectionPanelPresenter> weak = weak_from_this();
        resend->OnClick().Add([weak, flow] {
            if (auto self = weak.lock()) self->Resend(flow);
        });
    }
}

// Puts a newly opened dialog back into its code entry state when an earlier code is still pending,
// so the user need not ask for another. If the stored expiry is 12:02:00 and it is now 12:00:30,
// the countdown restarts at 90 seconds. An expiry equal to now counts as over. A null sentKey
// leaves the dialog's description alone.
void ProfileConnectionPanelPresenter::ResumePendingCode(const char* expiryKey, const char* sentKey,
                                                        const char* addressKey) {
    auto* dialog = _verificationDialog.Get();
    if (!dialog) return;
    const auto stored = ReadTime(expiryKey);
    const auto now = Now();
    if (stored <= now) return;
    const auto remaining = std::chrono::duration_cast<std::chrono::nanoseconds>(stored - now);
    dialog->SetVerifyButtonActive(true);
    if (sentKey) dialog->SetDesc(sentKey, LocalizeArg(ReadText(addressKey)));
    StartCountdown(remaining);
    dialog->ResetDialog();
}

// Starts the sending step of a flow, as the check button would. A Flow value does not say which
// recovery method is in use, so that comes from _recoveryMethod, set when the recovery dialog was
// opened.
void ProfileConnectionPanelPresenter::Check(Flow flow, const std::string& text) {
    switch (flow) {
    case Flow::Cellphone:
        Platform::Async::Forget(CellphoneEntered(text));
        return;
    case Flow::Email:
        Platform::Async::Forget(EmailEntered(text));
        return;
    case Flow::Recovery:
        Platform::Async::Forget(RecoveryAsked(_recoveryMethod, text));
        return;
    }
}

// Sends again to the last stored address, because the input field may hold a half-typed code by
// now. It goes through Check, so the address is validated again and a successful request renews
// the stored expiry.
void ProfileConnectionPanelPresenter::Resend(Flow flow) {
    const char* key = flow == Flow::Cellphone ? CellphoneCachedAddressKey
                      : flow == Flow::Email   ? EmailCachedAddressKey
                                              : RecoveryAddressKey;
    const auto address = ReadText(key);
    if (address.empty()) {
        // Nothing was sent from this device yet: the field holds the address.
        auto* dialog = _verificationDialog.Get();
        Check(flow, dialog && dialog->_codeInputField ? dialog->_codeInputField->Text() : "");
        return;
    }
    Check(flow, address);
}

// --- phone and e-mail ---

const ProfileConnectionPanelPresenter::LinkChannel ProfileConnectionPanelPresenter::CellphoneLink{
    .titleKey = "CellphoneDialogTitle",
    .descKey = "CellphoneDialogDesc",
    .addressType = ContentType::IntegerNumber,
    .flow = Flow::Cellphone,
    .entered = &ProfileConnectionPanelPresenter::CellphoneEntered,
    .validated = &ProfileConnectionPanelPresenter::CellphoneValidated,
    .isValid = &ApplicationConsts::IsPhoneNumberValid,
    .invalidKey = "InvalidPhoneNumber",
    .invalidEnglish = "Invalid phone number entered",
    .expiryKey = CellphoneValidationExpiryTimeKey,
    .addressKey = CellphoneCachedAddressKey,
    .sentKey = "EnterSentSms",
    .limitKey = "PhoneLinkRequestLimitReached",
    .limitEnglish = "Phone Link Request Limit Reached!",
    .codeType = std::nullopt,
    .userField = &NetworkAdapter::Entities::UserDto::phone,
    .showVerified = &ProfileConnectionPanel::SetCellphoneSectionAsVerified,
    .doneTitleKey = "CellphoneConnectionTitle",
    .doneTitleEnglish = "Cellphone Connection",
    .doneKey = "CellphoneConnectionSuccessful",
    .doneEnglish = "Cellphone Connection Successful"};

// Differs from the phone table in more than its texts. An address is typed into a free text field,
// so codeType switches the field to digits once the code is sent. The phone field takes digits
// from the start and leaves codeType empty. The member pointers entered and validated are called
// by OpenLinking, userField and showVerified by Linked, so a new channel needs them all filled in.
const ProfileConnectionPanelPresenter::LinkChannel ProfileConnectionPanelPresenter::EmailLink{
    .titleKey = "EmailDialogTitle",
    .descKey = "EmailDialogDesc",
    .addressType = ContentType::Standard,
    .flow = Flow::Email,
    .entered = &ProfileConnectionPanelPresenter::EmailEntered,
    .validated = &ProfileConnectionPanelPresenter::EmailValidated,
    .isValid = &ApplicationConsts::IsEmailValid,
    .invalidKey = "InvalidEmail",
    .invalidEnglish = "Invalid email entered",
    .expiryKey = EmailValidationExpiryTimeKey,
    .addressKey = EmailCachedAddressKey,
    .sentKey = "EnterSentEmailCode",
    .limitKey = "EmailLinkRequestLimitReached",
    .limitEnglish = "Email Link Request Limit Reached!",
    .codeType = ContentType::IntegerNumber,
    .userField = &NetworkAdapter::Entities::UserDto::email,
    .showVerified = &ProfileConnectionPanel::SetEmailSectionAsVerified,
    .doneTitleKey = "EmailConnectionTitle",
    .doneTitleEnglish = "Email Connection",
    .doneKey = "EmailConnectionSuccessful",
    .doneEnglish = "Email Connection Successful"};

// Opens the dialog for a channel, then resumes a pending code, in that order because resuming acts
// on the dialog just opened. The callbacks hold the presenter weakly, as the dialog may outlive
// it. They pass the text to coroutines that take it by value, since a reference would not last
// past the first suspension.
void ProfileConnectionPanelPresenter::OpenLinking(const LinkChannel& channel) {
    std::weak_ptr<ProfileConnectionPanelPresenter> weak = weak_from_this();
    auto call = [weak](Entry entry) {
        return [weak, entry](const std::string& text) {
            if (auto self = weak.lock()) Platform::Async::Forget(((*self).*entry)(text));
        };
    };
    ShowVerificationDialog(
        std::make_shared<ExpirableInputFieldDialogModel>(channel.titleKey, channel.descKey),
        call(channel.entered), call(channel.validated), channel.addressType, channel.flow);
    ResumePendingCode(channel.expiryKey, channel.sentKey, channel.addressKey);
}

// Shared sending step for phone and e-mail: validate, request, then record the sent code. The
// channel may be held by reference across the suspension because callers pass the constant tables.
template <class Request>
Task<void> ProfileConnectionPanelPresenter::SendCode(const LinkChannel& channel,
                                                     std::string address, Request request) {
    // Keeps the presenter alive while the coroutine is suspended, even if its owner lets go of it
    // meanwhile. The other coroutines here do the same.
    auto self = shared_from_this();
    if (!channel.isValid(address)) {
        ShowError(_services.Text(channel.invalidKey, channel.invalidEnglish));
        co_return;
    }
    // The callers' request lambdas dereference gameApi without a check, so this test must stay
    // before the call.
    if (!_services.gameApi) co_return;
    auto call = request(address);
    const auto response = co_await call;
    // An empty response ends the step with no message from here. Error text comes through the
    // ErrorLine callback that the callers give to the request.
    if (!response) co_return;
    // A token with no lifetime left is treated as the request limit being reached. Nothing is
    // stored in that case, so an earlier pending code keeps its expiry.
    if (response->tokenExpiresInMS <= 0) {
        ShowError(_services.Text(channel.limitKey, channel.limitEnglish));
        co_return;
    }
    // The countdown follows the server's resend wait, not the lifetime of the token tested above.
    CodeSent(channel.expiryKey, channel.addressKey, channel.sentKey, address,
             ResendWait(response->resendLimitExpiresInMS), channel.codeType);
}

// Records that a code went out and moves the dialog on to code entry. A wait of 60000 ms started
// at 12:00:00 stores 12:01:00, so a dialog reopened at 12:00:20 resumes with 40 seconds left. The
// time and address are stored even if the dialog has gone.
void ProfileConnectionPanelPresenter::CodeSent(const char* expiryKey, const char* addressKey,
                                               const char* sentKey, const std::string& address,
                                               std::chrono::nanoseconds span,
                                               std::optional<ContentType> codeType) {
    WriteTime(expiryKey, Now() + std::chrono::duration_cast<UtcTimePoint::duration>(span));
    StartCountdown(span);
    if (auto* dialog = _verificationDialog.Get()) {
        dialog->SetVerifyButtonActive(true);
        dialog->SetDesc(sentKey, LocalizeArg(address));
        dialog->ResetDialog();
        if (codeType) dialog->SetContentType(*codeType);
    }
    // Resend, Linked and RecoveryValidated read this address back later, when the input field
    // holds the code instead.
    WriteText(addressKey, address);
}

// Finishes a successful link on the device: it updates the user data and the panel, and clears the
// pending code. The address comes from the store, since the dialog's field now contains the code.
void ProfileConnectionPanelPresenter::Linked(const LinkChannel& channel) {
    const auto address = ReadText(channel.addressKey);
    if (const auto& user = _services.data->User()) {
        // The user is copied, one field is replaced through the channel's member pointer, and the
        // whole record is handed back through SetUser.
        auto updated = *user;
        updated.*channel.userField = address;
        _services.data->SetUser(updated);
    }
    if (auto* panel = _profileConnectionPanel.Get()) (panel->*channel.showVerified)(address);
    ShowLinked();
    // Without this, reopening the dialog before the old expiry would resume a code that has
    // already been used.
    WriteTime(channel.expiryKey, std::nullopt);
    std::weak_ptr<ProfileConnectionPanelPresenter> weak = weak_from_this();
    ShowDialogMessageWithOkButton(channel.doneTitleKey, channel.doneTitleEnglish, channel.doneKey,
                                  channel.doneEnglish, [weak] {
                                      if (auto s = weak.lock()) s->OnCloseVerificationDialog();
                                  });
}

void ProfileConnectionPanelPresenter::ProfileConnectionPanelOnCellphoneButtonClicked() {
    OpenLinking(CellphoneLink);
}

Task<void> ProfileConnectionPanelPresenter::CellphoneEntered(std::string number) {
    auto self = shared_from_this();
    co_await SendCode(CellphoneLink, number, [this](const std::string& address) {
        return _services.gameApi->LinkPhoneNumberToAccount(address, _services.Started(),
                                                           _services.Ended(), ErrorLine());
    });
}

// Verifies the SMS code. The flag separates two kinds of failure: if ErrorLine already showed an
// error, the general message must not replace it, but a plain refusal or a missing API would
// otherwise show nothing.
Task<void> ProfileConnectionPanelPresenter::CellphoneValidated(std::string smsToken) {
    auto self = shared_from_this();
    auto failed = std::make_shared<bool>(false);
    bool verified = false;
    if (_services.gameApi) {
        auto request = _services.gameApi->VerifyPhoneNumber(smsToken, _services.Started(),
                                                            _services.Ended(), ErrorLine(failed));
        verified = co_await request;
    }
    if (verified) {
        Linked(CellphoneLink);
        co_return;
    }
    if (!*failed) ShowError(_services.Text("SomethingWentWrong", "There is an error!"));
}

void ProfileConnectionPanelPresenter::ProfileConnectionPanelOnEmailButtonClicked() {
    OpenLinking(EmailLink);
}

Task<void> ProfileConnectionPanelPresenter::EmailEntered(std::string email) {
    auto self = shared_from_this();
    co_await SendCode(EmailLink, email, [this](const std::string& address) {
        return _services.gameApi->LinkEmailToAccount(address, _services.Started(),
                                                     _services.Ended(), ErrorLine());
    });
}

// Passes no error callback to the request, unlike the phone version, so every unsuccessful result
// ends in the same general message and no flag is needed.
Task<void> ProfileConnectionPanelPresenter::EmailValidated(std::string verificationToken) {
    auto self = shared_from_this();
    bool verified = false;
    if (_services.gameApi) {
        auto request = _services.gameApi->VerifyEmail(verificationToken, _services.Started(),
                                                      _services.Ended());
        verified = co_await request;
    }
    if (!verified) {
        ShowError(_services.Text("SomethingWentWrong", "There is an error!"));
        co_return;
    }
    Linked(EmailLink);
}

// --- recovery ---

void ProfileConnectionPanelPresenter::ShowRecoveryDialog() {
    std::weak_ptr<ProfileConnectionPanelPresenter> weak = weak_from_this();
    auto choose = [weak](RecoveryMethod method) {
        return [weak, method] {
            auto self = weak.lock();
            if (!self) return;
            // The choice dialog is closed before the next one opens. In the other order, closing
            // the last dialog would close the new one.
            self->_services.dialogs->CloseLastDialog();
            self->ShowRecoveryVerificationDialog(method);
        };
    };
    std::vector<Foundation::Dialogs::ButtonSetPtr> buttons;
    buttons.push_back(std::make_shared<Foundation::Dialogs::PositiveButtonSet>(
        _services.Text("Email", "Email"), false, false, false, choose(RecoveryMethod::Email)));
    if (!_more.regionDetection || !_more.regionDetection->IsInParadise())
        buttons.push_back(std::make_shared<Foundation::Dialogs::PositiveButtonSet>(
            _services.Text("Cellphone", "Cellphone"), false, false, false,
            choose(RecoveryMethod::Phone)));
    auto model = std::make_shared<Foundation::Dialogs::MessageDialogModel>(
        _services.Text("RecoveryTitle", "Recovery"),
        _services.Text("RecoveryDialogDesc", "Choose Recovery Method"), std::move(buttons),
        Foundation::Dialogs::DialogSetting::Identity());
    _services.dialogs->ShowDialog(model, false);
}

// Opens the address and code dialog for the chosen method. The three methods that have no such
// dialog return quietly, while a value outside the enum throws.
void ProfileConnectionPanelPresenter::ShowRecoveryVerificationDialog(RecoveryMethod method) {
    const char* title = nullptr;
    const char* desc = nullptr;
    ContentType type = ContentType::Standard;
    switch (method) {
    case RecoveryMethod::Email:
        title = "EmailRecoveryTitle";
        desc = "EmailRecoveryDesc";
        break;
    case RecoveryMethod::Phone:
        title = "CellphoneRecoveryTitle";
        desc = "CellphoneRecoveryDesc";
        type = ContentType::IntegerNumber;
        break;
    case RecoveryMethod::Telegram:
    case RecoveryMethod::UUID:
    case RecoveryMethod::Unverified:
        return;
    default:
        throw Platform::Core::ArgumentOutOfRange("method");
    }
    // Must be set before the dialog opens, because its resend button reaches RecoveryAsked through
    // Check, which reads this field.
    _recoveryMethod = method;
    std::weak_ptr<ProfileConnectionPanelPresenter> weak = weak_from_this();
    ShowVerificationDialog(
        std::make_shared<ExpirableInputFieldDialogModel>(title, desc),
        [weak, method](const std::string& text) {
            if (auto self = weak.lock()) Platform::Async::Forget(self->RecoveryAsked(method, text));
        },
        [weak, method](const std::string& text) {
            if (auto self = weak.lock())
                Platform::Async::Forget(self->RecoveryValidated(method, text));
        },
        type, Flow::Recovery);
    // The null key keeps the description that belongs to the chosen method when a pending code is
    // resumed.
    ResumePendingCode(RecoveryValidationExpiryTimeKey, nullptr, RecoveryAddressKey);
}

// Recovery counterpart of SendCode, kept apart because its validation depends on the method. The
// wait is the fixed RecoveryCodeSeconds and is not read from the response, which only has to be
// present.
Task<void> ProfileConnectionPanelPresenter::RecoveryAsked(RecoveryMethod method,
                                                          std::string address) {
    auto self = shared_from_this();
    if (method == RecoveryMethod::Phone && !ApplicationConsts::IsPhoneNumberValid(address)) {
        ShowError(_services.Text("InvalidCellphoneNumber", "Invalid cellphone number"));
        co_return;
    }
    if (method == RecoveryMethod::Email && !ApplicationConsts::IsEmailValid(address)) {
        ShowError(_services.Text("InvalidEmail", "Invalid email"));
        co_return;
    }
    if (!_services.gameApi) co_return;
    auto request = _services.gameApi->RequestRecovery(method, address, _services.Started(),
                                                      _services.Ended(), ErrorLine());
    const auto response = co_await request;
    if (!response) co_return;
    CodeSent(RecoveryValidationExpiryTimeKey, RecoveryAddressKey,
             method == RecoveryMethod::Email ? "EnterSentEmailCode" : "EnterSentSms", address,
             std::chrono::seconds(RecoveryCodeSeconds), ContentType::IntegerNumber);
}

// Sends the code together with this device's Uuid. Success only shows a message here; local data
// is left alone until the user presses OK, which runs OnProfileRecovered.
Task<void> ProfileConnectionPanelPresenter::RecoveryValidated(RecoveryMethod method,
                                                              std::string verificationToken) {
    auto self = shared_from_this();
    if (!_services.gameApi) co_return;
    // The address the code went to, not whatever the field holds now.
    auto request = _services.gameApi->VerifyRecovery(
        method, ReadText(RecoveryAddressKey), verificationToken, _services.gameApi->Uuid(),
        _services.Started(), _services.Ended(), ErrorLine());
    const auto userInfo = co_await request;
    if (!userInfo) co_return;
    std::weak_ptr<ProfileConnectionPanelPresenter> weak = weak_from_this();
    ShowDialogMessageWithOkButton("RecoveryTitle", "Recovery", "RecoverySuccessful",
                                  "Recovery Successful", [weak] {
                                      if (auto s = weak.lock()) s->OnProfileRecovered();
                                  });
}

// Starts the client over with the recovered account: it clears the offline store and the token,
// stops the socket, and only then loads the Loading scene, so that scene does not start from the
// old account's data. Clearing the store also drops the expiry times and addresses kept by these
// flows.
void ProfileConnectionPanelPresenter::OnProfileRecovered() {
    ClientOfflineDataContainer::DeleteAll();
    auto* handler = _more.userInfoHandler ? _more.userInfoHandler
                                          : &Network::Game::Api::Login::UserInfoHandler::Instance();
    // A failed save is logged and does not stop the restart. The socket and scene services are
    // optional, and a missing one just skips its step.
    if (const auto failure = handler->ClearGameCenterToken())
        Platform::Log::Warning("the session file was not saved: {}", *failure);
    if (_more.socketServices) _more.socketServices->StopSocket();
    if (_more.scenesController)
        _more.scenesController->LoadScene(Foundation::SceneControl::SceneType::Loading);
}

// --- shared ---

void ProfileConnectionPanelPresenter::OnCloseVerificationDialog() {
    if (auto* dialog = _verificationDialog.Get()) dialog->ClearEvents();
    _verificationDialog = nullptr;
}

// Shows a success message over the code dialog and runs the action when OK is pressed. Titles and
// texts are looked up by key with an English fallback.
void ProfileConnectionPanelPresenter::ShowDialogMessageWithOkButton(const std::string& titleKey,
                                                                    const std::string& titleEnglish,
                                                                    const std::string& textKey,
                                                                    const std::string& textEnglish,
                                                                    std::function<void()> action) {
    auto ok = std::make_shared<Foundation::Dialogs::NeutralButtonSet>(
        _services.Text("Ok", "OK"), true, false, false, std::move(action));
    auto model = std::make_shared<Foundation::Dialogs::MessageDialogModel>(
        _services.Text(titleKey, titleEnglish), _services.Text(textKey, textEnglish), ok,
        Foundation::Dialogs::DialogSetting{});
    // The code dialog under the message closes with it (that one, not whatever is on top).
    Platform::Scene::ComponentRef<ExpirableInputFieldDialog> verification = _verificationDialog;
    auto dialogs = _services.dialogs;
    if (auto* shown = dialogs->ShowDialog(model, false))
        shown->Closed().Add([dialogs, verification] {
            // The code dialog may have been closed in the meantime, or destroyed, so both are
            // checked before closing it.
            if (auto* v = verification.Get(); v && !v->IsClosed()) dialogs->CloseDialog(v);
        });
}

} // namespace Dialogs::Concretes::Profile
