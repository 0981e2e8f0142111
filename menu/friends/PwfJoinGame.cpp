/*
 * Runs the tab where a player joins a friend's match, by typing a code or picking an invitation.
 * The presenter turns a fetched or pushed server list into models, and the view compares them with
 * the rows it shows, removing those that went and creating those that are new. Clicks travel the
 * other way, from row events to view events to the presenter, which asks the server. Typed and
 * picked codes share one input field, whose change event drives the code boxes and the join
 * button. Pushes are followed from Init until the tab is left or the presenter is disposed.
 */
#include "menu/friends/PwfJoinGame.hpp"

#include <algorithm>

#include "contracts/rooms/PwfMatchConfig.hpp"
#include "foundation/localization/LanguageBaseRect.hpp"
#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/time/CountdownFormat.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "menu/friends/PwfLook.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/GameClock.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/WithCancellation.hpp"
#include "platform/ui/Layout.hpp"

namespace Scenes::Pwf {

using Platform::Async::Duration;
using Platform::Scene::Node;

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a letter stored in two
// bytes counts once and the code's length is measured in characters.
size_t CodePoints(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The first `count` code points of `text`.
std::string FirstCodePoints(const std::string& text, size_t count) {
    // Cuts where the code point numbered `count` begins, so no character is split: for "abcde" and
    // 4, seen reaches 4 at index 4 and "abcd" is returned. Shorter text comes back whole.
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count)
            return text.substr(0, i);
    return text;
}

// Gives the code point with all its bytes, or empty text when the index is past the end, which is
// how unused code boxes are blanked.
std::string CodePointAt(const std::string& text, size_t index) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (seen++ != index) continue;
        // Takes in the continuation bytes that follow the lead byte, stopping at the next
        // character or the end.
        size_t end = i + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        return text.substr(i, end - i);
    }
    return {};
}

// Negative once the time has passed. The running loop's clock is preferred, with the system clock
// only where no loop is current.
Platform::Async::Duration RemainingUntil(std::chrono::system_clock::time_point at) {
    auto* loop = Platform::Async::MainLoop::TryCurrent();
    const auto now = loop ? loop->Clock().UtcNow() : std::chrono::system_clock::now();
    return std::chrono::duration_cast<Duration>(at - now);
}

// The wire's date as a point of the loop's calendar clock.
std::chrono::system_clock::time_point ToTimePoint(const NetworkAdapter::Json::DateTime& date) {
    // The wire counts ticks of 100 nanoseconds, so after the epoch is subtracted, 10,000,000 ticks
    // times 100 make 1,000,000,000 nanoseconds, one second.
    constexpr int64_t UnixEpochTicks = 621355968000000000LL;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::nanoseconds((date.UtcTicks() - UnixEpochTicks) * 100)));
}

} // namespace

// --- The invitation row ----------------------------------------------------------------------

void PwfInvitationRow::Inject(Platform::DI::Context& context) {
    _localizationContainer = context.TryResolve<Foundation::Localization::ILocalizationContainer>();
}

// Each event carries the row itself, so a listener shared by many rows can tell which was pressed.
void PwfInvitationRow::Awake() {
    if (auto* b = _selectButton.Get()) b->OnClick().Add([this] { _clicked.Raise(this); });
    if (auto* b = _rejectButton.Get()) b->OnClick().Add([this] { _reject.Raise(this); });
}

// Wakes the countdown's wait, so ShowTimer ends without reporting an expiry for a row that is
// being destroyed.
void PwfInvitationRow::OnDestroy() {
    if (_cancellationTokenSource && !_cancellationTokenSource->IsCancellationRequested())
        _cancellationTokenSource->Cancel();
}

// A selected row hides both its buttons, so it cannot be accepted or rejected again until it is
// deselected.
void PwfInvitationRow::SetSelection(bool selected) {
    if (auto* b = _selectButton.Get()) b->GetNode().SetActive(!selected);
    if (auto* b = _rejectButton.Get()) b->GetNode().SetActive(!selected);
    if (auto* back = _selectedBackground.Get()) back->SetActive(selected);
}

