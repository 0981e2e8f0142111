#pragma once
// The fonts texts are drawn with: Noto Sans Arabic for Arabic script (Persian letters and
// digits) and Noto Sans for everything else, regular and bold, chosen per run.

#include <memory>
#include <string>

#include "platform/text/FontFace.hpp"
#include "platform/text/TextTypes.hpp"

namespace Platform::Text {

enum class FontScript { Latin, Arabic };

class FontLibrary {
public:
    // Loads from `directory` (default: $ZELK_FONT_DIR, else Debian's Noto folder).
    explicit FontLibrary(std::string directory = {});
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The shared library of the program (loaded on first use).
    static FontLibrary& Default();
    // The default library's folder and its files' sizes and times, without loading them: what
    // pictures painted with text depend on besides the program.
    static std::string FilesIdentity();

    const FontFace& Face(FontScript script, FontStyle style) const;
    FT_LibraryRec_* FreeType() const { return _ft; }

private:
    FT_LibraryRec_* _ft = nullptr;
    std::unique_ptr<FontFace> _faces[2][2];
};

} // namespace Platform::Text
