/*
 * Turns the store's callback events into tasks that can be awaited. The shared State has one slot
 * per kind of operation; Run queues an operation behind the previous one of its kind, issues the
 * store call, and the matching event completes it through Take. Verify takes no slot: it asks the
 * game server through the pointer that Init stored, so Init has to come first. The store events
 * hold State weakly, while running operations hold it strongly.
 */
#include "online/purchase/PurchaseHandler.hpp"

#include <functional>
#include <stdexcept>

#include "platform/async/Log.hpp"

namespace Tavrosk::MultiBuild::InAppPurchase {

using namespace Platform::Async;
using Platform::Services::StorePurchase;
namespace Log = Platform::Log;

// With IsSuccess false, IsConsume true and coins going from 100 to 150, the verdict is {true, 100,
// 150}.
VerifyResponseModel ReadVerdict(const NetworkAdapter::Entities::PurchaseResult& result) {
    return {result.IsSuccess || result.IsConsume, result.CoinsBefor, result.CoinsAfter};
}

namespace {
// An empty value means that the store reported a failure, with its reason in message. The
// connection kind differs: a refusal arrives there as the value false.
template <typename V> struct StoreAnswer {
    std::optional<V> value;
    std::string message;
};

// One kind of store operation: one at a time, and the answer goes to the operation it
// matches or nowhere.
template <typename V> struct Kind {
    using Answer = StoreAnswer<V>;
    explicit Kind(const char* kindName) : name(kindName) {}
    const char* name = "";
    // Null while no operation waits, which is how Take recognises an answer that comes too late.
    std::shared_ptr<TaskCompletionSource<Answer>> waiter;
    // An empty function accepts any answer of the kind.
    std::function<bool(const Answer&)> accepts;
    // The tail of the queue. It starts out completed, so the first operation has nothing to wait
    // for.
    Task<void> previous = Task<void>::CompletedTask();

    void Take(Answer answer) {
        if (!waiter) {
            Log::Warning("store: {} answer with no operation waiting; dropped", name);
            return;
        }
        // A rejected answer leaves the waiter in place, so the operation goes on waiting for its
        // own.
        if (accepts && !accepts(answer)) {
            Log::Warning("store: {} answer for another request; dropped", name);
            return;
        }
        // The slot is emptied before the result is set: a continuation that ran at once could
        // install the next waiter, and clearing afterwards would wipe it.
        auto w = std::exchange(waiter, nullptr);
        accepts = {};
        w->TrySetResult(std::move(answer));
    }
};

// Ends the turn of one operation whatever way it leaves.
struct TurnGuard {
    TaskCompletionSource<void> done;
    ~TurnGuard() { done.TrySetResult(); }
};
} // namespace

// Every running operation shares ownership of this state, so it outlives the handler if it must.
// The two raw pointers are borrowed from the caller of Init.
struct MyketPurchaseHandler::State {
    Kind<bool> init = Kind<bool>("connection");
    Kind<std::vector<StorePurchase>> query = Kind<std::vector<StorePurchase>>("purchase query");
    Kind<StorePurchase> purchase = Kind<StorePurchase>("purchase");
    Kind<StorePurchase> consume = Kind<StorePurchase>("consumption");
    Network::Socket::IServerServices* serverServices = nullptr;
    IPurchaseDialogs* dialogs = nullptr;

    // Only the running turn owns this object, so releasing it destroys the guard and lets the next
    // operation start.
    template <typename V> struct Operation {
        std::function<void()> issue;
        std::function<bool(const StoreAnswer<V>&)> accepts;
        TurnGuard turn;
    };

