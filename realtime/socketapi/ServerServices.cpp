/*
 * Sends requests over the event socket and pairs each answer with its call. An answer names only
 * its method, so calls of one method queue in _respondObjects and just the head is sent, while
 * different methods run side by side. A call goes through SendRaw and SendHead and ends in
 * DataReceived, OnTimeOut, OnConnectionChanged or the destructor, where Finish completes the
 * awaited task. Remove then takes it out and sends the next. A call that timed out on a live
 * connection stays at the head as owed, so that its late answer does not reach the next call.
 */
#include "realtime/socketapi/ServerServices.hpp"

#include <algorithm>
#include <chrono>

#include "platform/async/Log.hpp"
#include "realtime/event/LogRedaction.hpp"

namespace Network::Socket {

using namespace Platform::Async;
namespace Json = NetworkAdapter::Json;
namespace Log = Platform::Log;

// One call from request to outcome, shared by its queue and the waiting coroutine; timers and the
// socket's callback hold it weakly. An answered call passes through handedOver, onWire and
// finished. owed comes after finished: the caller has its time-out, but the entry stays to catch
// the answer.
struct ServerServices::Pending {
    MethodType method = MethodType::GetOnlineStatus;
    std::string request;
    int timeoutMs = 0;
    bool handedOver = false; // given to the event socket
    bool onWire = false;     // written on a connection
    uint64_t connection = 0; // the connection it went out on
    bool finished = false;   // the call has its outcome
    bool owed = false;       // timed out with its answer still to come
    TimerId timeoutTimer = 0;
    TimerId owedTimer = 0;
    std::shared_ptr<CancellationTokenSource> ended = std::make_shared<CancellationTokenSource>();
    TaskCompletionSource<RawAnswer> done;

