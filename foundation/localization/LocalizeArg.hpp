#pragma once
// A format argument of a localized text: when `localize` is true the argument's text is
// itself a localization key; a number (`number`, set for arithmetic values) is shown in the
// digits of the language the text is shown in. Composite formatting fills "{0}", "{1}"...
// placeholders.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Foundation::Localization {

// The text of a value as a format argument shows it.
std::string ArgumentText(std::string_view text);
std::string ArgumentText(const char* text);
std::string ArgumentText(const std::string& text);
std::string ArgumentText(bool value);
std::string ArgumentText(double value);
template <typename T>
requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)std::string ArgumentText(T value) {
    return std::to_string(value);
}

struct LocalizeArg {
    bool localize = false;
    std::string arg;
    bool number = false;

    LocalizeArg() = default;
    template <typename T>
    LocalizeArg(const T& value, bool localize_ = false)
        : localize(localize_), arg(ArgumentText(value)),
          number(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {}
};

template <typename T> LocalizeArg GetLocalizeArg(const T& value, bool localize) {
    return LocalizeArg(value, localize);
}

// A format with a placeholder past the arguments, or stray braces.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills "{index[,alignment][:format]}" placeholders; "{{" and "}}" are literal braces. The
// arguments are texts, so a format part is accepted and ignored; an alignment pads with spaces.
std::string FormatComposite(std::string_view format, const std::vector<std::string>& args);

} // namespace Foundation::Localization