bool PwfInvitationRow::IsSelectionShown() const {
    auto* back = _selectedBackground.Get();
    return back && back->ActiveSelf();
}

// Counts down by subtracting a second after each wait, not by reading the clock again. A span of
// 2.5 seconds is shown as 2.5, 1.5 and 0.5, then ends after three waits; a span of zero or less
// completes without waiting.
Platform::Async::Task<void> PwfInvitationRow::ShowTimer(Duration span,
                                                        std::function<void()> onComplete) {
    if (!_cancellationTokenSource || _cancellationTokenSource->IsCancellationRequested())
        _cancellationTokenSource = std::make_shared<Platform::Async::CancellationTokenSource>();
    // Kept in the frame because the row may be gone after a cancelled wait: from there on only
    // this token and the span are read, not the row's members.
    const auto token = _cancellationTokenSource->Token();
    while (span > Duration::zero() && !token.IsCancellationRequested()) {
        if (auto* text = _timerText.Get())
            Foundation::Time::ShowCountdown(*text, Foundation::Time::FormatExpiryTime(span));
        try {
            auto second = Platform::Async::DelaySeconds(1, token);
            co_await second;
        } catch (const std::exception&) {
            continue; // a cancelled wait: the loop test ends it
        }
        span -= std::chrono::seconds(1);
    }
    // A row that went (its token cancelled) has nobody left to tell.
    if (!token.IsCancellationRequested() && onComplete) onComplete();
}

IPwfInvitationRow& PwfInvitationRow::Factory::Create(const InvitationModel& model, Node& parent) {
    auto* row = &InstantiateRow<PwfInvitationRow>(_container, _template, parent,
                                                  "Invitation_" + model.Id,
                                                  "the invitation row's template holds no row");
    if (auto* name = row->_userNameText.Get()) {
        // The template puts a RowName beside the text, and that component then shows the name; a
        // template without one gets the plain text.
        if (auto* side = name->GetNode().GetComponent<Look::RowName>()) side->Show(model.UserName);
        else name->SetText(model.UserName);
    }
    auto game = row->_localizationContainer
                    ? row->_localizationContainer->GetLocalizedText("Zelk", "Zelk")
                    : std::string("Zelk");
    // With four players and the fallback texts the line reads "4 players, Zelk".
    if (auto* desc = row->_descriptionText.Get())
        desc->SetDynamicText("InvitationRowDesc", "{0} players, {1}",
                             {Foundation::Localization::LocalizeArg(model.Match.PlayersCount),
                              Foundation::Localization::LocalizeArg(game)});
    // The view finds, compares and removes rows by this id, so it must be set before the row is
    // handed out.
    row->SetId(model.Id);
    // The countdown can outlast the row, so its callback holds a reference it can test rather than
    // a bare pointer.
    Platform::Scene::ComponentRef<PwfInvitationRow> ref(row);
    // The countdown starts before the caller can listen to Expired, so the span must be positive:
    // a spent one would finish at once with nobody to hear it.
    Platform::Async::Forget(row->ShowTimer(RemainingUntil(model.ExpiresAtUtc), [ref] {
        if (auto* r = ref.Get()) r->_expired.Raise(r);
    }));
    return *row;
}

