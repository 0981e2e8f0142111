#pragma once
// Shared constants and the checks of what the player types before anything is sent.

#include <cstdint>
#include <string>
#include <string_view>

namespace Network::Game::Api::Login {

struct ApplicationConsts {
    static constexpr const char* GameKey = "Plendo";
    static constexpr int32_t NormalMatchWinScore = 3;
    static constexpr int32_t NormalMatchDrawScore = 1;
    static constexpr const char* DefaultLeadboardName = "default";
    static constexpr const char* langPersian = "Persian";
    static constexpr const char* langEnglish = "English";

    // ^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\.[a-zA-Z0-9-.]+$
    static bool IsEmailValid(std::string_view email);
    // An optional prefix (0, 98, +98, +980, 0098, 098, 00980), then 9 and nine decimal digits;
    // the nine may be Persian or Arabic-Indic digits.
    static bool IsPhoneNumberValid(std::string_view phoneNumber);
    // Persian and Arabic-Indic digits turned into ASCII ones (the account service wants those).
    static std::string NormalizeDigits(std::string_view text);
};

} // namespace Network::Game::Api::Login
