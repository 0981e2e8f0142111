#pragma once
// Sells the shop's coin packs: store purchase, verification by the game server, consumption in
// the store; and collects purchases the store holds as paid but not consumed. No operation
// fails with an error: each logs and completes with its failure value.
//
// What the server has credited is always reported: a purchase verified but not consumed
// counts as bought (its coins are on the account), and its consumption is retried by the next
// collection of pending purchases, which tries every pending purchase.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/purchase/PurchaseHandler.hpp"
#include "platform/services/MarketType.hpp"

namespace Tavrosk::MultiBuild::InAppPurchase {

class IPurchaseManager {
public:
    virtual ~IPurchaseManager() = default;
    virtual Platform::Async::Task<std::vector<PurchaseFinishModel>>
    ConsumePendingPurchases(GetPendingPurchasesRequestModel request, bool isForce) = 0;
    virtual Platform::Async::Task<bool> HasPendingPurchases(GetPendingPurchasesRequestModel request,
                                                            bool isForce) = 0;
    virtual Platform::Async::Task<PurchaseFinishModel> Buy(BuyRequestModel request) = 0;
};

class PurchaseManager final : public IPurchaseManager {
public:
    // The store billing the handler drives (the platform's store, or its test double).
    explicit PurchaseManager(std::shared_ptr<Platform::Services::IStoreBilling> billing);
    // For other handlers (tests).
    explicit PurchaseManager(std::unique_ptr<IPurchaseHandler> handler);
    ~PurchaseManager() override;

    // Stores the configuration and services and starts connecting in the background.
    void Init(std::string storeKey, Platform::Services::MarketType marketType,
              Network::Socket::IServerServices* serverServices, IPurchaseDialogs* dialogs);

    Platform::Async::Task<bool> Initialize();
    Platform::Async::Task<PurchaseFinishModel> Buy(BuyRequestModel request) override;
    Platform::Async::Task<VerifyResponseModel> Verify(VerifyRequestModel request);
    Platform::Async::Task<ConsumeResponseModel> Consume(ConsumeRequestModel request);
    Platform::Async::Task<std::vector<BuyResponseModel>>
    GetPendingPurchases(GetPendingPurchasesRequestModel request, bool isForce);
    Platform::Async::Task<bool> HasPendingPurchases(GetPendingPurchasesRequestModel request,
                                                    bool isForce) override;
    Platform::Async::Task<std::vector<PurchaseFinishModel>>
    ConsumePendingPurchases(GetPendingPurchasesRequestModel request, bool isForce) override;

    std::string GetMarket() const;
    // Releases the store connection (the app quits).
    void Dispose();

private:
    Platform::Async::Task<bool> Connect();
    Platform::Async::Task<std::optional<std::vector<BuyResponseModel>>>
    QueryPending(GetPendingPurchasesRequestModel request, bool isForce);

    std::shared_ptr<Platform::Services::IStoreBilling> _billing;
    std::unique_ptr<IPurchaseHandler> _currentPurchaseHandler;
    Platform::Services::MarketType _marketType = Platform::Services::MarketType::Bazaar;
    std::string _storeKey;
    bool _isInitialized = false;
    std::optional<Platform::Async::Task<bool>> _connecting;
    Network::Socket::IServerServices* _serverServices = nullptr;
    IPurchaseDialogs* _dialogs = nullptr;
};

} // namespace Tavrosk::MultiBuild::InAppPurchase