    // Waits for the kind's previous operation, issues the store call and waits for its
    // answer. (The coroutine takes only shared pointers: what it needs lives in `op`.)
    template <typename V>
    static Task<StoreAnswer<V>> Run(std::shared_ptr<State> self, Kind<V>* kind,
                                    std::function<void()> issue,
                                    std::function<bool(const StoreAnswer<V>&)> accepts) {
        // Run is no coroutine itself: the place in the queue is taken during the call, in call
        // order. With calls A, B and C, B waits for A's turn and C for B's.
        auto op = std::make_shared<Operation<V>>();
        op->issue = std::move(issue);
        op->accepts = std::move(accepts);
        // The old tail is read before it is replaced; otherwise the operation would wait for its
        // own turn and never start.
        auto before = kind->previous;
        kind->previous = op->turn.done.GetTask();
        return RunTurn<V>(std::move(self), kind, std::move(op), std::move(before));
    }
    template <typename V>
    static Task<StoreAnswer<V>> RunTurn(std::shared_ptr<State> self, Kind<V>* kind,
                                        std::shared_ptr<Operation<V>> op, Task<void> before) {
        // An earlier operation's error is that caller's concern and must not stop this one.
        try {
            co_await before;
        } catch (...) {
        }
        auto waiter = std::make_shared<TaskCompletionSource<StoreAnswer<V>>>();
        // Waiter and filter are in place before the call is issued, because a store that answers
        // from within the call would otherwise find nobody waiting.
        kind->waiter = waiter;
        kind->accepts = op->accepts;
        op->issue();
        auto answer = co_await waiter->GetTask();
        op.reset(); // ends this turn
        // `kind` points into the state that `self` keeps alive, so it must not be used from here
        // on.
        self.reset();
        co_return answer;
    }
};

MyketPurchaseHandler::MyketPurchaseHandler(std::shared_ptr<Platform::Services::IStoreBilling> b)
    : _billing(std::move(b)), _state(std::make_shared<State>()) {
    // A strong pointer here would keep the state alive for as long as the store holds the
    // callbacks.
    std::weak_ptr<State> weak = _state;
    Platform::Services::StoreBillingEvents events;
    events.billingSupported = [weak] {
        Log::Info("Billing Supported!");
        if (auto s = weak.lock()) s->init.Take({true, "Success"});
    };
    events.billingNotSupported = [weak](const std::string& message) {
        Log::Info("Billing Not Supported {}", message);
        if (auto s = weak.lock()) s->init.Take({false, message});
    };
    events.purchasesQueried = [weak](const std::vector<StorePurchase>& list) {
        if (auto s = weak.lock()) s->query.Take({list, "Success"});
    };
    // No value, rather than an empty list, lets GetPendingPurchases tell a failed query from a
    // store with nothing pending.
    events.purchaseQueryFailed = [weak](const std::string& message) {
        if (auto s = weak.lock()) s->query.Take({std::nullopt, message});
    };
    events.purchaseSucceeded = [weak](const StorePurchase& record) {
        Log::Info("Purchase Successful!");
        if (auto s = weak.lock()) s->purchase.Take({record, "Success"});
    };
    events.purchaseFailed = [weak](const std::string& message) {
        Log::Info("Purchase failed {}", message);
        if (auto s = weak.lock()) s->purchase.Take({std::nullopt, message});
    };
    events.consumeSucceeded = [weak](const StorePurchase& record) {
        Log::Info("Consume Success!");
        if (auto s = weak.lock()) s->consume.Take({record, "Success"});
    };
    events.consumeFailed = [weak](const std::string& message) {
        Log::Info("Consume failed {}", message);
        if (auto s = weak.lock()) s->consume.Take({std::nullopt, message});
    };
    _billing->SetEvents(std::move(events));
}

MyketPurchaseHandler::~MyketPurchaseHandler() {
    // A handler that has gone hears nothing more from the store.
    _billing->SetEvents({});
}

Task<bool> MyketPurchaseHandler::Init(std::string key,
                                      Network::Socket::IServerServices* serverServices,
                                      IPurchaseDialogs* dialogs) {
    _state->serverServices = serverServices;
    _state->dialogs = dialogs;
    // The call may be issued later, when its turn comes, so it owns the billing object instead of
    // reaching it through the handler.
    auto billing = _billing;
    auto answerTask =
        State::Run<bool>(_state, &_state->init, [billing, key] { billing->Connect(key); }, {});
    auto answer = co_await answerTask;
    co_return answer.value.value_or(false);
}

// Both parameters are ignored: each call queries the store anew.
Task<std::optional<std::vector<BuyResponseModel>>>
MyketPurchaseHandler::GetPendingPurchases(GetPendingPurchasesRequestModel, bool) {
    auto billing = _billing;
    auto answerTask = State::Run<std::vector<StorePurchase>>(
        _state, &_state->query, [billing] { billing->QueryPurchases(); }, {});
    auto answer = co_await answerTask;
    if (!answer.value) {
        Log::Warning("Myket -  Couldn't query old purchases {}", answer.message);
        co_return std::nullopt;
    }
    std::vector<BuyResponseModel> pending;
    for (const auto& record : *answer.value) {
        BuyResponseModel response;
        response.IsSuccess = true;
        response.Sku = record.ProductId;
        response.Token = record.PurchaseToken;
        response.Meta = Platform::Services::ToJson(record);
        pending.push_back(std::move(response));
    }
    Log::Warning("Myket -  Not consumed items count {}", pending.size());
    co_return pending;
}

Task<BuyResponseModel> MyketPurchaseHandler::Buy(BuyRequestModel product) {
    const std::string sku = product.Sku.value_or("");
    // The payload ties the answer to the user. For user "42" it is "UserId: 42"; a record of the
    // same product with "UserId: 7" is dropped and the wait goes on.
    const std::string payload = "UserId: " + product.UserId.value_or("");
    auto billing = _billing;
    auto answerTask = State::Run<StorePurchase>(
        _state, &_state->purchase,
        [billing, sku, payload] { billing->PurchaseProduct(sku, payload); },
        [sku, payload](const StoreAnswer<StorePurchase>& a) {
            // A failure carries no product or payload to compare, so it ends whichever purchase is
            // waiting.
            return !a.value || (a.value->ProductId == sku && a.value->DeveloperPayload == payload);
        });
    auto answer = co_await answerTask;
    BuyResponseModel response;
    if (!answer.value) co_return response;
    response.IsSuccess = true;
    response.Token = answer.value->PurchaseToken;
    // Meta has two shapes: here the record and the message under two keys, in GetPendingPurchases
    // the record alone.
    NetworkAdapter::Json::Value meta = NetworkAdapter::Json::Value::object();
    meta["Item1"] = Platform::Services::ToJson(*answer.value);
    meta["Item2"] = answer.message;
    response.Meta = std::move(meta);
    co_return response;
}

// Unlike the store operations, this one reports a missing Init or a server error by throwing;
// PurchaseManager::Verify turns that into its failure value.
Task<VerifyResponseModel> MyketPurchaseHandler::Verify(VerifyRequestModel request) {
    // The local copy keeps the state, and with it the dialogs pointer, reachable after the wait
    // even if the handler has gone.
    auto state = _state;
    if (!state->serverServices) throw std::logic_error("the purchase handler is not initialised");
    NetworkAdapter::Entities::IAPBuyRequest buyRequest;
    buyRequest.UserId = request.UserId;
    buyRequest.IAPGatewayType = NetworkAdapter::Entities::IAPGatewayType::myket;
    buyRequest.PackageId = request.PackageId;
    buyRequest.Receipt = request.Receipt;
    auto resultTask = state->serverServices->VerifyPurchase(buyRequest, 10000);
    auto result = co_await resultTask;
    if (result.HasError()) {
        // The dialog belongs to a failed request only; a negative verdict is returned without one.
        if (state->dialogs) state->dialogs->ShowPurchaseFailed();
        throw std::runtime_error("The server could not verify the purchase: " + *result.Error);
    }
    co_return ReadVerdict(result.Data);
}

Task<ConsumeResponseModel> MyketPurchaseHandler::Consume(ConsumeRequestModel request) {
    const std::string sku = request.Sku.value_or("");
    auto billing = _billing;
    auto answerTask = State::Run<StorePurchase>(
        _state, &_state->consume, [billing, sku] { billing->ConsumeProduct(sku); },
        [sku](const StoreAnswer<StorePurchase>& a) {
            return !a.value || a.value->ProductId == sku;
        });
    auto answer = co_await answerTask;
    ConsumeResponseModel response;
    if (!answer.value) co_return response;
    // The token is compared after the wait, not in the filter: a filter would drop the mismatch
    // and leave the operation waiting for an answer that has already come. A request without a
    // token skips the check.
    if (request.Token && answer.value->PurchaseToken != *request.Token) {
        Log::Warning("store consumed another purchase of {} than the one verified", sku);
        co_return response;
    }
    response.IsSuccess = true;
    co_return response;
}

// Only the service is unbound; the event callbacks stay registered until the destructor clears
// them.
void MyketPurchaseHandler::Dispose() { _billing->UnbindService(); }

} // namespace Tavrosk::MultiBuild::InAppPurchase
