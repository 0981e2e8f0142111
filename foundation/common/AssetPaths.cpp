/*
 * Joins relative paths to a root folder, which is worked out from the environment again on each
 * call.
 */
#include "foundation/common/AssetPaths.hpp"

#include <cstdlib>

#ifndef ZELK_DEFAULT_ASSETS_DIR
#define ZELK_DEFAULT_ASSETS_DIR "assets"
#endif

namespace Foundation::Common {

std::filesystem::path AssetPaths::Root() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("ZELK_ASSETS_DIR"); dir && *dir) return dir;
    if (const char* source = std::getenv("ZELK_SOURCE_DIR"); source && *source)
        return std::filesystem::path(source) / "assets";
    return ZELK_DEFAULT_ASSETS_DIR;
}

std::filesystem::path AssetPaths::Resolve(std::string_view relative) {
    return Root() / std::filesystem::path(relative);
}

} // namespace Foundation::Common