// Builds the row's nodes and stores the references that Awake, SetSelection and Create use later.
// Each of those tests its reference, so a template lacking a part loses only that part.
Platform::Scene::Template PwfInvitationRow::MakeTemplate() {
    return [](Node& root) {
        // Two lines of Persian's height: the inviter's name over what the match is.
        root.Transform().SetSizeDelta({900, 200});
        auto& element = root.AddComponent<Platform::UI::LayoutElement>();
        element.SetPreferredHeight(200);
        element.SetPreferredWidth(900);
        Look::Panel(root, Look::Row, 28).SetRaycastTarget(false);
        auto& row = root.AddComponent<PwfInvitationRow>();
        Node& selected = root.CreateChild("SelectedBackground");
        selected.Transform().Stretch();
        Look::Panel(selected, Look::Colors::CardEdge, 28).SetRaycastTarget(false);
        // Starts hidden, the same state that SetSelection(false) gives.
        selected.SetActive(false);
        row._selectedBackground = selected;
        Node& name = root.CreateChild("UserName");
        // The name fills the upper half and the description the lower. Both stop 420 short of the
        // right edge, leaving room for the timer and buttons: 900 less 40 and 420 is a text column
        // 440 wide.
        Look::Inset(name, {0, 0.5f}, {1, 1}, {40, 0}, {-420, -4});
        auto& nameText = name.AddComponent<Platform::UI::Text>();
        nameText.SetFontSize(44);
        nameText.SetColor(Look::Colors::Body);
        // The name is chosen by another player, so markup in it must be shown as plain characters.
        nameText.SetRichText(false);
        nameText.SetRaycastTarget(false);
        nameText.SetAlignment(Platform::UI::HorizontalAlignment::Left);
        name.AddComponent<Look::RowName>();
        row._userNameText = &nameText;
        Node& desc = root.CreateChild("Description");
        Look::Inset(desc, {0, 0}, {1, 0.5f}, {40, 4}, {-420, 0});
        row._descriptionText =
            &Look::Label(desc, {.size = Look::Sizes::Smallest,
                                .color = Look::Colors::Body,
                                .align = Platform::UI::HorizontalAlignment::Left});
        Node& timer = Look::Box(root, "Timer", {1, 0.5f}, {-320, 0}, {180, 96});
        row._timerText = &Look::Label(timer, Look::Sizes::Body, Look::Colors::Title, true);
        Node& buttons = Look::Box(root, "Buttons", {1, 0.5f}, {-130, 0}, {240, 120});
        auto& select = Look::IconButton(buttons, "Select", Look::Green, "check");
        select.GetNode().Transform().SetAnchoredPosition({-60, 0});
        auto& reject = Look::IconButton(buttons, "Reject", Look::Red, "close");
        reject.GetNode().Transform().SetAnchoredPosition({65, 0});
        row._selectButton = &select;
        row._rejectButton = &reject;
        auto& mirror = root.AddComponent<Foundation::Localization::LanguageBaseRect>();
        // The offsets above are written for left to right, and the mirroring component has to be
        // told so.
        mirror.IsBaseArrangementRTL = false;
        mirror.symmetryChildren = true;
    };
}

// --- The view --------------------------------------------------------------------------------

void BasePwfJoinGameView::Awake() {
    PwfTabView::Awake();
    if (auto* join = _joinButton.Get()) {
        // The code is empty at first; OnCodeChanged enables the button once there are four
        // characters.
        join->SetInteractable(false);
        join->OnClick().Add([this] {
            if (auto* input = _invitationIdInput.Get()) _join.Raise(input->GetText());
        });
    }
    // The listener's id is kept because the handler holds this and OnDestroy must take it off the
    // input.
    if (auto* input = _invitationIdInput.Get())
        _inputListener =
            input->OnValueChanged().Add([this](const std::string& t) { OnCodeChanged(t); });
    if (auto* error = _errorText.Get()) error->SetTextWithoutLocalization("");
}

void BasePwfJoinGameView::OnDestroy() {
    if (auto* input = _invitationIdInput.Get(); input && _inputListener)
        input->OnValueChanged().Remove(_inputListener);
    PwfTabView::OnDestroy();
}

std::string BasePwfJoinGameView::Code() const {
    auto* input = _invitationIdInput.Get();
    return input ? input->GetText() : std::string();
}

bool BasePwfJoinGameView::CanJoin() const {
    auto* join = _joinButton.Get();
    return join && join->IsInteractable();
}

// Only a code of exactly four characters can be joined. Longer text is cut and written back,
// counting on the input's change event to return here: "abcde" turns the button off, becomes
// "abcd", and the second pass turns the button on and fills the boxes.
void BasePwfJoinGameView::OnCodeChanged(const std::string& text) {
    const size_t length = CodePoints(text);
    if (auto* join = _joinButton.Get()) join->SetInteractable(length == 4);
    if (length < 5) {
        CopyToCustomInputField(text);
        return;
    }
    if (auto* input = _invitationIdInput.Get()) input->SetText(FirstCodePoints(text, 4));
}

