#include "platform/text/FontLibrary.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <stdexcept>

namespace Platform::Text {

FontLibrary::FontLibrary(std::string directory) {
    if (directory.empty()) {
        const char* env = std::getenv("ZELK_FONT_DIR");
        directory = env && *env ? env : "/usr/share/fonts/truetype/noto";
    }
    if (FT_Init_FreeType(&_ft) != 0) throw std::runtime_error("cannot start FreeType");
    const char* files[2][2] = {{"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"},
                               {"NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf"}};
    try {
        for (int s = 0; s < 2; ++s)
            for (int w = 0; w < 2; ++w)
                _faces[s][w] = std::make_unique<FontFace>(_ft, directory + "/" + files[s][w]);
    } catch (...) {
        for (auto& row : _faces)
            for (auto& f : row)
                f.reset();
        FT_Done_FreeType(_ft);
        throw;
    }
}

FontLibrary::~FontLibrary() {
    for (auto& row : _faces)
        for (auto& f : row)
            f.reset();
    if (_ft) FT_Done_FreeType(_ft);
}

FontLibrary& FontLibrary::Default() {
    static FontLibrary library;
    return library;
}

const FontFace& FontLibrary::Face(FontScript script, FontStyle style) const {
    return *_faces[script == FontScript::Arabic ? 1 : 0][style == FontStyle::Bold ? 1 : 0];
}

} // namespace Platform::Text
