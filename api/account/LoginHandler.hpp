#pragma once
// The session check before every server call: reuse the stored session, or log in again in
// two steps (the account service for a user id and login token, then the game server for
// the bearer token). Concurrent checks share one login. A stored account the game server
// refuses is dropped and the device logs in afresh.

#include <memory>
#include <optional>
#include <string>

#include "api/account/AuthServices.hpp"
#include "api/account/UserInfoHandler.hpp"
#include "api/rest/NetworkHttpBrocker.hpp"
#include "platform/async/Task.hpp"

namespace Network::Game::Api::Login {

using Platform::Async::Task;

class ILoginHandler {
public:
    virtual ~ILoginHandler() = default;
    // True when a usable session is established; false when an ApiException stopped it.
    virtual Task<bool> Login(bool forceLogin, std::string uuid,
                             NetworkAdapter::Json::Text region) = 0;
};

class LoginHandler final : public ILoginHandler {
public:
    // Sessions are renewed this long before they end.
    static constexpr int64_t RenewBeforeTicks = 3 * NetworkAdapter::Json::DateTime::TicksPerHour;

    LoginHandler(AuthServices& authServices,
                 NetworkAdapter::Brokers::NetworkHttpBrocker& networkHttpBroker,
                 UserInfoHandler& userInfoHandler, std::string appVersion);

    Task<bool> Login(bool forceLogin, std::string uuid, NetworkAdapter::Json::Text region) override;
    // The same check, failing with the login's ApiException instead of reporting false.
    Task<void> EnsureSession(bool forceLogin, std::string uuid, NetworkAdapter::Json::Text region);

    // The server refused `rejectedToken`: the next check logs in at the game server again.
    void InvalidateToken(const std::string& rejectedToken);

    // The game server answered the login and refused it (401, or another 4xx but a time-out
    // or too many requests): the credentials sent are no good, unlike a failure to reach it.
    static bool IsRefusal(const std::exception_ptr& failure);

    // Versions of two to four dotted numbers that differ; a blank or unreadable stored version
    // counts as changed.
    bool IsGameUpdate(const NetworkAdapter::Json::Text& lastVersion) const;
    // The session ends within the renewal margin (or cannot be told).
    bool NeedsRenewal(const NetworkAdapter::Json::DateTime& validUntil) const;

private:
    Task<void> RunLogin(bool forceLogin, std::string uuid, NetworkAdapter::Json::Text region);
    Task<UserInfoPtr> LoginBrask(std::string userId, std::string gcToken);

    std::string _appVersion;
    AuthServices& _authServices;
    NetworkAdapter::Brokers::NetworkHttpBrocker& _networkHttpBroker;
    UserInfoHandler& _userInfoHandler;
    std::optional<Task<void>> _inFlight;
};

} // namespace Network::Game::Api::Login
