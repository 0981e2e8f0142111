#pragma once
// The store side of a purchase: the store's billing, the server's verification over the
// socket API, and the consumption in the store.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/purchase/PurchaseModels.hpp"
#include "platform/async/Task.hpp"
#include "platform/services/StoreBilling.hpp"
#include "realtime/socketapi/ServerServices.hpp"

namespace Tavrosk::MultiBuild::InAppPurchase {

// The purchase-failed message of the screen: title "Error", text "PurchaseFailError"
// (default "There was a problem with the purchase!"), one "Ok" button, close button shown,
// the dialog below kept visible. The screen that owns the dialogs implements it.
class IPurchaseDialogs {
public:
    virtual ~IPurchaseDialogs() = default;
    virtual void ShowPurchaseFailed() = 0;
};

class IPurchaseHandler {
public:
    virtual ~IPurchaseHandler() = default;
    virtual Platform::Async::Task<bool> Init(std::string key,
                                             Network::Socket::IServerServices* serverServices,
                                             IPurchaseDialogs* dialogs) = 0;
    // Nothing when the store query failed.
    virtual Platform::Async::Task<std::optional<std::vector<BuyResponseModel>>>
    GetPendingPurchases(GetPendingPurchasesRequestModel request, bool isForce) = 0;
    virtual Platform::Async::Task<BuyResponseModel> Buy(BuyRequestModel product) = 0;
    virtual Platform::Async::Task<VerifyResponseModel> Verify(VerifyRequestModel request) = 0;
    virtual Platform::Async::Task<ConsumeResponseModel> Consume(ConsumeRequestModel request) = 0;
    virtual void Dispose() = 0;
};

// The server's verdict: verified when IsSuccess or IsConsume; the coins are passed on always.
VerifyResponseModel ReadVerdict(const NetworkAdapter::Entities::PurchaseResult& result);

// The handler of the store's in-app billing. Operations of one kind run one after another,
// and a store answer completes only the operation it answers (same product, same payload);
// an answer that finds no such operation is dropped, never handed to a later one.
class MyketPurchaseHandler final : public IPurchaseHandler {
public:
    explicit MyketPurchaseHandler(std::shared_ptr<Platform::Services::IStoreBilling> billing);
    ~MyketPurchaseHandler() override;

    Platform::Async::Task<bool> Init(std::string key,
                                     Network::Socket::IServerServices* serverServices,
                                     IPurchaseDialogs* dialogs) override;
    Platform::Async::Task<std::optional<std::vector<BuyResponseModel>>>
    GetPendingPurchases(GetPendingPurchasesRequestModel request, bool isForce) override;
    Platform::Async::Task<BuyResponseModel> Buy(BuyRequestModel product) override;
    Platform::Async::Task<VerifyResponseModel> Verify(VerifyRequestModel request) override;
    // Consumes the product and checks that the purchase consumed is the one asked for (the
    // store consumes by product id): another purchase of the product is no success.
    Platform::Async::Task<ConsumeResponseModel> Consume(ConsumeRequestModel request) override;
    void Dispose() override;

    struct State;

private:
    std::shared_ptr<Platform::Services::IStoreBilling> _billing;
    std::shared_ptr<State> _state;
};

} // namespace Tavrosk::MultiBuild::InAppPurchase
