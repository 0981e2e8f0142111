#pragma once
// Where the app's shipped data files (localization terms, the build's configuration) are
// found: $ZELK_ASSETS_DIR, else $ZELK_SOURCE_DIR/assets (tests), else the folder the build
// was configured with.

#include <filesystem>
#include <string_view>

namespace Foundation::Common {

class AssetPaths {
public:
    static std::filesystem::path Root();
    // `relative` under the root ("localization/terms.json").
    static std::filesystem::path Resolve(std::string_view relative);
};

} // namespace Foundation::Common
