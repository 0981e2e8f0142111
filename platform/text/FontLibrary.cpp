/*
 * Opens the font files of both scripts and both weights from one directory and hands out the faces
 * by reference. They are all opened in the constructor, so one missing file makes it throw and a
 * lookup needs no check. The faces belong to the FreeType handle and must be closed before it.
 */
#include "platform/text/FontLibrary.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>

#include <cstdlib>
#include <stdexcept>

namespace Platform::Text {

namespace {
// Rows are scripts and columns are weights, the order in which Face() indexes.
const char* const kFiles[2][2] = {{"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"},
                                  {"NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf"}};

std::string DefaultDirectory() {
    const char* env = std::getenv("ZELK_FONT_DIR");
    return env && *env ? env : "/usr/share/fonts/truetype/noto";
}
} // namespace

std::string FontLibrary::FilesIdentity() {
    const std::string directory = DefaultDirectory();
    std::string identity = directory;
    for (const auto& row : kFiles)
        for (const char* file : row) {
            struct stat info {};
            const std::string path = directory + "/" + file;
            identity += ";" + std::string(file);
            // A file that cannot be examined adds its name without numbers, so the string changes
            // once it appears.
            if (::stat(path.c_str(), &info) == 0)
                identity += " " + std::to_string(info.st_size) + " " +
                            std::to_string(info.st_mtim.tv_sec) + "." +
                            std::to_string(info.st_mtim.tv_nsec);
        }
    return identity;
}

FontLibrary::FontLibrary(std::string directory) {
    if (directory.empty()) directory = DefaultDirectory();
    if (FT_Init_FreeType(&_ft) != 0) throw std::runtime_error("cannot start FreeType");
    const auto& files = kFiles;
    try {
        for (int s = 0; s < 2; ++s)
            for (int w = 0; w < 2; ++w)
                _faces[s][w] = std::make_unique<FontFace>(_ft, directory + "/" + files[s][w]);
    } catch (...) {
        // Members are destroyed after this handler, when FreeType is already shut down, so the
        // faces are dropped here first.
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
    // Built once even when threads race; if loading throws, the next call tries again.
    static FontLibrary library;
    return library;
}

const FontFace& FontLibrary::Face(FontScript script, FontStyle style) const {
    return *_faces[script == FontScript::Arabic ? 1 : 0][style == FontStyle::Bold ? 1 : 0];
}

} // namespace Platform::Text
