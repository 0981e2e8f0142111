#pragma once
// The friends page's one friends service: the player's friend list kept in memory and loaded from
// the server, user search, adding and removing friends, its own failures in an error dialog, and
// the friends' online marks polled over the event socket for whichever tab is open. The friends
// tab and the create tab share one, so a list loaded by one is the other's cache.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/facade/PwfGameApi.hpp"
#include "foundation/dialogs/DialogsController.hpp"
#include "foundation/localization/ILocalizationContainer.hpp"
#include "foundation/uikit/UiKit.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/async/Task.hpp"
#include "platform/async/WithCancellation.hpp"
#include "platform/core/Event.hpp"
#include "realtime/socketapi/ServerServices.hpp"
#include "menu/friends/PwfModels.hpp"

namespace Scenes::Pwf {

namespace E = NetworkAdapter::Entities;
using Platform::Async::Task;
using FriendList = std::optional<std::vector<E::UserFriendsListVM>>;

class IFriendsGetter {
public:
    virtual ~IFriendsGetter() = default;
    virtual Task<FriendList> GetFriends(bool force) = 0;
};

class IFriendsManipulator {
public:
    virtual ~IFriendsManipulator() = default;
    virtual Task<std::optional<E::UserFriendsSearchVM>> SearchUser(std::string userId) = 0;
    virtual Task<void> AddFriend(std::string userId) = 0;
    virtual Task<void> RemoveFriends(std::vector<std::string> userIds) = 0;
    virtual Platform::Core::Event<>& ApiStarted() = 0;
    virtual Platform::Core::Event<>& ApiEnded() = 0;
};

class IFriendsOnlineStatusChecker {
public:
    virtual ~IFriendsOnlineStatusChecker() = default;
    virtual void StartFriendsOnlineStatuesChecker(FriendsStatues receiver) = 0;
};

// What the friends page's presenters take from the menu screen; the server's parts are absent in
// the offline configuration.
struct PwfServices {
    std::shared_ptr<Foundation::UiKit::BlockerPanel> blockerPanel;
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localization;
    std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogs;
    std::shared_ptr<Network::Game::Api::IPwfGameApi> gameApi;
    std::shared_ptr<Network::Socket::IServerServices> serverServices;
    // The menu screen's closing token: a wait of a closed screen ends quietly.
    Platform::Async::CancellationToken closing;

    std::string Text(const std::string& key, const std::string& fallback) const;
    // The "Error" dialog with one "Ok" button, over any open dialog.
    void ShowMessage(const std::string& titleKey, const std::string& titleEnglish,
                     const std::string& textKey, const std::string& textEnglish) const;
};

// True when the failure is the closing of the screen (the caller then touches nothing more).
bool IsClosing(const Platform::Async::CancellationToken& closing);

// How a tab shows one request of its own: `start` before it, `end` after it whatever came of it,
// then `fail` where it failed.
struct RequestMarks {
    std::function<void()> start, end, fail;
};

// One request of the friends page to the server under `marks`; the closing of the screen ends it
// quietly. Empty where it failed, or where there is no server (the offline configuration).
template <class T>
Task<std::optional<T>>
RequestServer(const PwfServices& s, RequestMarks marks,
              std::function<Task<T>(Network::Game::Api::IPwfGameApi&)> request) {
    const auto closing = s.closing;
    std::optional<T> answer;
    try {
        marks.start();
        if (!s.gameApi) throw std::runtime_error("no server in the offline configuration");
        auto call = Platform::Async::WithCancellation(request(*s.gameApi), closing);
        answer = co_await call;
        marks.end();
    } catch (...) {
        if (IsClosing(closing)) throw;
        answer.reset();
        marks.end();
        marks.fail();
    }
    co_return answer;
}

class PwfFriendsPresenter final : public IFriendsGetter,
                                  public IFriendsManipulator,
                                  public IFriendsOnlineStatusChecker {
public:
    static constexpr int OnlineStatuesCheckInterval = 10000;
    static constexpr int StatusTimeoutMs = 10000;

    explicit PwfFriendsPresenter(PwfServices services) : _s(std::move(services)) {}
    ~PwfFriendsPresenter() override;

    Task<FriendList> GetFriends(bool force) override;
    Task<std::optional<E::UserFriendsSearchVM>> SearchUser(std::string userId) override;
    Task<void> AddFriend(std::string userId) override;
    Task<void> RemoveFriends(std::vector<std::string> userIds) override;
    Platform::Core::Event<>& ApiStarted() override { return _apiStarted; }
    Platform::Core::Event<>& ApiEnded() override { return _apiEnded; }
    void StartFriendsOnlineStatuesChecker(FriendsStatues receiver) override;
    // Clears the receiver and cancels the poll.
    void Dispose();

    const FriendList& CachedFriends() const { return _friends; }
    bool IsPolling() const;

private:
    Task<void> SetFriends(bool reInitialize);
    Task<void> CheckFriendsOnlineStatues(Platform::Async::CancellationToken token);
    Task<std::map<std::string, bool>> GetFriendsOnlineStatues();
    void ApiEnd();
    void ShowError(const std::string& messageKey);
    RequestMarks Marks();

    PwfServices _s;
    FriendList _friends;
    std::shared_ptr<Platform::Async::CancellationTokenSource> _cancellationTokenSource;
    Platform::Core::Event<> _apiStarted;
    Platform::Core::Event<> _apiEnded;
    FriendsStatues _friendsOnlineStatuesUpdated;
};

} // namespace Scenes::Pwf

namespace Scenes::Pwf {

// A tab that shows the friend list: the page's refresh reloads it into that tab.
class PwfFriendsAccessor {
public:
    explicit PwfFriendsAccessor(std::shared_ptr<PwfFriendsPresenter> pwfFriendsPresenter)
        : _pwfFriendsPresenter(std::move(pwfFriendsPresenter)) {}
    virtual ~PwfFriendsAccessor() = default;
    virtual Task<void> GetFriends(bool force) = 0;

    // The shared friends service.
    std::shared_ptr<PwfFriendsPresenter> _pwfFriendsPresenter;
};

// The friends as rows show them: no avatar is avatar 0.
std::vector<FriendViewModel> ToViewModels(const std::vector<E::UserFriendsListVM>& friends);

} // namespace Scenes::Pwf
