/*
 * Checks e-mail addresses and phone numbers by their form alone and rewrites Persian and
 * Arabic-Indic digits as ASCII. Both digit paths share one decoder: the text is read a code point
 * at a time and each is mapped to a digit value or -1. Undecodable bytes come back as 0, which is
 * not a digit in that mapping. Nothing is kept between calls except constants built on first use.
 */
#include "api/account/ApplicationConsts.hpp"

#include <regex>
#include <vector>

namespace Network::Game::Api::Login {
namespace {

// Decodes one UTF-8 code point at `pos`; returns 0 and advances by one on a bad byte.
char32_t NextCodePoint(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return 0;
    }
    // Strips the length marker from the lead byte. For the bytes DB B5 the mask is 0x1F, leaving
    // 0x1B, and the loop below appends 0x35 to give U+06F5, the Persian five.
    char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return 0;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    pos += length;
    return cp;
}

// The value of a decimal digit of the scripts the game's players type, or -1.
int DigitValue(char32_t cp) {
    if (cp >= U'0' && cp <= U'9') return static_cast<int>(cp - U'0');
    if (cp >= 0x0660 && cp <= 0x0669) return static_cast<int>(cp - 0x0660); // Arabic-Indic
    if (cp >= 0x06F0 && cp <= 0x06F9) return static_cast<int>(cp - 0x06F0); // Persian
    return -1;
}

} // namespace

bool ApplicationConsts::IsEmailValid(std::string_view email) {
    static const std::regex pattern(R"(^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\.[a-zA-Z0-9-.]+$)");
    return std::regex_match(email.begin(), email.end(), pattern);
}

bool ApplicationConsts::IsPhoneNumberValid(std::string_view phoneNumber) {
    // Longest prefixes first, as the pattern's optional group would backtrack to them.
    static const std::vector<std::string_view> prefixes = {"00980", "0098", "+980", "098",
                                                           "+98",   "98",   "0",    ""};
    // A prefix that matches but leaves a bad remainder must not end the search. 9812345678 loses
    // 98, leaving 12345678 without its 9, and then passes with the empty prefix as 9 and nine
    // digits.
    for (const auto prefix : prefixes) {
        if (phoneNumber.substr(0, prefix.size()) != prefix) continue;
        std::string_view rest = phoneNumber.substr(prefix.size());
        if (rest.empty() || rest[0] != '9') continue;
        size_t pos = 1;
        int digits = 0;
        bool ok = true;
        while (pos < rest.size()) {
            if (DigitValue(NextCodePoint(rest, pos)) < 0) {
                ok = false;
                break;
            }
            ++digits;
        }
        if (ok && digits == 9) return true;
    }
    return false;
}

std::string ApplicationConsts::NormalizeDigits(std::string_view text) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        const char32_t cp = NextCodePoint(text, pos);
        // ASCII digits need no change, and an undecodable byte arrives as 0, so both take the
        // branch that copies the source bytes.
        const int digit = cp > 0x7F ? DigitValue(cp) : -1;
        if (digit >= 0)
            out += static_cast<char>('0' + digit);
        else
            out.append(text.substr(start, pos - start));
    }
    return out;
}

} // namespace Network::Game::Api::Login
