#include "foundation/localization/NumbersLocalizationUtils.hpp"

#include "foundation/localization/TermStore.hpp"

namespace Foundation::Localization {

namespace {
// U+06F0 is D9 B0 in UTF-8; U+06F0..U+06F9 share the lead byte 0xDB: DB B0..DB B9.
constexpr unsigned char PersianLead = 0xDB;
constexpr unsigned char PersianZero = 0xB0;

void AppendPersian(std::string& out, std::string_view part) {
    for (const char c : part) {
        if (c >= '0' && c <= '9') {
            out += static_cast<char>(PersianLead);
            out += static_cast<char>(PersianZero + (c - '0'));
        } else {
            out += c;
        }
    }
}

void AppendAscii(std::string& out, std::string_view part) {
    for (size_t i = 0; i < part.size(); ++i) {
        const auto lead = static_cast<unsigned char>(part[i]);
        if (lead == PersianLead && i + 1 < part.size()) {
            const auto next = static_cast<unsigned char>(part[i + 1]);
            if (next >= PersianZero && next <= PersianZero + 9) {
                out += static_cast<char>('0' + (next - PersianZero));
                ++i;
                continue;
            }
        }
        out += part[i];
    }
}

// Splits at "<...>" tags (each tag a part of its own) and converts the parts between them;
// a part that starts with "<" (an unclosed tag at the start of the rest) stays as it is.
std::string Convert(std::string_view text, bool persian) {
    std::string out;
    out.reserve(text.size() * 2);
    auto plain = [&](std::string_view part) {
        if (part.empty()) return;
        if (part.front() == '<') {
            out.append(part);
            return;
        }
        persian ? AppendPersian(out, part) : AppendAscii(out, part);
    };
    size_t pos = 0;
    while (pos < text.size()) {
        const auto open = text.find('<', pos);
        const auto close = open == std::string_view::npos ? open : text.find('>', open);
        if (close == std::string_view::npos) {
            plain(text.substr(pos));
            break;
        }
        plain(text.substr(pos, open - pos));
        out.append(text.substr(open, close - open + 1));
        pos = close + 1;
    }
    return out;
}
} // namespace

std::string NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(std::string_view text) {
    const auto store = TermStore::Current();
    return Convert(text, store && store->CurrentLanguage() == "Persian");
}

std::string NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(std::string_view text,
                                                                   bool persian) {
    return Convert(text, persian);
}

std::string NumbersLocalizationUtils::ToAsciiDigits(std::string_view text) {
    return Convert(text, false);
}

} // namespace Foundation::Localization
