/*
 * Splits the friends features into an abstract interface, which callers can hold, and one final
 * implementation built over GameApi. The implementation keeps no data of its own: it holds a
 * reference to the facade and asks it for the REST service each time. Arguments are taken by value
 * so that a task can go on using them after the caller's own variables are gone.
 */
#pragma once
// The friends screens' view of the server: the friends list, friend search, adding and
// removing friends, and private friendly matches. Each call runs through the facade's
// session-checked plain form; failures reach the caller.

#include <string>
#include <vector>

#include "api/facade/GameApi.hpp"

namespace Network::Game::Api {

namespace E = NetworkAdapter::Entities;
using Platform::Async::Task;

// Match tokens taken here are the plain strings that the REST service puts into its paths. The
// bool results are the server's own answers, so false means a completed call, while a failed call
// arrives as an exception in the task.
class IPwfGameApi {
public:
    virtual ~IPwfGameApi() = default;
    virtual Task<bool> AddFriendAsync(std::string friendUserId) = 0;
    virtual Task<bool> RemoveFriendsAsync(std::vector<std::string> friendsUserId) = 0;
    virtual Task<E::UserFriendsSearchVM> PwfSearchUserAsync(std::string searchString) = 0;
    virtual Task<std::vector<E::UserFriendsListVM>> GetFriendsListAsync() = 0;
    virtual Task<E::FrindlyMatchInfo>
    CreateFriendlyMatchAsync(E::FriendlyMatchRequestConfig requestConfig) = 0;
    virtual Task<std::vector<E::FriendlyMatchInvitationVM>> GetUserInvitationsAsync() = 0;
    virtual Task<E::FrindlyMatchInfo> RequestJoinFriendlyMatchAsync(std::string matchToken) = 0;
    virtual Task<bool> CancelFriendlyMatchAsync(std::string matchToken) = 0;
    virtual Task<bool> CancelFriendlyInvitationAsync(std::string matchToken) = 0;
    virtual Task<bool> FinishEarlyPwfMatchAsync(std::string matchToken) = 0;
};

namespace PwfApis {

class PwfGameApi final : public IPwfGameApi {
public:
    // Stores only a reference, so the GameApi must outlive this object and the calls it started.
    explicit PwfGameApi(GameApi& gameApi) : _gameApi(gameApi) {}

    // Asks the facade on each use; keeping the pointer across a new initialisation could leave it
    // naming the earlier service.
    NetworkAdapter::Brokers::ApiServices* APIServices() const { return _gameApi.APIServices(); }

    Task<bool> AddFriendAsync(std::string friendUserId) override;
    Task<bool> RemoveFriendsAsync(std::vector<std::string> friendsUserId) override;
    Task<E::UserFriendsSearchVM> PwfSearchUserAsync(std::string searchString) override;
    Task<std::vector<E::UserFriendsListVM>> GetFriendsListAsync() override;
    Task<E::FrindlyMatchInfo>
    CreateFriendlyMatchAsync(E::FriendlyMatchRequestConfig requestConfig) override;
    Task<std::vector<E::FriendlyMatchInvitationVM>> GetUserInvitationsAsync() override;
    Task<E::FrindlyMatchInfo> RequestJoinFriendlyMatchAsync(std::string matchToken) override;
    Task<bool> CancelFriendlyMatchAsync(std::string matchToken) override;
    Task<bool> CancelFriendlyInvitationAsync(std::string matchToken) override;
    Task<bool> FinishEarlyPwfMatchAsync(std::string matchToken) override;

private:
    GameApi& _gameApi;
};

} // namespace PwfApis
} // namespace Network::Game::Api
