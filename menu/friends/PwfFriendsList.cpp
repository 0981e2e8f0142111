/*
 * Turns clicks on the friends tab into service calls and the answers into rows. A button or the
 * search dialog raises an event of the view, the presenter's listener starts a task for it, and
 * the task ends by handing a list or a search hit back to the view. The edit and discard buttons
 * take the same loop: they raise a wish, and the presenter sets the mode on the view. The row
 * list, the ticked list and the row listeners point at the same row objects, so they must change
 * together. The presenter hears its view from construction, but the service's events from Init
 * until Dispose.
 */
#include "menu/friends/PwfFriendsList.hpp"

#include <algorithm>

#include "foundation/localization/LanguageBaseRect.hpp"
#include "platform/async/Forget.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/ui/Image.hpp"
#include "menu/friends/PwfLook.hpp"

namespace Scenes::Pwf {

using Platform::Scene::Node;

// --- The view --------------------------------------------------------------------------------

void BasePwfFriendView::UpdateFriends(const std::vector<FriendViewModel>& friends) {
    // Removal needs neither container nor factory, so the rows of friends who are gone leave even
    // when the check below ends the call.
    DropUnlistedRows(FriendRows, SelectedRows, _rowListeners, friends);
    auto* container = _friendsRowContainer.Get();
    if (!container || !_friendRowFactory) return;
    for (const auto& f : friends) {
        // A friend who has a row keeps it, with its tick and online mark, and an id listed twice
        // gets one row. With rows A and B and the list B, C, C, row A goes, B stays and one C is
        // made.
        if (HasRow(FriendRows, f.UserId)) continue;
        IPwfFriendRow& row = _friendRowFactory->Create(f, *container);
        InsertByTrophy(FriendRows, row);
        // Switching the mode reaches just the rows present at that moment, so a row made during
        // edit mode has to get its panel and click listener here.
        if (_editMode) {
            row.SetEditModeActive(true);
            _rowListeners.emplace_back(
                &row, row.Clicked().Add([this](IPwfFriendRow* r) { RowOnClicked(r); }));
        }
    }
}

void BasePwfFriendView::SetEditModeActive(bool active) {
    SetFriendRowsEditModeActive(active);
    // The ticks go after the listeners, so no click can tick a row again once the mode is off.
    if (!active) DeselectSelectedRows();
}

void BasePwfFriendView::SetFriendRowsEditModeActive(bool status) {
    // Repeating the current mode must do nothing: a second listener on a row would toggle its tick
    // twice per click and so leave it unchanged.
    if (_editMode == status) return;
    _editMode = status;
    for (IPwfFriendRow* row : FriendRows)
        row->SetEditModeActive(status);
    if (status) {
        for (IPwfFriendRow* row : FriendRows)
            _rowListeners.emplace_back(
                row, row->Clicked().Add([this](IPwfFriendRow* r) { RowOnClicked(r); }));
    } else {
        // An id belongs to the event of its own row, so each pair must name a row that still
        // exists; rows destroyed earlier have to be out of this list by now.
        for (auto& [row, id] : _rowListeners)
            row->Clicked().Remove(id);
        _rowListeners.clear();
    }
}

void BasePwfFriendView::DeselectSelectedRows() {
    for (IPwfFriendRow* row : SelectedRows)
        row->SetSelection(false);
    // Cleared after the loop and not row by row through ToggleSelection, which would change the
    // vector while it is being walked.
    SelectedRows.clear();
}

void BasePwfFriendView::RowOnClicked(IPwfFriendRow* row) { ToggleSelection(SelectedRows, row); }

void ZelkPwfFriendView::Inject(Platform::DI::Context& context) {
    Init(context.TryResolve<Foundation::Dialogs::IDialogsController>(),
         context.TryResolve<Foundation::Localization::ILocalizationContainer>());
    // The base Init is named in full because the two-argument Init of this class hides it. Without
    // a registered factory the tab still opens, but UpdateFriends makes no rows.
    if (auto factory = context.TryResolve<BasePwfFriendRow::Factory>())
        BasePwfFriendView::Init(factory);
}

void ZelkPwfFriendView::Init(
    std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogs,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization) {
    _dialogsController = std::move(dialogs);
    _localizationContainer = std::move(localization);
    // On a language change each row is given its own trophy count again, so the text is set anew
    // while the number and the order stay as they were.
    if (_localizationContainer)
        _languageListener = _localizationContainer->LanguageChanged().Subscribe([this](auto) {
            for (IPwfFriendRow* row : FriendRows)
                row->SetTrophy(row->Trophy());
        });
}

void ZelkPwfFriendView::Awake() {
    PwfTabView::Awake();
    if (auto* b = _editButton.Get()) b->OnClick().Add([this] { _enableEditMode.Raise(true); });
    if (auto* b = _discardEditsButton.Get())
        b->OnClick().Add([this] { _enableEditMode.Raise(false); });
    if (auto* b = _removeFriendsButton.Get()) b->OnClick().Add([this] { CallRemoveFriends(); });
    if (auto* b = _searchFriendButton.Get()) b->OnClick().Add([this] { OpenSearchFriendDialog(); });
    if (auto* icon = _loadingIcon.Get()) icon->GetNode().SetActive(false);
    // The buttons that depend on the mode or the list start hidden; SetEditModeActive,
    // UpdateFriends and RowOnClicked bring them out later.
    SetButtonShown(_discardEditsButton, false);
    SetButtonShown(_removeFriendsButton, false);
    SetButtonShown(_editButton, false);
}

void ZelkPwfFriendView::SetButtonShown(Platform::Scene::ComponentRef<Platform::UI::Button>& button,
                                       bool shown) {
    if (auto* b = button.Get()) b->GetNode().SetActive(shown);
}

void ZelkPwfFriendView::ShowLoading() { ShowTabLoading(_loadingIcon); }

void ZelkPwfFriendView::HideLoading() { HideTabLoading(_loadingIcon); }

void ZelkPwfFriendView::SetEditModeActive(bool active) {
    BasePwfFriendView::SetEditModeActive(active);
    SetButtonShown(_discardEditsButton, active);
    // Editing needs at least one row. With three friends, entering edit mode hides this button and
    // shows discard; leaving it does the reverse. The remove button is not shown on entry, since
    // nothing is ticked yet.
    ShowEditButton(!active && !FriendRows.empty());
    if (!active) SetButtonShown(_removeFriendsButton, false);
}

// Shown, it fades in over 0.2 s; hidden, it is transparent at once.
void ZelkPwfFriendView::ShowEditButton(bool shown) {
    auto* edit = _editButton.Get();
    if (!edit) return;
    // Read before SetActive changes it: the fade must run only when the button was hidden, or each
    // list update would make a visible button blink.
    const bool was = edit->GetNode().ActiveSelf();
    edit->GetNode().SetActive(shown);
    auto* image = edit->GetNode().GetComponent<Platform::UI::Image>();
    if (!image) return;
    if (!shown) {
        image->SetAlpha(0);
    } else if (!was) {
        image->SetAlpha(0);
        Platform::Tween::DOFade(*image, 1, 0.2f);
    }
}

void ZelkPwfFriendView::UpdateFriends(const std::vector<FriendViewModel>& friends) {
    BasePwfFriendView::UpdateFriends(friends);
    ShowEditButton(!friends.empty() && !EditMode());
    // A list that arrives while the search dialog is open closes it. This is how adding a friend
    // from the dialog ends the search, as AddFriend asks for the list afterwards.
    if (_searchFriendDialogModel && _dialogsController && _searchFriendDialog)
        _dialogsController->CloseDialog(_searchFriendDialog);
}

void ZelkPwfFriendView::RowOnClicked(IPwfFriendRow* row) {
    BasePwfFriendView::RowOnClicked(row);
    // Must follow the base call, which changes the ticks: the first tick gives one selected row
    // and shows the button, and clicking that row again gives none and hides it.
    SetButtonShown(_removeFriendsButton, !SelectedRows.empty());
}

void ZelkPwfFriendView::CallRemoveFriends() {
    std::vector<std::string> ids;
    // The ids are copied first because DeselectSelectedRows empties the list they come from.
    for (IPwfFriendRow* row : SelectedRows)
        ids.push_back(row->UserId());
    SetFriendRowsEditModeActive(false);
    DeselectSelectedRows();
    // The rows have already left edit mode, so when the presenter sets it off again the row step
    // returns early and just the buttons change. The removal is raised last, with the tab back in
    // its normal state.
    _enableEditMode.Raise(false);
    _removeFriends.Raise(ids);
}

void ZelkPwfFriendView::OpenSearchFriendDialog() {
    if (!_dialogsController) return;
    auto model = std::make_shared<SearchFriendDialogModel>(
        [this](const std::string& text) { _searchFriend.Raise(text); },
        [this](const std::string& id) { _addFriend.Raise(id); });
    _searchFriendDialogModel = model;
    _searchFriendDialog = _dialogsController->ShowDialog(model, false);
    // No dialog came up, so the model is dropped too; left in place, it would make later search
    // results go to a dialog nobody sees.
    if (!_searchFriendDialog) {
        _searchFriendDialogModel.reset();
        return;
    }
    Platform::Scene::ComponentRef<ZelkPwfFriendView> self(this);
    std::weak_ptr<SearchFriendDialogModel> weak = model;
    _searchFriendDialog->Closed().Add([self, weak] {
        auto* view = self.Get();
        // The dialog may close after the view is gone or after another dialog has been opened.
        // Comparing models keeps the closing of an old dialog from clearing the fields of a newer
        // one.
        if (view && view->_searchFriendDialogModel == weak.lock()) {
            view->_searchFriendDialogModel.reset();
            view->_searchFriendDialog = nullptr;
        }
    });
}

void ZelkPwfFriendView::ShowSearched(const std::optional<FriendViewModel>& result) {
    // An answer that comes after the dialog has closed is dropped.
    if (_searchFriendDialogModel) _searchFriendDialogModel->SetSearchResult(result);
}

// --- The presenter ---------------------------------------------------------------------------

PwfFriendsListPresenterBase::PwfFriendsListPresenterBase(
    std::shared_ptr<IPwfFriendView> friendView,
    std::shared_ptr<Foundation::UiKit::BlockerPanel> blockerPanel,
    std::shared_ptr<PwfFriendsPresenter> pwfFriendsPresenter)
    : PwfFriendsAccessor(std::move(pwfFriendsPresenter)), _friendView(std::move(friendView)),
      BlockerPanel(std::move(blockerPanel)) {
    SubscribeListenersToView();
}

PwfFriendsListPresenterBase::~PwfFriendsListPresenterBase() {
    Dispose();
    // Each remover holds the view, so the view lives until its listeners, which point at this
    // presenter, are gone.
    for (auto& remove : _viewListeners)
        remove();
}

void PwfFriendsListPresenterBase::SubscribeListenersToView() {
    auto& view = *_friendView;
    // The event lends its argument for the length of the call, while the task may run on;
    // AddFriend, RemoveFriends and SearchUser therefore take their own copies.
    const auto add = view.AddFriend().Add(
        [this](const std::string& id) { Platform::Async::Forget(AddFriend(id)); });
    const auto remove = view.RemoveFriends().Add([this](const std::vector<std::string>& ids) {
        Platform::Async::Forget(RemoveFriends(ids));
    });
    const auto search = view.SearchFriend().Add(
        [this](const std::string& text) { Platform::Async::Forget(SearchUser(text)); });
    const auto edit = view.EnableEditMode().Add([this](bool on) { SetViewEditMode(on); });
    _viewListeners.push_back([v = _friendView, add] { v->AddFriend().Remove(add); });
    _viewListeners.push_back([v = _friendView, remove] { v->RemoveFriends().Remove(remove); });
    _viewListeners.push_back([v = _friendView, search] { v->SearchFriend().Remove(search); });
    _viewListeners.push_back([v = _friendView, edit] { v->EnableEditMode().Remove(edit); });
}

Task<void> PwfFriendsListPresenterBase::Init() {
    SetViewEditMode(false);
    auto& service = *_pwfFriendsPresenter;
    // Subscribed before the load so that its start and end reach the loading icon. A non-zero id
    // means already subscribed, which keeps a second Init from doubling the listeners.
    if (!_apiStarted) _apiStarted = service.ApiStarted().Add([this] { ApiStart(); });
    if (!_apiEnded) _apiEnded = service.ApiEnded().Add([this] { ApiEnd(); });
    auto load = GetFriends(false);
    co_await load;
    // A failed first load stops the opening here.
    if (!service.CachedFriends()) co_return;
    service.StartFriendsOnlineStatuesChecker(
        [this](const std::map<std::string, bool>& s) { CheckFriendsOnlineStatues(s); });
}

void PwfFriendsListPresenterBase::Dispose() {
    if (!_pwfFriendsPresenter) return;
    if (_apiStarted) _pwfFriendsPresenter->ApiStarted().Remove(_apiStarted);
    if (_apiEnded) _pwfFriendsPresenter->ApiEnded().Remove(_apiEnded);
    // Zero lets Init subscribe again and keeps a second Dispose, such as the destructor's, from
    // removing the same ids twice.
    _apiStarted = _apiEnded = 0;
    _pwfFriendsPresenter->Dispose();
}

Task<void> PwfFriendsListPresenterBase::GetFriends(bool force) {
    auto call = _pwfFriendsPresenter->GetFriends(force);
    auto friends = co_await call;
    // Without an answer the view keeps the rows it has; an empty list, in contrast, clears them.
    if (friends) _friendView->UpdateFriends(ToViewModels(*friends));
}

Task<void> PwfFriendsListPresenterBase::AddFriend(std::string userId) {
    auto add = _pwfFriendsPresenter->AddFriend(userId);
    co_await add;
    auto shown = GetFriends(false);
    co_await shown;
}

Task<void> PwfFriendsListPresenterBase::RemoveFriends(std::vector<std::string> userIds) {
    if (userIds.empty()) co_return;
    auto remove = _pwfFriendsPresenter->RemoveFriends(userIds);
    co_await remove;
    // The rows are not taken out here: the list fetched after the removal no longer names those
    // friends, and UpdateFriends drops them.
    auto shown = GetFriends(false);
    co_await shown;
}

Task<void> PwfFriendsListPresenterBase::SearchUser(std::string userId) {
    auto search = _pwfFriendsPresenter->SearchUser(userId);
    auto hit = co_await search;
    if (!hit) {
        _friendView->ShowSearched(std::nullopt);
        co_return;
    }
    // Fields the hit lacks become an empty name, an empty id or avatar 0, so the dialog gets a
    // complete model.
    _friendView->ShowSearched(FriendViewModel{hit->Name.value_or(""), hit->UserId.value_or(""),
                                              hit->AvatarId.value_or(0), 0, hit->IsAlreadyFriend});
}

void PwfFriendsListPresenterBase::SetViewEditMode(bool active) {
    _friendView->SetEditModeActive(active);
}

void PwfFriendsListPresenterBase::CheckFriendsOnlineStatues(
    const std::map<std::string, bool>& statuses) {
    // A friend missing from the answer keeps the present mark. For rows A, B and C and the answer
    // A true, C false, A turns online, C offline and B is untouched.
    for (IPwfFriendRow* row : _friendView->GetFriendsRows())
        if (auto it = statuses.find(row->UserId()); it != statuses.end())
            row->SetOnlineStatus(it->second);
}

} // namespace Scenes::Pwf
