/*
 * Parses a payload into a JSON tree, has a recursive walk delete every member whose key is on a
 * fixed list, and dumps what remains, leaving the caller's text untouched.
 */
#include "realtime/event/LogRedaction.hpp"

#include <array>
#include <cctype>

#include "wire/json/Json.hpp"

namespace Network::EventSocket {

namespace {
constexpr std::array<std::string_view, 12> kSecretKeys = {
    "token",    "logintoken", "gamecentertoken", "purchasetoken", "signature",     "originaljson",
    "metadata", "meta",       "temppass",        "code",          "authorization", "receipt_token"};

void Strip(NetworkAdapter::Json::Value& json) {
    if (json.is_object()) {
        for (auto it = json.begin(); it != json.end();) {
            // A match drops the member with its whole subtree. erase already returns the next
            // iterator, so only the other branch advances.
            if (IsSecretKey(it.key())) {
                it = json.erase(it);
            } else {
                Strip(it.value());
                ++it;
            }
        }
    } else if (json.is_array()) {
        for (auto& item : json)
            Strip(item);
    }
}
} // namespace

bool IsSecretKey(std::string_view key) {
    // Whole keys are compared: "TOKEN" matches, "tokenCount" does not.
    for (auto secret : kSecretKeys)
        if (NetworkAdapter::Json::EqualsIgnoreCase(key, secret)) return true;
    return false;
}

std::string RedactForLog(std::string_view jsonText) {
    try {
        auto json = NetworkAdapter::Json::ParseText(jsonText);
        Strip(json);
        return NetworkAdapter::Json::Dump(json);
    } catch (const std::exception&) {
        // Only the length is reported, since unparsed text could still hold a credential.
        return "(not JSON, " + std::to_string(jsonText.size()) + " characters)";
    }
}

} // namespace Network::EventSocket