// Brings the rows in line with the list without rebuilding them, so a row that stays keeps its
// selection and countdown. New rows go to the end, whatever their place in the list.
void BasePwfJoinGameView::ShowInvitations(const std::vector<InvitationModel>& models) {
    // A copy, because RemoveInvitationRow erases from _rows while this loop runs.
    const std::vector<IPwfInvitationRow*> shown = _rows;
    for (IPwfInvitationRow* row : shown) {
        const bool kept = std::any_of(models.begin(), models.end(),
                                      [&](const InvitationModel& m) { return m.Id == row->Id(); });
        if (kept) continue;
        // Copied before the removal, which destroys the row that owns it.
        const std::string id = row->Id();
        RemoveInvitationRow(row);
        // Covers a code typed by hand as well: RemoveInvitationRow clears the boxes only for the
        // selected row.
        if (Code() == id) ClearCodeFields();
    }
    auto* container = _rowsContainer.Get();
    // Without a container or factory, rows that went are still removed above, but none are added.
    if (!container || !_invitationRowFactory) return;
    for (const auto& model : models) {
        // Each new row joins _rows at once, so an id listed twice in the same list gets one row.
        if (std::any_of(_rows.begin(), _rows.end(),
                        [&](IPwfInvitationRow* r) { return r->Id() == model.Id; }))
            continue;
        // One already past its time would never end by its own countdown: it is not shown.
        if (RemainingUntil(model.ExpiresAtUtc) <= Duration::zero()) continue;
        IPwfInvitationRow& row = _invitationRowFactory->Create(model, *container);
        Listened l{&row, 0, 0, 0};
        l.expired = row.Expired().Add([this](IPwfInvitationRow* r) { RemoveInvitationRow(r); });
        // Selected before the event is raised, so the input already holds the id when the
        // presenter hears of it.
        l.clicked = row.Clicked().Add([this](IPwfInvitationRow* r) {
            SelectRow(r);
            _invitationAccepted.Raise(r->Id());
        });
        // The row stays until the server agrees and the presenter calls RemoveInvitation. The id
        // is copied so that the listeners do not depend on a row that may be removed meanwhile.
        l.reject = row.Reject().Add([this](IPwfInvitationRow* r) {
            const std::string id = r->Id();
            if (r == _selectedRow) DeselectSelectedRow();
            _reject.Raise(id);
        });
        _listened.push_back(l);
        _rows.push_back(&row);
    }
}

// The order matters: deselecting calls into the row and the listeners are taken off it, so both
// must come before its node is destroyed.
void BasePwfJoinGameView::RemoveInvitationRow(IPwfInvitationRow* row) {
    _rows.erase(std::remove(_rows.begin(), _rows.end(), row), _rows.end());
    if (row == _selectedRow) DeselectSelectedRow();
    for (auto it = _listened.begin(); it != _listened.end(); ++it)
        if (it->row == row) {
            row->Clicked().Remove(it->clicked);
            row->Reject().Remove(it->reject);
            row->Expired().Remove(it->expired);
            // The erase makes the iterator invalid, so the loop must stop here.
            _listened.erase(it);
            break;
        }
    if (!row->GetNode().IsDestroyed()) row->GetNode().Destroy();
}

// The earlier row is deselected first, so at most one row is selected at a time.
void BasePwfJoinGameView::SelectRow(IPwfInvitationRow* row) {
    DeselectSelectedRow();
    _selectedRow = row;
    row->SetSelection(true);
    if (auto* input = _invitationIdInput.Get()) input->SetText(row->Id());
    // The text change has just set the button by the code's length; a picked invitation can be
    // joined whatever the length of its id.
    if (auto* join = _joinButton.Get()) join->SetInteractable(true);
}

void BasePwfJoinGameView::DeselectSelectedRow() {
    if (!_selectedRow) return;
    _selectedRow->SetSelection(false);
    // The boxes are cleared only while the input still holds this row's id, so a code typed since
    // the selection stays.
    if (Code() == _selectedRow->Id()) ClearCodeFields();
    _selectedRow = nullptr;
}

