/*
 * Declares plain data structs that pair with JSON through the ZELK_JSON_RECORD line below each
 * one; there are no methods. That macro knows only the names passed to it, so a member added to a
 * struct has to be added to its list too. RecoveryUser is the one nested record: it holds
 * RecoveryOption entries and a separate list of RecoveryMethod values.
 */
#pragma once
// Requests and answers of the account service: the device login's record, and the sign-up and
// recovery records that no operation reads.

#include <cstdint>
#include <vector>

#include "wire/json/Json.hpp"

namespace NetworkAdapter::Entities {

struct V2GameLogic {
    Json::Text userId;
    Json::Text loginToken;
};
ZELK_JSON_RECORD(V2GameLogic, userId, loginToken)

// The account-service records that no operation reads.
enum class RecoveryMethod : int32_t { Telegram = 0, Email = 1, UUID = 2, Unverified = 3 };

struct SignUpResponse {
    Json::Text userId;
    Json::Text password;
    Json::Text loginToken;
    bool newUser = false;
};
ZELK_JSON_RECORD(SignUpResponse, userId, password, loginToken, newUser)

struct LoginTokenResponse {
    Json::Text loginToken;
    Json::Text newPassword;
};
ZELK_JSON_RECORD(LoginTokenResponse, loginToken, newPassword)

struct RecoveryOption {
    // Telegram is value 0 and also the default, so an option whose method was never set looks the
    // same as one that names Telegram.
    RecoveryMethod method = RecoveryMethod::Telegram;
    bool matched = false;
    Json::Text displayData;
    Json::Text displayField;
};
ZELK_JSON_RECORD(RecoveryOption, method, matched, displayData, displayField)

struct RecoveryUser {
    Json::Text userId;
    std::vector<RecoveryOption> options;
    std::vector<RecoveryMethod> matched;
};
ZELK_JSON_RECORD(RecoveryUser, userId, options, matched)

struct RecoveryResponse {
    Json::Text userId;
    Json::Text tempPass;
    Json::DateTime tempPassExpiration;
};
ZELK_JSON_RECORD(RecoveryResponse, userId, tempPass, tempPassExpiration)

struct LinkEmailResponse {
    int64_t resendLimitExpiresInMS = 0;
    int64_t tokenExpiresInMS = 0;
};
ZELK_JSON_RECORD(LinkEmailResponse, resendLimitExpiresInMS, tokenExpiresInMS)

} // namespace NetworkAdapter::Entities

// Placed outside the namespace, hence the full type name. A new RecoveryMethod needs a pair here
// as well.
ZELK_ENUM_NAMES(NetworkAdapter::Entities::RecoveryMethod, {Telegram, "Telegram"}, {Email, "Email"},
                {UUID, "UUID"}, {Unverified, "Unverified"})
