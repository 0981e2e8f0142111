/*
 * Checks a source tree against the layer order declared in its CMake files and documents.
 * CheckHouse first has ReadOrder expand the top list into units, lowest first, then walks the
 * tree, assigns each source file to its unit and compares that unit's position with the one each
 * include leads to. Last it compares the folders of the build with the order and with the test
 * folders on disk. Broken rules are collected as text in the report, while an order that cannot be
 * read unambiguously throws UnreadableHouse.
 */
#include "tests/house/HouseRules.hpp"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace House {

namespace {

namespace fs = std::filesystem;

// One step of the order: a folder path relative to the root, written with forward slashes, and
// whether it holds test helpers.
struct Unit {
    std::string path;
    bool testHelper = false;
};

struct Order {
    // A unit's index is its rank, and UnitOf returns that index, so entries must not be reordered
    // once they are collected.
    std::vector<Unit> units;                     // lowest first
    std::set<std::string> listed;                // the top list's own entries
    std::vector<std::vector<std::string>> apart; // groups of folders side by side
    std::set<std::string> roots;                 // first path components of the units
};

// A file that cannot be opened gives an empty string, not an error; callers that need content have
// to check for it themselves.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// CMake text without its line comments (a '#' outside quotes to the end of the line).
std::string WithoutComments(const std::string& text) {
    std::string out;
    bool quoted = false, comment = false;
    for (const char c : text) {
        if (c == '\n') {
            comment = false;
            // A line end also closes an open quote, so a stray one affects its own line only. The
            // line end itself is copied, which keeps the words on either side apart.
            quoted = false;
        } else if (comment) {
            continue;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == '#' && !quoted) {
            comment = true;
            continue;
        }
        out += c;
    }
    return out;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// The arguments of every call of `pattern` (a regex ending in the opening parenthesis).
std::vector<std::vector<std::string>> Calls(const std::string& cmake, const std::string& pattern) {
    std::vector<std::vector<std::string>> calls;
    // The added group takes everything up to the first closing parenthesis, line breaks included,
    // so a call may spread over several lines.
    const std::regex call(pattern + R"(([^)]*)\))");
    for (auto it = std::sregex_iterator(cmake.begin(), cmake.end(), call);
         it != std::sregex_iterator(); ++it)
        calls.push_back(Words((*it)[1].str()));
    return calls;
}

// Compares whole path components: "platform/testing/X.hpp" counts, a folder called "testing-tools"
// does not.
bool IsTestHelper(const std::string& path) {
    for (const auto& part : fs::path(path))
        if (part == "testing") return true;
    return false;
}

// The character after the prefix must be a slash: "foundation/uikit" is within "foundation" but
// not within "foundation/ui", where a "k" follows.
bool Within(const std::string& path, const std::string& folder) {
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/');
}

std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The numbered table of a folder's document, as sub-folders relative to the folder ("" for the
// folder itself) sorted by their numbers; none when the document holds no such table.
std::optional<std::vector<std::string>> DocumentedOrder(const fs::path& root,
                                                        const std::string& folder) {
    std::string name = folder;
    // The document's name is the folder path joined with dashes: for "foundation/uikit" it is
    // docs/foundation-uikit.md.
    std::replace(name.begin(), name.end(), '/', '-');
    const auto doc = root / "docs" / (name + ".md");
    if (!fs::exists(doc)) return std::nullopt;
    std::istringstream lines(ReadAll(doc));
    const std::regex header(R"(^\|\s*#\s*\|\s*folder\s*\|)");
    std::string line;
    while (std::getline(lines, line) && !std::regex_search(line, header)) {
    }
    // The stream has failed only when the loop ran out of lines; after a matching header it is
    // still good and the table follows.
    if (!lines) return std::nullopt;
    std::getline(lines, line); // the |---| row
    // Keyed by number, so the order follows the numbers and not the position of the rows in the
    // document.
    std::map<int, std::string> rows;
    while (std::getline(lines, line) && !line.empty() && line[0] == '|') {
        std::vector<std::string> cells;
        // The leading bar is dropped so that the number is cell 0 and the folder cell 1: "| 3 |
        // `net/` |" gives "3" and "`net/`".
        std::istringstream row(line.substr(1));
        std::string cell;
        while (std::getline(row, cell, '|'))
            cells.push_back(Trim(cell));
        // The folder is the text between the first two backticks of its cell; a missing cell or
        // backtick carries npos through to the check below.
        const auto tick = cells.size() > 1 ? cells[1].find('`') : std::string::npos;
        const auto end = tick == std::string::npos ? tick : cells[1].find('`', tick + 1);
        int number = -1;
        try {
            size_t used = 0;
            number = std::stoi(cells.empty() ? std::string() : cells[0], &used);
            // stoi stops quietly at the first non-digit, so "3a" would read as 3; comparing the
            // used length turns it into -1. With no cells at all stoi throws before cells[0] is
            // touched.
            if (used != cells[0].size()) number = -1;
        } catch (const std::exception&) {
        }
        if (number < 0 || end == std::string::npos)
            throw UnreadableHouse(doc.string() +
                                  ": an order row without a number and a folder: " + line);
        auto sub = cells[1].substr(tick + 1, end - tick - 1);
        while (!sub.empty() && sub.back() == '/')
            sub.pop_back();
        // A row may give the path in full or relative to the folder: for "foundation", both
        // "foundation/uikit" and "uikit" become "uikit", and "foundation" itself becomes the empty
        // entry.
        if (sub == folder)
            sub.clear();
        else if (Within(sub, folder))
            sub = sub.substr(folder.size() + 1);
        if (!rows.emplace(number, sub).second)
            throw UnreadableHouse(doc.string() + ": the number " + std::to_string(number) +
                                  " twice in the order");
    }
    std::vector<std::string> order;
    for (const auto& [number, sub] : rows)
        order.push_back(sub);
    return order;
}

// A listed folder that is absent from disk is only a fault and the check goes on; a missing,
// repeated or doubly declared order throws, because no ranks could be drawn from it.
Order ReadOrder(const fs::path& root, std::vector<std::string>& faults) {
    const auto top = WithoutComments(ReadAll(root / "CMakeLists.txt"));
    // The variable name is part of the pattern, so the captured words are the folders alone.
    const auto lists = Calls(top, R"(\bset\s*\(\s*ZELK_ALL_FOLDERS\b)");
    if (lists.size() != 1 || lists[0].empty())
        throw UnreadableHouse("no one set(ZELK_ALL_FOLDERS ...) in " +
                              (root / "CMakeLists.txt").string());
    Order order;
    for (const auto& apart : Calls(top, R"(\bset\s*\(\s*ZELK_SIDE_BY_SIDE\b)"))
        order.apart.push_back(apart);

    const auto add = [&](const std::string& path) {
        if (!fs::is_directory(root / path))
            faults.push_back("in the order, not in the tree: " + path);
        // The unit is added even when its folder is missing, so the ranks of the others stay as
        // declared.
        order.units.push_back({path, IsTestHelper(path)});
    };
    for (const auto& folder : lists[0]) {
        order.listed.insert(folder);
        const auto cmake = root / folder / "CMakeLists.txt";
        const auto parts = fs::exists(cmake)
                               ? Calls(WithoutComments(ReadAll(cmake)), R"(\bzelk_parts\s*\()")
                               : std::vector<std::vector<std::string>>{};
        const auto documented = DocumentedOrder(root, folder);
        // The order of the parts may come from one zelk_parts call or from the document's table,
        // not from both, so the two cannot disagree.
        if (parts.size() > 1 || (!parts.empty() && documented))
            throw UnreadableHouse(folder + " declares its parts' order more than once");
        // With parts declared, only the parts become units. A source file directly in the parent
        // folder then belongs to none of them, unless another listed unit holds it.
        if (!parts.empty()) {
            auto names = parts[0];
            // The leading SIDE_BY_SIDE word is a marker and not a folder. The parts still get
            // ranks, but the group also bars includes between them in both directions.
            const bool sideBySide = !names.empty() && names[0] == "SIDE_BY_SIDE";
            if (sideBySide) names.erase(names.begin());
            std::vector<std::string> group;
            for (const auto& name : names) {
                add(folder + "/" + name);
                group.push_back(folder + "/" + name);
            }
            if (sideBySide) order.apart.push_back(group);
        } else if (documented) {
            for (const auto& sub : *documented)
                add(sub.empty() ? folder : folder + "/" + sub);
        } else {
            add(folder);
        }
    }
    // The first components tell the project's own include paths from outside ones when the
    // includes are read.
    for (const auto& unit : order.units)
        order.roots.insert(fs::path(unit.path).begin()->string());
    return order;
}

// The unit a path lies in: the longest unit that holds it; -1 when none.
int UnitOf(const std::string& path, const Order& order) {
    int best = -1;
    for (size_t i = 0; i < order.units.size(); ++i) {
        const auto& unit = order.units[i].path;
        // With units "app" and "app/ui", the file "app/ui/View.cpp" goes to "app/ui", whichever is
        // listed first. Between equal paths the earlier rank stays.
        if (Within(path, unit) && (best < 0 || unit.size() > order.units[best].path.size()))
            best = static_cast<int>(i);
    }
    return best;
}

// True when one group holds the two paths under two different entries; two paths under the same
// entry are not kept apart by that group.
bool SideBySide(const std::string& a, const std::string& b, const Order& order) {
    for (const auto& group : order.apart) {
        const auto in = [&](const std::string& path) {
            return std::find_if(group.begin(), group.end(),
                                [&](const std::string& folder) { return Within(path, folder); });
        };
        const auto ga = in(a), gb = in(b);
        if (ga != group.end() && gb != group.end() && ga != gb) return true;
    }
    return false;
}

bool IsSource(const fs::path& path) {
    // The comparison is case-sensitive, so "A.CPP" is not taken as a source file.
    static const std::set<std::string> extensions = {".cpp", ".hpp", ".h",   ".hh",  ".cc",
                                                     ".cxx", ".hxx", ".inl", ".ipp", ".tpp"};
    return extensions.count(path.extension().string()) > 0;
}

// The included path of an #include line and whether it was quoted; none for another line.
std::optional<std::pair<std::string, bool>> IncludeOf(const std::string& line) {
    // Blanks are allowed before and after the hash, and the hash must come first, so an include
    // behind "//" is not counted.
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#') return std::nullopt;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return std::nullopt;
    // After the word only blanks may stand before the quote or bracket, which turns away
    // "#include_next".
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return std::nullopt;
    const char close = line[i] == '"' ? '"' : '>';
    const auto end = line.find(close, i + 1);
    if (end == std::string::npos) return std::nullopt;
    return std::make_pair(line.substr(i + 1, end - i - 1), close == '"');
}

// The names "tests" and "bench" are compared with the path from the root, so a folder of that name
// deeper down is still walked. A CMakeCache.txt marks a build tree, whatever its name.
bool SkippedFolder(const fs::path& dir, const fs::path& root) {
    const auto name = dir.filename().string();
    const auto rel = fs::relative(dir, root).generic_string();
    return (!name.empty() && name[0] == '.') || rel == "tests" || rel == "bench" ||
           fs::exists(dir / "CMakeCache.txt"); // a build tree
}

} // namespace

Report CheckHouse(const fs::path& root, const std::vector<std::string>& buildFolders) {
    Report report;
    const auto order = ReadOrder(root, report.faults);

    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->is_directory()) {
            // Keeps the iterator from entering the folder; the plain continue alone would still
            // descend into it.
            if (SkippedFolder(it->path(), root)) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || !IsSource(it->path())) continue;
        const auto file = fs::relative(it->path(), root).generic_string();
        ++report.files;
        const int own = UnitOf(file, order);
        // Such a file has no rank to compare, so its includes are not read; it still counts among
        // the files.
        if (own < 0) {
            report.faults.push_back("outside every listed folder: " + file);
            continue;
        }
        const auto& ownUnit = order.units[own];
        std::istringstream lines(ReadAll(it->path()));
        std::string line;
        while (std::getline(lines, line)) {
            const auto include = IncludeOf(line);
            if (!include) continue;
            auto target = fs::path(include->first).lexically_normal();
            if (include->second) {
                // A quoted include is looked for beside the including file first. When it exists
                // there, its path is rewritten from the root so that it can be matched to a unit.
                const auto beside = (it->path().parent_path() / include->first).lexically_normal();
                if (fs::exists(beside)) target = fs::relative(beside, root);
            }
            const auto path = target.generic_string();
            // Standard and third-party headers leave here, because their first component, such as
            // "vector" or "gtest", is not a root of the order.
            if (target.empty() || !order.roots.count(target.begin()->string())) continue;
            ++report.includes;
            const int theirs = UnitOf(path, order);
            // Nothing is reported for an include within the same unit, or for one under a known
            // root that no unit holds.
            if (theirs < 0 || theirs == own) continue;
            const auto& theirUnit = order.units[theirs];
            const auto arrow = file + " -> " + path;
            // At most one fault is given per include, the most specific first. For the last case,
            // a unit of rank 2 that includes from rank 5 is reported, while rank 5 may include
            // from rank 2.
            if (!ownUnit.testHelper && theirUnit.testHelper)
                report.faults.push_back("test helper in production: " + arrow);
            else if (SideBySide(ownUnit.path, theirUnit.path, order))
                report.faults.push_back("side by side: " + arrow);
            else if (theirs > own)
                report.faults.push_back("up the order: " + arrow);
        }
    }

    const std::set<std::string> built(buildFolders.begin(), buildFolders.end());
    for (const auto& folder : built) {
        if (folder.empty() || Within(folder, "tests") || Within(folder, "bench")) continue;
        // Both sets are asked because a folder split into parts is in the top list without being a
        // unit, while its parts are units without being in the list.
        const bool known = order.listed.count(folder) ||
                           std::any_of(order.units.begin(), order.units.end(),
                                       [&](const Unit& u) { return u.path == folder; });
        if (!known) report.faults.push_back("in the build, not in the order: " + folder);
    }
    if (fs::is_directory(root / "tests"))
        for (const auto& entry : fs::recursive_directory_iterator(root / "tests"))
            if (entry.is_regular_file() && entry.path().filename() == "CMakeLists.txt") {
                // The folder of the CMakeLists.txt is compared as a path from the root, so the
                // build folders must be given in that form too.
                const auto folder = fs::relative(entry.path().parent_path(), root).generic_string();
                if (!built.count(folder))
                    report.faults.push_back("tests not in the build: " + folder);
            }

    // Sorting makes the report independent of the order in which the file system lists entries. It
    // also has to come before unique, which removes only neighbouring repeats, such as the same
    // include written twice in one file.
    std::sort(report.faults.begin(), report.faults.end());
    report.faults.erase(std::unique(report.faults.begin(), report.faults.end()),
                        report.faults.end());
    return report;
}

} // namespace House
