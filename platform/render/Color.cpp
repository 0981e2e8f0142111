/*
 * Reads a colour from text, first as a name and then as hex digits. Text that is neither gives no
 * value rather than a default colour, so the caller decides what to use instead.
 */
#include "platform/render/Color.hpp"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace Platform::Render {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<Color> Color::Parse(std::string_view text) {
    static const std::array<std::pair<std::string_view, uint32_t>, 10> names{{{"white", 0xFFFFFF},
                                                                              {"black", 0x000000},
                                                                              {"red", 0xFF0000},
                                                                              {"green", 0x00FF00},
                                                                              {"blue", 0x0000FF},
                                                                              {"yellow", 0xFFFF00},
                                                                              {"orange", 0xFFA500},
                                                                              {"purple", 0xA020F0},
                                                                              {"grey", 0x808080},
                                                                              {"gray", 0x808080}}};
    // Text without a '#' that matches no name goes on to the hex reading, so "FF0000" works too.
    if (!text.empty() && text.front() != '#') {
        std::string lower;
        // The cast matters because tolower is undefined for negative char values other than EOF.
        for (char c : text)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (auto& [name, rgb] : names)
            if (lower == name) return Hex(rgb);
    }
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // The even length also keeps text[i + 1] in range below.
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    // Alpha starts at 255, so six digits give an opaque colour.
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Two digits make a byte: "A5" is 10 * 16 + 5 = 165.
        bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return FromRgba8(bytes[0], bytes[1], bytes[2], bytes[3]);
}

} // namespace Platform::Render
