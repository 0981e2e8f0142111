/*
 * Defines plain data carriers, plus one template that turns a record into loggable text. Each
 * record except IAPResponse is followed by a ZELK_JSON_RECORD line naming its fields, and that
 * line must be kept in step when a field is added or renamed. ForLog serialises a record and
 * passes the JSON through the redactor. Success flags start as false and numbers as 0, so a
 * response nobody filled in reads as a failure.
 */
#pragma once
// The records that pass between the shop, the purchase manager and the store handlers. They
// appear in log lines only through the redactor (tokens and store receipts left out).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "realtime/event/LogRedaction.hpp"
#include "wire/json/Json.hpp"
#include "wire/records/InitDataRecords.hpp"
#include "wire/records/MatchRecords.hpp"

namespace Tavrosk::MultiBuild::InAppPurchase {

using NetworkAdapter::Json::Text;
using NetworkAdapter::Json::Value;

struct BuyRequestModel {
    Text Sku;
    Text UserId;
    Text LoginToken;
    int32_t PackageId = 0;
};
ZELK_JSON_RECORD(BuyRequestModel, Sku, UserId, LoginToken, PackageId)

struct BuyResponseModel {
    // A handler has to set this to true itself; returning early with a fresh response therefore
    // reports no purchase.
    bool IsSuccess = false;
    Text Sku;
    Text Token;
    Text PaymentId;
    Value Meta;
};
ZELK_JSON_RECORD(BuyResponseModel, IsSuccess, Sku, Token, PaymentId, Meta)

struct VerifyRequestModel {
    Text UserId;
    Text LoginToken;
    Text PaymentId;
    int32_t PackageId = 0;
    // Empty when the caller has no receipt to pass on. Test for a value before reading it, as
    // TestPurchaseHandler::Verify does.
    std::optional<NetworkAdapter::Entities::PurchaseReceipt> Receipt;
    Text Sku;
    Text Token;
    Value Meta;
};
ZELK_JSON_RECORD(VerifyRequestModel, UserId, LoginToken, PaymentId, PackageId, Receipt, Sku, Token,
                 Meta)

struct VerifyResponseModel {
    bool IsSuccess = false;
    int32_t CoinsBefore = 0;
    int32_t CoinsAfter = 0;
};
ZELK_JSON_RECORD(VerifyResponseModel, IsSuccess, CoinsBefore, CoinsAfter)

struct ConsumeRequestModel {
    Text UserId;
    Text Token;
    Text Sku;
};
ZELK_JSON_RECORD(ConsumeRequestModel, UserId, Token, Sku)

struct ConsumeResponseModel {
    // The struct is an aggregate with this as its first field, and TestPurchaseHandler builds it
    // as ConsumeResponseModel{true}. A constructor or a field placed before it would change or
    // break that.
    bool IsSuccess = false;
};
ZELK_JSON_RECORD(ConsumeResponseModel, IsSuccess)

struct GetPendingPurchasesRequestModel {
    Text UserId;
    Text LoginToken;
    std::vector<NetworkAdapter::Entities::PackageDto> CoinPackages;
};
ZELK_JSON_RECORD(GetPendingPurchasesRequestModel, UserId, LoginToken, CoinPackages)

struct PurchaseFinishModel {
    bool IsSuccess = false;
    int32_t CoinAfter = 0;
};
ZELK_JSON_RECORD(PurchaseFinishModel, IsSuccess, CoinAfter)

struct IAPResponse {
    Text Sku;
    Text Token;
    bool Status = false;
    Text Message;
    Value Meta;
    // Declared because the five-argument constructor below would otherwise suppress it.
    IAPResponse() = default;
    IAPResponse(Text sku, Text token, bool status, Text message, Value meta)
        : Sku(std::move(sku)), Token(std::move(token)), Status(status), Message(std::move(message)),
          Meta(std::move(meta)) {}
};

// The JSON text of a record for a log line, credentials and receipts left out.
template <typename T> std::string ForLog(const T& record) {
    // Redaction works on the finished JSON text, so the record itself is left unchanged.
    return Network::EventSocket::RedactForLog(NetworkAdapter::Json::Serialize(record));
}

} // namespace Tavrosk::MultiBuild::InAppPurchase
