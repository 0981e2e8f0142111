#pragma once
// Cutting a UTF-8 text from outside to a length a view or a file can hold. A text of at most
// the given number of characters (code points) is returned as it is; a longer one keeps its
// first characters up to a character boundary that splits no cluster the app shows (a letter
// and its marks, Persian diacritics and the zero-width joiners, an emoji with its modifiers,
// variation selectors, joined sequences and flags, CR LF, Hangul jamo) and ends in "…", the
// whole within the limit. Only the part kept is looked at, so an 8 MB text costs what its first
// characters cost. Bytes that are not UTF-8 count one character each and are kept as they are.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform::Core {

namespace detail {

// The code point at `at` and its length in bytes; a byte that starts no valid sequence is one
// character of its own (returned as U+FFFD).
inline char32_t NextCodePoint(std::string_view text, size_t at, size_t& length) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    length = 1;
    if (lead < 0x80) return lead;
    size_t count = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) {
        count = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) {
        count = 4;
        cp = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    if (at + count > text.size()) return 0xFFFD;
    for (size_t i = 1; i < count; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    if ((count == 3 && cp < 0x800) || (count == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    length = count;
    return cp;
}

// A code point that belongs to the cluster before it: combining marks of the scripts the app
// shows, the joiners, variation selectors, emoji modifiers and tag characters.
inline bool ExtendsCluster(char32_t c) {
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kExtend[] = {
        {0x0300, 0x036F}, {0x0483, 0x0489},   {0x0591, 0x05BD},   {0x05BF, 0x05BF},
        {0x05C1, 0x05C2}, {0x05C4, 0x05C5},   {0x05C7, 0x05C7},   {0x0610, 0x061A},
        {0x064B, 0x065F}, {0x0670, 0x0670},   {0x06D6, 0x06DC},   {0x06DF, 0x06E4},
        {0x06E7, 0x06E8}, {0x06EA, 0x06ED},   {0x0711, 0x0711},   {0x0730, 0x074A},
        {0x08D3, 0x08E1}, {0x08E3, 0x08FF},   {0x0900, 0x0903},   {0x093A, 0x093C},
        {0x093E, 0x094F}, {0x0951, 0x0957},   {0x0962, 0x0963},   {0x1AB0, 0x1AFF},
        {0x1DC0, 0x1DFF}, {0x200C, 0x200D},   {0x20D0, 0x20FF},   {0xFE00, 0xFE0F},
        {0xFE20, 0xFE2F}, {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
    };
    for (const auto& range : kExtend)
        if (c >= range.first && c <= range.last) return true;
    return false;
}

inline bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// Hangul jamo and syllables, as the cluster rules tell them apart.
enum class Hangul { None, L, V, T, LV, LVT };
inline Hangul HangulKind(char32_t c) {
    if (c >= 0x1100 && c <= 0x115F) return Hangul::L;
    if (c >= 0x1160 && c <= 0x11A7) return Hangul::V;
    if (c >= 0x11A8 && c <= 0x11FF) return Hangul::T;
    if (c >= 0xAC00 && c <= 0xD7A3) return (c - 0xAC00) % 28 == 0 ? Hangul::LV : Hangul::LVT;
    return Hangul::None;
}

// Whether a cluster may end between `before` and `after`; `indicatorsBefore` counts the
// regional indicators that run up to and include `before` (two make one flag).
inline bool IsClusterBoundary(char32_t before, char32_t after, size_t indicatorsBefore) {
    if (before == U'\r' && after == U'\n') return false;
    if (ExtendsCluster(after)) return false;
    if (before == 0x200D) return false; // a joined sequence goes on
    if (IsRegionalIndicator(before) && IsRegionalIndicator(after) && indicatorsBefore % 2 == 1)
        return false;
    const Hangul a = HangulKind(before), b = HangulKind(after);
    if (a == Hangul::L && b != Hangul::None && b != Hangul::T) return false;
    if ((a == Hangul::LV || a == Hangul::V) && (b == Hangul::V || b == Hangul::T)) return false;
    if ((a == Hangul::LVT || a == Hangul::T) && b == Hangul::T) return false;
    return true;
}

} // namespace detail

inline constexpr std::string_view kEllipsis = "\u2026";

inline std::string CutText(std::string_view text, size_t maxCharacters) {
    // Every character takes a byte at least.
    if (text.size() <= maxCharacters) return std::string(text);
    if (maxCharacters == 0) return {};
    // The characters that may be kept (one place goes to the ellipsis) and the one after them.
    const size_t keep = maxCharacters - 1;
    size_t at = 0, count = 0;
    size_t cutAt = 0;      // where the kept part ends
    char32_t lastKept = 0; // the last character kept
    size_t indicators = 0; // regional indicators running up to it
    size_t clusterAt = 0;  // where the cluster of the kept part's end starts
    char32_t dropped = 0;  // the first character left out
    while (at < text.size() && count <= maxCharacters) {
        size_t length = 0;
        const char32_t c = detail::NextCodePoint(text, at, length);
        if (count == keep) dropped = c;
        if (count < keep) {
            if (count == 0 || detail::IsClusterBoundary(lastKept, c, indicators)) clusterAt = at;
            indicators = detail::IsRegionalIndicator(c) ? indicators + 1 : 0;
            lastKept = c;
            cutAt = at + length;
        }
        at += length;
        ++count;
    }
    if (count <= maxCharacters) return std::string(text);
    // A cluster that runs across the cut is left out whole, unless it is all there is.
    if (keep > 0 && !detail::IsClusterBoundary(lastKept, dropped, indicators) && clusterAt > 0)
        cutAt = clusterAt;
    std::string out(text.substr(0, cutAt));
    out += kEllipsis;
    return out;
}

inline void CutTextInPlace(std::string& text, size_t maxCharacters) {
    if (text.size() > maxCharacters) text = CutText(text, maxCharacters);
}

inline void CutTextInPlace(std::optional<std::string>& text, size_t maxCharacters) {
    if (text) CutTextInPlace(*text, maxCharacters);
}

} // namespace Platform::Core
