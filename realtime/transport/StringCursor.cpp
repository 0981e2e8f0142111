/*
 * Cuts successive pieces from one string and moves `index` past each. Skip moves `index`
 * unchecked, so each read tests the range first.
 */
#include "realtime/transport/StringCursor.hpp"

#include <stdexcept>

namespace NetworkAdapter::Tools {

std::string StringCursor::Read(int count) {
    // Subtracting instead of adding `count` to `index` avoids integer overflow. With 5 characters
    // and index 3, a count of 2 succeeds and 3 throws.
    if (index < 0 || count < 0 || index > static_cast<int>(str.size()) ||
        static_cast<int>(str.size()) - index < count)
        throw std::out_of_range("StringCursor.Read: not enough characters left");
    std::string result = str.substr(static_cast<size_t>(index), static_cast<size_t>(count));
    index += count;
    return result;
}

std::string StringCursor::ReadTo(char chr, bool includeEnd) {
    return ReadTo(std::string_view(&chr, 1), includeEnd);
}

std::string StringCursor::ReadTo(std::string_view phrase, bool includeEnd) {
    if (index < 0 || index > static_cast<int>(str.size()))
        throw std::out_of_range("StringCursor.ReadTo: past the end");
    const auto at = str.find(phrase, static_cast<size_t>(index));
    if (at == std::string::npos) throw std::out_of_range("StringCursor.ReadTo: not found");
    const size_t end = at + phrase.size();
    std::string result = str.substr(static_cast<size_t>(index),
                                    (includeEnd ? end : at) - static_cast<size_t>(index));
    // The delimiter is consumed either way: on "12,ab" reading to ',' leaves index 3, whether "12"
    // or "12," is returned.
    index = static_cast<int>(end);
    return result;
}

std::string StringCursor::ReadToEnd() {
    if (index < 0 || index > static_cast<int>(str.size()))
        throw std::out_of_range("StringCursor.ReadToEnd: past the end");
    // At the very end this gives an empty string, not an exception.
    std::string result = str.substr(static_cast<size_t>(index));
    index = static_cast<int>(str.size());
    return result;
}

} // namespace NetworkAdapter::Tools
