/*
 * Forwards the friends and friendly-match calls of the screens to the REST service through the
 * facade's CallApi. Each method wraps one service operation in a lambda and returns the task
 * CallApi gives back, so it neither waits nor handles errors itself. The lambdas hold copies of
 * the arguments, because the method's parameters are gone once it returns, while the captured this
 * pointer needs the PwfGameApi to outlive the call.
 */
#include "api/facade/PwfGameApi.hpp"

namespace Network::Game::Api::PwfApis {

// Each deferred call looks the REST service up when it runs: the latest initialisation's.

Task<bool> PwfGameApi::AddFriendAsync(std::string friendUserId) {
    return _gameApi.CallApi(
        [this, friendUserId] { return APIServices()->AddFriendAsync(friendUserId); });
}

// The captured list is const inside the lambda and is copied again into the service call, so
// running the lambda does not use it up.
Task<bool> PwfGameApi::RemoveFriendsAsync(std::vector<std::string> friendsUserId) {
    return _gameApi.CallApi(
        [this, friendsUserId] { return APIServices()->RemoveFriendsAsync(friendsUserId); });
}

Task<E::UserFriendsSearchVM> PwfGameApi::PwfSearchUserAsync(std::string searchString) {
    return _gameApi.CallApi(
        [this, searchString] { return APIServices()->PwfSearchUserAsync(searchString); });
}

Task<std::vector<E::UserFriendsListVM>> PwfGameApi::GetFriendsListAsync() {
    return _gameApi.CallApi([this] { return APIServices()->GetFriendsListAsync(); });
}

Task<E::FrindlyMatchInfo>
PwfGameApi::CreateFriendlyMatchAsync(E::FriendlyMatchRequestConfig requestConfig) {
    return _gameApi.CallApi(
        [this, requestConfig] { return APIServices()->CreateFriendlyMatchAsync(requestConfig); });
}

Task<std::vector<E::FriendlyMatchInvitationVM>> PwfGameApi::GetUserInvitationsAsync() {
    return _gameApi.CallApi([this] { return APIServices()->GetUserInvitationsAsync(); });
}

// The service checks the code's form; a code such as "AB-1" comes back as a failed task without
// any request being sent.
Task<E::FrindlyMatchInfo> PwfGameApi::RequestJoinFriendlyMatchAsync(std::string matchToken) {
    return _gameApi.CallApi(
        [this, matchToken] { return APIServices()->RequestJoinFriendlyMatchAsync(matchToken); });
}

Task<bool> PwfGameApi::CancelFriendlyMatchAsync(std::string matchToken) {
    return _gameApi.CallApi(
        [this, matchToken] { return APIServices()->CancelFrindlyMatchAsync(matchToken); });
}

Task<bool> PwfGameApi::CancelFriendlyInvitationAsync(std::string matchToken) {
    return _gameApi.CallApi(
        [this, matchToken] { return APIServices()->CancelFriendlyInvitationAsync(matchToken); });
}

Task<bool> PwfGameApi::FinishEarlyPwfMatchAsync(std::string matchToken) {
    return _gameApi.CallApi(
        [this, matchToken] { return APIServices()->FinishEarlyPWFMatchAsync(matchToken); });
}

} // namespace Network::Game::Api::PwfApis
