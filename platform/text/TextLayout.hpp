#pragma once
// Laying out a text: rich-text tags read, lines broken on the logical text, then per line the
// bidirectional levels (FriBiDi), runs of one level and one font, runs reordered, each run
// shaped with HarfBuzz in its direction, glyphs placed left to right.

#include <optional>
#include <string>
#include <string_view>

#include "platform/text/FontLibrary.hpp"
#include "platform/text/TextTypes.hpp"

namespace Platform::Text {

TextLayoutResult LayoutText(std::string_view utf8, const LayoutSettings& settings,
                            const FontLibrary& fonts = FontLibrary::Default());

// Makes every "<" of `text` literal, so that a rich text shows it as typed.
std::string EscapeMarkup(std::string_view text);

// UTF-8 to code points; invalid bytes become U+FFFD. `offsets` (when given) receives the byte
// offset of each code point.
std::u32string DecodeUtf8(std::string_view utf8, std::vector<uint32_t>* offsets = nullptr);
std::string EncodeUtf8(std::u32string_view text);

bool IsArabicScript(char32_t c);

// The direction a paragraph of a person's own text takes from its first letter: right to left
// for Arabic or Hebrew script, left to right for Latin; none when it has no such letter.
std::optional<bool> FirstLetterRightToLeft(std::string_view utf8);

} // namespace Platform::Text
