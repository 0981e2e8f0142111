/*
 * Drives one leaderboard dialog at a time from presenter state: two caches of fetched data, the
 * row models built from the cache in use, and the flat list the scroller reads back through the
 * data source methods. ShowDialog resets that state, subscribes to the dialog and starts Open,
 * which awaits the fetch before rows are built; until then the arrow and pinned-row handlers do
 * nothing. Asking for a player outside the top list appends further rows to the same flat list,
 * and the top arrow takes them off again when they came with fillers. Work that outlasts a wait
 * looks the dialog up again afterwards, since it may have closed.
 */
#include "menu/leaderboard/LeaderboardPresenter.hpp"

#include <algorithm>
#include <limits>

#include "contracts/menu/MenuDialogTemplates.hpp"
#include "foundation/dialogs/GenericDialogs.hpp"
#include "menu/leaderboard/LeagueInfoDialog.hpp"
#include "menudialogs/profile/ProfileInstaller.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "menu/friends/PwfPresenter.hpp"

namespace Scenes::MainMenu::Leaderboard {

using NetworkAdapter::Entities::LeadboardUser;
using Platform::Async::Task;
using Scenes::GameRoom::RoomType;

LeaderboardPresenter::LeaderboardPresenter(
    std::shared_ptr<Foundation::InitData::ClientInitDataContainer> dataContainer,
    Dialogs::Concretes::Profile::LazyDialogs dialogsController,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localizationContainer,
    std::shared_ptr<Network::Game::GameApi> gameApi,
    std::shared_ptr<Foundation::UiKit::IIdSpriteGetter> idSpriteGetter,
    std::shared_ptr<Dialogs::Concretes::Profile::MiniProfileDialogPresenter> miniProfile,
    std::shared_ptr<Network::Socket::IServerServices> serverServices, UtcClock utcNow)
    : _dataContainer(std::move(dataContainer)), _dialogsController(std::move(dialogsController)),
      _localizationContainer(std::move(localizationContainer)), _gameApi(std::move(gameApi)),
      _idSpriteGetter(std::move(idSpriteGetter)),
      _miniProfileDialogPresenter(std::move(miniProfile)),
      _serverServices(std::move(serverServices)), _utcNow(std::move(utcNow)) {
    // One subscription for the presenter's life, however often a dialog opens.
    if (_miniProfileDialogPresenter)
        _friendAddedListener = _miniProfileDialogPresenter->FriendAdded.Add([this] {
            // The function is looked up when the event fires, so a refresher set after
            // construction is still used; with none set, a new friend changes nothing here.
            if (_refreshFriendsList) _refreshFriendsList();
        });
}

// The listener captures a bare `this`, and the mini profile presenter is shared and can outlive
// this object, so the listener has to be taken off here. The null test mirrors the constructor,
// where no presenter means no subscription.
LeaderboardPresenter::~LeaderboardPresenter() {
    if (_miniProfileDialogPresenter)
        _miniProfileDialogPresenter->FriendAdded.Remove(_friendAddedListener);
}

// An empty clock function, the constructor's default, falls back to the main loop's clock.
// GetLeaderboard measures its cooldown with this time.
Platform::Async::UtcTimePoint LeaderboardPresenter::Now() const {
    return _utcNow ? _utcNow() : Platform::Async::MainLoop::Current().Clock().UtcNow();
}

// Opens the dialog and returns without waiting for the data; rows appear once the task in _opening
// has run through. _showProfileText is read again at each opening and kept for the bubble that
// RowPressed shows later.
void LeaderboardPresenter::ShowDialog(bool leagueLeaderboard) {
    _showProfileText = _localizationContainer
                           ? _localizationContainer->GetLocalizedText("ShowProfile", "Show profile")
                           : "Show profile";
    std::shared_ptr<Foundation::Dialogs::DialogBaseModel> model;
    if (leagueLeaderboard) {
        // The league dialog gets the player's own league and, when one is found, the next one as a
        // copy. With no next league the optional stays empty.
        const auto& yours = _dataContainer->LocalUserLeagueData();
        std::optional<LeagueData> next;
        if (auto* found = _dataContainer->GetLeagueDataContainer().FindNextLeague(yours))
            next = *found;
        model = std::make_shared<LeagueLeaderboardDialogModel>(yours, next);
    } else {
        model = std::make_shared<LeaderboardDialogModel>();
    }
    // The cast gives null both when no dialog was opened and when it is of another type; either
    // way nothing is subscribed or fetched.
    auto* dialog =
        dynamic_cast<LeaderboardDialogBase*>(_dialogsController->ShowDialog(model, false));
    _leaderboardDialog = dialog;
    if (!dialog) return;
    // Current() picks its cache by this flag, so it is set before Open starts and before the row
    // code can run.
    _leagueShown = leagueLeaderboard;
    // Rows from an earlier opening must not answer the new dialog's buttons or show up in its
    // list. Leftover fillers would also make TopButtonClicked believe that an around page is open.
    _rowsBuilt = false;
    _fakeLeaderboardItemModels.clear();
    _aroundLocalUserLeaderboardItemModelsAndItself.clear();
    _allLeaderboardItemModels.clear();
    Subscribe(*dialog);
    _opening = Open(leagueLeaderboard);
    Platform::Async::Forget(_opening);
}

// The handlers hold weak pointers, so a dialog does not keep the presenter alive, and an event
// arriving after the presenter is gone does nothing.
void LeaderboardPresenter::Subscribe(LeaderboardDialogBase& dialog) {
    std::weak_ptr<LeaderboardPresenter> weak = weak_from_this();
    dialog.DownButtonClicked.Add([weak] {
        if (auto s = weak.lock()) s->DownButtonClicked();
    });
    dialog.TopButtonClicked.Add([weak] {
        if (auto s = weak.lock()) s->TopButtonClicked();
    });
    dialog.LocalLeaderboardItemClicked.Add([weak] {
        if (auto s = weak.lock()) s->LocalLeaderboardItemClicked();
    });
    dialog.UserMiniProfileRequested.Add([weak](const std::string& userId) {
        if (auto s = weak.lock()) Platform::Async::Forget(s->UserMiniProfileRequested(userId));
    });
}

Task<void> LeaderboardPresenter::Open(bool leagueLeaderboard) {
    // The task can outlast its caller, so it holds a strong reference to keep the members valid
    // across the wait. The other coroutines that take `self` rely on the same thing.
    auto self = shared_from_this();
    auto fetch = GetLeaderboard(leagueLeaderboard);
    co_await fetch;
    // This runs after a failed fetch too: rows cached earlier for this kind are then still shown,
    // and with an empty cache the call returns without building anything.
    CreateLeaderboardItems();
    // A list that already shows its last row has nothing further down to scroll to, so the down
    // arrow is faded out.
    if (auto* dialog = _leaderboardDialog.Get(); dialog && dialog->HasScrollerReachedToEnd())
        dialog->FadeOutDownArrowButton(true);
}

// Fills the cache of the requested kind, or leaves it alone when it is fresh, when there is no
// server, or when the request fails. A failure keeps the older rows and their time stamp, so the
// next opening is free to ask again.
Task<void> LeaderboardPresenter::GetLeaderboard(bool leagueLeaderboard) {
    auto self = shared_from_this();
    // The reference stays valid over the waits because the array is a member and `self` keeps the
    // object alive. It is chosen by the argument, so a reply lands in the cache of the kind that
    // was asked for even if the shown kind has changed meanwhile.
    auto& cache = _caches[leagueLeaderboard ? 1 : 0];
    const auto now = Now();
    // The "never fetched" value is tested first because subtracting the smallest time point from
    // the present would overflow. With a fetch at 12:00:00, opening at 12:00:09 reuses the rows,
    // while 12:00:10 asks again, as 10 < 10 is false.
    if (cache.fetchedAt != Platform::Async::UtcTimePoint::min() &&
        now - cache.fetchedAt < _cooldownDuration)
        co_return; // the cached rows of this kind
    std::optional<NetworkAdapter::Entities::Leaderboard> obtained;
    // Remembers the board that started this request, so that a failure is reported against that
    // one and not against a board opened during the wait.
    const Platform::Scene::ComponentRef<LeaderboardDialogBase> asking = _leaderboardDialog;
    // Without a server (the offline game) the board says where its rows come from, over the
    // league's own header, instead of reporting a failure.
    if (leagueLeaderboard ? !_serverServices : !_gameApi) {
        ShowOffline();
        co_return;
    }
    if (leagueLeaderboard) {
        auto request = Ask<NetworkAdapter::Entities::LeagueLeaderBoardDto>(
            [](Network::Socket::IServerServices& s) { return s.GetLeagueLeaderboard(10000); });
        const auto result = co_await request;
        if (!result.HasError()) {
            NetworkAdapter::Entities::Leaderboard board;
            board.TopUsers = result.Data.TopUsers;
            // From the league reply the local player's entry takes just the rank; name, id,
            // avatar, wins and trophies come from the init data. Without a user there, the entry
            // keeps its defaults apart from the rank.
            LeadboardUser current;
            if (const auto& user = _dataContainer->User()) {
                current.Name = user->name;
                current.UserId = user->user_id;
                current.Avatar = user->avatar_enum.value_or(0);
                current.Wins = user->wins;
                current.Trophy = user->trophy.value_or(0);
            }
            current.Rank = result.Data.CurrentUserRank;
            board.CurrentUser = current;
            obtained = board;
        }
    } else if (_gameApi) {
        // The loading callbacks hold a reference to the dialog instead of `this`, and do nothing
        // once that dialog is gone.
        Platform::Scene::ComponentRef<LeaderboardDialogBase> dialog = _leaderboardDialog;
        auto request = _gameApi->GetLeaderboard(
            [dialog] {
                if (auto* d = dialog.Get()) d->ShowLoading();
            },
            [dialog] {
                if (auto* d = dialog.Get()) d->HideLoading();
            });
        obtained = co_await request;
    }
    if (!obtained) {
        ShowFailure(asking, "the leaderboard");
        co_return;
    }
    cache.leaderboard = obtained;
    // The stamp is the time taken before the request, so the ten seconds count from asking, not
    // from the reply.
    cache.fetchedAt = now;
    const auto current = obtained->CurrentUser.value_or(LeadboardUser{});
    cache.isLocalPlayerInTopUsers =
        std::any_of(obtained->TopUsers.begin(), obtained->TopUsers.end(),
                    [&](const LeadboardUser& u) { return u.UserId == current.UserId; });
}

// Builds a fresh model from one entry. A missing name or id becomes an empty string, and without a
// sprite getter the picture is null. The rank is held within 0 and 2147483647: 5000000000 shows as
// 2147483647, where plain truncation would give 705032704.
LeaderboardItemModelPtr LeaderboardPresenter::Row(const LeadboardUser& user, bool isSpecial) const {
    // A rank beyond the rows' 32 bits shows as the largest one, not as its low bits.
    const auto rank = static_cast<int32_t>(
        std::clamp<int64_t>(user.Rank, 0, std::numeric_limits<int32_t>::max()));
    return std::make_shared<LeaderboardItemModel>(
        rank, _idSpriteGetter ? _idSpriteGetter->GetSprite(user.Avatar) : nullptr, 0,
        user.Name.value_or(""), user.UserId.value_or(""), user.Trophy, user.Wins, isSpecial);
}

// Rebuilds the top rows and the pinned row from the cache, without any request. Marking the
// player's own row as special is what later stops RowPressed from offering a profile for it.
void LeaderboardPresenter::CreateLeaderboardItems() {
    auto& cache = Current();
    if (!cache.leaderboard) return;
    const auto current = cache.leaderboard->CurrentUser.value_or(LeadboardUser{});
    _topLeaderboardItemModels.clear();
    for (const auto& user : cache.leaderboard->TopUsers)
        _topLeaderboardItemModels.push_back(Row(user, user.UserId == current.UserId));
    // This has to come before the swap below, which puts this very model into the list when the
    // player has no row of their own there.
    _localPlayerModel = Row(current, true);
    TrySwapLocalItemWithItemWithTheSameTrophy(_topLeaderboardItemModels);
    // Copies pointers, not models, so a rank changed in one list shows in the other. The separate
    // top list is what TopButtonClicked restores after an around page.
    _allLeaderboardItemModels = _topLeaderboardItemModels;
    _rowsBuilt = true;
    if (auto* dialog = _leaderboardDialog.Get()) {
        // The list pulls its rows from this object, so the models are complete before it is
        // connected.
        dialog->SetDataSource(this);
        dialog->SetupLocalLeaderboardItem(*_localPlayerModel, cache.isLocalPlayerInTopUsers);
    }
}

// Puts the local player at the place of the first other row with the same rank. Example: the rows
// are A 1, B 2, me 3 and the reply says my rank is 2; B is found, the ranks and places are
// exchanged, and the result is A 1, me 2, B 3. Without such a row nothing changes; if the player
// is not in the rows, the pinned model replaces the other one.
void LeaderboardPresenter::TrySwapLocalItemWithItemWithTheSameTrophy(
    std::vector<LeaderboardItemModelPtr>& rows) {
    const auto& board = Current().leaderboard;
    if (!board) return;
    const auto c = board->CurrentUser.value_or(LeadboardUser{});
    // Clamped in the same way as in Row, because otherwise a rank beyond 32 bits would not match
    // the value stored in the models.
    const auto rank =
        static_cast<int32_t>(std::clamp<int64_t>(c.Rank, 0, std::numeric_limits<int32_t>::max()));
    const std::string id = c.UserId.value_or("");
    auto other = std::find_if(rows.begin(), rows.end(), [&](const LeaderboardItemModelPtr& r) {
        return r->Rank == rank && r->UserId != id;
    });
    if (other == rows.end()) return;
    auto own = std::find_if(rows.begin(), rows.end(),
                            [&](const LeaderboardItemModelPtr& r) { return r->UserId == id; });
    if (own != rows.end()) {
        std::swap((*other)->Rank, (*own)->Rank);
        std::iter_swap(other, own);
        return;
    }
    *other = _localPlayerModel;
}

int LeaderboardPresenter::GetNumberOfCells(Platform::UI::RecyclingList&) {
    return static_cast<int>(_allLeaderboardItemModels.size());
}

float LeaderboardPresenter::GetCellViewSize(Platform::UI::RecyclingList&, int) {
    return LeaderboardItem::Height;
}

// Fills a cell of the recycling list with the model at `dataIndex`. Without a dialog the cell
// comes from a newly made template, and an index outside the rows returns the cell without setting
// it up.
Platform::Scene::Node& LeaderboardPresenter::GetCellView(Platform::UI::RecyclingList& list,
                                                         int dataIndex, int) {
    auto* dialog = _leaderboardDialog.Get();
    auto& row = list.GetCellView("LeaderboardItem", dialog ? dialog->GetLeaderboardItemPrefab()
                                                           : LeaderboardItem::MakeTemplate(866));
    auto* item = row.GetComponent<LeaderboardItem>();
    if (!item || dataIndex < 0 || dataIndex >= static_cast<int>(_allLeaderboardItemModels.size()))
        return row;
    auto model = _allLeaderboardItemModels[static_cast<size_t>(dataIndex)];
    item->Setup(*model);
    std::weak_ptr<LeaderboardPresenter> weak = weak_from_this();
    Platform::Scene::NodeRef rowRef(row);
    // The click is tied to the model, not to the index, so it still names the right player after
    // rows have been appended or removed. The cell is held by reference object and checked again
    // when the press arrives.
    item->SetOnClickListener([weak, model, rowRef](Platform::Render::Vector2 position) {
        if (auto self = weak.lock()) self->RowPressed(model, rowRef, position);
    });
    return row;
}

void LeaderboardPresenter::RowPressed(const LeaderboardItemModelPtr& model,
                                      Platform::Scene::NodeRef row,
                                      Platform::Render::Vector2 position) {
    auto* dialog = _leaderboardDialog.Get();
    if (!dialog) return;
    // A press while a bubble is open just closes that bubble. This comes before the test for the
    // own row, so pressing the own row closes it as well.
    if (dialog->TryHidingBubbleButtonWithAnimation()) return;
    if (model->IsSpecial) return;
    if (auto* node = row.Get())
        dialog->ShowBubbleButton(_showProfileText, *node, position, model->UserId);
}

void LeaderboardPresenter::DownButtonClicked() {
    auto* dialog = _leaderboardDialog.Get();
    if (!dialog || !_rowsBuilt) return;
    dialog->AnimateScrollerToIndex(static_cast<int>(_allLeaderboardItemModels.size()) - 1, false,
                                   {});
}

void LeaderboardPresenter::TopButtonClicked() {
    auto* dialog = _leaderboardDialog.Get();
    if (!dialog || !_rowsBuilt) return;
    // Fillers exist when the around page was appended at a distance from the top list, and then
    // the rows below the top list are dropped again. They go in the callback, not before the
    // scroll, so the list still holds the rows from which the scroll starts.
    const bool fillers = !_fakeLeaderboardItemModels.empty();
    std::weak_ptr<LeaderboardPresenter> weak = weak_from_this();
    dialog->AnimateScrollerToIndex(0, fillers, [weak, fillers] {
        auto self = weak.lock();
        if (!self || !fillers) return;
        self->_fakeLeaderboardItemModels.clear();
        self->_allLeaderboardItemModels = self->_topLeaderboardItemModels;
        if (auto* d = self->_leaderboardDialog.Get()) {
            d->ReloadScrollerData();
            d->SetLocalLeaderboardItemActive(true);
        }
    });
}

// Takes the player to their own row. One in the top list is a plain scroll away; otherwise the
// surrounding players are fetched and appended first.
void LeaderboardPresenter::LocalLeaderboardItemClicked() {
    auto* dialog = _leaderboardDialog.Get();
    auto& cache = Current();
    if (!dialog || !_rowsBuilt || !cache.leaderboard) return;
    if (cache.isLocalPlayerInTopUsers) {
        const auto rank = _localPlayerModel ? _localPlayerModel->Rank : 1;
        Platform::Scene::ComponentRef<LeaderboardDialogBase> ref(dialog);
        // Ranks count from 1 and rows from 0, so rank 7 scrolls to index 6. If there is no pinned
        // model, rank 1 is assumed and the list goes to its first row.
        dialog->AnimateScrollerToIndex(rank - 1, false, [ref] {
            if (auto* d = ref.Get(); d && d->HasScrollerReachedToEnd())
                d->FadeOutDownArrowButton(false);
        });
        return;
    }
    _around = CreateLocalPlayerItemAndItemsAroundIt();
    Platform::Async::Forget(_around);
}

// Appends the local player and their neighbours to the shown rows and scrolls to the end. With 100
// top rows, 5 players above and 5 below and no overlap, the list becomes 100 + 50 fillers + 5 + 1
// + 5 = 161 rows, and the scroll goes to index 160.
Task<void> LeaderboardPresenter::CreateLocalPlayerItemAndItemsAroundIt() {
    auto self = shared_from_this();
    _aroundLocalUserLeaderboardItemModelsAndItself.clear();
    const Platform::Scene::ComponentRef<LeaderboardDialogBase> asking = _leaderboardDialog;
    auto request = Ask<NetworkAdapter::Entities::AroundUserDto>(
        [](Network::Socket::IServerServices& s) { return s.GetLeaderboardAroundUsers(10000); });
    const auto result = co_await request;
    // Dialog and cache are looked up after the wait, since the board may have been closed or
    // replaced while the request ran.
    auto* dialog = _leaderboardDialog.Get();
    auto& cache = Current();
    if (result.HasError()) {
        ShowFailure(asking, "the players around you");
        co_return;
    }
    if (!dialog || !cache.leaderboard) co_return;
    const auto current = cache.leaderboard->CurrentUser.value_or(LeadboardUser{});
    auto local = Row(current, true);
    const auto& top = cache.leaderboard->TopUsers;
    auto inTop = [&](const LeadboardUser& user) {
        return std::any_of(top.begin(), top.end(),
                           [&](const LeadboardUser& u) { return u.UserId == user.UserId; });
    };
    // Testing the first neighbour is enough to choose the layout. Say the top list ends at rank
    // 100 and the reply holds 98 to 102 above a player at 103: 98 is in the top list, so 98 to 100
    // are skipped and 101, 102 and 103 follow row 100 directly.
    const bool overlap =
        !top.empty() && !result.Data.TopUsers.empty() && inTop(result.Data.TopUsers[0]);
    // Where the local player is just below the top list, the rows follow it directly (the upper
    // entries it already shows are left out), with no fillers and no fake scroll over them.
    if (!overlap) {
        if (!_topLeaderboardItemModels.empty())
            for (int i = 0; i < FillerRows; ++i)
                _fakeLeaderboardItemModels.push_back(_topLeaderboardItemModels.back());
        for (const auto& row : _fakeLeaderboardItemModels)
            _allLeaderboardItemModels.push_back(row);
        dialog->OnFakeDataAddedToLeaderboard();
    }
    for (const auto& user : result.Data.TopUsers)
        if (!overlap || !inTop(user))
            _aroundLocalUserLeaderboardItemModelsAndItself.push_back(Row(user, false));
    // The order of appending is the order on screen: players above, the local player, players
    // below.
    _aroundLocalUserLeaderboardItemModelsAndItself.push_back(local);
    for (const auto& user : result.Data.DownUsers)
        _aroundLocalUserLeaderboardItemModelsAndItself.push_back(Row(user, false));
    for (const auto& row : _aroundLocalUserLeaderboardItemModelsAndItself)
        _allLeaderboardItemModels.push_back(row);
    // Exchanged ranks show in the list (the rows are shared); exchanged places only in the
    // around list, so the shown order stays as appended.
    TrySwapLocalItemWithItemWithTheSameTrophy(_aroundLocalUserLeaderboardItemModelsAndItself);
    // The player's own row now stands in the list close to the top rows, so the pinned copy is
    // switched off.
    if (overlap) dialog->SetLocalLeaderboardItemActive(false);
    // The list has to learn its new row count before it is told to scroll to the last index.
    dialog->ReloadScrollerData();
    dialog->AnimateScrollerToIndex(static_cast<int>(_allLeaderboardItemModels.size()) - 1, true,
                                   {});
}

// The id is taken by value because the coroutine still needs it after the event that passed it by
// reference has returned.
Task<void> LeaderboardPresenter::UserMiniProfileRequested(std::string userId) {
    auto self = shared_from_this();
    if (auto* dialog = _leaderboardDialog.Get()) dialog->ShowLoading();
    if (_miniProfileDialogPresenter) {
        auto show = _miniProfileDialogPresenter->ShowMiniProfileDialog(userId, RoomType::Online,
                                                                       false, false);
        co_await show;
    }
    // The dialog is fetched anew, as it may have closed while the mini profile was loading.
    if (auto* dialog = _leaderboardDialog.Get()) dialog->HideLoading();
}

// Stays silent when the dialogs or the localization are unavailable. GetLeaderboard returns right
// after it, so rows cached earlier can still appear behind the message.
void LeaderboardPresenter::ShowOffline() {
    auto dialogs = _dialogsController.Shared();
    if (!dialogs || !_localizationContainer) return;
    Foundation::Dialogs::ShowMessage(
        *dialogs, *_localizationContainer, "LeaderboardTitle",
        _localizationContainer->GetLocalizedText("LeaderboardOnline",
                                                 "Leaderboards are shown in online play."),
        {Foundation::Dialogs::OkButton(*_localizationContainer)}, false);
}

void LeaderboardPresenter::ShowFailure(
    const Platform::Scene::ComponentRef<LeaderboardDialogBase>& dialog, const char* what) {
    // The player closed the board while it waited: a message about it over whatever is shown
    // now would be about nothing on the screen.
    if (!dialog.Get()) {
        Platform::Log::Warning("Fetching {} failed after its board was closed", what);
        return;
    }
    auto dialogs = _dialogsController.Shared();
    if (!dialogs || !_localizationContainer) return;
    Foundation::Dialogs::ShowMessage(
        *dialogs, *_localizationContainer, "Error",
        _localizationContainer->GetLocalizedText("SomethingWentWrong", "Something Went Wrong!"),
        {Foundation::Dialogs::OkButton(*_localizationContainer)}, true);
}

// Registers a factory for the presenter and the templates of the dialogs it opens. What is fetched
// with Resolve is required; what is fetched with TryResolve may be absent, and the presenter tests
// those pointers before use. No clock is passed, so the main loop's time applies.
void InstallLeaderboard(Platform::DI::Context& context) {
    using Dialogs::Concretes::Profile::MiniProfileDialogPresenter;
    context.BindSingle<LeaderboardPresenter>([](Platform::DI::Context& c) {
        auto mini = c.TryResolve<MiniProfileDialogPresenter>();
        // If the context has no mini profile presenter, one is made for this leaderboard, so that
        // "Show profile" and the friend event work all the same.
        if (!mini) mini = Dialogs::Concretes::Profile::MakeMiniProfileDialogPresenter(c);
        auto presenter = std::make_shared<LeaderboardPresenter>(
            c.Resolve<Foundation::InitData::ClientInitDataContainer>(),
            Dialogs::Concretes::Profile::LazyDialogs(&c),
            c.Resolve<Foundation::Localization::ILocalizationContainer>(),
            c.TryResolve<Network::Game::GameApi>(),
            c.TryResolve<Foundation::UiKit::IIdSpriteGetter>(), mini,
            c.TryResolve<Network::Socket::IServerServices>());
        // A friend added from a mini profile shows on the friends page at once.
        if (auto friends = c.TryResolve<Scenes::Pwf::PwfFriendsListRefresher>())
            presenter->SetFriendsListRefresher([friends] { friends->RefreshFriendsList(); });
        return presenter;
    });
    // The lambda keeps a bare pointer, so the context must still exist when the dialog factory is
    // filled. Looking the leagues up inside the lambda uses what the context holds at that moment.
    Platform::DI::Context* screen = &context;
    MenuDialogTemplates::Of(context).Add([screen](Foundation::Dialogs::DialogFactory& factory) {
        factory.RegisterInitialized<LeaderboardDialogModel, LeaderboardDialog>(
            LeaderboardDialog::MakeTemplate());
        factory.RegisterInitialized<LeagueLeaderboardDialogModel, LeagueLeaderboardDialog>(
            LeagueLeaderboardDialog::MakeTemplate());
        auto leagues = screen->TryResolve<Foundation::InitData::LeagueDataContainer>();
        if (!leagues)
            if (auto data = screen->TryResolve<Foundation::InitData::ClientInitDataContainer>())
                leagues = std::shared_ptr<Foundation::InitData::LeagueDataContainer>(
                    data, &data->GetLeagueDataContainer());
        // The template is built for a given number of leagues; with no league data to count, it is
        // built for 6.
        factory.RegisterInitialized<LeagueInfoDialogModel, LeagueInfoDialog>(
            LeagueInfoDialog::MakeTemplate(leagues ? leagues->Leagues().size() : 6));
    });
}

} // namespace Scenes::MainMenu::Leaderboard
