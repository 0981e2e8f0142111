// The house's one rule: a folder includes only its own files and the folders listed before it in
// the top CMakeLists.txt. Read from the sources as they stand, so a wrong include fails here
// before it tangles the build.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path SourceDir() {
    const char* dir = std::getenv("ZELK_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::current_path();
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folder list, lowest first.
std::vector<std::string> Folders() {
    const auto text = ReadAll(SourceDir() / "CMakeLists.txt");
    const auto start = text.find("set(ZELK_ALL_FOLDERS");
    const auto end = text.find(')', start);
    std::vector<std::string> folders;
    std::istringstream words(text.substr(start, end - start));
    std::string word;
    words >> word; // the set( itself
    while (words >> word)
        folders.push_back(word);
    return folders;
}

// The listed folder a path belongs to: the longest listed prefix; -1 when none.
int FolderOf(const std::string& path, const std::vector<std::string>& folders) {
    int best = -1;
    size_t bestLength = 0;
    for (size_t i = 0; i < folders.size(); ++i) {
        const auto& f = folders[i];
        if (path.size() > f.size() && path.compare(0, f.size(), f) == 0 && path[f.size()] == '/' &&
            f.size() > bestLength) {
            best = static_cast<int>(i);
            bestLength = f.size();
        }
    }
    return best;
}

TEST(Layers, EveryIncludeRunsDownTheFolderList) {
    const auto folders = Folders();
    ASSERT_GT(folders.size(), 10u);
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> upward;
    size_t files = 0;
    for (const auto& top : {"platform", "rules", "wire", "realtime", "api", "online", "client",
                            "testing", "foundation", "contracts", "table", "controls", "rooms",
                            "menudialogs", "menu", "tutorial", "screens", "app"}) {
        const auto root = SourceDir() / top;
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
            const auto file = fs::relative(entry.path(), SourceDir()).generic_string();
            const int own = FolderOf(file, folders);
            if (own < 0) continue; // test-only helpers (testing/support) are not layers
            ++files;
            std::istringstream lines(ReadAll(entry.path()));
            std::string line;
            while (std::getline(lines, line)) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const int theirs = FolderOf(m[1].str(), folders);
                if (theirs > own) upward.push_back(file + " -> " + m[1].str());
            }
        }
    }
    EXPECT_GT(files, 100u);
    std::sort(upward.begin(), upward.end());
    std::string report;
    for (const auto& u : upward)
        report += "\n  " + u;
    EXPECT_TRUE(upward.empty()) << "includes of a folder listed later:" << report;
}

} // namespace
