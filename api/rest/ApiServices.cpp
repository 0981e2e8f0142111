/*
 * Turns each server operation into a path, an optional body and a typed request to the broker,
 * then passes the resulting task through a wrapper that decides how failures look to the caller.
 * EveryFailure reshapes whatever was thrown, while ApiExceptionOnly reshapes ApiException and lets
 * other types through. A few operations do more after the answer arrives: they update the broker's
 * cached user record or unpack nested JSON. Apart from that, the object's state is its list of
 * listeners for unauthorized calls, fed by one subscription at the broker.
 */
#include "api/rest/ApiServices.hpp"

#include <cctype>

#include "platform/net/http/HttpClient.hpp"

namespace NetworkAdapter::Brokers {
namespace {

using Entities::ApiException;
using Platform::Async::DescribeException;

constexpr const char* CallFailed = "api call exception";

// Awaits the call and replaces any exception with an ApiException of status 400, so callers need
// to catch just one type. A decoding error and a lost connection therefore look alike by status;
// the text from DescribeException and the original exception, passed along as the last argument,
// tell them apart. The task is taken by value so that the coroutine owns it while suspended.
template <typename T> Task<T> EveryFailure(Task<T> call) {
    std::exception_ptr failure;
    try {
        co_return co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    throw ApiException(400, CallFailed, DescribeException(failure), failure);
}

// Rewraps an ApiException with status 400, whatever status it had, and keeps the original as the
// inner exception. Other types, such as a JSON reading error, are not caught and reach the caller
// as thrown, so callers of these endpoints must be ready for both.
template <typename T> Task<T> ApiExceptionOnly(Task<T> call) {
    try {
        co_return co_await std::move(call);
    } catch (const ApiException& e) {
        throw ApiException(400, CallFailed, e.what(), std::current_exception());
    }
}

// A request body of one member.
template <typename T> Json::Value OneMember(const char* name, const T& value) {
    Json::Value body = Json::Value::object();
    body[name] = value;
    return body;
}

// Both tutorial updates answer the step the server now holds, which the user's record keeps.
Task<int32_t> PostTutorialStep(NetworkHttpBrocker& broker, const char* uri, Json::Value body) {
    const int32_t step = co_await broker.Post<Json::Value, int32_t>(uri, body);
    if (broker.userInfo()) broker.userInfo()->tutorial_step = step;
    co_return step;
}

// The fields are null, empty or only white space.
bool IsBlankText(const Json::Text& text) { return Entities::IsBlank(text); }

// Blank text means no buttons and gives an empty list; other text must be a JSON array of buttons,
// or the exception goes to PostProcess and on to its caller.
std::vector<Entities::NoticeButton> ParseButtons(const Json::Text& buttons) {
    if (IsBlankText(buttons)) return {};
    return Json::Deserialize<std::vector<Entities::NoticeButton>>(*buttons);
}

} // namespace

// Keeps the subscription id because the handler captures this: the destructor must withdraw it, or
// the broker would call into a destroyed object. The broker must therefore outlive this service.
ApiServices::ApiServices(NetworkHttpBrocker& networkHttpBrocker) : httpClient(networkHttpBrocker) {
    _brokerSubscription =
        httpClient.SubscribeUnauthorizedCall([this] { HttpClientOnOnUnauthorizedCall(); });
}

ApiServices::~ApiServices() { httpClient.UnsubscribeUnauthorizedCall(_brokerSubscription); }

size_t ApiServices::SubscribeUnauthorizedCall(std::function<void()> handler) {
    const size_t id = _nextSubscription++;
    _unauthorized.emplace(id, std::move(handler));
    return id;
}

void ApiServices::UnsubscribeUnauthorizedCall(size_t id) { _unauthorized.erase(id); }

// Runs over a copy of the map, so a handler may subscribe or unsubscribe during the round without
// breaking the loop. A handler removed by an earlier one in the same round is still called, and
// one added waits for the next event. An exception from a handler ends the round. Handlers run in
// the order they subscribed, as the ids rise.
void ApiServices::HttpClientOnOnUnauthorizedCall() {
    auto handlers = _unauthorized;
    for (auto& [id, handler] : handlers)
        if (handler) handler();
}

// Takes the arguments in order and replaces every occurrence of each one's placeholder. With
// "matchmaking/track/{0}?maxWait={1}" and the arguments "ab c" and "20", index 0 gives
// "matchmaking/track/ab%20c?maxWait={1}" and index 1 then gives
// "matchmaking/track/ab%20c?maxWait=20". Each search resumes behind the inserted text, so a value
// is not scanned for the placeholder it just replaced. Encoding keeps a slash within a value from
// starting a new path segment. A placeholder with no argument stays in the path, and a surplus
// argument is ignored.
std::string ApiServices::FormatPath(const char* pattern, std::initializer_list<std::string> args) {
    std::string path = pattern;
    size_t index = 0;
    for (const auto& arg : args) {
        const std::string placeholder = "{" + std::to_string(index++) + "}";
        const std::string encoded = Platform::Net::Http::EncodePathSegment(arg);
        for (size_t at = path.find(placeholder); at != std::string::npos;
             at = path.find(placeholder, at + encoded.size()))
            path.replace(at, placeholder.size(), encoded);
    }
    return path;
}

// Compares with fixed ASCII ranges, so the result does not depend on the locale. The length counts
// bytes: two accented letters in UTF-8 also make four bytes, but fail the range test. "aB12"
// passes, while "AB1" and "AB 1" do not.
bool ApiServices::IsValidJoinCode(const std::string& code) {
    if (code.size() != 4) return false;
    for (unsigned char c : code)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

// All three lists are checked before anything is changed, since the loops dereference them. Bad
// nested JSON throws midway and leaves data partly filled, so the caller should use it only after
// a normal return.
void ApiServices::PostProcess(E::GameInitDataVM& data) {
    if (!data.Notices) throw Json::JsonReadError("The init data holds no Notices.");
    if (!data.UserInboxs) throw Json::JsonReadError("The init data holds no UserInboxs.");
    if (!data.Rooms) throw Json::JsonReadError("The init data holds no Rooms.");
    for (auto& notice : *data.Notices)
        notice.buttonsCasted = ParseButtons(notice.buttons);
    for (auto& message : *data.UserInboxs)
        message.buttonsCasted = ParseButtons(message.buttons);
    for (auto& room : *data.Rooms) {
        // A fresh settings object for each room gives rooms with blank text the default settings
        // and keeps one room's values from leaking into the next.
        E::RoomOtherSettings settings;
        if (!IsBlankText(room.other_settings)) {
            const auto json = Json::ParseText(*room.other_settings);
            Json::FromJson(json, settings);
        }
        room.casted_settings = settings;
    }
}

Task<std::string> ApiServices::RequestMatchAsync(int32_t roomName) {
    return EveryFailure(
        httpClient.Get<std::string>(FormatPath(matchMakingUri, {std::to_string(roomName)})));
}

// The second argument fixes maxWait at 20 for each tracking request; callers cannot choose it.
Task<E::PrivateMatchMakingTracker> ApiServices::TrackAsync(std::string matchId) {
    return EveryFailure(
        httpClient.Get<E::PrivateMatchMakingTracker>(FormatPath(trackUri, {matchId, "20"})));
}

Task<bool> ApiServices::MatchCancelAsync(std::string matchId) {
    return EveryFailure(httpClient.Get<bool>(FormatPath(matchCancelUri, {matchId})));
}

Task<std::string> ApiServices::GetRoomIdAsync(std::string matchId) {
    return EveryFailure(httpClient.Get<std::string>(FormatPath(getRoomIdUri, {matchId})));
}

// Awaits the answer here instead of returning the task, because the cached name may change only
// after the server has accepted it. The cache takes NewName from the answer, not the requested
// text. A refusal returns normally with IsSuccess false and leaves the cache alone.
Task<E::UserNameChangeResult> ApiServices::UpdateDisplayNameAsync(std::string displayName) {
    auto result = co_await EveryFailure(httpClient.Post<Json::Value, E::UserNameChangeResult>(
        updateDisplayName, OneMember("displayName", displayName)));
    if (result.IsSuccess && httpClient.userInfo()) httpClient.userInfo()->name = result.NewName;
    co_return result;
}

// The server answers just a yes or no, so on yes the cached avatar takes the number that was sent.
Task<bool> ApiServices::UpdateAvatarAsync(int32_t avatar) {
    const bool ok = co_await EveryFailure(
        httpClient.Post<Json::Value, bool>(UpdateUserAvatar, OneMember("avatar", avatar)));
    if (ok && httpClient.userInfo()) httpClient.userInfo()->avatar = avatar;
    co_return ok;
}

// Moves the step by an amount, whereas UpdateTutorialAsync names the step itself; both store the
// answer through PostTutorialStep.
Task<int32_t> ApiServices::UpdateTutorialStepAsync(int32_t stepIncrement) {
    return EveryFailure(PostTutorialStep(httpClient, updateTutorialStepUri,
                                         OneMember("stepIncrement", stepIncrement)));
}

Task<int32_t> ApiServices::UpdateTutorialAsync(int32_t step) {
    return EveryFailure(PostTutorialStep(httpClient, updateTutorialUri, OneMember("step", step)));
}

Task<E::Leaderboard> ApiServices::GetLeaderboardAsync(std::string boardName) {
    return EveryFailure(httpClient.Get<E::Leaderboard>(FormatPath(getLeaderboardUri, {boardName})));
}

// Post-processing runs inside the wrapped coroutine, so a missing list or bad nested JSON reaches
// the caller as the same ApiException as a failed request. The lambda captures nothing and takes
// its inputs as parameters: parameters live in the coroutine's frame, whereas captures would
// vanish with the lambda when this function returns.
Task<E::GameInitDataVM> ApiServices::GetGameInitDataAsync(E::GameInitParams gameInitParams) {
    auto call = [](NetworkHttpBrocker& broker,
                   E::GameInitParams params) -> Task<E::GameInitDataVM> {
        auto data = co_await broker.Post<E::GameInitParams, E::GameInitDataVM>(GetInitData, params);
        PostProcess(data);
        co_return data;
    };
    return EveryFailure(call(httpClient, std::move(gameInitParams)));
}

Task<Json::DateTime> ApiServices::GetUtcTimeAsync() {
    return EveryFailure(httpClient.Get<Json::DateTime>(GetNow));
}

Task<E::PurchaseResult> ApiServices::PurchaseVerifyAsync(E::IAPBuyRequest iAPBuyRequest) {
    return EveryFailure(
        httpClient.Post<E::IAPBuyRequest, E::PurchaseResult>(PurchasVerify, iAPBuyRequest));
}

Task<E::WofConsumeResult> ApiServices::ConsumeWofAsync() {
    return EveryFailure(httpClient.Get<E::WofConsumeResult>(ConsumeWof));
}

Task<E::CodeConsumedResult> ApiServices::ConsumeGiftCode(std::string giftCode) {
    return EveryFailure(
        httpClient.Get<E::CodeConsumedResult>(FormatPath(ConsumeGiftCodeUri, {giftCode})));
}

Task<E::UserFriendsSearchVM> ApiServices::PwfSearchUserAsync(std::string searchString) {
    return ApiExceptionOnly(
        httpClient.Get<E::UserFriendsSearchVM>(FormatPath(pwfSearchUri, {searchString})));
}

Task<std::vector<E::UserFriendsListVM>> ApiServices::GetFriendsListAsync() {
    return ApiExceptionOnly(httpClient.Get<std::vector<E::UserFriendsListVM>>(friendsListUri));
}

Task<bool> ApiServices::AddFriendAsync(std::string friendUserId) {
    return ApiExceptionOnly(
        httpClient.Post<Json::Value, bool>(addFriendUri, OneMember("friendId", friendUserId)));
}

// The ids become a JSON array under one member, so removing "a" and "b" posts
// {"friendsToRemove":["a","b"]}.
Task<bool> ApiServices::RemoveFriendsAsync(std::vector<std::string> friendsUserId) {
    return ApiExceptionOnly(httpClient.Post<Json::Value, bool>(
        deleteFriendsUri, OneMember("friendsToRemove", Json::ToJson(friendsUserId))));
}

// False can mean either that the server answered false or that the call failed with an
// ApiException, and the caller cannot tell which. Other exception types still come out of the
// task.
Task<bool> ApiServices::SetCampaignStatus(E::TrackerData trackerData) {
    try {
        co_return co_await httpClient.Post<E::TrackerData, bool>(SetCampaignStatusUri, trackerData);
    } catch (const ApiException&) {
        co_return false;
    }
}

Task<E::FrindlyMatchInfo>
ApiServices::CreateFriendlyMatchAsync(E::FriendlyMatchRequestConfig requestConfig) {
    return ApiExceptionOnly(httpClient.Post<E::FriendlyMatchRequestConfig, E::FrindlyMatchInfo>(
        createFriendlyMatchUri, requestConfig));
}

// The refusal is returned as a failed task instead of being thrown, so callers meet it where they
// await, like a network failure. It bypasses ApiExceptionOnly and so keeps its own title and text.
Task<E::FrindlyMatchInfo> ApiServices::RequestJoinFriendlyMatchAsync(std::string matchToken) {
    // The code may come from an outside link: refuse anything but a four-character code.
    if (!IsValidJoinCode(matchToken))
        return Task<E::FrindlyMatchInfo>::FromException(std::make_exception_ptr(ApiException(
            400, "invalid join code", "The join code must be four letters or digits.")));
    return ApiExceptionOnly(
        httpClient.Get<E::FrindlyMatchInfo>(FormatPath(requestJoinFriendlyMatchUri, {matchToken})));
}

Task<std::vector<E::FriendlyMatchInvitationVM>> ApiServices::GetUserInvitationsAsync() {
    return ApiExceptionOnly(
        httpClient.Get<std::vector<E::FriendlyMatchInvitationVM>>(getFriendlyMatchInvitationsUri));
}

Task<bool> ApiServices::CancelFrindlyMatchAsync(std::string matchToken) {
    return ApiExceptionOnly(httpClient.Get<bool>(FormatPath(CancelFrindlyMatchUri, {matchToken})));
}

Task<bool> ApiServices::CancelFriendlyInvitationAsync(std::string matchToken) {
    return ApiExceptionOnly(
        httpClient.Get<bool>(FormatPath(CancelFrindlyInvitation, {matchToken})));
}

Task<bool> ApiServices::FinishEarlyPWFMatchAsync(std::string matchToken) {
    return ApiExceptionOnly(httpClient.Get<bool>(FormatPath(FinishEarlyMatch, {matchToken})));
}

// Fills two segments: id 7 with code "AB12" gives "user/ConsumeRefferalCode/7/AB12".
Task<E::FreeCoinConsumResult> ApiServices::ConsumeRefferalAsync(int32_t freeCoinId,
                                                                std::string referralCode) {
    return EveryFailure(httpClient.Get<E::FreeCoinConsumResult>(
        FormatPath(ConsumeEnteredReferral, {std::to_string(freeCoinId), referralCode})));
}

Task<E::FreeCoinConsumResult> ApiServices::ConsumeFreeCoinAsync(int32_t freeCoinId) {
    return EveryFailure(httpClient.Get<E::FreeCoinConsumResult>(
        FormatPath(ConsumeFreeCode, {std::to_string(freeCoinId)})));
}

Task<bool> ApiServices::SetRateUsAsync(E::UserRateUs rateUsDate) {
    return ApiExceptionOnly(httpClient.Post<E::UserRateUs, bool>(rateUsUri, rateUsDate));
}

// The id travels in the path and the body is just a null value, yet the request is still a POST.
Task<E::ConsumeBuyableResult> ApiServices::ConsumeBuyableAsync(int32_t buyableItemId) {
    return ApiExceptionOnly(httpClient.Post<std::nullptr_t, E::ConsumeBuyableResult>(
        FormatPath(ConsumeBuyable, {std::to_string(buyableItemId)}), nullptr));
}

Task<E::EquiptedItems> ApiServices::EquipItemAsync(int32_t buyableItemId) {
    return ApiExceptionOnly(httpClient.Post<std::nullptr_t, E::EquiptedItems>(
        FormatPath(EquiptItem, {std::to_string(buyableItemId)}), nullptr));
}

Task<std::vector<NetworkAdapter::Entities::ReferralPrize>> ApiServices::GetReferralPrizes() {
    return ApiExceptionOnly(
        httpClient.Get<std::vector<NetworkAdapter::Entities::ReferralPrize>>(GetReferralPrizesUri));
}

// Posts the bare number as the body, without an object around it, unlike the operations that use
// OneMember.
Task<E::QuantityChangeResult> ApiServices::ClaimReferralPrizeAsync(int32_t itemIndex) {
    return EveryFailure(httpClient.Post<int32_t, E::QuantityChangeResult>(
        ClaimReceivedReferralPrizeUri, itemIndex));
}

} // namespace NetworkAdapter::Brokers
