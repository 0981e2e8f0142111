#pragma once
// The table's texts as a person reads them on the phone: no text below the readable size, a
// box tall enough for a line of the language's script, and every text in the language's
// direction.

#include "foundation/localization/RtlTmpLocalizer.hpp"
#include "platform/ui/Text.hpp"

namespace Scenes::Environment::TableText {

// The smallest size read at the phone's size: 2.2 % of the 1920-unit screen height, and a
// little over.
inline constexpr float kReadable = 44;
// As far as a long name shrinks before it is cut: just over the readable share of the height.
inline constexpr float kSmallestName = kReadable - 1.5f;
// The height one line takes at `size`: the Persian font's ascent and descent (Latin lines
// take less).
inline constexpr float LineHeight(float size) { return size * 2.15f; }
inline bool IsRtl() {
    const auto& terms = Foundation::Localization::RtlTmpLocalizer::Container();
    return terms && terms->IsRtl();
}

// Tightens the lines after the first of a wrapped Persian text (its font's line is far taller
// than its letters); a Latin text keeps its font's line.
inline float TightLines(float size) { return IsRtl() ? -size * 0.62f : 0.0f; }

// The paragraph direction of the current language (texts that an RtlTmpLocalizer sets get it
// from there).
inline Platform::UI::Text& FollowLanguage(Platform::UI::Text& text) {
    text.SetRightToLeft(IsRtl());
    return text;
}

} // namespace Scenes::Environment::TableText
