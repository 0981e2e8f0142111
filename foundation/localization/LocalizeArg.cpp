/*
 * Turns argument values into text and fills numbered placeholders with them. FormatComposite makes
 * one pass over the format, copying plain characters, folding doubled braces and replacing each
 * placeholder; malformed input throws FormatError, so no partial text is returned. Inserted
 * arguments are not scanned again, so braces inside them stay literal.
 */
#include "foundation/localization/LocalizeArg.hpp"

#include <fmt/core.h>

#include <cstdlib>

namespace Foundation::Localization {

std::string ArgumentText(std::string_view text) { return std::string(text); }
// A null pointer becomes empty text, since building a std::string from null is undefined.
std::string ArgumentText(const char* text) { return text ? std::string(text) : std::string(); }
std::string ArgumentText(const std::string& text) { return text; }
std::string ArgumentText(bool value) { return value ? "True" : "False"; }
std::string ArgumentText(double value) { return fmt::format("{}", value); }

std::string FormatComposite(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '}') {
            // Doubled braces are tested before placeholders, so "{{0}}" gives the literal text
            // "{0}" and uses no argument.
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            throw FormatError("Input string was not in a correct format.");
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        const auto close = format.find('}', i + 1);
        if (close == std::string_view::npos)
            throw FormatError("Input string was not in a correct format.");
        const std::string_view item = format.substr(i + 1, close - i - 1);
        size_t pos = 0;
        while (pos < item.size() && item[pos] == ' ')
            ++pos;
        size_t digitsStart = pos;
        while (pos < item.size() && item[pos] >= '0' && item[pos] <= '9')
            ++pos;
        // Rejects "{}" and "{x}", which have no leading digits. The limit of six digits keeps the
        // index within what std::stoul can return, so a huge index fails as a FormatError and not
        // as std::out_of_range.
        if (pos == digitsStart || pos - digitsStart > 6)
            throw FormatError("Input string was not in a correct format.");
        const auto index = std::stoul(std::string(item.substr(digitsStart, pos - digitsStart)));
        while (pos < item.size() && item[pos] == ' ')
            ++pos;
        long alignment = 0;
        if (pos < item.size() && item[pos] == ',') {
            // The colon bounds the alignment: for the item "0,-6:N2" the comma is at 1 and the
            // colon at 4, so `number` is "-6" and `pos` moves on to the colon.
            const auto end = item.find(':', pos);
            const std::string number(item.substr(
                pos + 1, end == std::string_view::npos ? std::string_view::npos : end - pos - 1));
            char* parsedEnd = nullptr;
            alignment = std::strtol(number.c_str(), &parsedEnd, 10);
            if (parsedEnd == number.c_str())
                throw FormatError("Input string was not in a correct format.");
            pos = end == std::string_view::npos ? item.size() : end;
        }
        // After the index and alignment only a format part may follow, so "{0x}" is rejected while
        // "{0:x}" passes.
        if (pos < item.size() && item[pos] != ':')
            throw FormatError("Input string was not in a correct format.");
        if (index >= args.size())
            throw FormatError("Index (zero based) must be greater than or equal to zero and less "
                              "than the size of the argument list.");
        const std::string& value = args[index];
        const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        // A positive alignment pads on the left and a negative one on the right: "ab" gives "
        // ab" for 5 and "ab   " for -5. A value already that wide is not cut.
        if (alignment > 0 && value.size() < width) out.append(width - value.size(), ' ');
        out += value;
        if (alignment < 0 && value.size() < width) out.append(width - value.size(), ' ');
        // Continues from the closing brace; the loop's increment then steps past it.
        i = close;
    }
    return out;
}

} // namespace Foundation::Localization