    // The first outcome wins and later ones are ignored. In RawAnswer the last field is true when
    // no answer arrived, be it a time-out, a lost connection or destruction.
    void Finish(RawAnswer answer) {
        if (finished) return;
        finished = true;
        ended->Cancel();
        done.TrySetResult(std::move(answer));
    }
};

// The event socket is kept by reference and used again in the destructor, so it must outlive this
// object.
ServerServices::ServerServices(EventSocket::EventSocketServices& eventSocket)
    : _eventSocket(eventSocket), _loop(MainLoop::Current()) {
    _eventSocket.SetISocketMessageReceived(this);
    _connectionSubscription =
        _eventSocket.OnConnectionChanged.Add([this](bool) { OnConnectionChanged(); });
}

ServerServices::~ServerServices() {
    *_alive = false;
    _eventSocket.OnConnectionChanged.Remove(_connectionSubscription);
    // Another receiver may have been set since, and that one must stay.
    if (_eventSocket.SocketMessageReceiver() == this)
        _eventSocket.SetISocketMessageReceived(nullptr);
    for (auto& [method, queue] : _respondObjects)
        for (auto& call : queue) {
            // The timers capture this, so they are cancelled first. Finish then releases callers
            // that would otherwise wait forever.
            if (call->timeoutTimer) _loop.CancelTimer(call->timeoutTimer);
            if (call->owedTimer) _loop.CancelTimer(call->owedTimer);
            call->Finish(RawAnswer{{}, {}, true});
        }
}

std::string ServerServices::CreateRequestMessage(ServiceType serviceType, MethodType methodType,
                                                 const Json::Value& data) {
    SocketPacketRequestDTO request{serviceType, methodType, data};
    return Json::Serialize(request);
}

Task<RawAnswer> ServerServices::SendRaw(ServiceType serviceType, MethodType useCase,
                                        Json::Value data, int millSecond) {
    auto call = std::make_shared<Pending>();
    call->method = useCase;
    call->timeoutMs = millSecond;
    try {
        // Serialised before a timer or queue entry exists, so a failure leaves nothing to undo and
        // goes to the caller as an exception.
        call->request = CreateRequestMessage(serviceType, useCase, data);
    } catch (const std::exception& e) {
        Log::Error("Server services Error: {}", e.what());
        throw;
    }
    std::weak_ptr<bool> alive = _alive;
    std::weak_ptr<Pending> weak = call;
    // The limit starts now, not when the request is sent, so time spent queued counts: with 5000
    // ms and a 3000 ms wait behind another call, 2000 ms are left for the answer. A negative limit
    // counts as zero.
    call->timeoutTimer = _loop.ScheduleAfter(std::chrono::milliseconds(std::max(0, millSecond)),
                                             [this, alive, weak] {
                                                 auto c = weak.lock();
                                                 if (c && alive.lock()) {
                                                     c->timeoutTimer = 0;
                                                     OnTimeOut(c);
                                                 }
                                             });
    auto& queue = _respondObjects[useCase];
    queue.push_back(call);
    // A queue of one means this call is the head. Otherwise Remove sends it once those ahead are
    // gone.
    if (queue.size() == 1) SendHead(useCase);
    auto outcome = call->done.GetTask();
    co_return co_await outcome;
}

void ServerServices::SendHead(MethodType method) {
    auto it = _respondObjects.find(method);
    if (it == _respondObjects.end()) return;
    auto& queue = it->second;
    // Owed answers of a connection that has gone will never come.
    while (!queue.empty() && queue.front()->owed &&
           queue.front()->connection != _eventSocket.ConnectionNumber()) {
        auto stale = queue.front();
        if (stale->owedTimer) _loop.CancelTimer(stale->owedTimer);
        queue.pop_front();
    }
    if (queue.empty()) {
        _respondObjects.erase(it);
        return;
    }
    auto head = queue.front();
    if (head->handedOver) return;
    head->handedOver = true;
    std::weak_ptr<Pending> weak = head;
    // The callback reports the connection when the request is written, which may be later than
    // this call. Until then onWire is false and no answer can match.
    _eventSocket.Send(head->request, head->ended->Token(), [weak](uint64_t connection) {
        if (auto c = weak.lock()) {
            c->onWire = true;
            c->connection = connection;
        }
    });
}

void ServerServices::Remove(const std::shared_ptr<Pending>& call) {
    auto it = _respondObjects.find(call->method);
    if (it == _respondObjects.end()) return;
    auto& queue = it->second;
    // Checked before erasing. Removing the head must start the next call; removing one further
    // back must not, since the head still holds the queue.
    const bool wasHead = !queue.empty() && queue.front() == call;
    queue.erase(std::remove(queue.begin(), queue.end(), call), queue.end());
    if (wasHead)
        SendHead(call->method);
    else if (queue.empty())
        _respondObjects.erase(it);
}

void ServerServices::OnTimeOut(const std::shared_ptr<Pending>& call) {
    if (call->finished) return;
    call->Finish(RawAnswer{{}, {}, true});
    auto& queue = _respondObjects[call->method];
    const bool isHead = !queue.empty() && queue.front() == call;
    // Say A timed out on the wire and B waits behind it. If B went out now, A's late answer would
    // be taken for B's. So A stays at the head until its answer comes, the connection changes or
    // OwedAnswerGraceMs passes.
    if (isHead && call->onWire && call->connection == _eventSocket.ConnectionNumber() &&
        _eventSocket.IsConnect()) {
        // Its answer may still come; it must not complete the next call of this method.
        call->owed = true;
        std::weak_ptr<bool> alive = _alive;
        std::weak_ptr<Pending> weak = call;
        call->owedTimer =
            _loop.ScheduleAfter(std::chrono::milliseconds(OwedAnswerGraceMs), [this, alive, weak] {
                auto c = weak.lock();
                if (c && alive.lock()) {
                    c->owedTimer = 0;
                    OnOwedExpired(c);
                }
            });
        return;
    }
    Remove(call);
}

void ServerServices::OnOwedExpired(const std::shared_ptr<Pending>& call) {
    Log::Warning("Socket answer of method {} never came; sending the next call",
                 static_cast<int>(call->method));
    Remove(call);
}

void ServerServices::OnConnectionChanged() {
    // An answer owed, or awaited, on a connection that has just ended (or been replaced) will
    // never come: the server answers on the connection the request came on. A call still
    // waiting ends at once as it would at its time limit, rather than waiting it out; it is not
    // sent again, since the server may have acted on it.
    const bool connected = _eventSocket.IsConnect();
    const uint64_t current = _eventSocket.ConnectionNumber();
    // Collected first, because Remove can erase entries from the map being walked.
    std::vector<std::shared_ptr<Pending>> gone;
    for (auto& [method, queue] : _respondObjects) {
        if (queue.empty()) continue;
        // Only heads are looked at, since the calls behind them have not been sent. A head handed
        // over but not yet written is left alone and keeps its own time limit.
        const auto& head = queue.front();
        if (head->owed || (head->onWire && (!connected || head->connection != current)))
            gone.push_back(head);
    }
    for (auto& head : gone) {
        if (head->owedTimer) _loop.CancelTimer(head->owedTimer);
        head->owedTimer = 0;
        if (head->timeoutTimer) _loop.CancelTimer(head->timeoutTimer);
        head->timeoutTimer = 0;
        if (!head->owed)
            Log::Warning("Socket call of method {} lost its connection; no answer will come",
                         static_cast<int>(head->method));
        // Does nothing for an owed call, which already has its outcome. Remove then hands over the
        // next call of the method.
        head->Finish(RawAnswer{{}, {}, true});
        Remove(head);
    }
}

void ServerServices::DataReceived(const std::string& message) {
    SocketPacketRespondDTO answer;
    try {
        const Json::Value json = Json::ParseText(message);
        if (!json.is_object()) throw Json::JsonReadError("an answer must be a JSON object");
        Json::FromJson(json, answer);
    } catch (const std::exception& e) {
        // An unreadable answer cannot be matched to a method, so the call it was meant for waits
        // on until its time limit.
        Log::Error("Server services Error: unreadable answer: {}", e.what());
        return;
    }
    const auto method = static_cast<MethodType>(answer.Type);
    auto it = _respondObjects.find(method);
    std::shared_ptr<Pending> head;
    if (it != _respondObjects.end() && !it->second.empty()) head = it->second.front();
    // An answer counts only if the head was written on the current connection. Otherwise it is
    // logged and dropped, and a queued but unsent call stays untouched.
    if (!head || !head->onWire || head->connection != _eventSocket.ConnectionNumber()) {
        Log::Error("You didn't add callback for this response : {}", answer.Type);
        return;
    }
    Log::Info("Socket Respond => Type : {} | Data : {}", answer.Type,
              EventSocket::RedactForLog(message));
    if (head->timeoutTimer) _loop.CancelTimer(head->timeoutTimer);
    head->timeoutTimer = 0;
    // The late answer is dropped, but its arrival frees the queue: Remove below sends the next
    // call without waiting for the rest of the grace time.
    if (head->owed) {
        Log::Warning("Socket answer of method {} came after its call timed out; dropped",
                     answer.Type);
        if (head->owedTimer) _loop.CancelTimer(head->owedTimer);
        head->owedTimer = 0;
    } else {
        head->Finish(RawAnswer{answer.Data, answer.Error, false});
    }
    Remove(head);
}

size_t ServerServices::PendingCount(MethodType method) const {
    // find, unlike operator[], adds no empty queue for an unknown method. The count includes the
    // call in flight and an owed one.
    auto it = _respondObjects.find(method);
    return it == _respondObjects.end() ? 0 : it->second.size();
}

// --- the seventeen calls --------------------------------------------------------------------

using namespace NetworkAdapter::Entities;

// The calls from here on pick the service, the method, the request data and the answer type; ms is
// the call's time limit.
IServerServices::Call<std::map<std::string, bool>> ServerServices::CheckFriendStatus(int ms) {
    return Send<std::map<std::string, bool>>(ServiceType::UserBase, MethodType::GetOnlineStatus,
                                             Json::Value(""), ms);
}
IServerServices::Call<BasicBooleanRespond> ServerServices::SubmitFeedbackRate(FeedbackDto data,
                                                                              int ms) {
    return Send<BasicBooleanRespond>(ServiceType::UserFeedback, MethodType::SetUserFeedback,
                                     Json::ToJson(data), ms);
}
IServerServices::Call<BasicBooleanRespond> ServerServices::ChangeLanguage(std::string language,
                                                                          int ms) {
    return Send<BasicBooleanRespond>(ServiceType::UserBase, MethodType::ChangeLanguage,
                                     Json::Value(language), ms);
}
IServerServices::Call<std::vector<RoomsDTO>> ServerServices::GetMatches(int ms) {
    return Send<std::vector<RoomsDTO>>(ServiceType::MatchService, MethodType::GetValidMatches,
                                       Json::Value(nullptr), ms);
}
IServerServices::Call<BasicBooleanRespond> ServerServices::CheckRoomRecovery(int ms) {
    return Send<BasicBooleanRespond>(ServiceType::UserBase, MethodType::CheckRoomRecovery,
                                     Json::Value(nullptr), ms);
}
IServerServices::Call<FinishTutorialRespond>
ServerServices::UpdateTutorialStep(FinishTutorialRequest request, int ms) {
    return Send<FinishTutorialRespond>(ServiceType::UserBase, MethodType::UpdateTutorialStep,
                                       Json::ToJson(request), ms);
}
IServerServices::Call<DailyRewardClaimData> ServerServices::ClaimAndGetNextDailyReward(int ms) {
    return Send<DailyRewardClaimData>(ServiceType::DailyReward, MethodType::ClaimReward,
                                      Json::Value(nullptr), ms);
}
IServerServices::Call<ChatPackages> ServerServices::GetChatPackages(int32_t version, int ms) {
    return Send<ChatPackages>(ServiceType::ChatPackages, MethodType::GetChatPackages,
                              Json::Value(version), ms);
}
IServerServices::Call<BasicBooleanRespond>
ServerServices::BuyChatPackage(std::vector<int32_t> chatPackageIds, int ms) {
    return Send<BasicBooleanRespond>(ServiceType::ChatPackages, MethodType::BuyChatPackages,
                                     Json::ToJson(chatPackageIds), ms);
}
// This and the next call use different methods, so they have separate queues and can be in flight
// at once.
IServerServices::Call<LeagueLeaderBoardDto> ServerServices::GetLeagueLeaderboard(int ms) {
    return Send<LeagueLeaderBoardDto>(ServiceType::LeagueLeaderboard,
                                      MethodType::GetLeagueLeaderboard, Json::Value(nullptr), ms);
}
IServerServices::Call<AroundUserDto> ServerServices::GetLeaderboardAroundUsers(int ms) {
    return Send<AroundUserDto>(ServiceType::LeagueLeaderboard,
                               MethodType::GetAroundLeagueLeaderboard, Json::Value(nullptr), ms);
}
IServerServices::Call<MiniProfileModel> ServerServices::GetUserProfile(std::string userId, int ms) {
    return Send<MiniProfileModel>(ServiceType::LeagueLeaderboard,
                                  MethodType::GetUserProfileViewLeaderboard, Json::Value(userId),
                                  ms);
}
IServerServices::Call<std::vector<StoreItemDto>> ServerServices::GetShopItems(int ms) {
    auto sending =
        SendRaw(ServiceType::StoreService, MethodType::GetStorePackages, Json::Value(nullptr), ms);
    auto raw = co_await sending;
    // Read item by item: one odd pack among the others hides none of them.
    auto answer = ReadResult<Json::Value>(raw);
    Result<std::vector<StoreItemDto>> result;
    result.Error = answer.Error;
    // An error reported by ReadResult is passed on before Data is touched.
    if (result.HasError()) co_return result;
    try {
        result.Data = NetworkAdapter::Entities::ReadStoreItems(answer.Data);
    } catch (const std::exception& e) {
        // A list that cannot be read becomes an error in the result, so the caller need not catch
        // an exception for it.
        result.Error = std::string("The answer could not be read: ") + e.what();
    }
    co_return result;
}
IServerServices::Call<PurchaseResult> ServerServices::VerifyPurchase(IAPBuyRequest request,
                                                                     int ms) {
    return Send<PurchaseResult>(ServiceType::StoreService, MethodType::BuyStorePackage,
                                Json::ToJson(request), ms);
}
IServerServices::Call<UserDailyAd> ServerServices::ClaimDailyAdReward(int ms) {
    return Send<UserDailyAd>(ServiceType::UserBase, MethodType::ClaimDailyAdReward,
                             Json::Value(nullptr), ms);
}
IServerServices::Call<UserDailyAd> ServerServices::GetDailyAdData(int ms) {
    return Send<UserDailyAd>(ServiceType::UserBase, MethodType::GetDailyAdData,
                             Json::Value(nullptr), ms);
}
// Likes for two users share one queue: the second is sent after the first is answered or given up,
// while its own limit is already running.
IServerServices::Call<int32_t> ServerServices::LikeEndMatchUser(std::string likeeId, int ms) {
    return Send<int32_t>(ServiceType::LikeUser, MethodType::LikeUser, Json::Value(likeeId), ms);
}

} // namespace Network::Socket
