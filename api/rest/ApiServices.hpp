/*
 * Declares the typed layer between the game's facade and the HTTP broker: callers pass plain
 * values or request records and get tasks of decoded answers. Paths are kept apart from the
 * operations as constants with numbered placeholders, which FormatPath fills just before sending.
 * The object borrows the broker, subscribes to its unauthorized event for its whole lifetime and
 * passes that event on to its own subscribers, so it must be destroyed before the broker.
 */
#pragma once
// The client of the game server's REST interface: one operation per endpoint. Each fills
// its path (every placeholder percent-encoded as one path segment), sends through the REST
// broker and decodes the answer; failures follow the endpoint's rule:
//   every failure  -> ApiException(400, "api call exception", message)
//   ApiException only -> the broker's own errors pass unchanged
//   SetCampaignStatus -> an ApiException gives false

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "api/rest/NetworkHttpBrocker.hpp"
#include "wire/records/InitDataRecords.hpp"
#include "wire/records/MatchRecords.hpp"

namespace NetworkAdapter::Brokers {

namespace E = NetworkAdapter::Entities;
using Platform::Async::Task;

// Holds no session or user data itself; the user record that some operations update belongs to the
// broker and may be absent, in which case the update is skipped.
class ApiServices {
public:
    explicit ApiServices(NetworkHttpBrocker& networkHttpBrocker);
    ~ApiServices();
    // A copy would carry the same broker subscription id, and whichever object was destroyed first
    // would cut off the other's events.
    ApiServices(const ApiServices&) = delete;
    ApiServices& operator=(const ApiServices&) = delete;

    // Relays the broker's 401 event.
    size_t SubscribeUnauthorizedCall(std::function<void()> handler);
    // Takes an id returned by SubscribeUnauthorizedCall of this same object; an unknown or already
    // removed id does nothing. Owners of handlers that capture pointers should call it before
    // those pointers end.
    void UnsubscribeUnauthorizedCall(size_t id);

    // The relative paths, as fixed by the server.
    static constexpr const char* matchMakingUri = "matchmaking/request/{0}";
    // The second placeholder stands in the query string but is filled and encoded the same way as
    // a path segment.
    static constexpr const char* trackUri = "matchmaking/track/{0}?maxWait={1}";
    static constexpr const char* matchCancelUri = "matchmaking/cancel/{0}";
    static constexpr const char* getRoomIdUri = "room-url/{0}";
    static constexpr const char* updateDisplayName = "user/updateDisplayName";
    static constexpr const char* UpdateUserAvatar = "user/updateUserAvatar";
    static constexpr const char* updateTutorialStepUri = "user/updateTutorialStep";
    static constexpr const char* updateTutorialUri = "user/updateTutorial";
    static constexpr const char* getLeaderboardUri = "Leaderboard/getLeaderboard/{0}";
    static constexpr const char* GetInitData = "General/InitData";
    static constexpr const char* GetNow = "General/GetNow";
    static constexpr const char* PurchasVerify = "Purchas/Verify";
    static constexpr const char* ConsumeWof = "Meta/ConsumeWof";
    static constexpr const char* ConsumeGiftCodeUri = "Meta/ConsumeGiftCode/{0}";
    static constexpr const char* pwfSearchUri = "PWF/search/{0}";
    static constexpr const char* friendsListUri = "PWF/friendsList";
    static constexpr const char* addFriendUri = "PWF/addFriend";
    static constexpr const char* deleteFriendsUri = "PWF/DeleteFriends";
    static constexpr const char* SetCampaignStatusUri = "user/SetCampaignStatus";
    static constexpr const char* createFriendlyMatchUri = "matchmaking/pwf/create";
    static constexpr const char* requestJoinFriendlyMatchUri = "matchmaking/pwf/join/{0}";
    static constexpr const char* getFriendlyMatchInvitationsUri = "matchmaking/pwf/Invitations";
    static constexpr const char* CancelFrindlyMatchUri = "matchmaking/pwf/cancel/{0}";
    static constexpr const char* CancelFrindlyInvitation = "matchmaking/pwf/invitationCancel/{0}";
    static constexpr const char* FinishEarlyMatch = "matchmaking/pwf/finishEarly/{0}";
    // The order matters: {0} takes the free coin id and {1} the referral code, matching the
    // argument order in ConsumeRefferalAsync.
    static constexpr const char* ConsumeEnteredReferral = "user/ConsumeRefferalCode/{0}/{1}";
    static constexpr const char* ConsumeFreeCode = "user/ConsumeFreeCoin/{0}";
    static constexpr const char* rateUsUri = "user/SetRateUs";
    static constexpr const char* ConsumeBuyable = "Buyable/Consume/{0}";
    static constexpr const char* EquiptItem = "Buyable/Equipt/{0}";
    static constexpr const char* GetReferralPrizesUri = "general/referral-get";
    static constexpr const char* ClaimReceivedReferralPrizeUri = "general/referral-claim";

