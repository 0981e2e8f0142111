/*
 * Turns each request of the screens into a call on ApiServices or AuthServices, the two service
 * objects that Init creates together with the login handler. Most methods only pack their
 * arguments into a callable for CallApi, which awaits CheckSession, runs the callable and may run
 * it a second time after a renewed login. SetGameCenterUrlAndRoomUri has to come before Init,
 * because Init hands the address to the new AuthServices. The session record itself lives in the
 * REST broker, and token and user id are read from there when needed.
 */
#include "api/facade/GameApi.hpp"

#include <stdexcept>

#include "api/account/ApplicationConsts.hpp"

namespace Tavrosk::MultiBuild {

// These are full display names, which PrepareLanguageForGameCenter shortens for the account
// service. A value without a case throws, so a new language needs its line here before Init or a
// language change can use it.
std::string GetLanguage(LanguageType type) {
    switch (type) {
    case LanguageType::En:
        return "English (United States)";
    case LanguageType::Fa:
        return "Persian";
    }
    throw std::out_of_range("type");
}

} // namespace Tavrosk::MultiBuild

namespace Network::Game {

using Network::Game::Api::Login::GameCenterPayment;

// The broker and the user-info handler are held by reference and must outlive this object. The
// services stay null until Init.
GameApi::GameApi(NetworkAdapter::Brokers::NetworkHttpBrocker& networkHttpBroker,
                 std::string platform, int32_t clientVersion, int32_t catalogVersion,
                 GameApiPlatform device, Api::Login::UserInfoHandler& userInfoHandler)
    : _networkHttpBroker(networkHttpBroker), _platform(std::move(platform)),
      _clientVersion(clientVersion), _catalogVersion(catalogVersion), _device(std::move(device)),
      _userInfoHandler(userInfoHandler) {}

// The flag is cleared first, so a language change arriving from now on is ignored by the callback
// from Init. The services are null if Init never ran.
GameApi::~GameApi() {
    *_alive = false;
    // The subscribed callback holds a bare this, while a running call may keep the services alive
    // longer than the facade.
    if (_apiServices) _apiServices->UnsubscribeUnauthorizedCall(_unauthorizedSubscription);
}

// Services already created are not told of a new address; it takes effect with the next Init.
void GameApi::SetGameCenterUrlAndRoomUri(std::string gameCenterBaseUrl, std::string roomUri) {
    _gameCenterBaseUrl = std::move(gameCenterBaseUrl);
    _roomUri = std::move(roomUri);
}

std::string GameApi::PrepareLanguageForGameCenter(const std::string& language) {
    // Without a space, find gives npos and substr returns the whole text, so "Persian" stays
    // "Persian".
    return language.substr(0, language.find(' '));
}

Task<bool> GameApi::Init(bool forceLogin, std::string uuid, NetworkAdapter::Json::Text region,
                         ILanguageSource& localizationContainer) {
    // Kept beyond this call because CheckSession passes both on whenever it asks for the session.
    _uuid = std::move(uuid);
    _region = std::move(region);
    // An unsupported language throws here, before the existing services are touched.
    const std::string language = PrepareLanguageForGameCenter(
        Tavrosk::MultiBuild::GetLanguage(localizationContainer.GetLanguage()));
    // On a repeated Init the old services lose their subscription but are not destroyed, since
    // suspended calls may still be using them and the old login handler was built on the old
    // AuthServices. They are held until the facade goes.
    if (_apiServices) {
        _apiServices->UnsubscribeUnauthorizedCall(_unauthorizedSubscription);
        _retired.push_back(_apiServices);
        _retired.push_back(_authService);
        _retired.push_back(_loginHandler);
    }
    _authService = std::make_shared<Api::Login::AuthServices>(
        _networkHttpBroker, _uuid, _gameCenterBaseUrl, language, _device.appIdentifier);
    // The subscription is not removed by the facade, so its callback needs a way to notice that
    // the facade is gone without keeping anything alive.
    std::weak_ptr<bool> alive = _alive;
    localizationContainer.SubscribeLanguageChanged(
        [this, alive](Tavrosk::MultiBuild::LanguageType type) {
            // The flag is false once the destructor has begun, and the pointer expires once the
            // members are destroyed. Both are tested before this is touched.
            if (alive.expired() || !*alive.lock()) return;
            // Looked up at the time of the change, so after a repeated Init the callback reaches
            // the current AuthServices.
            if (_authService)
                _authService->ChangeLanguage(
                    PrepareLanguageForGameCenter(Tavrosk::MultiBuild::GetLanguage(type)));
        });
    _apiServices = std::make_shared<NetworkAdapter::Brokers::ApiServices>(_networkHttpBroker);
    // Needs the AuthServices made above, so the order of the two matters.
    _loginHandler = std::make_shared<Api::Login::LoginHandler>(
        *_authService, _networkHttpBroker, _userInfoHandler, _device.appVersion);
    // The number is the only handle for removing the callback again, which the destructor and the
    // next Init do.
    _unauthorizedSubscription =
        _apiServices->SubscribeUnauthorizedCall([this] { OnUnauthorizedCall(); });
    // The local copy keeps the handler alive across the suspension if another Init replaces the
    // member meanwhile.
    auto loginHandler = _loginHandler;
    // If the login throws, the exception leaves Init and _isLoggedIn keeps its earlier value.
    _isLoggedIn = co_await loginHandler->Login(forceLogin, _uuid, _region);
    co_return _isLoggedIn;
}

// Only logs. The renewal after a 401 answer is the work of CallApi, which sees the failure as an
// exception.
void GameApi::OnUnauthorizedCall() { Platform::Log::Error("Unauthorized user!!!"); }

Task<void> GameApi::CheckSession() {
    // Init sets both services before the login handler, so passing this test also means they
    // exist. That is why the callables below use _apiServices and _authService without a null
    // test. In the callback form of CallApi this exception goes to the callbacks, not to the
    // caller.
    if (!_loginHandler) throw std::logic_error("GameApi.Init has not run.");
    auto loginHandler = _loginHandler;
    co_await loginHandler->EnsureSession(false, _uuid, _region);
}

// CallApi takes this value before sending, so that after a 401 it can name the token that was
// refused, even if the broker holds another by then. Without a record or a token the result is an
// empty string.
std::string GameApi::CurrentToken() const {
    const auto& record = _networkHttpBroker.userInfo();
    return record && record->token ? *record->token : std::string();
}

Task<E::GameInitDataVM> GameApi::GetGameInitData(std::string uuid, std::string language) {
    // The arguments are captured by copy because the callable runs after this method has returned,
    // and perhaps twice.
    return CallApi([this, uuid, language]() {
        // Built after the session check: the user id is the session's as it stands now.
        E::GameInitParams params;
        params.Platform = _platform;
        params.App = _device.appIdentifier;
        // The uuid and the language come from the caller, while the region further down is the one
        // given to Init.
        params.Uuid = uuid;
        // Read on each run of the callable, so a repeat after a renewed login carries the new
        // session's user id. Without a record the field keeps its default.
        const auto& record = _networkHttpBroker.userInfo();
        if (record) params.UserId = record->userId;
        params.ClientVersionNum = _clientVersion;
        params.Catalogversion = _catalogVersion;
        params.Language = language;
        params.Region = _region;
        params.UserDeviceInfo.OSVersion = _device.osVersion;
        params.UserDeviceInfo.DeviceModel = _device.deviceModel;
        auto services = _apiServices;
        return services->GetGameInitDataAsync(std::move(params));
    });
}

Task<NetworkAdapter::Json::DateTime> GameApi::GetUtcTimeAsync() {
    // This call skips CheckSession, so it needs its own test that Init has run.
    if (!_apiServices) throw std::logic_error("GameApi.Init has not run.");
    auto services = _apiServices;
    // Awaited here rather than returned, so that the coroutine holds the local pointer until the
    // answer is in. A 401 is not followed by a renewal on this path.
    co_return co_await services->GetUtcTimeAsync();
}

Task<int32_t> GameApi::UpdateTutorialStep(int32_t step) {
    // The plain form: a failure reaches the caller as an exception.
    return CallApi([this, step] { return _apiServices->UpdateTutorialAsync(step); });
}

Task<bool> GameApi::SetCampaignStatus(E::TrackerData trackerData) {
    // Passes trackerData on without moving it out, because a repeated run needs it intact.
    return CallApi([this, trackerData] { return _apiServices->SetCampaignStatus(trackerData); });
}

Task<std::optional<E::Leaderboard>> GameApi::GetLeaderboard(ApiCallback apiStarted,
                                                            ApiCallback apiEnded) {
    // Optional turns the service's plain result into an optional one, so that an empty value can
    // stand for failure. This method takes no apiFailed, so the caller learns of a failure from
    // the empty result, and the reason goes to the log.
    return CallApi(Optional<E::Leaderboard>([this] {
                       return _apiServices->GetLeaderboardAsync(
                           Api::Login::ApplicationConsts::DefaultLeadboardName);
                   }),
                   std::move(apiStarted), std::move(apiEnded), {}, std::optional<E::Leaderboard>());
}

Task<std::optional<E::ConsumeBuyableResult>>
GameApi::BuyBuyableItem(int32_t id, ApiCallback apiStarted, ApiCallback apiEnded) {
    // The callback form wraps the plain one, so apiStarted runs once even when a 401 makes the
    // request go out twice.
    return CallApi(Optional<E::ConsumeBuyableResult>(
                       [this, id] { return _apiServices->ConsumeBuyableAsync(id); }),
                   std::move(apiStarted), std::move(apiEnded), {},
                   std::optional<E::ConsumeBuyableResult>());
}

Task<std::optional<E::EquiptedItems>> GameApi::EquipItem(int32_t id, ApiCallback apiStarted,
                                                         ApiCallback apiEnded) {
    return CallApi(
        Optional<E::EquiptedItems>([this, id] { return _apiServices->EquipItemAsync(id); }),
        std::move(apiStarted), std::move(apiEnded), {}, std::optional<E::EquiptedItems>());
}

Task<std::optional<E::UserNameChangeResult>>
GameApi::UpdateUsername(std::string displayName, ApiCallback apiStarted, ApiCallback apiEnded) {
    // The name is captured by copy, so it outlives the parameter while the call is suspended.
    return CallApi(Optional<E::UserNameChangeResult>([this, displayName] {
                       return _apiServices->UpdateDisplayNameAsync(displayName);
                   }),
                   std::move(apiStarted), std::move(apiEnded), {},
                   std::optional<E::UserNameChangeResult>());
}

Task<std::optional<Api::Login::LinkEmailResponse>>
GameApi::LinkEmailToAccount(std::string email, ApiCallback apiStarted, ApiCallback apiEnded,
                            ApiFailedCallback apiFailed) {
    // Goes to the account service. No Optional wrapper is needed, as the awaited value initialises
    // the optional result inside CallApi.
    return CallApi([this, email] { return _authService->LinkEmailAsync(email); },
                   std::move(apiStarted), std::move(apiEnded), std::move(apiFailed),
                   std::optional<Api::Login::LinkEmailResponse>());
}

Task<bool> GameApi::VerifyEmail(std::string verificationToken, ApiCallback apiStarted,
                                ApiCallback apiEnded, ApiFailedCallback apiFailed) {
    // A false result may be the service's answer or a failed call; apiFailed runs only for the
    // latter.
    return CallApi(
        [this, verificationToken] { return _authService->VerifyEmailAsync(verificationToken); },
        std::move(apiStarted), std::move(apiEnded), std::move(apiFailed), false);
}

Task<std::optional<Api::Login::LinkPhoneResponse>>
GameApi::LinkPhoneNumberToAccount(std::string phoneNumber, ApiCallback apiStarted,
                                  ApiCallback apiEnded, ApiFailedCallback apiFailed) {
    // Like the email link, an empty optional means that the call failed, and apiFailed receives
    // the exception.
    return CallApi([this, phoneNumber] { return _authService->LinkPhoneNumberAsync(phoneNumber); },
                   std::move(apiStarted), std::move(apiEnded), std::move(apiFailed),
                   std::optional<Api::Login::LinkPhoneResponse>());
}

Task<bool> GameApi::VerifyPhoneNumber(std::string smsToken, ApiCallback apiStarted,
                                      ApiCallback apiEnded, ApiFailedCallback apiFailed) {
    // As with VerifyEmail, false alone does not tell a refusal from a failed call.
    return CallApi([this, smsToken] { return _authService->VerifyPhoneNumberAsync(smsToken); },
                   std::move(apiStarted), std::move(apiEnded), std::move(apiFailed), false);
}

Task<std::optional<Api::Login::RecoveryResponde>>
GameApi::RequestRecovery(Api::Login::RecoveryMethod method, std::string address,
                         ApiCallback apiStarted, ApiCallback apiEnded,
                         ApiFailedCallback apiFailed) {
    // RequestRecoveryAsync takes the method before the address; the verifying call below takes
    // them the other way round.
    return CallApi(
        [this, method, address] { return _authService->RequestRecoveryAsync(method, address); },
        std::move(apiStarted), std::move(apiEnded), std::move(apiFailed),
        std::optional<Api::Login::RecoveryResponde>());
}

Task<std::shared_ptr<E::UserInfo>>
GameApi::VerifyRecovery(Api::Login::RecoveryMethod method, std::string address,
                        std::string tempPass, std::string uuid, ApiCallback apiStarted,
                        ApiCallback apiEnded, ApiFailedCallback apiFailed) {
    // A failure gives a null pointer, so callers must test the result before using it. This method
    // does not store the returned record itself.
    return CallApi(
        [this, method, address, tempPass, uuid] {
            return _authService->RecoveryVerifyAsync(address, method, tempPass, uuid);
        },
        std::move(apiStarted), std::move(apiEnded), std::move(apiFailed),
        std::shared_ptr<E::UserInfo>());
}

Task<std::optional<E::CodeConsumedResult>>
GameApi::ConsumeGiftCode(std::string code, ApiCallback apiStarted, ApiCallback apiEnded) {
    return CallApi(Optional<E::CodeConsumedResult>(
                       [this, code] { return _apiServices->ConsumeGiftCode(code); }),
                   std::move(apiStarted), std::move(apiEnded), {},
                   std::optional<E::CodeConsumedResult>());
}

Task<std::optional<E::PurchaseResult>> GameApi::PurchaseVerifyAsync(E::IAPBuyRequest iapRequest,
                                                                    ApiCallback apiStarted,
                                                                    ApiCallback apiEnded) {
    // An ordinary failure does not reach the catch: the callback form absorbs it and returns an
    // empty optional. The catch covers what still escapes, such as an exception from apiEnded
    // while a failure is being reported.
    try {
        co_return co_await CallApi(Optional<E::PurchaseResult>([this, iapRequest] {
                                       return _apiServices->PurchaseVerifyAsync(iapRequest);
                                   }),
                                   std::move(apiStarted), std::move(apiEnded), {},
                                   std::optional<E::PurchaseResult>());
    } catch (...) {
        // Unlike the empty optional of an absorbed failure, this result has a value, so callers
        // have to look at its message too.
        E::PurchaseResult failed;
        failed.Message = "There is an error.";
        co_return failed;
    }
}

Task<std::optional<E::WofConsumeResult>> GameApi::GetWheelOfFortune(ApiCallback apiStarted,
                                                                    ApiCallback apiEnded) {
    return CallApi(
        Optional<E::WofConsumeResult>([this] { return _apiServices->ConsumeWofAsync(); }),
        std::move(apiStarted), std::move(apiEnded), {}, std::optional<E::WofConsumeResult>());
}

Task<GameCenterPayment> GameApi::PurchaseAsync(std::string gateway, std::string sku,
                                               ApiCallback apiStarted, ApiCallback apiEnded) {
    // Purchase belongs to the account service, while PurchaseVerifyAsync above asks the game
    // server. After a failure the caller gets a default-constructed payment, with no optional to
    // mark it.
    return CallApi([this, gateway, sku] { return _authService->Purchase(gateway, sku); },
                   std::move(apiStarted), std::move(apiEnded), {}, GameCenterPayment{});
}

Task<std::optional<E::FreeCoinConsumResult>>
GameApi::ConsumeFreeCoinAsync(int32_t freeCoinId, ApiCallback apiStarted, ApiCallback apiEnded) {
    return CallApi(Optional<E::FreeCoinConsumResult>([this, freeCoinId] {
                       return _apiServices->ConsumeFreeCoinAsync(freeCoinId);
                   }),
                   std::move(apiStarted), std::move(apiEnded), {},
                   std::optional<E::FreeCoinConsumResult>());
}

Task<std::optional<E::FreeCoinConsumResult>>
GameApi::ConsumeEnteredReferralAsync(int32_t freeCoinId, std::string referralCode,
                                     ApiCallback apiStarted, ApiCallback apiEnded) {
    // Gives the same result type as ConsumeFreeCoinAsync, but sends the referral code along with
    // the id.
    return CallApi(Optional<E::FreeCoinConsumResult>([this, freeCoinId, referralCode] {
                       return _apiServices->ConsumeRefferalAsync(freeCoinId, referralCode);
                   }),
                   std::move(apiStarted), std::move(apiEnded), {},
                   std::optional<E::FreeCoinConsumResult>());
}

Task<std::optional<std::vector<NetworkAdapter::Entities::ReferralPrize>>>
GameApi::GetReferralPrizes(ApiCallback apiStarted, ApiCallback apiEnded,
                           ApiFailedCallback apiFailed) {
    using Prizes = std::vector<NetworkAdapter::Entities::ReferralPrize>;
    // An empty optional means the call failed; an empty list inside the optional is an answer from
    // the server.
    return CallApi(Optional<Prizes>([this] { return _apiServices->GetReferralPrizes(); }),
                   std::move(apiStarted), std::move(apiEnded), std::move(apiFailed),
                   std::optional<Prizes>());
}

Task<std::optional<E::QuantityChangeResult>>
GameApi::ClaimReceivedReferralPrizeAsync(int32_t prizeIndex, ApiCallback apiStarted,
                                         ApiCallback apiEnded, ApiFailedCallback apiFailed) {
    // The index is passed on unchecked, so judging its range is left to the service.
    return CallApi(Optional<E::QuantityChangeResult>([this, prizeIndex] {
                       return _apiServices->ClaimReferralPrizeAsync(prizeIndex);
                   }),
                   std::move(apiStarted), std::move(apiEnded), std::move(apiFailed),
                   std::optional<E::QuantityChangeResult>());
}

Task<bool> GameApi::SetRateUsAsync(E::UserRateUs rateData, ApiCallback apiStarted,
                                   ApiCallback apiEnded) {
    // There is no apiFailed here, so a false from the server and a failed call look alike to the
    // caller; the failure also leaves a log line.
    return CallApi([this, rateData] { return _apiServices->SetRateUsAsync(rateData); },
                   std::move(apiStarted), std::move(apiEnded), {}, false);
}

} // namespace Network::Game
