/*
 * Runs CutText over a table of texts and limits, checking both the exact result and that it stays
 * within the limit. The limit counts code points and includes the ellipsis, while cuts fall
 * between whole clusters.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/TextCut.hpp"

namespace {

using Platform::Core::CutText;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// once, and so does a stray 0xFF.
size_t CodePoints(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

TEST(TextCut, LongTextsEndInAnEllipsisWithinTheLimitAndNeverSplitACluster) {
    struct Case {
        const char* what;
        std::string text;
        size_t limit;
        std::string expected;
    };
    std::string zalgo = "e";
    for (int i = 0; i < 1000; ++i)
        zalgo += "\u0301";
    // A limit of 10 leaves 9 code points beside the ellipsis: the letter and 8 accents.
    std::string zalgoCut = "e";
    for (int i = 0; i < 8; ++i)
        zalgoCut += "\u0301";
    // For "abcde" with an accent and "f", a limit of 6 leaves room for 5 code points. The "e"
    // would fit but its accent would not, so both go and "abcd…" remains.
    const Case cases[] = {
        {"short", "salam", 32, "salam"},
        {"exactly the limit, in Persian", "سلام دوست", 9, "سلام دوست"},
        {"Latin", "abcdefgh", 5, "abcd…"},
        {"Persian", "سلام دوستان", 5, "سلام…"},
        {"a letter and its accent", "abcde\u0301f", 6, "abcd…"},
        {"Persian diacritics", "بَبَبَ", 4, "بَ…"},
        {"a zero-width non-joiner stays with its letter", "می\u200cخواهم", 3, "م…"},
        {"an emoji and its skin tone", "hi👍🏽there", 4, "hi…"},
        {"a joined family", "a👩\u200d👩\u200d👧b", 4, "a…"},
        {"two flags, cut after the first", "🇮🇷🇩🇪x", 4, "🇮🇷…"},
        {"CR LF", "ab\r\ncd", 4, "ab…"},
        {"a Hangul syllable of jamo", "a\u1100\u1161\u11A8b", 4, "a…"},
        {"one endless cluster is split", zalgo, 10, zalgoCut + "…"},
        {"bytes that are not UTF-8 are kept",
         "\xff\xfe\xfd"
         "abc",
         3, "\xff\xfe…"},
        {"no room", "abc", 0, ""},
        {"room for the ellipsis only", "abc", 1, "…"},
    };
    for (const auto& c : cases) {
        const auto cut = CutText(c.text, c.limit);
        EXPECT_EQ(cut, c.expected) << c.what;
        EXPECT_LE(CodePoints(cut), c.limit) << c.what;
    }
}

} // namespace
