#pragma once
// Every call of the client to the account service (device login, linking an e-mail address
// or a phone number, verification, recovery, payment requests) and the game server's login
// that turns an account login token into a session.

#include <memory>
#include <optional>
#include <string>

#include "api/account/AuthRecords.hpp"
#include "api/account/TavroskGameCenterBrocker.hpp"
#include "api/rest/NetworkHttpBrocker.hpp"
#include "wire/records/AccountRecords.hpp"
#include "wire/records/UserInfo.hpp"

namespace Network::Game::Api::Login {

using Platform::Async::Task;
using UserInfoPtr = std::shared_ptr<NetworkAdapter::Entities::UserInfo>;

class AuthServices {
public:
    static constexpr int32_t gameKey = 5;
    static constexpr const char* loginUri = "auth/login";
    static constexpr const char* paymentCallbackUrl = "zelk://";

    // `appPackage` is the application's package identifier (payment requests name it).
    AuthServices(NetworkAdapter::Brokers::NetworkHttpBrocker& networkHttpBrocker, std::string UUId,
                 std::string GameCenterBaseUrl, std::string language, std::string appPackage = {});

    UserInfoPtr UserInfo;
    std::string UUId;

    bool IsAuth() const { return UserInfo && UserInfo->userId; }
    void ChangeLanguage(std::string language) { gameCenter.ChangeLanguage(std::move(language)); }
    // Makes the record the current one here and at the REST broker.
    void SetLoginInfoExternaly(UserInfoPtr userInfo);

    Task<NetworkAdapter::Entities::V2GameLogic>
    LoginVORQAsync(NetworkAdapter::Json::Text userRegion);
    Task<UserInfoPtr> LoginWithUuidV2Async();
    Task<std::optional<LinkEmailResponse>> LinkEmailAsync(std::string email);
    Task<std::optional<LinkPhoneResponse>> LinkPhoneNumberAsync(std::string phoneNumber);
    // False when the answer is empty, null, the JSON false or {"success": false}.
    Task<bool> VerifyEmailAsync(std::string verificationToken);
    Task<bool> VerifyPhoneNumberAsync(std::string smsToken);
    Task<std::optional<RecoveryResponde>> RequestRecoveryAsync(RecoveryMethod method,
                                                               std::string address);
    Task<UserInfoPtr> RecoveryVerifyAsync(std::string address, RecoveryMethod method,
                                          std::string temppass, std::string uuid);
    Task<GameCenterPayment> Purchase(std::string gateway, std::string sku);

    Task<UserInfoPtr> LoginBRASKAsync(std::string userId, std::string loginToken);
    // Every failure becomes ApiException 400: "http exception code <n>" for the broker's HTTP
    // request error, "api call exception" for anything else.
    Task<UserInfoPtr> LoginUserAcync(std::string userId, std::string gamecentertoken);

private:
    // The logged-in user, or a failure before anything is sent.
    const NetworkAdapter::Entities::UserInfo& User() const;
    static bool IsNegativeAnswer(const std::string& text);

    NetworkAdapter::Brokers::NetworkHttpBrocker& httpClient;
    TavroskGameCenterBrocker gameCenter;
    std::string _appPackage;
};

} // namespace Network::Game::Api::Login
