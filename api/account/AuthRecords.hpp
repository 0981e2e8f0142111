/*
 * Holds the plain data that travels as JSON between the client and the account service. An answer
 * type is default-constructed by CallApiPost and then filled from the parsed text, so the initial
 * values here are the starting point of every answer. The purchase request goes the other way,
 * from a filled record to a JSON body.
 */
#pragma once
// The account service's answers that AuthServices reads, and the payment request's records.

#include <cstdint>
#include <string>
#include <vector>

#include "wire/json/Json.hpp"

namespace Network::Game::Api::Login {

// Written by name on the wire.
enum class RecoveryMethod : int32_t {
    Telegram = 0,
    Email = 1,
    UUID = 2,
    Phone = 3,
    Unverified = 4
};

struct LinkEmailResponse {
    int64_t resendLimitExpiresInMS = 0;
    int64_t tokenExpiresInMS = 0;
};
// Lists the fields a second time for the JSON conversion; a field added to the struct belongs here
// too.
ZELK_JSON_RECORD(LinkEmailResponse, resendLimitExpiresInMS, tokenExpiresInMS)

struct LinkPhoneResponse {
    int64_t resendLimitExpiresInMS = 0;
    int64_t tokenExpiresInMS = 0;
};
ZELK_JSON_RECORD(LinkPhoneResponse, resendLimitExpiresInMS, tokenExpiresInMS)

struct RecoveryResponde {
    NetworkAdapter::Json::Text method;
    NetworkAdapter::Json::DateTime tempPassExpiration;
};
ZELK_JSON_RECORD(RecoveryResponde, method, tempPassExpiration)

struct LoginWithTempPassResponse {
    NetworkAdapter::Json::Text userId;
    NetworkAdapter::Json::Text loginToken;
};
ZELK_JSON_RECORD(LoginWithTempPassResponse, userId, loginToken)

enum class PaymentStatus : int32_t { Valid = 0, Invalid = 1, Pending = 2, Consumed = 3 };

struct GameCenterPayment {
    NetworkAdapter::Json::Text paymentId;
    NetworkAdapter::Json::Text paymentUrl;
    NetworkAdapter::Json::Text app;
    NetworkAdapter::Json::Text sku;
    NetworkAdapter::Json::Text token;
    // Valid is also what Purchase returns when the service answers with nothing, as it then hands
    // out a default record.
    PaymentStatus state = PaymentStatus::Valid;
};
ZELK_JSON_RECORD(GameCenterPayment, paymentId, paymentUrl, app, sku, token, state)

struct GameCenterPurchaseRequestModel {
    // Purchase fills this record by position, and all six fields share one type, so reordering
    // them would still compile but send values under the wrong names.
    NetworkAdapter::Json::Text userId;
    NetworkAdapter::Json::Text loginToken;
    NetworkAdapter::Json::Text gateway;
    NetworkAdapter::Json::Text appPackage;
    NetworkAdapter::Json::Text sku;
    NetworkAdapter::Json::Text callbackUrl;
};
ZELK_JSON_RECORD(GameCenterPurchaseRequestModel, userId, loginToken, gateway, appPackage, sku,
                 callbackUrl)

} // namespace Network::Game::Api::Login

// Recovery requests take the method's text from this table through EnumToName, so a new enumerator
// needs its pair here.
ZELK_ENUM_NAMES(Network::Game::Api::Login::RecoveryMethod, {Telegram, "Telegram"}, {Email, "Email"},
                {UUID, "UUID"}, {Phone, "Phone"}, {Unverified, "Unverified"})
ZELK_ENUM_NAMES(Network::Game::Api::Login::PaymentStatus, {Valid, "Valid"}, {Invalid, "Invalid"},
                {Pending, "Pending"}, {Consumed, "Consumed"})
