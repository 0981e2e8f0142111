/*
 * Runs the create tab of a friendly match, from the picked options to the game room. The view
 * gathers the ticked friends, match type and player count and raises them as one event; the
 * presenter checks the coins, sends the request and loads the room from the answer. Friends flow
 * the other way: the presenter fetches them and the view brings its rows in line. Init hooks
 * service and language events whose handlers capture the presenter, and Dispose unhooks them, so
 * an opened presenter needs its Dispose before it goes away.
 */
#include "menu/friends/PwfCreateGame.hpp"

#include <algorithm>

#include "contracts/rooms/GameRoomBindings.hpp"
#include "contracts/rooms/PwfRoomConfig.hpp"
#include "foundation/localization/LanguageBaseRect.hpp"
#include "foundation/localization/LocalizeArg.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "foundation/uikit/ViewKit.hpp"
#include "menu/friends/PwfLook.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/GameClock.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/async/WithCancellation.hpp"

namespace Scenes::Pwf {

using Platform::Scene::Node;

// Without init data the entry is 0, which the price text shows as free.
int32_t PwfEntry(const Foundation::InitData::ClientInitDataContainer* data) {
    return data ? data->AppConfigDtoData.PWFEntry : 0;
}

// A missing user counts as 0 coins and can pay only a free entry. With an entry of 100, 99 coins
// fail and 100 pass.
bool CanPayPwfEntry(const Foundation::InitData::ClientInitDataContainer* data) {
    const int32_t coins = data && data->User() ? data->User()->coins : 0;
    return coins >= PwfEntry(data);
}

std::string EntryPriceText(const PwfServices& s, int32_t entry) {
    if (entry <= 0) return s.Text("Free", "Free");
    // The amount goes in first and the digits are converted afterwards: an entry of 500 with the
    // fallback text gives "<sprite=3> 500" before conversion.
    const auto text = Foundation::Localization::FormatComposite(
        s.Text("CoinAmount", "<sprite=3> {0}"), {std::to_string(entry)});
    return Foundation::Localization::NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(text);
}

void LoadFriendlyRoom(const PwfMatchServices& m, const GameRoom::PwfMatchConfig& config,
                      bool isCreator) {
    auto roomConfig = std::make_shared<GameRoom::PwfRoomConfig>(
        GameRoom::RoomType::Pwf, config, isCreator, GameRoom::RoomMode::Classic);
    // One entry for the check and the waiting view's fee: the one the player was checked for.
    roomConfig->MatchConfig.RoomDto.entry = PwfEntry(m.dataContainer.get());
    if (m.scenesController)
        m.scenesController->LoadScene(Foundation::SceneControl::SceneType::GameRoom,
                                      GameRoom::GameRoomBindings(roomConfig));
}

// --- The view --------------------------------------------------------------------------------

void BasePwfCreateGameView::Awake() {
    PwfTabView::Awake();
    if (auto* create = _createButton.Get()) create->OnClick().Add([this] { CallCreateGame(); });
}

// Brings the rows in line with the new list: unlisted rows go, new friends get a row and rows
// already shown stay as they are. Each call also clears the selection, so a refresh unticks
// everyone.
void BasePwfCreateGameView::SetFriends(const std::vector<FriendViewModel>& friends) {
    // The marks are cleared while all the row pointers are still valid; the next step destroys
    // some of these rows.
    for (IPwfFriendRow* row : _selectedRows)
        row->SetSelection(false);
    _selectedRows.clear();
    DropUnlistedRows(FriendRows, _selectedRows, _rowListeners, friends);
    auto* container = _friendListContainer.Get();
    if (!container || !_friendRowFactory) return;
    for (const auto& f : friends) {
        // Also covers a user listed twice: the second entry finds the row just made for the first.
        if (HasRow(FriendRows, f.UserId)) continue;
        IPwfFriendRow& row = _friendRowFactory->Create(f, *container);
        // The listener's id is stored with its row so that DestroyFriendRow can detach it later.
        _rowListeners.emplace_back(
            &row, row.Clicked().Add([this](IPwfFriendRow* r) { RowOnClicked(r); }));
        InsertByTrophy(FriendRows, row);
        // The factory hands rows out with edit mode off; this tab needs the tick box.
        row.SetEditModeActive(true);
    }
}

void BasePwfCreateGameView::RowOnClicked(IPwfFriendRow* row) {
    ToggleSelection(_selectedRows, row);
}

void BasePwfCreateGameView::SetEntryPriceText(const std::string& text) {
    if (auto* entry = _entryText.Get()) Foundation::UiKit::Look::SetLanguageText(*entry, text);
}

void BasePwfCreateGameView::CallCreateGame() {
    // With nobody listening there is no one to hand the match data to.
    if (_createGame.ListenerCount() == 0) return;
    std::vector<std::string> invitations;
    // Invitations follow the order of ticking, since ToggleSelection appends. With nobody ticked
    // the event still goes out, with an empty list.
    for (IPwfFriendRow* row : _selectedRows)
        invitations.push_back(row->UserId());
    _createGame.Raise(MatchData(invitations, GetMatchType(), GetParticipantsCount()));
}

void ZelkPwfCreateGameView::Inject(Platform::DI::Context& context) {
    _localizationContainer = context.TryResolve<Foundation::Localization::ILocalizationContainer>();
    if (auto factory = context.TryResolve<BasePwfFriendRow::Factory>()) Init(factory);
    if (_localizationContainer)
        _languageListener = _localizationContainer->LanguageChanged().Subscribe([this](auto) {
            // Setting the same number again rewrites its text in the new language's digits.
            for (IPwfFriendRow* row : FriendRows)
                row->SetTrophy(row->Trophy());
        });
    if (auto* error = _errorText.Get()) error->SetTextWithoutLocalization("");
}

void ZelkPwfCreateGameView::OnDestroy() {
    // The picker's handler captures this view, so it is detached before the base tears down.
    if (auto* picker = _matchTypePicker.Get(); picker && _pickerListener)
        picker->IndexChanged().Remove(_pickerListener);
    PwfTabView::OnDestroy();
}

void ZelkPwfCreateGameView::SetMatchTypes(const MatchConditions& conditions, int32_t) {
    _matchConditions = conditions;
    auto* picker = _matchTypePicker.Get();
    if (!picker) return;
    std::vector<std::string> names;
    for (const auto& [key, condition] : conditions)
        names.push_back(condition.MatchName);
    picker->SetItems(names);
    // SetMatchTypes runs again at each language change; the stored id keeps the handler from being
    // added twice.
    if (!_pickerListener)
        _pickerListener = picker->IndexChanged().Add([this](int32_t i) { ApplyMatchType(i); });
    // Fills the player counts at once instead of waiting for the first pick.
    ApplyMatchType(0);
}

void ZelkPwfCreateGameView::ApplyMatchType(int32_t index) {
    // Matches the picker's index against the key, while GetMatchType uses the index as a position.
    // The two agree only when keys run 0, 1, 2 in list order. An index with no matching key keeps
    // the earlier counts.
    for (const auto& [key, condition] : _matchConditions)
        if (key == index) _participantsCounts = condition.AvailableParticipantsCounts;
    std::vector<std::string> counts;
    for (int32_t c : _participantsCounts)
        counts.push_back(std::to_string(c));
    if (auto* picker = _participantsPicker.Get()) picker->SetItems(counts);
}

int32_t ZelkPwfCreateGameView::GetMatchType() const {
    auto* picker = _matchTypePicker.Get();
    const auto index = picker ? picker->GetItemIndex() : 0;
    // Covers an empty list and a picker with a negative index; both give type 0.
    if (index < 0 || index >= static_cast<int32_t>(_matchConditions.size())) return 0;
    return _matchConditions[static_cast<size_t>(index)].first;
}

int32_t ZelkPwfCreateGameView::GetParticipantsCount() const {
    auto* picker = _participantsPicker.Get();
    const auto index = picker ? picker->GetItemIndex() : 0;
    // With counts {4, 5}, index 1 gives 5, while index 2 or -1 gives 0.
    if (index < 0 || index >= static_cast<int32_t>(_participantsCounts.size())) return 0;
    return _participantsCounts[static_cast<size_t>(index)];
}

void ZelkPwfCreateGameView::ShowError(const std::string& text) {
    if (auto* error = _errorText.Get()) error->SetTextWithoutLocalization(text);
}

void ZelkPwfCreateGameView::ShowLoading() { ShowTabLoading(_loadingIcon); }

void ZelkPwfCreateGameView::HideLoading() { HideTabLoading(_loadingIcon); }

// --- The presenter ---------------------------------------------------------------------------

PwfCreateGamePresenterBase::PwfCreateGamePresenterBase(
    PwfServices services, PwfMatchServices match, std::shared_ptr<IPwfCreateView> createView,
    std::shared_ptr<PwfFriendsPresenter> pwfFriendsPresenter)
    : PwfFriendsAccessor(std::move(pwfFriendsPresenter)), _s(std::move(services)),
      _m(std::move(match)), _createView(std::move(createView)) {
    _createListener =
        _createView->CreateGame().Add([this](const MatchData& data) { CreateMatch(data); });
}

PwfCreateGamePresenterBase::~PwfCreateGamePresenterBase() {
    // The view is shared and may outlive the presenter, whose address the handler holds.
    _createView->CreateGame().Remove(_createListener);
}

Task<void> PwfCreateGamePresenterBase::GetFriends(bool force) {
    auto call = _pwfFriendsPresenter->GetFriends(force);
    auto friends = co_await call;
    // A failed load leaves the rows on screen untouched.
    if (friends) _createView->SetFriends(ToViewModels(*friends));
}

Task<void> PwfCreateGamePresenterBase::Init() {
    // Price and match types are set before the first wait, so the tab shows them while the friends
    // load.
    SetEntryPriceText();
    GetMatchConditions();
    auto load = GetFriends(false);
    co_await load;
    auto& service = *_pwfFriendsPresenter;
    if (!service.CachedFriends()) co_return; // the load failed: the opening stops here
    service.StartFriendsOnlineStatuesChecker(
        [this](const std::map<std::string, bool>& s) { CheckFriendsOnlineStatues(s); });
    // Hooked after the first load, so on a first opening this load's events do not reach the tab.
    // The id checks keep a repeated Init from hooking twice.
    if (!_apiStarted) _apiStarted = service.ApiStarted().Add([this] { ApiStart(); });
    if (!_apiEnded) _apiEnded = service.ApiEnded().Add([this] { ApiEnd(); });
}

void PwfCreateGamePresenterBase::Dispose() {
    if (_apiStarted) _pwfFriendsPresenter->ApiStarted().Remove(_apiStarted);
    if (_apiEnded) _pwfFriendsPresenter->ApiEnded().Remove(_apiEnded);
    // Zero ids let a later Init hook again and make a second Dispose skip the removal.
    _apiStarted = _apiEnded = 0;
    _pwfFriendsPresenter->Dispose();
}

void PwfCreateGamePresenterBase::CreateMatch(const MatchData& data) {
    E::FriendlyMatchRequestConfig body;
    body.PlayersCount = data.PlayersCount;
    body.MatchType = data.MatchType;
    body.InvitedUsers = data.Invitations;
    // An event handler cannot wait, so the task is let go. The body moves into the coroutine's own
    // parameter and does not depend on this function's locals.
    Platform::Async::Forget(CreateFriendlyMatch(std::move(body)));
}

Task<void> PwfCreateGamePresenterBase::CreateFriendlyMatch(E::FriendlyMatchRequestConfig body) {
    // The coins are checked before any request goes out, so a player who cannot pay never reaches
    // the server.
    if (!CheckEnoughCoin()) {
        ShowError(true);
        co_return;
    }
    // Capturing body by reference works because a coroutine's parameters live in its frame, which
    // lasts across the wait.
    auto request = RequestServer<E::FrindlyMatchInfo>(
        _s, Marks(), [&](auto& api) { return api.CreateFriendlyMatchAsync(body); });
    const auto answer = co_await request;
    if (!answer) co_return;
    // Missing init data gives a wait of 0 seconds, just as missing answer fields become empty
    // values.
    const int32_t waitSeconds =
        _m.dataContainer ? _m.dataContainer->AppConfigDtoData.PWFMatchMakingWaitSec : 0;
    GoToGame(GameRoom::PwfMatchConfig(
        answer->MatchToken.value_or(""), answer->TrackerId.value_or(""),
        answer->RoomConfig.value_or(E::RoomsDTO{}), std::chrono::seconds(waitSeconds)));
}

RequestMarks PwfCreateGamePresenterBase::Marks() {
    // The false picks the general error text, not the shortage of coins.
    return {[this] { ApiStart(); }, [this] { ApiEnd(); }, [this] { ShowError(false); }};
}

void PwfCreateGamePresenterBase::CheckFriendsOnlineStatues(
    const std::map<std::string, bool>& statuses) {
    // A row whose user is not in the map keeps its last status.
    for (IPwfFriendRow* row : _createView->GetFriendsRows())
        if (auto it = statuses.find(row->UserId()); it != statuses.end())
            row->SetOnlineStatus(it->second);
}

Task<void> PwfCreateGamePresenter::Init() {
    // Subscribed before the base opening, so a language change during the load still renews the
    // texts. The check keeps a second Init from replacing a live subscription.
    if (_s.localization && !_languageListener.IsActive())
        _languageListener = _s.localization->LanguageChanged().Subscribe([this](auto) {
            SetEntryPriceText();
            GetMatchConditions();
        });
    auto opening = PwfCreateGamePresenterBase::Init();
    co_await opening;
}

void PwfCreateGamePresenter::Dispose() {
    PwfCreateGamePresenterBase::Dispose();
    _languageListener.Reset();
}

bool PwfCreateGamePresenter::CheckEnoughCoin() const {
    return CanPayPwfEntry(_m.dataContainer.get());
}

void PwfCreateGamePresenter::GetMatchConditions() {
    MatchConditions conditions;
    // The key 0 is what GetMatchType returns and the request carries as its match type; it also
    // equals the entry's position, as ApplyMatchType needs.
    conditions.emplace_back(0,
                            PwfMatchCondition(_s.Text("ClassicZelkType", "Zelk Classic"), {4, 5}));
    _createView->SetMatchTypes(conditions, 0);
}

void PwfCreateGamePresenter::SetEntryPriceText() {
    _createView->SetEntryPriceText(EntryPriceText(_s, PwfEntry(_m.dataContainer.get())));
}

void PwfCreateGamePresenter::ShowError(bool notEnoughCoin) {
    if (notEnoughCoin) {
        const auto* data = _m.dataContainer.get();
        const int32_t coins = data && data->User() ? data->User()->coins : 0;
        // Passes on the shortfall: an entry of 100 with 30 coins gives 70. The entry is the same
        // value CheckEnoughCoin compared against.
        Foundation::Settings::ClientOfflineDataContainer::OnNotEnoughMoney(PwfEntry(data) - coins);
        return;
    }
    _createView->ShowError(_s.Text("SomethingWentWrong", "There is an Error"));
}

void PwfCreateGamePresenter::ApiStart() {
    // Clears the previous attempt's error before the loading icon appears.
    _createView->ShowError("");
    _createView->ShowLoading();
}

void PwfCreateGamePresenter::ApiEnd() {
    if (_s.blockerPanel) _s.blockerPanel->Hide();
    _createView->HideLoading();
}

void PwfCreateGamePresenter::GoToGame(const GameRoom::PwfMatchConfig& config) {
    LoadFriendlyRoom(_m, config, true);
}

} // namespace Scenes::Pwf
