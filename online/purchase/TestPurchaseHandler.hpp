#pragma once
// A handler without a store: invents purchase tokens and has the server credit them as gift
// purchases. It lives in its own library that only tests link, so no shipped build holds it.

#ifdef ZELK_SHIPPING_BUILD
#error "TestPurchaseHandler must not be part of a shipped build"
#endif

#include <random>

#include "online/purchase/PurchaseHandler.hpp"

namespace Tavrosk::MultiBuild::InAppPurchase::Models {

class TestPurchaseHandler final : public IPurchaseHandler {
public:
    static constexpr const char* TokenPrefix = "7c1e9a04b5d3f2608e";

    TestPurchaseHandler();

    Platform::Async::Task<bool> Init(std::string key,
                                     Network::Socket::IServerServices* serverServices,
                                     IPurchaseDialogs* dialogs) override;
    Platform::Async::Task<std::optional<std::vector<BuyResponseModel>>>
    GetPendingPurchases(GetPendingPurchasesRequestModel request, bool isForce) override;
    Platform::Async::Task<BuyResponseModel> Buy(BuyRequestModel product) override;
    Platform::Async::Task<VerifyResponseModel> Verify(VerifyRequestModel request) override;
    Platform::Async::Task<ConsumeResponseModel> Consume(ConsumeRequestModel request) override;
    void Dispose() override {}

    std::string RandomString(int length);

private:
    Network::Socket::IServerServices* _serverServices = nullptr;
    std::mt19937_64 random;
};

} // namespace Tavrosk::MultiBuild::InAppPurchase::Models