// Must return straight after the removal, which changes the list being walked. An unknown id does
// nothing.
void BasePwfJoinGameView::RemoveInvitation(const std::string& id) {
    for (IPwfInvitationRow* row : _rows)
        if (row->Id() == id) {
            RemoveInvitationRow(row);
            return;
        }
}

void BasePwfJoinGameView::SetInvitationCode(const std::string& code) {
    // Goes through the input, so a code set by the presenter is meant to meet the same length
    // check as a typed one.
    if (auto* input = _invitationIdInput.Get()) input->SetText(code);
}

void BasePwfJoinGameView::SetEntryPriceText(const std::string& text) {
    if (auto* entry = _entryText.Get()) Foundation::UiKit::Look::SetLanguageText(*entry, text);
}

// The caller passes text that is already localized; empty text clears the line.
void BasePwfJoinGameView::ShowError(const std::string& text) {
    if (auto* error = _errorText.Get()) error->SetTextWithoutLocalization(text);
}

void ZelkPwfJoinGameView::Inject(Platform::DI::Context& context) {
    _notices = context.TryResolve<Foundation::Notice::IUiNoticeManager>();
    if (auto factory = context.TryResolve<PwfInvitationRow::Factory>()) Init(factory);
    auto groups = context.TryResolve<Foundation::Notice::IUiNoticeGroupsManager>();
    auto* toggle = _tabToggle.Get();
    // The last test keeps a second injection from adding another badge.
    if (!groups || !_notices || !toggle || _targetNoticeObject) return;
    // A red dot at the toggle's top corner, like the page's own badge in the bottom bar.
    Node& badge = Foundation::UiKit::Look::Box(toggle->GetNode(), "InvitationBadge", {1, 1},
                                               {-18, -18}, {38, 38});
    Node& dot = badge.CreateChild("Dot");
    dot.Transform().Stretch();
    Foundation::UiKit::Look::Disc(dot, Platform::Render::Color::Hex(0xE74C3C))
        .SetRaycastTarget(false);
    // The component sits on the badge and is given the child dot, which can be hidden without
    // switching off the node the component lives on.
    _targetNoticeObject = &badge.AddComponent<Foundation::Notice::TargetUiNoticeObject>(
        Foundation::Notice::UiObjectType::PwfInvitation, Platform::Scene::NodeRef(dot), groups,
        _notices);
}

void ZelkPwfJoinGameView::Awake() {
    BasePwfJoinGameView::Awake();
    ClearCodeFields();
}

// The invitation notices are cleared on either state of the toggle, through the badge where there
// is one and otherwise straight through the manager.
void ZelkPwfJoinGameView::TabButtonClicked(bool isOn) {
    BasePwfJoinGameView::TabButtonClicked(isOn);
    if (_targetNoticeObject) _targetNoticeObject->DeactivateRelatedNotices();
    else if (_notices)
        _notices->SetNoticesActive(Foundation::Notice::UiObjectType::PwfInvitation, false);
}

// One character goes to each box, and boxes past the end are emptied: "ab" fills the first two and
// blanks the rest, so deleting a character also clears its box.
void ZelkPwfJoinGameView::CopyToCustomInputField(const std::string& text) {
    for (size_t i = 0; i < _codeFields.size(); ++i)
        if (auto* box = _codeFields[i].Get()) box->SetText(CodePointAt(text, i));
}

void ZelkPwfJoinGameView::ClearCodeFields() {
    for (auto& field : _codeFields)
        if (auto* box = field.Get()) box->SetText("");
}

// Reads the boxes, while Code reads the input.
std::string ZelkPwfJoinGameView::ShownCode() const {
    std::string code;
    for (const auto& field : _codeFields)
        if (auto* box = field.Get()) code += box->GetText();
    return code;
}

// --- The presenter ---------------------------------------------------------------------------

