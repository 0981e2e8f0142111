#pragma once
// The session and profile record: the game server's login answer and the content of the
// user-info file.

#include <cstdint>

#include "wire/json/Json.hpp"
#include "wire/records/TextLimits.hpp"

namespace NetworkAdapter::Entities {

struct UserInfo {
    Json::Text Uuid;
    Json::Text userId;
    Json::Text lang;
    Json::Text clientVersion;
    Json::Text token;
    Json::Text gameCenterToken;
    Json::DateTime validUntil;
    Json::Text name;
    int32_t avatar = 0;
    Json::Text email;
    int32_t tutorial_step = 0;
    std::optional<Json::DateTime> userTokenExpiry;
};
ZELK_JSON_RECORD(UserInfo, Uuid, userId, lang, clientVersion, token, gameCenterToken, validUntil,
                 name, avatar, email, tutorial_step, userTokenExpiry)
// The name and the address cut to their limits; the ids and tokens are kept whole, as the server
// checks them.
void LimitTexts(UserInfo& user);

// Null, empty or only white space.
bool IsBlank(const Json::Text& text);

} // namespace NetworkAdapter::Entities
