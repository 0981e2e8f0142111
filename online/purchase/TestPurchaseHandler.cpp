/*
 * Stands in for a store by answering most calls at once with success and sending only Verify to
 * the server. Init must come first, because it stores the services pointer that Verify calls
 * through. Buy makes up a token, and Verify rebuilds the request as a gift purchase and turns the
 * server's reply into a verdict. Pending purchases and consumption keep no state, so a bought
 * token is not remembered here.
 */
#include "online/purchase/TestPurchaseHandler.hpp"

#include <stdexcept>

#include "platform/async/Log.hpp"

namespace Tavrosk::MultiBuild::InAppPurchase::Models {

using namespace Platform::Async;

TestPurchaseHandler::TestPurchaseHandler() : random(std::random_device{}()) {}

Task<bool> TestPurchaseHandler::Init(std::string, Network::Socket::IServerServices* services,
                                     IPurchaseDialogs*) {
    // The pointer is borrowed, so the services must outlive this handler or the next Init.
    _serverServices = services;
    return Task<bool>::FromResult(true);
}

Task<std::optional<std::vector<BuyResponseModel>>>
TestPurchaseHandler::GetPendingPurchases(GetPendingPurchasesRequestModel, bool) {
    // The result is a present but empty list, which a caller can tell apart from an empty
    // optional.
    return Task<std::optional<std::vector<BuyResponseModel>>>::FromResult(
        std::optional<std::vector<BuyResponseModel>>(std::vector<BuyResponseModel>{}));
}

std::string TestPurchaseHandler::RandomString(int length) {
    static const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Both bounds are inclusive, hence the minus one: 36 characters give indexes 0 to 35. A length
    // of zero or less yields an empty string.
    std::uniform_int_distribution<size_t> pick(0, chars.size() - 1);
    std::string out;
    for (int i = 0; i < length; ++i)
        out += chars[pick(random)];
    return out;
}

Task<BuyResponseModel> TestPurchaseHandler::Buy(BuyRequestModel product) {
    BuyResponseModel response;
    response.IsSuccess = true;
    // The random tail tells repeated purchases of one product apart. A missing Sku adds nothing,
    // leaving the prefix and ten characters.
    response.Token = std::string(TokenPrefix) + product.Sku.value_or("") + RandomString(10);
    return Task<BuyResponseModel>::FromResult(response);
}

Task<VerifyResponseModel> TestPurchaseHandler::Verify(VerifyRequestModel request) {
    if (!_serverServices) throw std::logic_error("the purchase handler is not initialised");
    NetworkAdapter::Entities::IAPBuyRequest buyRequest;
    buyRequest.UserId = request.UserId;
    buyRequest.PackageId = request.PackageId;
    buyRequest.IAPGatewayType = NetworkAdapter::Entities::IAPGatewayType::gift;
    NetworkAdapter::Entities::PurchaseReceipt receipt;
    // Set whether or not the request has a receipt; the request's own market is not copied.
    receipt.market = "test";
    if (request.Receipt) {
        receipt.userId = request.Receipt->userId;
        receipt.appPackage = request.Receipt->appPackage;
        receipt.sku = request.Receipt->sku;
        receipt.token = request.Receipt->token;
        receipt.toman = request.Receipt->toman;
    }
    buyRequest.Receipt = receipt;
    auto resultTask = _serverServices->VerifyPurchase(buyRequest, 10000);
    auto result = co_await resultTask;
    // Logged before the error check, so a failed reply leaves a trace too.
    Platform::Log::Info(">>>>>> test verify: {}", ForLog(result.Data));
    if (result.HasError()) throw std::runtime_error("TestPurchaseHandler error: " + *result.Error);
    co_return ReadVerdict(result.Data);
}

Task<ConsumeResponseModel> TestPurchaseHandler::Consume(ConsumeRequestModel) {
    return Task<ConsumeResponseModel>::FromResult(ConsumeResponseModel{true});
}

} // namespace Tavrosk::MultiBuild::InAppPurchase::Models
