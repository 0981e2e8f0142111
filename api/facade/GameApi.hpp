#pragma once
// The one object through which the screens reach the game server and the account service.
// Every call but the server time runs behind the session check, in one of two forms: plain
// (a failure reaches the caller) or with the apiStarted / apiEnded / apiFailed callbacks
// (a failure goes to the callbacks and the log, and the result is the empty value).
//
// Beyond the plain session check: a call is not sent when the check failed (the caller gets
// the login's error); a 401 answer renews the session once and repeats the call once; and
// UserInfo is always the record the REST broker holds now.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "api/account/AuthServices.hpp"
#include "api/account/LoginHandler.hpp"
#include "api/account/UserInfoHandler.hpp"
#include "api/facade/GameLanguage.hpp"
#include "api/rest/ApiServices.hpp"
#include "api/rest/NetworkHttpBrocker.hpp"
#include "platform/async/Log.hpp"

namespace Network::Game {

namespace E = NetworkAdapter::Entities;
using Platform::Async::Task;

using ApiCallback = std::function<void()>;
using ApiFailedCallback = std::function<void(std::exception_ptr)>;

// What the facade tells the servers about the device and the app (the app fills it from the
// platform's device and app facts).
struct GameApiPlatform {
    std::string appVersion;
    std::string appIdentifier;
    std::string osVersion;
    std::string deviceModel;
};

class GameApi {
public:
    GameApi(NetworkAdapter::Brokers::NetworkHttpBrocker& networkHttpBroker, std::string platform,
            int32_t clientVersion, int32_t catalogVersion, GameApiPlatform device,
            Api::Login::UserInfoHandler& userInfoHandler = Api::Login::UserInfoHandler::Instance());
    ~GameApi();
    GameApi(const GameApi&) = delete;
    GameApi& operator=(const GameApi&) = delete;

    void SetGameCenterUrlAndRoomUri(std::string gameCenterBaseUrl, std::string roomUri);
    Task<bool> Init(bool forceLogin, std::string uuid, NetworkAdapter::Json::Text region,
                    ILanguageSource& localizationContainer);

    NetworkAdapter::Brokers::ApiServices* APIServices() const { return _apiServices.get(); }
    Api::Login::AuthServices* AuthService() const { return _authService.get(); }
    Api::Login::LoginHandler* GetLoginHandler() const { return _loginHandler.get(); }
    // The session record the REST broker holds now (null before the first login).
    std::shared_ptr<E::UserInfo> UserInfo() const { return _networkHttpBroker.userInfo(); }
    bool IsLoggedIn() const { return _isLoggedIn; }
    const std::string& Uuid() const { return _uuid; }
    const std::string& RoomUri() const { return _roomUri; }
    NetworkAdapter::Brokers::NetworkHttpBrocker& Broker() { return _networkHttpBroker; }

    // "English (United States)" -> "English".
    static std::string PrepareLanguageForGameCenter(const std::string& language);

    // The plain form: the session check, then `apiCall` (a callable returning a Task).
    template <typename F> auto CallApi(F apiCall) -> std::invoke_result_t<F&> {
        using TaskType = std::invoke_result_t<F&>;
        using T = typename TaskType::ValueType;
        co_await CheckSession();
        const std::string tokenUsed = CurrentToken();
        std::exception_ptr failure;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await apiCall();
                co_return;
            } else {
                co_return co_await apiCall();
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (!E::IsUnauthorized(failure)) std::rethrow_exception(failure);
        // The server refused the token: renew the session once and repeat the call once.
        _loginHandler->InvalidateToken(tokenUsed);
        co_await CheckSession();
        if constexpr (std::is_void_v<T>)
            co_await apiCall();
        else
            co_return co_await apiCall();
    }

    Task<E::GameInitDataVM> GetGameInitData(std::string uuid, std::string language);
    Task<NetworkAdapter::Json::DateTime> GetUtcTimeAsync();
    Task<int32_t> UpdateTutorialStep(int32_t step);
    Task<bool> SetCampaignStatus(E::TrackerData trackerData);

