#pragma once
// Checks of what a person sees on a screen, read from the widget tree as it would be drawn now:
// texts cut off, overlapping or covered, terms without a text in the language, numbers in the
// other language's digits, English sentences on a Persian screen, Persian texts laid out the
// wrong way, words broken inside, texts too small to read, controls too small to tap, and
// dialogs or pages with nothing under their title.
//
// Only what is on top counts: everything drawn before the last picture that covers the whole
// screen (a dialog's dimmed backdrop, a page over another) lies behind it and is not looked at.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/render/Geometry.hpp"
#include "platform/scene/Node.hpp"
#include "platform/scene/SceneManager.hpp"

namespace Tour {

// The names of the checks, as findings and the known list give them.
namespace Check {
inline constexpr const char* Empty = "empty";
inline constexpr const char* Clipped = "clipped";
inline constexpr const char* Overlap = "overlap";
inline constexpr const char* Covered = "covered";
inline constexpr const char* Term = "term";
inline constexpr const char* LatinDigit = "latin-digit";
inline constexpr const char* PersianDigit = "persian-digit";
inline constexpr const char* EnglishSentence = "english-sentence";
inline constexpr const char* OneWithPlural = "one-with-plural";
inline constexpr const char* LtrParagraph = "ltr-paragraph";
inline constexpr const char* Punctuation = "punctuation";
inline constexpr const char* BrokenWord = "broken-word";
inline constexpr const char* SmallText = "small-text";
inline constexpr const char* SmallControl = "small-control";
} // namespace Check

struct Finding {
    std::string check;
    // The widget's path from its screen's root ("MainMenu/Dialogs/.../Title"); two widgets for
    // an overlap ("A & B") or a cover ("A under B").
    std::string path;
    std::string text;   // the text concerned, as shown
    std::string detail; // what was measured
};

struct CheckSettings {
    Platform::Render::Vector2 canvas{1080, 1920}; // design units
    float pixelsPerUnit = 0.5f;                   // of the output, for the messages only
    bool persian = false;
    // Dialogs and pages that must show something under their title.
    std::vector<const Platform::Scene::Node*> panels;
    // Keys of terms that have a text of their own in the current language (shown as they are,
    // they are raw keys), and the defaults the app was given for keys without one (default ->
    // key).
    std::set<std::string> rawKeys;
    std::map<std::string, std::string> fallbacks;
    float minFontShareOfHeight = 0.022f;
    float minControlShareOfWidth = 0.09f;
};

std::vector<Finding> CheckScreen(Platform::Scene::SceneManager& scenes,
                                 const CheckSettings& settings);

// The node's path from its root; a second sibling of the same name is "Name#2".
std::string PathOf(const Platform::Scene::Node& node);

} // namespace Tour
