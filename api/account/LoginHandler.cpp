/*
 * Decides before a server call whether the stored session can be used as it is. EnsureSession lets
 * callers share a running login, and RunLogin fills in whatever is missing: account credentials
 * first, because the game server login needs them, then the session. The resulting record is
 * shared with the HTTP broker and AuthServices and handed to UserInfoHandler to be saved.
 * InvalidateToken feeds back into this by blanking a token, which makes the next check log in.
 */
#include "api/account/LoginHandler.hpp"

#include <charconv>
#include <vector>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/net/http/HttpErrors.hpp"

namespace Network::Game::Api::Login {
namespace {

using namespace NetworkAdapter::Entities;
using NetworkAdapter::Json::DateTime;

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of nothing but whitespace must leave here, as both searches would return npos and the
    // length below would be meaningless.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Two to four dot-separated non-negative integers.
std::optional<std::vector<int64_t>> ParseVersion(const std::string& text) {
    std::vector<int64_t> parts;
    const std::string trimmed = Trim(text);
    size_t start = 0;
    for (;;) {
        const size_t dot = trimmed.find('.', start);
        // With no further dot the count is npos minus start, which substr cuts at the end of the
        // text, so the last part is read too.
        const std::string part = trimmed.substr(start, dot - start);
        int64_t value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Requiring the number to fill the whole part rejects "2b" in "1.2b"; empty parts as in
        // "1..2" and numbers too large for int64_t fail as well.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size() || value < 0)
            return std::nullopt;
        parts.push_back(value);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
    return parts;
}

} // namespace

bool LoginHandler::IsRefusal(const std::exception_ptr& failure) {
    if (!failure) return false;
    try {
        std::rethrow_exception(failure);
    } catch (const UnauthorizedAccessException&) {
        return true;
    } catch (const Platform::Net::Http::HttpRequestException& e) {
        // An answer about the request itself; not one to wait out (time-out, too many requests).
        return e.Code() >= 400 && e.Code() < 500 && e.Code() != 408 && e.Code() != 429;
    } catch (const ApiException& e) {
        // The code of an ApiException is no guide, since LoginUserAcync uses 400 even for network
        // failures. The exception it carries decides, and none at all means no refusal.
        return IsRefusal(e.Inner);
    } catch (...) {
        return false;
    }
}

LoginHandler::LoginHandler(AuthServices& authServices,
                           NetworkAdapter::Brokers::NetworkHttpBrocker& networkHttpBroker,
                           UserInfoHandler& userInfoHandler, std::string appVersion)
    : _appVersion(std::move(appVersion)), _authServices(authServices),
      _networkHttpBroker(networkHttpBroker), _userInfoHandler(userInfoHandler) {}

bool LoginHandler::IsGameUpdate(const NetworkAdapter::Json::Text& lastVersion) const {
    if (IsBlank(lastVersion)) return true;
    // Equal text settles it before any parsing, so an unreadable version that matches the app's
    // own does not force a login each time.
    if (Trim(*lastVersion) == Trim(_appVersion)) return false;
    const auto stored = ParseVersion(*lastVersion);
    const auto running = ParseVersion(_appVersion);
    // An unreadable version cannot be compared: take it as changed, so that a fresh login
    // stores the app's own version instead of failing every later check.
    if (!stored || !running) return true;
    // Any difference counts, a downgrade included. The lists are compared whole: "1.02" equals
    // "1.2", but "1.2" and "1.2.0" differ in length and so count as changed.
    return *stored != *running;
}

bool LoginHandler::NeedsRenewal(const DateTime& validUntil) const {
    // Compared in UTC, the offset applied; an end too early to subtract the margin from is
    // taken as expired.
    const int64_t end = validUntil.UtcTicks();
    if (end < RenewBeforeTicks) return true;
    const auto now = DateTime::FromUtc(Platform::Async::MainLoop::Current().Clock().UtcNow());
    // With the three-hour margin, a session ending at 12:00 UTC is kept at 09:00 and renewed from
    // just after that.
    return end - RenewBeforeTicks < now.UtcTicks();
}

void LoginHandler::InvalidateToken(const std::string& rejectedToken) {
    // Only a token equal to the rejected one is blanked, so a late refusal of an old token cannot
    // undo a newer login. The stored record and the broker's may be separate objects, hence both
    // are checked. The account credentials stay, so the next check can skip the account login.
    auto record = _userInfoHandler.CurrentUserInfo();
    if (record->token && *record->token == rejectedToken) record->token = std::string();
    const auto& held = _networkHttpBroker.userInfo();
    if (held && held->token && *held->token == rejectedToken) held->token = std::string();
}

Task<UserInfoPtr> LoginHandler::LoginBrask(std::string userId, std::string gcToken) {
    auto record = co_await _authServices.LoginBRASKAsync(std::move(userId), std::move(gcToken));
    // A missing or unreadable version would make every later check log in again.
    if (IsBlank(record->clientVersion) || !ParseVersion(*record->clientVersion))
        record->clientVersion = _appVersion;
    co_return record;
}

Task<void> LoginHandler::RunLogin(bool forceLogin, std::string uuid,
                                  NetworkAdapter::Json::Text region) {
    try {
        // Clearing first drops the stored account credentials, so a forced login goes through both
        // steps.
        if (forceLogin) _userInfoHandler.Clear();
        auto r = _userInfoHandler.CurrentUserInfo();
        bool freshAccount = false;
        // The lambda captures by reference and sees the record variable as it is when called,
        // which lets the retry below fill the new record. The closure has to stay alive until its
        // task is done, so each call is awaited inside this function.
        auto accountLogin = [&]() -> Task<void> {
            const auto account = co_await _authServices.LoginVORQAsync(region);
            r->gameCenterToken = account.loginToken;
            r->userId = account.userId;
            if (IsBlank(r->Uuid)) r->Uuid = uuid;
            freshAccount = true;
        };
        if (IsBlank(r->gameCenterToken) || IsBlank(r->userId)) co_await accountLogin();
        if (forceLogin || IsGameUpdate(r->clientVersion) || IsBlank(r->token) ||
            NeedsRenewal(r->validUntil)) {
            // A flag is needed because C++ does not allow co_await inside a catch handler; the
            // retry runs after it.
            bool refused = false;
            try {
                r = co_await LoginBrask(r->userId.value_or(""), r->gameCenterToken.value_or(""));
            } catch (const ApiException& e) {
                // The game server no longer knows the stored account (its login token was
                // revoked, or the user is gone): nothing stored can mend that, so the stored
                // session goes and the device logs in afresh, once.
                if (freshAccount || !IsRefusal(std::current_exception())) throw;
                Platform::Log::Warning(
                    "The game server refused the stored account ({}): logging in afresh", e.what());
                refused = true;
            }
            if (refused) {
                _userInfoHandler.Clear();
                r = _userInfoHandler.CurrentUserInfo();
                co_await accountLogin();
                // This second attempt lies outside the inner try, so another refusal ends the
                // login instead of looping.
                r = co_await LoginBrask(r->userId.value_or(""), r->gameCenterToken.value_or(""));
            }
        } else {
            // The stored session is still good: no request is sent, and both users of the record
            // are only given it.
            _networkHttpBroker.SetUserInfoExternaly(r);
            _authServices.SetLoginInfoExternaly(r);
        }
        Platform::Log::Info("User ID: {}", r->userId.value_or(""));
        // A failed save is logged but does not fail the login, as the session already works in
        // memory.
        if (auto error = _userInfoHandler.UpdateUserInfo(r))
            Platform::Log::Error("The session could not be saved and lives in memory only: {}",
                                 *error);
    } catch (const ApiException& e) {
        Platform::Log::Error("ApiException => Log in Failed : {}", e.what());
        throw;
    }
}

Task<void> LoginHandler::EnsureSession(bool forceLogin, std::string uuid,
                                       NetworkAdapter::Json::Text region) {
    // A login under way serves every check that arrives meanwhile.
    if (_inFlight && !_inFlight->IsCompleted()) {
        // The copy keeps the awaited task reachable even if _inFlight is replaced during the wait.
        // A failure of that login also reaches the callers waiting here. A forced caller goes on
        // to run its own login, since the shared one may have reused the stored session.
        auto running = *_inFlight;
        co_await running;
        if (!forceLogin) co_return;
    }
    auto task = RunLogin(forceLogin, std::move(uuid), std::move(region));
    // A login that is already finished has nothing left to share, so it is not stored.
    if (!task.IsCompleted()) _inFlight = task;
    co_await task;
}

Task<bool> LoginHandler::Login(bool forceLogin, std::string uuid,
                               NetworkAdapter::Json::Text region) {
    try {
        co_await EnsureSession(forceLogin, std::move(uuid), std::move(region));
        co_return true;
    } catch (const ApiException&) {
        // Only an ApiException becomes false; other exceptions pass through to the caller.
        co_return false;
    }
}

} // namespace Network::Game::Api::Login