    Task<std::optional<E::Leaderboard>> GetLeaderboard(ApiCallback apiStarted = {},
                                                       ApiCallback apiEnded = {});
    Task<std::optional<E::ConsumeBuyableResult>>
    BuyBuyableItem(int32_t id, ApiCallback apiStarted = {}, ApiCallback apiEnded = {});
    Task<std::optional<E::EquiptedItems>> EquipItem(int32_t id, ApiCallback apiStarted = {},
                                                    ApiCallback apiEnded = {});
    Task<std::optional<E::UserNameChangeResult>>
    UpdateUsername(std::string displayName, ApiCallback apiStarted = {}, ApiCallback apiEnded = {});
    Task<std::optional<Api::Login::LinkEmailResponse>>
    LinkEmailToAccount(std::string email, ApiCallback apiStarted = {}, ApiCallback apiEnded = {},
                       ApiFailedCallback apiFailed = {});
    Task<bool> VerifyEmail(std::string verificationToken, ApiCallback apiStarted = {},
                           ApiCallback apiEnded = {}, ApiFailedCallback apiFailed = {});
    Task<std::optional<Api::Login::LinkPhoneResponse>>
    LinkPhoneNumberToAccount(std::string phoneNumber, ApiCallback apiStarted = {},
                             ApiCallback apiEnded = {}, ApiFailedCallback apiFailed = {});
    Task<bool> VerifyPhoneNumber(std::string smsToken, ApiCallback apiStarted = {},
                                 ApiCallback apiEnded = {}, ApiFailedCallback apiFailed = {});
    Task<std::optional<Api::Login::RecoveryResponde>>
    RequestRecovery(Api::Login::RecoveryMethod method, std::string address,
                    ApiCallback apiStarted = {}, ApiCallback apiEnded = {},
                    ApiFailedCallback apiFailed = {});
    Task<std::shared_ptr<E::UserInfo>> VerifyRecovery(Api::Login::RecoveryMethod method,
                                                      std::string address, std::string tempPass,
                                                      std::string uuid, ApiCallback apiStarted = {},
                                                      ApiCallback apiEnded = {},
                                                      ApiFailedCallback apiFailed = {});
    Task<std::optional<E::CodeConsumedResult>>
    ConsumeGiftCode(std::string code, ApiCallback apiStarted = {}, ApiCallback apiEnded = {});
    Task<std::optional<E::PurchaseResult>> PurchaseVerifyAsync(E::IAPBuyRequest iapRequest,
                                                               ApiCallback apiStarted = {},
                                                               ApiCallback apiEnded = {});
    Task<std::optional<E::WofConsumeResult>> GetWheelOfFortune(ApiCallback apiStarted = {},
                                                               ApiCallback apiEnded = {});
    Task<Api::Login::GameCenterPayment> PurchaseAsync(std::string gateway, std::string sku,
                                                      ApiCallback apiStarted = {},
                                                      ApiCallback apiEnded = {});
    Task<std::optional<E::FreeCoinConsumResult>> ConsumeFreeCoinAsync(int32_t freeCoinId,
                                                                      ApiCallback apiStarted = {},
                                                                      ApiCallback apiEnded = {});
    Task<std::optional<E::FreeCoinConsumResult>>
    ConsumeEnteredReferralAsync(int32_t freeCoinId, std::string referralCode,
                                ApiCallback apiStarted = {}, ApiCallback apiEnded = {});
    Task<std::optional<std::vector<NetworkAdapter::Entities::ReferralPrize>>>
    GetReferralPrizes(ApiCallback apiStarted = {}, ApiCallback apiEnded = {},
                      ApiFailedCallback apiFailed = {});
    Task<std::optional<E::QuantityChangeResult>>
    ClaimReceivedReferralPrizeAsync(int32_t prizeIndex, ApiCallback apiStarted = {},
                                    ApiCallback apiEnded = {}, ApiFailedCallback apiFailed = {});
    Task<bool> SetRateUsAsync(E::UserRateUs rateData, ApiCallback apiStarted = {},
                              ApiCallback apiEnded = {});

private:
    // The callback form: the empty value is returned after apiEnded, apiFailed and a log line.
    template <typename T, typename F>
    Task<T> CallApi(F apiCall, ApiCallback apiStarted, ApiCallback apiEnded,
                    ApiFailedCallback apiFailed, T empty) {
        std::exception_ptr error;
        try {
            if (apiStarted) apiStarted();
            T value = co_await CallApi(std::move(apiCall));
            if (apiEnded) apiEnded();
            co_return value;
        } catch (...) {
            error = std::current_exception();
        }
        if (apiEnded) apiEnded();
        if (apiFailed) apiFailed(error);
        Platform::Log::Error("{}", Platform::Async::DescribeException(error));
        co_return empty;
    }
    // A callable that wraps a Task<R> operation into Task<std::optional<R>>.
    template <typename R, typename F> static auto Optional(F call) {
        return [call = std::move(call)]() mutable -> Task<std::optional<R>> {
            co_return std::optional<R>(co_await call());
        };
    }

    Task<void> CheckSession();
    std::string CurrentToken() const;
    void OnUnauthorizedCall();

    NetworkAdapter::Brokers::NetworkHttpBrocker& _networkHttpBroker;
    std::string _platform;
    int32_t _clientVersion;
    int32_t _catalogVersion;
    GameApiPlatform _device;
    Api::Login::UserInfoHandler& _userInfoHandler;
    std::string _gameCenterBaseUrl;
    std::string _roomUri;
    std::shared_ptr<NetworkAdapter::Brokers::ApiServices> _apiServices;
    std::shared_ptr<Api::Login::AuthServices> _authService;
    std::shared_ptr<Api::Login::LoginHandler> _loginHandler;
    NetworkAdapter::Json::Text _region;
    bool _isLoggedIn = false;
    std::string _uuid;
    size_t _unauthorizedSubscription = 0;
    // Services of earlier initialisations, kept for the calls that may still use them.
    std::vector<std::shared_ptr<void>> _retired;
    // Set by the destructor, so that a language subscription outliving the facade does nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Network::Game
