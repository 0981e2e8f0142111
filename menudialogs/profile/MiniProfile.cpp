/*
 * Builds the mini profile dialog, fills it from a model and runs the requests behind it.
 * ShowMiniProfileDialog awaits the profile, turns it into a model and opens the dialog, then
 * starts CheckFriend without waiting for it. Button presses travel from the dialog through the
 * model's actions back to the presenter, which calls the friends API or records a report. The
 * presenter holds the dialog by a reference that it looks up again after each await, since the
 * dialog may be gone by then. Reports live in one set shared by all presenters of the process.
 */
#include "menudialogs/profile/MiniProfile.hpp"

#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "menudialogs/profile/ProfileLook.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/render/Art.hpp"

namespace Dialogs::Concretes::Profile {

using Foundation::Localization::NumbersLocalizationUtils;
using Platform::Async::Task;
using Platform::Render::Color;
using Platform::Scene::Node;
using Scenes::GameRoom::RoomType;

namespace {
// A function-local static is created at first use and lasts until the process ends. Every
// presenter sees the same ids, so a player reported through one is shown as reported by another.
std::set<std::string>& Reports() {
    static std::set<std::string> reported;
    return reported;
}
// Lets callers toggle optional nodes without checking the reference themselves.
void SetActive(const Platform::Scene::NodeRef& node, bool active) {
    if (auto* n = node.Get()) n->SetActive(active);
}
} // namespace

// --- dialog ---

void MiniProfileDialog::OnCreated() {
    // Stores each listener's id next to its button, because OnDestroy needs both to unsubscribe. A
    // button missing from the template is skipped.
    auto listen = [this](const Platform::Scene::ComponentRef<Platform::UI::Button>& ref,
                         std::function<void()> f) {
        if (auto* button = ref.Get())
            _listeners.emplace_back(button, button->OnClick().Add(std::move(f)));
    };
    listen(_addToFriendsButton, [this] { AddToFriends(); });
    listen(_reportButton, [this] { ReportUser(); });
    listen(_closeButton, [this] { Close(); });
}

// The click handlers capture a raw `this`, so they must be removed before the dialog goes away. A
// button that no longer exists needs no removal.
void MiniProfileDialog::OnDestroy() {
    for (auto& [button, id] : _listeners)
        if (auto* b = button.Get()) b->OnClick().Remove(id);
    _listeners.clear();
}

// Puts the dialog into its starting state: not reported, not a friend, no spinner. The friend
// state is only a starting guess that CheckFriend corrects once the list arrives. The model must
// not be null, as it is read at once.
void MiniProfileDialog::Initialize(std::shared_ptr<MiniProfileDialogModel> model) {
    burgerDialogModel = std::move(model);
    const auto& m = *burgerDialogModel;
    SetActive(_alreadyReported, false);
    SetActive(_isFriendText, false);
    SetActive(_FriendText, true);
    HideLoading();
    if (auto* avatar = _profileAvatar.Get()) avatar->SetSprite(m.AvatarSprite);
    if (auto* name = _usernameText.Get()) name->SetTextWithoutLocalization(m.Username);
    if (auto* achievements = _achievementsView.Get()) {
        achievements->SetWinCount(m.WinCount);
        achievements->SetTrophyCount(m.TrophyCount);
        // The profile answer has no losses: the cell is not shown rather than showing a 0.
        achievements->SetLoseCountActive(false);
        achievements->SetUpLeague(m.LeagueName, m.LeagueIconSprite);
    }
    // Both conditions must hold: a caller that asks for likes outside an online room still gets
    // none. The count is written either way, which does no harm while its node is hidden.
    SetActive(_likes, m.IsLikeActive && m.RoomType == RoomType::Online);
    if (auto* likes = likesText.Get())
        likes->SetNumberText(std::to_string(m.Likes));
    // Has to come after the reset above, which hides the reported notice; run earlier, its effect
    // would be undone.
    if (m.AlreadyReported) ShowReported();
}

// The dialog makes no request itself; it hands the player's id to the action that the presenter
// put in the model. With no model or an empty action, the press does nothing.
void MiniProfileDialog::AddToFriends() {
    if (burgerDialogModel && burgerDialogModel->AddToFriendsAction)
        burgerDialogModel->AddToFriendsAction(burgerDialogModel->UserId);
}

void MiniProfileDialog::ReportUser() {
    // Reports name the player by id: names are neither unique nor fixed.
    if (burgerDialogModel && burgerDialogModel->ReportUserAction)
        burgerDialogModel->ReportUserAction(burgerDialogModel->UserId);
}

// Keeps the two labels and the button in step: exactly one label is active, and the button can be
// pressed only while the player is not a friend.
void MiniProfileDialog::ShowAsAFriend(bool isFriend) {
    SetActive(_isFriendText, isFriend);
    SetActive(_FriendText, !isFriend);
    SetAddToFriendsButtonInteractable(!isFriend);
}

void MiniProfileDialog::ShowLoading() {
    // StartRotation returns a task, and forgetting it lets the spinner turn while the caller
    // carries on. HideLoading ends it.
    if (auto* icon = _loadingIcon.Get()) Platform::Async::Forget(icon->StartRotation());
}

void MiniProfileDialog::HideLoading() {
    if (auto* icon = _loadingIcon.Get()) icon->StopRotation();
}

void MiniProfileDialog::SetAddToFriendsButtonInteractable(bool interactable) {
    if (auto* b = _addToFriendsButton.Get()) b->SetInteractable(interactable);
}

// Swaps the report button for the notice that sits in the same place, so a second report cannot be
// pressed from this dialog.
void MiniProfileDialog::ShowReported() {
    if (auto* b = _reportButton.Get()) b->GetNode().SetActive(false);
    SetActive(_alreadyReported, true);
}

// Hides the button and the notice together, since both are children of this panel. Which of the
// two is active inside it does not change.
void MiniProfileDialog::SetReportPanelActive(bool active) { SetActive(_reportPanel, active); }

// Reads the state from the node itself instead of keeping a separate flag, so it follows whatever
// ShowReported and Initialize last set.
bool MiniProfileDialog::IsReportShown() const {
    auto* n = _alreadyReported.Get();
    return n && n->ActiveSelf();
}

// Returns a function that builds the node tree under a given root and then wires the dialog's
// references to it. Positions from the top are fixed numbers, so making one block taller means
// moving those below it.
Platform::Scene::Template MiniProfileDialog::MakeTemplate() {
    return [](Node& root) {
        Node& safeArea = Look::Card(root, {860, 1260});
        Node& avatarNode = safeArea.CreateChild("Avatar");
        Look::PlaceTop(avatarNode, 60, {240, 240});
        auto& avatarBack = avatarNode.AddComponent<Platform::UI::Image>();
        avatarBack.SetShape(Platform::UI::ShapeKind::Ring);
        avatarBack.SetRingThickness(0.08f);
        avatarBack.SetColor(Look::Colors::Title);
        Node& picture = avatarNode.CreateChild("Picture");
        picture.Transform().SetSizeDelta({216, 216});
        auto& avatar = picture.AddComponent<Platform::UI::Image>();
        avatar.SetPreserveAspect(true);
        Node& name = safeArea.CreateChild("Username");
        Look::PlaceTopWide(name, 320, 90, 70);
        auto& nameText =
            Look::Label(name, {.size = 50, .color = Color::White(), .bold = true, .digits = true});
        // A player's name as typed, on its one line: a long one shrinks, then ends in an ellipsis.
        nameText.Widget().SetRichText(false);
        nameText.Widget().SetWordWrap(false);
        nameText.Widget().SetAutoSize(true, Look::Sizes::Smallest);
        nameText.Widget().SetEllipsis(true);
        Node& likes = safeArea.CreateChild("Likes");
        Look::PlaceTop(likes, 420, {260, 80});
        Look::Panel(likes, Look::Colors::Field, 40);
        Node& heart = Look::Box(likes, "Icon", {0, 0.5f}, {50, 0}, {52, 52});
        auto& heartImage = heart.AddComponent<Platform::UI::Image>();
        heartImage.SetSprite(Platform::Render::Art::Icon("star"));
        heartImage.SetColor(Color::Hex(0xFF7BA5));
        heartImage.SetRaycastTarget(false);
        Node& likesCount = likes.CreateChild("Count");
        Look::Inset(likesCount, {0, 0}, {1, 1}, {90, 0}, {-20, 0});
        auto& likesText = Look::Label(likesCount, {.size = Look::Sizes::Smallest,
                                                   .color = Look::Colors::Title,
                                                   .bold = true,
                                                   .digits = true});
        // At 760 wide in a card of 860, the block leaves 50 on each side. It starts at 520 and is
        // 330 high, so it ends at 850, 30 above the friend button at 880.
        auto& achievements = AchievementsView::Build(safeArea, 760);
        Look::PlaceTop(achievements.GetNode(), 520, {760, 330});
        // The add-friend button with its two labels.
        auto& add = Look::TextButton(safeArea, "AddToFriends", {560, Look::ButtonHeight},
                                     Look::Colors::Green);
        Look::PlaceTop(add.GetNode(), 880, {560, Look::ButtonHeight});
        // The button's own text is switched off because two separate labels take its place, and
        // ShowAsAFriend shows one or the other.
        if (auto* text = add._text.Get()) text->GetNode().SetActive(false);
        Node& addLabel =
            Look::Caption(add.GetNode(), "AddFriendText", Color::White(), "AddFriend", "Add friend")
                .GetNode();
        Node& friendLabel = Look::Caption(add.GetNode(), "IsFriendText", Color::White(),
                                          "AlreadyFriend", "Already a friend")
                                .GetNode();
        friendLabel.SetActive(false);
        auto& spinner = Look::Spinner(add.GetNode(), "LoadingIcon", 70, Color::White());
        auto& lot = spinner.GetNode().Transform();
        // Anchored to the middle of the button's right edge and moved 60 inwards, so it follows
        // that edge if the button's width changes.
        lot.SetAnchors({1, 0.5f}, {1, 0.5f});
        lot.SetAnchoredPosition({-60, 0});
        // The report panel: the button, and what replaces it once pressed.
        Node& report = safeArea.CreateChild("ReportPanel");
        Look::PlaceTop(report, 1040, {560, Look::ButtonHeight});
        auto& reportButton =
            Look::TextButton(report, "Report", {560, Look::ButtonHeight}, Color::Hex(0x8E3B46));
        reportButton.SetText("ReportPlayer", true);
        // The button and the notice both stretch over the panel, so one replaces the other without
        // moving anything.
        reportButton.GetNode().Transform().Stretch();
        Node& reported = report.CreateChild("AlreadyReported");
        reported.Transform().Stretch();
        Look::Panel(reported, Look::Colors::Field, 30);
        Look::Caption(reported, "Text", Look::Colors::Muted, "PlayerReported", "Reported");
        reported.SetActive(false);
        auto& close = Look::CloseButton(safeArea);
        auto& dialog = root.AddComponent<MiniProfileDialog>();
        // The dialog's methods skip empty references, so one left out here causes no crash; its
        // part of the dialog just stops updating.
        dialog._profileAvatar = &avatar;
        dialog._usernameText = &nameText;
        dialog._achievementsView = &achievements;
        dialog._addToFriendsButton = add._button;
        dialog._isFriendText = friendLabel;
        dialog._FriendText = addLabel;
        dialog._loadingIcon = &spinner;
        dialog._closeButton = &close;
        dialog.likesText = &likesText;
        dialog._reportButton = reportButton._button;
        dialog._alreadyReported = reported;
        dialog._reportPanel = report;
        dialog._likes = likes;
    };
}

// --- presenter ---

MiniProfileDialogPresenter::MiniProfileDialogPresenter(
    LazyDialogs dialogsController, std::shared_ptr<Network::Game::Api::IPwfGameApi> gameApi,
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> spriteGetter,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localizationContainer,
    std::shared_ptr<Foundation::UiKit::TextToast> textToast,
    std::shared_ptr<Network::Socket::IServerServices> serverServices,
    std::shared_ptr<Foundation::InitData::LeagueDataContainer> leagueDataContainer)
    : _dialogsController(std::move(dialogsController)), _gameApi(std::move(gameApi)),
      _spriteGetter(std::move(spriteGetter)),
      _localizationContainer(std::move(localizationContainer)), _textToast(std::move(textToast)),
      _serverServices(std::move(serverServices)),
      _leagueDataContainer(leagueDataContainer
                               ? std::move(leagueDataContainer)
                               : std::make_shared<Foundation::InitData::LeagueDataContainer>()) {}

// Static, so a report can be looked up without a presenter. ShowMiniProfileDialog uses it to open
// the dialog already marked.
bool MiniProfileDialogPresenter::IsReported(const std::string& userId) {
    return Reports().count(userId) != 0;
}

void MiniProfileDialogPresenter::ClearReports() { Reports().clear(); }

Task<void> MiniProfileDialogPresenter::ShowMiniProfileDialog(const std::string& userIdArg,
                                                             RoomType roomType,
                                                             bool showReportPanel,
                                                             bool isLikeActive) {
    // Holds the presenter alive across the await below, even if its owner lets go of it meanwhile.
    auto self = shared_from_this();
    // The argument is a reference that may no longer be valid once the coroutine has been
    // suspended, so the id is copied before the first await.
    const std::string userId = userIdArg;
    Network::Socket::Result<MiniProfileModel> result;
    if (_serverServices) {
        auto request = _serverServices->GetUserProfile(userId, 10000);
        result = co_await request;
    } else {
        // A missing service is turned into an ordinary error result, so both cases leave through
        // the same branch below.
        result.Error = "no server";
    }
    if (result.HasError()) {
        Platform::Log::Warning("the profile of a player could not be read: {}", *result.Error);
        // No dialog has been opened by this call yet. The toast stands on an earlier dialog if one
        // is still open, otherwise in the middle of the screen.
        ShowError("SomethingWentWrong");
        co_return;
    }
    const auto& profile = result.Data;
    // Needs no null check, as the constructor puts an empty container in place of a missing one.
    // The returned reference is used only before the next suspension.
    const auto& league = _leagueDataContainer->GetDataById(profile.League);
    auto model = std::make_shared<MiniProfileDialogModel>();
    model->AvatarSprite =
        _spriteGetter ? _spriteGetter->GetSprite(profile.AvatarSpriteId) : nullptr;
    model->Username = profile.Username.value_or("");
    // The id in the answer wins, and the requested one fills in when the answer has none. Friend
    // checks, friend requests and reports all use this value.
    model->UserId = profile.UserId.value_or(userId);
    model->TrophyCount = profile.Trophies;
    model->WinCount = profile.Wins;
    model->LeagueName =
        _localizationContainer
            ? _localizationContainer->GetLocalizedText(league.LeagueNameKey, "League")
            : "League";
    model->LeagueIconSprite = Look::LeagueEmblem(league);
    // The actions live in the model, which the dialog keeps. Weak pointers stop an open dialog
    // from keeping the presenter alive; once the presenter is gone, a press does nothing.
    std::weak_ptr<MiniProfileDialogPresenter> weak = weak_from_this();
    model->AddToFriendsAction = [weak](const std::string& id) {
        if (auto s = weak.lock()) Platform::Async::Forget(s->AddToFriends(id));
    };
    model->ReportUserAction = [weak](const std::string& id) {
        if (auto s = weak.lock()) s->ReportUserAction(id);
    };
    model->IsLikeActive = isLikeActive;
    model->Likes = profile.Likes;
    model->RoomType = roomType;
    model->AlreadyReported = IsReported(model->UserId);
    if (BeforeShow) BeforeShow();
    // The cast gives null when no dialog was opened or it is of another type. The reference is
    // stored even then, so it does not go on pointing at an earlier dialog.
    auto* dialog = dynamic_cast<MiniProfileDialog*>(_dialogsController->ShowDialog(model, false));
    _dialog = dialog;
    if (!dialog) co_return;
    // Initialize does not touch the report panel, so its visibility is set here for each opening.
    dialog->SetReportPanelActive(showReportPanel);
    // Not awaited: the task of showing the dialog ends here, and the friend state follows when the
    // list arrives.
    Platform::Async::Forget(CheckFriend(model->UserId));
}

// Takes the id by value because the task is started and forgotten, so it can outlive the caller's
// string.
Task<void> MiniProfileDialogPresenter::CheckFriend(std::string userId) {
    auto self = shared_from_this();
    if (auto* dialog = _dialog.Get()) dialog->ShowLoading();
    std::exception_ptr failure;
    std::vector<NetworkAdapter::Entities::UserFriendsListVM> friends;
    try {
        // Thrown inside the try so that a missing API is handled just like a failed request.
        if (!_gameApi) throw std::runtime_error("no friends API");
        auto request = _gameApi->GetFriendsListAsync();
        friends = co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs before the failure is looked at, so the spinner stops on both paths. Keeping the
    // exception in a variable is what makes this one call enough.
    ApiEnd();
    if (failure) {
        // On failure the friend state stays unknown, so the labels and the button keep the state
        // they had.
        ShowError("SomethingWentWrong");
        co_return;
    }
    bool isFriend = false;
    // Entries without an id are passed over. For user "17", a list of a nameless entry and "17"
    // gives true; an empty list gives false, which leaves the player open to being added.
    for (const auto& f : friends)
        if (f.UserId && *f.UserId == userId) isFriend = true;
    // The dialog is looked up again because it may have been closed while the list was on its way.
    if (auto* dialog = _dialog.Get()) dialog->ShowAsAFriend(isFriend);
}

Task<void> MiniProfileDialogPresenter::AddToFriends(std::string userId) {
    auto self = shared_from_this();
    if (auto* dialog = _dialog.Get()) {
        // Blocks further presses while the request is running, so one dialog does not send it
        // twice.
        dialog->SetAddToFriendsButtonInteractable(false);
        dialog->ShowLoading();
    }
    std::exception_ptr failure;
    bool added = false;
    try {
        if (!_gameApi) throw std::runtime_error("no friends API");
        auto request = _gameApi->AddFriendAsync(userId);
        added = co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    ApiEnd();
    // Must come before ShowAsAFriend(true), which disables the button again for a friend. In the
    // reverse order a new friend's button would stay pressable. After a failure it is left enabled
    // for another try.
    if (auto* dialog = _dialog.Get()) dialog->SetAddToFriendsButtonInteractable(true);
    // An answer of false counts as a failure just like an exception: the toast appears and no
    // event is raised.
    if (!failure && added) {
        if (auto* dialog = _dialog.Get()) dialog->ShowAsAFriend(true);
        // Raised only after success and once the dialog shows the new state, so listeners find the
        // two in agreement.
        if (FriendAdded.HasListeners()) FriendAdded.Raise();
        co_return;
    }
    ShowError("SomethingWentWrong");
}

void MiniProfileDialogPresenter::ReportUserAction(const std::string& userId) {
    // Recorded before the dialog is touched, so the report counts even when no dialog is left.
    // Inserting an id already in the set changes nothing.
    Reports().insert(userId);
    if (auto* dialog = _dialog.Get()) dialog->ShowReported();
}

// Without a toast the error is not shown at all. Without texts, or if the key has none, a fixed
// English sentence is the fallback.
void MiniProfileDialogPresenter::ShowError(const std::string& messageKey) {
    if (!_textToast) return;
    const std::string text =
        _localizationContainer
            ? _localizationContainer->GetLocalizedText(messageKey, "There is an Error")
            : "There is an Error";
    // A dialog can still exist after it was closed, so both are checked before the toast is placed
    // at its position.
    if (auto* dialog = _dialog.Get(); dialog && !dialog->IsClosed()) {
        const auto p = dialog->GetNode().Transform().Position();
        _textToast->Show(Foundation::UiKit::TextToastModel({p.x, p.y, 0}, text, 0));
        return;
    }
    // No dialog to stand on: the middle of the screen, on the toast's own canvas.
    const auto p = _textToast->GetNode().Transform().Position();
    _textToast->Show(Foundation::UiKit::TextToastModel({p.x, p.y, 0}, text, 0, std::nullopt, true));
}

void MiniProfileDialogPresenter::ApiStart() {
    if (auto* dialog = _dialog.Get()) dialog->ShowLoading();
}

// Does nothing if the dialog has gone, so a request may end after its dialog.
void MiniProfileDialogPresenter::ApiEnd() {
    if (auto* dialog = _dialog.Get()) dialog->HideLoading();
}

} // namespace Dialogs::Concretes::Profile
