/*
 * Cuts a profile's display texts and tests for blank text.
 */
#include "wire/records/UserInfo.hpp"

#include <algorithm>
#include <cctype>

namespace NetworkAdapter::Entities {

bool IsBlank(const Json::Text& text) {
    // std::isspace is undefined for negative values, hence unsigned char; empty text passes too.
    return !text || std::all_of(text->begin(), text->end(),
                                [](unsigned char c) { return std::isspace(c) != 0; });
}

void LimitTexts(UserInfo& user) {
    Platform::Core::CutTextInPlace(user.name, TextLimits::Name);
    Platform::Core::CutTextInPlace(user.email, TextLimits::Email);
}

} // namespace NetworkAdapter::Entities
