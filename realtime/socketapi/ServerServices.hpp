#pragma once
// The request/response calls over the event socket. Each call sends a JSON envelope
// {"ServiceType", "Method", "Data"} as an "I" packet and completes with the answer of the same
// method, or with "TimeOut".
//
// The protocol has no request id: the server answers by method only. Within that limit the
// calls of one method are kept in order and only the oldest is on the wire; a call that times
// out after its request went out leaves its answer owed, and that answer, when it comes, is
// thrown away instead of completing the next call. A request whose call has already ended is
// never sent. Answers owed on a connection that has gone are forgotten.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/MainLoop.hpp"
#include "platform/async/Task.hpp"
#include "realtime/event/EventSocketServices.hpp"
#include "realtime/socketapi/SocketModels.hpp"
#include "wire/records/InitDataRecords.hpp"
#include "wire/records/MatchRecords.hpp"

namespace Network::Socket {

using RoomsDTO = NetworkAdapter::Entities::RoomsDTO;
using StoreItemDto = NetworkAdapter::Entities::StoreItemDto;
using DailyRewardClaimData = NetworkAdapter::Entities::DailyRewardClaimData;

class IServerServices {
public:
    virtual ~IServerServices() = default;
    template <typename T> using Call = Platform::Async::Task<Result<T>>;
    // A call made now goes out at once; else it waits for the event socket, up to its time.
    virtual bool IsConnected() const = 0;

    virtual Call<std::map<std::string, bool>> CheckFriendStatus(int millSecond) = 0;
    virtual Call<BasicBooleanRespond> SubmitFeedbackRate(FeedbackDto feedbackData,
                                                         int millSecond) = 0;
    virtual Call<BasicBooleanRespond> ChangeLanguage(std::string language, int millSecond) = 0;
    virtual Call<std::vector<RoomsDTO>> GetMatches(int millSecond) = 0;
    virtual Call<BasicBooleanRespond> CheckRoomRecovery(int millSecond) = 0;
    virtual Call<FinishTutorialRespond>
    UpdateTutorialStep(FinishTutorialRequest finishTutorialRequest, int millSecond) = 0;
    virtual Call<DailyRewardClaimData> ClaimAndGetNextDailyReward(int millSecond) = 0;
    virtual Call<ChatPackages> GetChatPackages(int32_t version, int millSecond) = 0;
    virtual Call<BasicBooleanRespond> BuyChatPackage(std::vector<int32_t> chatPackageIds,
                                                     int millSecond) = 0;
    virtual Call<NetworkAdapter::Entities::LeagueLeaderBoardDto>
    GetLeagueLeaderboard(int millSecond) = 0;
    virtual Call<NetworkAdapter::Entities::AroundUserDto>
    GetLeaderboardAroundUsers(int millSecond) = 0;
    virtual Call<MiniProfileModel> GetUserProfile(std::string userId, int millSecond) = 0;
    virtual Call<std::vector<StoreItemDto>> GetShopItems(int millSecond) = 0;
    virtual Call<NetworkAdapter::Entities::PurchaseResult>
    VerifyPurchase(NetworkAdapter::Entities::IAPBuyRequest iAPBuyRequest, int millSecond) = 0;
    virtual Call<NetworkAdapter::Entities::UserDailyAd> ClaimDailyAdReward(int millSecond) = 0;
    virtual Call<NetworkAdapter::Entities::UserDailyAd> GetDailyAdData(int millSecond) = 0;
    virtual Call<int32_t> LikeEndMatchUser(std::string likeeId, int millSecond) = 0;
};

// What one call ended with before its data is read as the call's type.
struct RawAnswer {
    NetworkAdapter::Json::Value data;
    NetworkAdapter::Json::Text error;
    bool timedOut = false;
};

class ServerServices final : public IServerServices, public EventSocket::ISocketMessageReceived {
public:
    explicit ServerServices(EventSocket::EventSocketServices& eventSocket);
    ~ServerServices() override;
    ServerServices(const ServerServices&) = delete;
    ServerServices& operator=(const ServerServices&) = delete;

    static std::string CreateRequestMessage(ServiceType serviceType, MethodType methodType,
                                            const NetworkAdapter::Json::Value& data);

