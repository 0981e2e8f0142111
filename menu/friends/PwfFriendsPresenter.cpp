/*
 * Every server call here runs under the screen's closing token: a failure that arrives once the
 * screen is closing is rethrown before any member is touched, and any other failure ends in a
 * dialog and an empty result. Adding and removing do not patch the cached list; they ask the
 * server, then force a reload through SetFriends. The online poll is a separate loop with its own
 * cancellation source, started by StartFriendsOnlineStatuesChecker and stopped by Dispose.
 */
#include "menu/friends/PwfFriendsPresenter.hpp"

#include "api/rest/NetworkHttpBrocker.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/WithCancellation.hpp"

namespace Scenes::Pwf {

using namespace Platform::Async;
namespace Dialogs = Foundation::Dialogs;

// Looks at the token, not at the exception, so a failure of any type counts as the closing once
// closing was requested.
bool IsClosing(const CancellationToken& closing) { return closing.IsCancellationRequested(); }

std::string PwfServices::Text(const std::string& key, const std::string& fallback) const {
    return localization ? localization->GetLocalizedText(key, fallback) : fallback;
}

void PwfServices::ShowMessage(const std::string& titleKey, const std::string& titleEnglish,
                              const std::string& textKey, const std::string& textEnglish) const {
    // Without a dialogs controller the message is dropped silently.
    if (!dialogs) return;
    auto ok = std::make_shared<Dialogs::NeutralButtonSet>(Text("Ok", "OK"), true, false, false,
                                                          std::function<void()>{});
    dialogs->ShowDialog(std::make_shared<Dialogs::MessageDialogModel>(Text(titleKey, titleEnglish),
                                                                      Text(textKey, textEnglish),
                                                                      ok, Dialogs::DialogSetting{}),
                        false);
}

PwfFriendsPresenter::~PwfFriendsPresenter() { Dispose(); }

// A loaded but empty list still counts as loaded, so a player without friends is not asked for
// again unless forced. After a failed load this returns whatever SetFriends left in the cache.
Task<FriendList> PwfFriendsPresenter::GetFriends(bool force) {
    if (force || !_friends) {
        auto load = SetFriends(force);
        co_await load;
    }
    co_return _friends;
}

Task<void> PwfFriendsPresenter::SetFriends(bool reInitialize) {
    if (!reInitialize && _friends) co_return;
    // Copied into the coroutine's frame because the presenter may be gone when the wait ends; the
    // handlers below must test this copy, not _s.
    const CancellationToken closing = _s.closing;
    if (!_s.gameApi) co_return; // offline: no friends to load, and no error for it
    _apiStarted.Raise();
    try {
        auto call = WithCancellation(_s.gameApi->GetFriendsListAsync(), closing);
        auto friends = co_await call;
        // Stored before ApiEnd, so a listener of the end event that reads CachedFriends sees the
        // new list.
        _friends = std::move(friends);
        ApiEnd();
    } catch (const NetworkAdapter::Brokers::NoRecordException&) {
        if (IsClosing(closing)) throw;
        // No answer: the cache is none, as the server said.
        _friends.reset();
        ApiEnd();
        ShowError("SomethingWentWrong");
    } catch (...) {
        if (IsClosing(closing)) throw;
        // Unlike the no-record case, the earlier list stays cached, so a failed refresh does not
        // lose what was already loaded.
        Platform::Log::Warning("friends list: {}",
                               Platform::Async::DescribeException(std::current_exception()));
        ApiEnd();
        ShowError("SomethingWentWrong");
    }
}

// The id is taken by value so that it lives in the frame across the wait. An empty result means
// blank text, nobody found or a failure; only the failure shows a dialog.
Task<std::optional<E::UserFriendsSearchVM>> PwfFriendsPresenter::SearchUser(std::string userId) {
    const CancellationToken closing = _s.closing;
    // Blank text names nobody: no request (it would fill the path with nothing).
    if (userId.find_first_not_of(" \t\r\n") == std::string::npos) co_return std::nullopt;
    if (_s.blockerPanel) _s.blockerPanel->ShowWithLoading();
    try {
        // Thrown inside the try so that offline takes the common failure path, which hides the
        // blocker shown just above.
        if (!_s.gameApi) throw std::runtime_error("no server in the offline configuration");
        auto call = WithCancellation(_s.gameApi->PwfSearchUserAsync(userId), closing);
        auto found = co_await call;
        ApiEnd();
        co_return found;
    } catch (const NetworkAdapter::Brokers::NoRecordException&) {
        if (IsClosing(closing)) throw;
        ApiEnd(); // nobody has that id
    } catch (...) {
        if (IsClosing(closing)) throw;
        ApiEnd();
        ShowError("SomethingWentWrong");
        Platform::Log::Warning("Search Error");
    }
    co_return std::nullopt;
}

// The answer has three cases: empty is a failure already shown through Marks, false is a refusal
// shown here, and true leads to the reload. The lambda may hold userId by reference because this
// frame outlives the request.
Task<void> PwfFriendsPresenter::AddFriend(std::string userId) {
    auto request =
        RequestServer<bool>(_s, Marks(), [&](auto& api) { return api.AddFriendAsync(userId); });
    const auto added = co_await request;
    if (!added) co_return; // told already
    if (!*added) {
        ShowError("SomethingWentWrong");
        co_return;
    }
    // Forced, since SetFriends returns at once when a list is already cached.
    auto reload = SetFriends(true);
    co_await reload;
}

Task<void> PwfFriendsPresenter::RemoveFriends(std::vector<std::string> userIds) {
    // Nothing chosen means no request and no reload.
    if (userIds.empty()) co_return;
    auto request = RequestServer<bool>(_s, Marks(),
                                       [&](auto& api) { return api.RemoveFriendsAsync(userIds); });
    const auto removed = co_await request;
    if (!removed) co_return; // told already
    if (!*removed) {
        ShowError("SomethingWentWrong");
        co_return;
    }
    auto reload = SetFriends(true);
    co_await reload;
}

// The callbacks hold this, which is sound only because RequestServer calls none of them after a
// failure during closing.
RequestMarks PwfFriendsPresenter::Marks() {
    return {[this] {
                if (_s.blockerPanel) _s.blockerPanel->ShowWithLoading();
            },
            [this] { ApiEnd(); }, [this] { ShowError("SomethingWentWrong"); }};
}

void PwfFriendsPresenter::ApiEnd() {
    if (_s.blockerPanel) _s.blockerPanel->Hide();
    _apiEnded.Raise();
}

void PwfFriendsPresenter::ShowError(const std::string& messageKey) {
    _s.ShowMessage("Error", "Error", messageKey, "There is an Error");
}

// The loop reads the receiver from the member in each round, so a new receiver replaces the old
// one. A cancelled source cannot be used again, hence the fresh one after Dispose.
void PwfFriendsPresenter::StartFriendsOnlineStatuesChecker(FriendsStatues receiver) {
    _friendsOnlineStatuesUpdated = std::move(receiver);
    if (!_cancellationTokenSource || _cancellationTokenSource->IsCancellationRequested())
        _cancellationTokenSource = std::make_shared<CancellationTokenSource>();
    Platform::Async::Forget(CheckFriendsOnlineStatues(_cancellationTokenSource->Token()));
}

bool PwfFriendsPresenter::IsPolling() const {
    return _cancellationTokenSource && !_cancellationTokenSource->IsCancellationRequested();
}

Task<void> PwfFriendsPresenter::CheckFriendsOnlineStatues(CancellationToken token) {
    const CancellationToken closing = _s.closing;
    // One source stops the loop both when the tab closes and when the screen does.
    auto linked = CancellationTokenSource::CreateLinkedTokenSource(token, closing);
    const auto stop = linked->Token();
    try {
        while (!stop.IsCancellationRequested()) {
            // Bound to closing alone: a tab closed during the request lets the answer arrive, but
            // Dispose has cleared the receiver, so it goes nowhere and the cancelled delay ends
            // the loop.
            auto request = WithCancellation(GetFriendsOnlineStatues(), closing);
            auto statuses = co_await request;
            if (_friendsOnlineStatuesUpdated) _friendsOnlineStatuesUpdated(statuses);
            // The wait begins after the answer, so a request that takes 2 seconds puts 12 seconds
            // between two starts.
            auto wait =
                Platform::Async::Delay(std::chrono::milliseconds(OnlineStatuesCheckInterval), stop);
            co_await wait;
        }
    } catch (const Platform::Async::OperationCanceledException&) {
        // The tab or the screen closed: the poll ends.
    }
}

// An absent service and a failed check both give an empty map, which the poll still hands to the
// receiver; one bad round does not end the loop.
Task<std::map<std::string, bool>> PwfFriendsPresenter::GetFriendsOnlineStatues() {
    if (!_s.serverServices) co_return std::map<std::string, bool>{};
    auto call = _s.serverServices->CheckFriendStatus(StatusTimeoutMs);
    auto result = co_await call;
    if (result.HasError()) co_return std::map<std::string, bool>{};
    co_return result.Data;
}

// The receiver goes first, so nothing woken by the cancel can call it. Calling this twice is
// harmless, and the destructor relies on that.
void PwfFriendsPresenter::Dispose() {
    _friendsOnlineStatuesUpdated = nullptr;
    if (_cancellationTokenSource && !_cancellationTokenSource->IsCancellationRequested())
        _cancellationTokenSource->Cancel();
}

} // namespace Scenes::Pwf

namespace Scenes::Pwf {

// Keeps the order and length of the list; a missing name or id becomes empty text instead of
// dropping the friend.
std::vector<FriendViewModel> ToViewModels(const std::vector<E::UserFriendsListVM>& friends) {
    std::vector<FriendViewModel> models;
    for (const auto& f : friends)
        models.push_back(
            {f.Name.value_or(""), f.UserId.value_or(""), f.AvatarId.value_or(0), f.Trophy, true});
    return models;
}

} // namespace Scenes::Pwf
