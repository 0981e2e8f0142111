/*
 * Takes a coin purchase through buying, server verification and store consumption, and puts
 * purchases still pending in the store through the last two steps. Each of these operations first
 * awaits Initialize, which joins or starts a connection attempt, so Init must have supplied the
 * key and services before. Inside an operation a failure travels as an exception to that
 * operation's own catch block, which logs it and returns the failure value. QueryPending alone
 * lets it pass, to callers that catch it.
 */
#include "online/purchase/PurchaseManager.hpp"

#include <stdexcept>

#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/device/DeviceInfo.hpp"

namespace Tavrosk::MultiBuild::InAppPurchase {

using namespace Platform::Async;
namespace Log = Platform::Log;

namespace {
// Carries a failed step to the catch block of the operation; it does not cross the public
// interface.
class PurchaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
std::string Message(const std::exception_ptr& error) { return DescribeException(error); }

// The server's check of a store purchase, for the user of `request` (a buy or a pending
// collection).
template <typename Request>
VerifyRequestModel VerifyRequestFor(const Request& request, const BuyResponseModel& purchase,
                                    const Text& sku, int32_t packageId) {
    // The receipt is left out here because Verify builds it. The sku is a separate argument since
    // MyketPurchaseHandler::Buy sets none in its response.
    VerifyRequestModel verify;
    verify.UserId = request.UserId;
    verify.LoginToken = request.LoginToken;
    verify.PaymentId = purchase.PaymentId;
    verify.PackageId = packageId;
    verify.Sku = sku;
    verify.Token = purchase.Token;
    verify.Meta = purchase.Meta;
    return verify;
}
} // namespace

// The handler itself is created by the first Connect.
PurchaseManager::PurchaseManager(std::shared_ptr<Platform::Services::IStoreBilling> billing)
    : _billing(std::move(billing)) {}

// The billing pointer stays null here, which is fine because Connect reads it only when there is
// no handler yet.
PurchaseManager::PurchaseManager(std::unique_ptr<IPurchaseHandler> handler)
    : _currentPurchaseHandler(std::move(handler)) {}

PurchaseManager::~PurchaseManager() = default;

void PurchaseManager::Init(std::string storeKey, Platform::Services::MarketType marketType,
                           Network::Socket::IServerServices* serverServices,
                           IPurchaseDialogs* dialogs) {
    // Everything is stored before Initialize starts, because Connect reads these fields. The two
    // service pointers are borrowed and must outlive their use by the handler.
    _storeKey = std::move(storeKey);
    _marketType = marketType;
    _serverServices = serverServices;
    _dialogs = dialogs;
    // The result may be dropped: each later operation calls Initialize itself and sees the outcome
    // there.
    Forget(Initialize());
}

std::string PurchaseManager::GetMarket() const {
    return Platform::Services::MarketName(_marketType);
}

// A failed attempt is not final. It leaves _isInitialized false and a completed task behind, so
// the next call connects again; a call made during the attempt waits for that same one.
Task<bool> PurchaseManager::Initialize() {
    Log::Info(">>>>> Purchase Init starts: isInitialized {}", _isInitialized ? "True" : "False");
    if (_isInitialized) co_return true;
    // Overlapping callers share one connection attempt.
    if (!_connecting || _connecting->IsCompleted()) _connecting = Connect();
    // The copy keeps this caller's attempt alive even if a later call replaces the member while
    // this one is suspended.
    auto connecting = *_connecting;
    co_return co_await connecting;
}

Task<bool> PurchaseManager::Connect() {
    try {
        // The handler survives a failed attempt; a retry calls Init on the same object.
        if (!_currentPurchaseHandler)
            _currentPurchaseHandler = std::make_unique<MyketPurchaseHandler>(_billing);
        auto init = _currentPurchaseHandler->Init(_storeKey, _serverServices, _dialogs);
        const bool ok = co_await init;
        _isInitialized = ok;
        Log::Info(">>>>> Purchase Init finished: isInitialized {}", ok ? "True" : "False");
        co_return ok;
    } catch (...) {
        Log::Info(">>>>> Purchase failed - Init: {}", Message(std::current_exception()));
        // Errors become false, so all callers sharing the attempt get a plain answer instead of an
        // exception.
        co_return false;
    }
}

// The order protects the buyer: consuming comes only after the server has confirmed the credit. If
// verification fails, the result is {false, 0} and the purchase is left unconsumed, for a later
// collection to pick up.
Task<PurchaseFinishModel> PurchaseManager::Buy(BuyRequestModel request) {
    Log::Info(">>>>> Purchase buy starts.: {}", ForLog(request));
    try {
        if (!co_await Initialize()) throw PurchaseError("Not Initialized");
        auto boughtTask = _currentPurchaseHandler->Buy(request);
        auto bought = co_await boughtTask;
        if (!bought.IsSuccess) throw PurchaseError("Buy item was not successful");

        auto verifiedTask =
            Verify(VerifyRequestFor(request, bought, request.Sku, request.PackageId));
        auto verified = co_await verifiedTask;
        if (!verified.IsSuccess) throw PurchaseError("Buy item was not successful");

        // The token of this very purchase goes along so that the handler can notice when the store
        // consumed another one of the same product.
        ConsumeRequestModel consume{request.UserId, bought.Token, request.Sku};
        auto consumedTask = Consume(consume);
        auto consumed = co_await consumedTask;
        if (!consumed.IsSuccess)
            // The coins are credited: the purchase counts as bought, and the next collection
            // of pending purchases consumes it.
            Log::Warning(">>>>> Purchase consume failed after the credit; retried with the "
                         "pending purchases");
        Log::Info(">>>>> Purchase buy finished.: {}", ForLog(consumed));
        // Consumption has no say in the result: if verification reports 150 coins afterwards, this
        // is {true, 150} even when the consumption failed.
        co_return PurchaseFinishModel{true, verified.CoinsAfter};
    } catch (...) {
        Log::Info(">>>>> Purchase failed - Buy: {}", Message(std::current_exception()));
        co_return PurchaseFinishModel{false, 0};
    }
}

// The request is taken by value because the receipt is written into it. A server error thrown by
// the handler and a negative verdict both end as the same failure value.
Task<VerifyResponseModel> PurchaseManager::Verify(VerifyRequestModel request) {
    Log::Info(">>>>> Purchase verify starts.: {}", ForLog(request));
    try {
        if (!co_await Initialize()) throw PurchaseError("Not Initialized");
        NetworkAdapter::Entities::PurchaseReceipt receipt;
        receipt.market = GetMarket();
        receipt.userId = request.UserId;
        receipt.appPackage = Platform::Device::AppInfo::Identifier();
        receipt.sku = request.Sku;
        receipt.token = request.Token;
        receipt.metaData = request.Meta;
        request.Receipt = receipt;
        auto responseTask = _currentPurchaseHandler->Verify(request);
        auto response = co_await responseTask;
        if (!response.IsSuccess) throw PurchaseError("Verify item was not successful");
        Log::Info(">>>>> Purchase verify finished. result: {}", ForLog(response));
        co_return response;
    } catch (...) {
        Log::Info(">>>>> Purchase failed - Verify: {}", Message(std::current_exception()));
        // The zeros stand for an unknown balance, not an empty account, so IsSuccess has to be
        // checked before the coins are used.
        co_return VerifyResponseModel{false, 0, 0};
    }
}

// Failure comes back as a value, so Buy and ConsumePendingPurchases can log it and carry on with
// what is already credited.
Task<ConsumeResponseModel> PurchaseManager::Consume(ConsumeRequestModel request) {
    Log::Info(">>>>> Purchase Consume starts.: {}", ForLog(request));
    try {
        if (!co_await Initialize()) throw PurchaseError("Not Initialized");
        Log::Info(">>>>> consuming product: {}", ForLog(request));
        auto responseTask = _currentPurchaseHandler->Consume(request);
        auto response = co_await responseTask;
        if (!response.IsSuccess) throw PurchaseError("Consume item was not successful");
        Log::Info(">>>>> Purchase Consume finished.: {}", ForLog(response));
        co_return response;
    } catch (...) {
        Log::Info(">>>>> Purchase failed - Consume: {}", Message(std::current_exception()));
        co_return ConsumeResponseModel{false};
    }
}

// Has three outcomes: an exception when there is no connection, no value when the store query
// failed, and otherwise a list that may be empty. Each caller chooses its own fallback.
Task<std::optional<std::vector<BuyResponseModel>>>
PurchaseManager::QueryPending(GetPendingPurchasesRequestModel request, bool isForce) {
    if (!co_await Initialize()) throw PurchaseError("Not Initialized");
    auto query = _currentPurchaseHandler->GetPendingPurchases(request, isForce);
    co_return co_await query;
}

Task<std::vector<BuyResponseModel>>
PurchaseManager::GetPendingPurchases(GetPendingPurchasesRequestModel request, bool isForce) {
    try {
        auto pendingTask = QueryPending(request, isForce);
        auto pending = co_await pendingTask;
        // A failed query becomes an empty list here, so an empty result does not prove that
        // nothing is pending.
        co_return pending.value_or(std::vector<BuyResponseModel>{});
    } catch (...) {
        Log::Info(">>>>> Purchase failed - GetPendingPurchases: {}",
                  Message(std::current_exception()));
        co_return std::vector<BuyResponseModel>{};
    }
}

Task<bool> PurchaseManager::HasPendingPurchases(GetPendingPurchasesRequestModel request,
                                                bool isForce) {
    try {
        auto pendingTask = QueryPending(request, isForce);
        auto pending = co_await pendingTask;
        // False covers a failed query as well as an empty list.
        co_return pending && !pending->empty();
    } catch (...) {
        Log::Info(">>>>> Purchase failed - HasPendingPurchases: {}",
                  Message(std::current_exception()));
        co_return false;
    }
}

// Returns one entry per purchase reached, in the store's order. With three pending, the second of
// an unknown product and the others verified, the entries read true, false, true. Without a
// connection or a list from the store, the result is empty.
Task<std::vector<PurchaseFinishModel>>
PurchaseManager::ConsumePendingPurchases(GetPendingPurchasesRequestModel request, bool isForce) {
    Log::Info(">>>>> Purchase consume pending starts: request {}", ForLog(request));
    // Declared outside the try block so that the catch can still return what was credited before
    // the error.
    std::vector<PurchaseFinishModel> items;
    try {
        auto pendingTask = QueryPending(request, isForce);
        auto pending = co_await pendingTask;
        if (!pending) throw PurchaseError("The store could not list the pending purchases");
        Log::Info(">>>>> Purchase consume pending items: {}", ForLog(*pending));

        // Every pending purchase is tried, whatever happens to the one before it. All are
        // verified before any is consumed: the store consumes by product id, so with two
        // purchases of one product it may consume either, and each must be credited first.
        struct Credited {
            size_t item;
            // Points into the pending list, which therefore must not change until the second loop
            // has ended.
            const BuyResponseModel* purchase;
        };
        std::vector<Credited> credited;
        for (const auto& purchase : *pending) {
            // The entry starts as a failure, so each `continue` below leaves a correct result
            // behind; only a verified purchase overwrites it.
            items.push_back(PurchaseFinishModel{false, 0});
            const NetworkAdapter::Entities::PackageDto* package = nullptr;
            for (const auto& p : request.CoinPackages)
                if (p.sku == purchase.Sku) {
                    package = &p;
                    break;
                }
            // Without a package there is no id to verify against, so the purchase is neither
            // credited nor consumed and stays with the store.
            if (!package) {
                Log::Info(">>>>> Purchase failed - ConsumePendingPurchases: no package for a "
                          "pending purchase of {}",
                          purchase.Sku.value_or(""));
                continue;
            }
            auto verifiedTask =
                Verify(VerifyRequestFor(request, purchase, purchase.Sku, package->id));
            auto verified = co_await verifiedTask;
            if (!verified.IsSuccess) {
                Log::Info(">>>>> Purchase failed - ConsumePendingPurchases: Buy item was not "
                          "successful");
                continue;
            }
            // Success is recorded before any consumption, so a later failure there cannot hide the
            // credit.
            items.back() = PurchaseFinishModel{true, verified.CoinsAfter};
            credited.push_back({items.size() - 1, &purchase});
        }
        // Take purchases A and B of one product: asked for A, the store may consume B, and the
        // handler reports a mismatch; asked for B, it may then consume A. Both calls log a
        // warning, yet both purchases were credited first and the entries stay true.
        for (const auto& entry : credited) {
            ConsumeRequestModel consume{request.UserId, entry.purchase->Token, entry.purchase->Sku};
            auto consumedTask = Consume(consume);
            auto consumed = co_await consumedTask;
            if (!consumed.IsSuccess)
                Log::Warning(">>>>> Purchase consume failed after the credit; retried next time");
        }
        Log::Info(">>>>> Purchase consume pending finished. consumed items: {}", ForLog(items));
        co_return items;
    } catch (...) {
        Log::Info(">>>>> Purchase failed - ConsumePendingPurchases: {}",
                  Message(std::current_exception()));
        co_return items;
    }
}

void PurchaseManager::Dispose() {
    // Before the first connection attempt there may be no handler, and then there is nothing to
    // release.
    if (_currentPurchaseHandler) _currentPurchaseHandler->Dispose();
}

} // namespace Tavrosk::MultiBuild::InAppPurchase