    bool IsConnected() const override { return _eventSocket.IsConnect(); }
    Call<std::map<std::string, bool>> CheckFriendStatus(int millSecond) override;
    Call<BasicBooleanRespond> SubmitFeedbackRate(FeedbackDto feedbackData, int millSecond) override;
    Call<BasicBooleanRespond> ChangeLanguage(std::string language, int millSecond) override;
    Call<std::vector<RoomsDTO>> GetMatches(int millSecond) override;
    Call<BasicBooleanRespond> CheckRoomRecovery(int millSecond) override;
    Call<FinishTutorialRespond> UpdateTutorialStep(FinishTutorialRequest finishTutorialRequest,
                                                   int millSecond) override;
    Call<DailyRewardClaimData> ClaimAndGetNextDailyReward(int millSecond) override;
    Call<ChatPackages> GetChatPackages(int32_t version, int millSecond) override;
    Call<BasicBooleanRespond> BuyChatPackage(std::vector<int32_t> chatPackageIds,
                                             int millSecond) override;
    Call<NetworkAdapter::Entities::LeagueLeaderBoardDto>
    GetLeagueLeaderboard(int millSecond) override;
    Call<NetworkAdapter::Entities::AroundUserDto>
    GetLeaderboardAroundUsers(int millSecond) override;
    Call<MiniProfileModel> GetUserProfile(std::string userId, int millSecond) override;
    Call<std::vector<StoreItemDto>> GetShopItems(int millSecond) override;
    Call<NetworkAdapter::Entities::PurchaseResult>
    VerifyPurchase(NetworkAdapter::Entities::IAPBuyRequest iAPBuyRequest, int millSecond) override;
    Call<NetworkAdapter::Entities::UserDailyAd> ClaimDailyAdReward(int millSecond) override;
    Call<NetworkAdapter::Entities::UserDailyAd> GetDailyAdData(int millSecond) override;
    Call<int32_t> LikeEndMatchUser(std::string likeeId, int millSecond) override;

    // One request of any method; the answer's data read as T.
    template <typename T>
    Call<T> Send(ServiceType serviceType, MethodType useCase, NetworkAdapter::Json::Value data,
                 int millSecond) {
        auto sending = SendRaw(serviceType, useCase, std::move(data), millSecond);
        auto raw = co_await sending;
        co_return ReadResult<T>(raw);
    }
    Platform::Async::Task<RawAnswer> SendRaw(ServiceType serviceType, MethodType useCase,
                                             NetworkAdapter::Json::Value data, int millSecond);

    void DataReceived(const std::string& message) override;

    // Calls of `method` not yet completed or still owed an answer (for tests).
    size_t PendingCount(MethodType method) const;

    // How long an answer owed to a timed-out call is waited for before the next call of its
    // method goes out anyway.
    static constexpr int OwedAnswerGraceMs = 10000;

    template <typename T> static Result<T> ReadResult(const RawAnswer& raw);

    struct Pending;

private:
    void SendHead(MethodType method);
    void OnTimeOut(const std::shared_ptr<Pending>& call);
    void OnOwedExpired(const std::shared_ptr<Pending>& call);
    void OnConnectionChanged();
    void Remove(const std::shared_ptr<Pending>& call);

    EventSocket::EventSocketServices& _eventSocket;
    Platform::Async::MainLoop& _loop;
    std::map<MethodType, std::deque<std::shared_ptr<Pending>>> _respondObjects;
    size_t _connectionSubscription = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

namespace detail {
template <typename T> struct IsStringMap : std::false_type {};
template <typename V> struct IsStringMap<std::map<std::string, V>> : std::true_type {};

template <typename T> void ReadValue(const NetworkAdapter::Json::Value& json, T& out) {
    if constexpr (IsStringMap<T>::value) {
        out.clear();
        if (json.is_null()) return;
        if (!json.is_object()) throw NetworkAdapter::Json::JsonReadError("expected an object");
        for (auto it = json.begin(); it != json.end(); ++it) {
            typename T::mapped_type value{};
            NetworkAdapter::Json::FromJson(it.value(), value);
            out.emplace(it.key(), std::move(value));
        }
    } else {
        NetworkAdapter::Json::FromJson(json, out);
    }
}
} // namespace detail

template <typename T> Result<T> ServerServices::ReadResult(const RawAnswer& raw) {
    Result<T> result;
    if (raw.timedOut) {
        result.Error = TimeOutError;
        return result;
    }
    result.Error = raw.error;
    if (result.HasError() || raw.data.is_null()) return result;
    try {
        // Data may be the value itself or a JSON string holding its JSON text.
        NetworkAdapter::Json::Value value =
            raw.data.is_string() ? NetworkAdapter::Json::ParseText(raw.data.get<std::string>())
                                 : raw.data;
        if (!value.is_null()) detail::ReadValue(value, result.Data);
    } catch (const std::exception& e) {
        result.Data = T{};
        result.Error = std::string("The answer could not be read: ") + e.what();
    }
    return result;
}

} // namespace Network::Socket