    // Fills {0}, {1}... with the arguments, each percent-encoded as one path segment.
    static std::string FormatPath(const char* pattern, std::initializer_list<std::string> args);
    // A friendly match's join code: exactly four ASCII letters or digits.
    static bool IsValidJoinCode(const std::string& code);

    Task<std::string> RequestMatchAsync(int32_t roomName);
    // Takes a match id as text; cancelling and asking for the room address use a match id in the
    // same way.
    Task<E::PrivateMatchMakingTracker> TrackAsync(std::string matchId);
    Task<bool> MatchCancelAsync(std::string matchId);
    Task<std::string> GetRoomIdAsync(std::string matchId);
    // Check IsSuccess in the result: a refused name is a normal answer, not an exception.
    Task<E::UserNameChangeResult> UpdateDisplayNameAsync(std::string displayName);
    Task<bool> UpdateAvatarAsync(int32_t avatar);
    // Takes an amount to add, and its result is the step the server holds afterwards, which can
    // differ from the argument.
    Task<int32_t> UpdateTutorialStepAsync(int32_t stepIncrement);
    Task<int32_t> UpdateTutorialAsync(int32_t step);
    Task<E::Leaderboard> GetLeaderboardAsync(std::string boardName);
    // The result has already been through PostProcess, so its three lists are present and the
    // parsed buttons and room settings can be used directly.
    Task<E::GameInitDataVM> GetGameInitDataAsync(E::GameInitParams gameInitParams);
    Task<Json::DateTime> GetUtcTimeAsync();
    Task<E::PurchaseResult> PurchaseVerifyAsync(E::IAPBuyRequest iAPBuyRequest);
    Task<E::WofConsumeResult> ConsumeWofAsync();
    Task<E::CodeConsumedResult> ConsumeGiftCode(std::string giftCode);
    Task<E::UserFriendsSearchVM> PwfSearchUserAsync(std::string searchString);
    Task<std::vector<E::UserFriendsListVM>> GetFriendsListAsync();
    Task<bool> AddFriendAsync(std::string friendUserId);
    Task<bool> RemoveFriendsAsync(std::vector<std::string> friendsUserId);
    // Reports an ApiException as false instead of throwing it, so a caller that must know why the
    // call failed gets no reason here.
    Task<bool> SetCampaignStatus(E::TrackerData trackerData);
    Task<E::FrindlyMatchInfo> CreateFriendlyMatchAsync(E::FriendlyMatchRequestConfig requestConfig);
    // The task fails at once, with no request sent, when the code does not pass IsValidJoinCode.
    // The two cancelling operations and the early finish take a token without that check.
    Task<E::FrindlyMatchInfo> RequestJoinFriendlyMatchAsync(std::string matchToken);
    Task<std::vector<E::FriendlyMatchInvitationVM>> GetUserInvitationsAsync();
    Task<bool> CancelFrindlyMatchAsync(std::string matchToken);
    Task<bool> CancelFriendlyInvitationAsync(std::string matchToken);
    Task<bool> FinishEarlyPWFMatchAsync(std::string matchToken);
    Task<E::FreeCoinConsumResult> ConsumeRefferalAsync(int32_t freeCoinId,
                                                       std::string referralCode);
    Task<E::FreeCoinConsumResult> ConsumeFreeCoinAsync(int32_t freeCoinId);
    Task<bool> SetRateUsAsync(E::UserRateUs rateUsDate);
    Task<E::ConsumeBuyableResult> ConsumeBuyableAsync(int32_t buyableItemId);
    Task<E::EquiptedItems> EquipItemAsync(int32_t buyableItemId);
    Task<std::vector<NetworkAdapter::Entities::ReferralPrize>> GetReferralPrizes();
    Task<E::QuantityChangeResult> ClaimReferralPrizeAsync(int32_t itemIndex);

    // Post-processing of the init data: the buttons of notices and inbox messages and the
    // rooms' other settings parsed from their JSON text; the three lists must be present.
    static void PostProcess(E::GameInitDataVM& data);

private:
    void HttpClientOnOnUnauthorizedCall();

    // Borrowed, not owned; running requests and the destructor both use it.
    NetworkHttpBrocker& httpClient;
    // The broker's id for this object's one subscription, set in the constructor and given back in
    // the destructor. It is separate from the ids handed out below.
    size_t _brokerSubscription = 0;
    // Handlers by id; an empty function may be stored and is skipped when the event is relayed.
    std::map<size_t, std::function<void()>> _unauthorized;
    // Starts at 1 and only rises, so a removed handler's id is not given to a later one.
    size_t _nextSubscription = 1;
};

} // namespace NetworkAdapter::Brokers
