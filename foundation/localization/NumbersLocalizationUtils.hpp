#pragma once
// Digits in the current language: Persian shows extended Arabic-Indic digits (U+06F0..U+06F9),
// English ASCII ones. Rich-text tags ("<color=#12ab34>") are never touched, so colour values
// and sizes inside tags survive.

#include <string>
#include <string_view>

namespace Foundation::Localization {

class NumbersLocalizationUtils {
public:
    // Converts by the current term store's language ("Persian" → Persian digits).
    static std::string ModifyNumbersBasedOnLanguage(std::string_view text);
    static std::string ModifyNumbersBasedOnLanguage(std::string_view text, bool persian);

    static std::string ToAsciiDigits(std::string_view text);
};

} // namespace Foundation::Localization