PwfJoinGamePresenterBase::PwfJoinGamePresenterBase(
    PwfServices services, PwfMatchServices match, std::shared_ptr<IPwfJoinGameView> joinGameView,
    std::shared_ptr<Network::EventSocket::EventSocketServices> events)
    : _s(std::move(services)), _m(std::move(match)), _joinGameView(std::move(joinGameView)),
      _eventSocketServices(std::move(events)) {
    // Done on construction rather than in Init, which may run again for a later opening and would
    // then add the listeners twice.
    SubscribeListenersToView();
}

// The view is shared and can outlive the presenter, while its listeners hold a bare this, so they
// must all be removed here.
PwfJoinGamePresenterBase::~PwfJoinGamePresenterBase() {
    StopFollowingPushes();
    for (auto& remove : _viewListeners)
        remove();
}

void PwfJoinGamePresenterBase::SubscribeListenersToView() {
    auto v = _joinGameView;
    // Join and the reject handler take their text by value, so the event's reference need not last
    // while the request waits.
    const auto join =
        v->Join().Add([this](const std::string& code) { Platform::Async::Forget(Join(code)); });
    const auto reject = v->Reject().Add(
        [this](const std::string& id) { Platform::Async::Forget(JoinGameViewOnReject(id)); });
    const auto left = v->TabLeft().Add([this] { OnTabClosed(); });
    const auto accepted =
        v->InvitationAccepted().Add([this](const std::string& id) { OnInvitationAccepted(id); });
    // Each remover holds the view, so the view is still there when the destructor runs them.
    _viewListeners.push_back([v, join] { v->Join().Remove(join); });
    _viewListeners.push_back([v, reject] { v->Reject().Remove(reject); });
    _viewListeners.push_back([v, left] { v->TabLeft().Remove(left); });
    _viewListeners.push_back([v, accepted] { v->InvitationAccepted().Remove(accepted); });
}

void PwfJoinGamePresenterBase::StopFollowingPushes() { _pushListener.Reset(); }

// Pushes are subscribed to before the list is requested, so a change during the request is not
// missed. The IsActive test prevents a second subscription when Init is called again.
Task<void> PwfJoinGamePresenterBase::Init() {
    SetEntryPriceText();
    if (_eventSocketServices && !_pushListener.IsActive())
        _pushListener = _eventSocketServices->EventListeners().OnInvitationListChanged.Subscribe(
            [this](const std::vector<E::FriendlyMatchInvitationVM>& list) {
                ShowInvitations(list);
            });
    auto list = GetInvitations();
    co_await list;
}

void PwfJoinGamePresenterBase::Dispose() { StopFollowingPushes(); }

void PwfJoinGamePresenterBase::OnTabClosed() { StopFollowingPushes(); }

// Accepting only fills in the code; entering the match still takes the join button.
void PwfJoinGamePresenterBase::OnInvitationAccepted(const std::string& code) {
    _joinGameView->SetInvitationCode(code);
}

Task<void> PwfJoinGamePresenterBase::GetInvitations() {
    // Returns before RequestServer, which would treat a missing server as a failure and show an
    // error merely for opening the tab.
    if (!_s.gameApi) co_return; // offline: nobody can invite
    auto request = RequestServer<std::vector<E::FriendlyMatchInvitationVM>>(
        _s, Marks(), [](auto& api) { return api.GetUserInvitationsAsync(); });
    const auto list = co_await request;
    // A failed request leaves the rows as they are, while an empty list removes them all.
    if (list) ShowInvitations(*list);
}

// Serves both the fetched and the pushed list. A missing sender or token becomes empty text, and a
// missing match config leaves the model's default match, so an incomplete invitation is still
// passed on.
void PwfJoinGamePresenterBase::ShowInvitations(
    const std::vector<E::FriendlyMatchInvitationVM>& list) {
    std::vector<InvitationModel> models;
    for (const auto& vm : list) {
        InvitationModel m;
        m.UserName = vm.Sender ? vm.Sender->Name.value_or("") : "";
        m.Id = vm.MatchToken.value_or("");
        if (vm.FriendlyMatchConfig)
            m.Match =
                MatchData(vm.FriendlyMatchConfig->InvitedUsers, vm.FriendlyMatchConfig->MatchType,
                          vm.FriendlyMatchConfig->PlayersCount);
        m.ExpiresAtUtc = ToTimePoint(vm.ExpiersAtUTC);
        models.push_back(std::move(m));
    }
    _joinGameView->ShowInvitations(models);
}

