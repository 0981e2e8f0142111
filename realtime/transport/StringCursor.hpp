#pragma once
// A forward reader over one packet's text. Positions count bytes: packet letters, numbers
// and separators are ASCII, so they match the protocol's character positions.

#include <string>
#include <string_view>

namespace NetworkAdapter::Tools {

struct StringCursor {
    std::string str;
    int index = 0;

    explicit StringCursor(std::string text) : str(std::move(text)) {}

    bool IsEnded() const { return index == static_cast<int>(str.size()); }
    // Each of these throws std::out_of_range and leaves `index` unchanged on failure.
    std::string Read(int count);
    std::string ReadTo(char chr, bool includeEnd);
    std::string ReadTo(std::string_view phrase, bool includeEnd);
    std::string ReadToEnd();
    void Skip(int count) { index += count; }
    void Reset() { index = 0; }
};

} // namespace NetworkAdapter::Tools
