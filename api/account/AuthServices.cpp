/*
 * Talks to two servers: the account service through gameCenter and the game server through
 * httpClient. Account logins yield a user id and login token, and LoginUserAcync trades that pair
 * for the session record. On success it publishes the record to the HTTP broker and to UserInfo,
 * which the linking, verification and purchase calls then read. Those calls therefore need an
 * earlier login or SetLoginInfoExternaly, while device login and recovery work without one.
 */
#include "api/account/AuthServices.hpp"

#include <fmt/core.h>

#include <stdexcept>

#include "api/account/ApplicationConsts.hpp"

namespace Network::Game::Api::Login {
namespace {

using NetworkAdapter::Entities::ApiException;
using NetworkAdapter::Json::Value;

// An unset text is sent as an explicit JSON null, so the key stays in the body.
Value TextValue(const NetworkAdapter::Json::Text& text) {
    return text ? Value(*text) : Value(nullptr);
}

// A request body that names the signed-in user by the account service's token.
Value SignedInBody(const NetworkAdapter::Entities::UserInfo& user) {
    // The body's loginToken is the account service's gameCenterToken, not the `token` field that
    // LoginHandler checks for the game server session.
    Value body = Value::object();
    body["userId"] = TextValue(user.userId);
    body["loginToken"] = TextValue(user.gameCenterToken);
    return body;
}

} // namespace

// The broker is held by reference and must outlive this object. Its HTTP options are passed on to
// the account client, which sets its own time limit on a copy.
AuthServices::AuthServices(NetworkAdapter::Brokers::NetworkHttpBrocker& networkHttpBrocker,
                           std::string uuid, std::string gameCenterBaseUrl, std::string language,
                           std::string appPackage)
    : UUId(std::move(uuid)), httpClient(networkHttpBrocker),
      gameCenter(std::move(gameCenterBaseUrl), std::move(language),
                 networkHttpBrocker.HttpOptions()),
      _appPackage(std::move(appPackage)) {}

void AuthServices::SetLoginInfoExternaly(UserInfoPtr userInfo) {
    // The broker gets its copy of the pointer first; after the move below userInfo is null.
    httpClient.SetUserInfoExternaly(userInfo);
    UserInfo = std::move(userInfo);
}

const NetworkAdapter::Entities::UserInfo& AuthServices::User() const {
    if (!UserInfo) throw std::logic_error("No login has succeeded yet.");
    return *UserInfo;
}

// Leaves UserInfo untouched: the caller gets the id and token and decides where to keep them. Both
// must be non-blank, otherwise the login fails here, before a useless pair reaches the game
// server.
Task<NetworkAdapter::Entities::V2GameLogic>
AuthServices::LoginVORQAsync(NetworkAdapter::Json::Text userRegion) {
    Value body = Value::object();
    body["uuid"] = UUId;
    body["appid"] = gameKey;
    body["region"] = TextValue(userRegion);
    auto answer = co_await gameCenter.CallApiPost<NetworkAdapter::Entities::V2GameLogic>(
        "/v2/auth/login", body);
    if (!answer || NetworkAdapter::Entities::IsBlank(answer->userId) ||
        NetworkAdapter::Entities::IsBlank(answer->loginToken))
        throw ApiException(400, "account login", "The account service sent no login.");
    co_return *answer;
}

Task<UserInfoPtr> AuthServices::LoginWithUuidV2Async() {
    Value body = Value::object();
    body["uuid"] = UUId;
    body["appid"] = gameKey;
    auto answer = co_await gameCenter.CallApiPost<NetworkAdapter::Entities::V2GameLogic>(
        "/v2/auth/login", body);
    if (!answer) throw ApiException(400, "account login", "The account service sent no login.");
    // Missing fields are passed on as empty strings, which leaves the game server to judge them.
    co_return co_await LoginUserAcync(answer->userId.value_or(""), answer->loginToken.value_or(""));
}

Task<std::optional<LinkEmailResponse>> AuthServices::LinkEmailAsync(std::string email) {
    // This function is not a coroutine, so without a login User() throws at the call itself and
    // not when the task is awaited.
    Value body = SignedInBody(User());
    body["email"] = email;
    body["useCode"] = true;
    body["appid"] = gameKey;
    return gameCenter.CallApiPost<LinkEmailResponse>("/v2/auth/link-email", std::move(body));
}

Task<std::optional<LinkPhoneResponse>> AuthServices::LinkPhoneNumberAsync(std::string phoneNumber) {
    Value body = SignedInBody(User());
    // Players may type Persian or Arabic-Indic digits, so ۰۹۱۲ is sent as 0912.
    body["phone"] = ApplicationConsts::NormalizeDigits(phoneNumber);
    body["appid"] = gameKey;
    return gameCenter.CallApiPost<LinkPhoneResponse>("/v2/auth/link-phone", std::move(body));
}

bool AuthServices::IsNegativeAnswer(const std::string& text) {
    Value json;
    try {
        json = NetworkAdapter::Json::ParseWithinDepth(text);
    } catch (const std::exception&) {
        return false; // not JSON (or nested too deep to be an answer)
    }
    // Only an explicit false is negative. Numbers, strings, null and objects whose success is
    // absent or not a boolean all count as not negative.
    if (json.is_boolean()) return !json.get<bool>();
    if (json.is_object()) {
        const Value* success = NetworkAdapter::Json::detail::FindMember(json, "success");
        return success && success->is_boolean() && !success->get<bool>();
    }
    return false;
}

Task<bool> AuthServices::VerifyEmailAsync(std::string verificationToken) {
    const auto& user = User();
    Value body = Value::object();
    body["userId"] = TextValue(user.userId);
    body["token"] = verificationToken;
    body["appid"] = gameKey;
    const std::string text = co_await gameCenter.Call("POST", "/v2/auth/verify-email", body);
    const Value json = text.empty() ? Value(nullptr) : NetworkAdapter::Json::ParseText(text);
    // An empty body was turned into null above, so both end here as a failed verification;
    // IsNegativeAnswer would let null pass.
    if (json.is_null()) co_return false;
    co_return !IsNegativeAnswer(text);
}

Task<bool> AuthServices::VerifyPhoneNumberAsync(std::string smsToken) {
    Value body = SignedInBody(User());
    body["code"] = ApplicationConsts::NormalizeDigits(smsToken);
    body["appid"] = gameKey;
    const std::string text =
        co_await gameCenter.CallVerfyPhoneApi("POST", "/v2/auth/verify-phone", body);
    // Unlike the e-mail check, this has no test for null: a JSON null counts as verified, as does
    // plain text that is not JSON.
    co_return !IsNegativeAnswer(text);
}

Task<std::optional<RecoveryResponde>> AuthServices::RequestRecoveryAsync(RecoveryMethod method,
                                                                         std::string address) {
    Value body = Value::object();
    body["method"] = NetworkAdapter::Json::EnumToName(method);
    body["address"] = address;
    body["appid"] = gameKey;
    return gameCenter.CallApiPost<RecoveryResponde>("/v2/auth/recovery", std::move(body));
}

Task<UserInfoPtr> AuthServices::RecoveryVerifyAsync(std::string address, RecoveryMethod method,
                                                    std::string temppass, std::string uuid) {
    Value body = Value::object();
    body["method"] = NetworkAdapter::Json::EnumToName(method);
    body["address"] = address;
    body["tempPass"] = temppass;
    body["uuid"] = uuid;
    body["appid"] = gameKey;
    auto answer = co_await gameCenter.CallApiPost<LoginWithTempPassResponse>(
        "/v2/auth/recovery/verify", body);
    // A login token is required to go on; a missing user id is sent to the game server as an empty
    // string.
    if (!answer || !answer->loginToken || answer->loginToken->empty())
        throw ApiException(400, "recovery verify", "invalid recovery request");
    auto record = co_await LoginUserAcync(answer->userId.value_or(""), *answer->loginToken);
    record->gameCenterToken = answer->loginToken;
    UserInfo = record;
    co_return record;
}

Task<GameCenterPayment> AuthServices::Purchase(std::string gateway, std::string sku) {
    // The reference points into the current record, which another login may replace during the
    // wait. The request copies the texts before the first co_await, and the reference is not used
    // after it.
    const auto& user = User();
    GameCenterPurchaseRequestModel request{user.userId, user.gameCenterToken,
                                           gateway,     _appPackage,
                                           sku,         std::string(paymentCallbackUrl)};
    auto answer = co_await gameCenter.CallApiPost<GameCenterPayment>(
        "/v2/payment/request", NetworkAdapter::Json::ToJson(request));
    co_return answer.value_or(GameCenterPayment{});
}

Task<UserInfoPtr> AuthServices::LoginBRASKAsync(std::string userId, std::string loginToken) {
    return LoginUserAcync(std::move(userId), std::move(loginToken));
}

Task<UserInfoPtr> AuthServices::LoginUserAcync(std::string userId, std::string gamecentertoken) {
    // The original exception is kept so that it can travel inside the new one. The code of the
    // ApiException is 400 whatever went wrong, so LoginHandler::IsRefusal has to look at the inner
    // exception to tell a refusal from an unreachable server.
    std::exception_ptr failure;
    try {
        Value body = Value::object();
        body["userId"] = userId;
        body["loginToken"] = gamecentertoken;
        auto record = std::make_shared<NetworkAdapter::Entities::UserInfo>(
            co_await httpClient.Post<Value, NetworkAdapter::Entities::UserInfo>(loginUri, body));
        // The token is added before the record is published, so no reader sees it without one. A
        // failed post skips all of this and leaves the previous session in place.
        record->gameCenterToken = gamecentertoken;
        httpClient.SetUserInfoExternaly(record);
        UserInfo = record;
        co_return record;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        std::rethrow_exception(failure);
    } catch (const Platform::Net::Http::HttpRequestException& e) {
        // A 401 from the game server becomes code 400 with the name "http exception code 401", the
        // original exception attached.
        throw ApiException(400, fmt::format("http exception code {}", e.Code()), e.what(), failure);
    } catch (const std::exception& e) {
        throw ApiException(400, "api call exception", e.what(), failure);
    }
}

} // namespace Network::Game::Api::Login