// The row goes only when the server answers true. False shows the error here, and an empty answer
// was already shown through Marks.
Task<void> PwfJoinGamePresenterBase::JoinGameViewOnReject(std::string id) {
    auto request = RequestServer<bool>(
        _s, Marks(), [&](auto& api) { return api.CancelFriendlyInvitationAsync(id); });
    const auto rejected = co_await request;
    if (!rejected) co_return; // told already
    if (*rejected)
        _joinGameView->RemoveInvitation(id);
    else
        ShowError(false);
}

Task<void> PwfJoinGamePresenterBase::Join(std::string matchToken) {
    // Checked before any request, so a player who cannot pay sends nothing to the server.
    if (!CheckEnoughCoin()) {
        ShowError(true);
        co_return;
    }
    // The code came from the player or a link: the API sends only four letters or digits.
    auto request = RequestServer<E::FrindlyMatchInfo>(
        _s, Marks(), [&](auto& api) { return api.RequestJoinFriendlyMatchAsync(matchToken); });
    const auto answer = co_await request;
    if (!answer) co_return;
    // Missing parts of the answer become empty text or a default room config. The expiry is passed
    // as the time left when the answer arrives, not as a date.
    GoToGame(GameRoom::PwfMatchConfig(answer->MatchToken.value_or(""),
                                      answer->TrackerId.value_or(""),
                                      answer->RoomConfig.value_or(E::RoomsDTO{}),
                                      RemainingUntil(ToTimePoint(answer->ExpiersAtUTC))));
}

// RequestServer runs the end mark before the fail mark, so the blocker is hidden before the error
// is written.
RequestMarks PwfJoinGamePresenterBase::Marks() {
    return {[this] { ApiStart(); }, [this] { ApiEnd(); }, [this] { ShowError(false); }};
}

// The entry price is localized text, so it is written again on each language change. Leaving the
// tab stops only the pushes; this listener stays until Dispose.
Task<void> PwfJoinGamePresenter::Init() {
    if (_s.localization && !_languageListener.IsActive())
        _languageListener =
            _s.localization->LanguageChanged().Subscribe([this](auto) { SetEntryPriceText(); });
    auto opening = PwfJoinGamePresenterBase::Init();
    co_await opening;
}

void PwfJoinGamePresenter::Dispose() {
    PwfJoinGamePresenterBase::Dispose();
    _languageListener.Reset();
}

bool PwfJoinGamePresenter::CheckEnoughCoin() const {
    return CanPayPwfEntry(_m.dataContainer.get());
}

void PwfJoinGamePresenter::SetEntryPriceText() {
    _joinGameView->SetEntryPriceText(EntryPriceText(_s, PwfEntry(_m.dataContainer.get())));
}

// Too few coins opens a dialog, while other failures are written in the tab's own error line.
void PwfJoinGamePresenter::ShowError(bool notEnoughCoinError) {
    if (notEnoughCoinError) {
        _s.ShowMessage("StartingMatchError", "Starting Match Error", "NotEnoughCoins",
                       "Not Enough Coins!");
        return;
    }
    _joinGameView->ShowError(_s.Text("SomethingWentWrong", "There is an Error"));
}

void PwfJoinGamePresenter::ApiStart() {
    // Clears the error of the previous request, so an old message does not stand beside a new
    // attempt.
    _joinGameView->ShowError("");
    if (_s.blockerPanel) _s.blockerPanel->ShowWithLoading();
}

void PwfJoinGamePresenter::ApiEnd() {
    if (_s.blockerPanel) _s.blockerPanel->Hide();
}

void PwfJoinGamePresenter::GoToGame(const GameRoom::PwfMatchConfig& config) {
    LoadFriendlyRoom(_m, config, false);
}

} // namespace Scenes::Pwf
