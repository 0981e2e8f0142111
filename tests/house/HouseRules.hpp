#pragma once
// The house's rule, read from a source tree as it stands: a folder includes only its own files
// and the folders before it in the order the tree declares.
//
// The order: the top CMakeLists.txt's `ZELK_ALL_FOLDERS`, lowest first. A listed folder whose
// CMakeLists.txt calls `zelk_parts(...)` is replaced by its parts in that order (with
// `SIDE_BY_SIDE`, parts that include none of one another); one whose document
// `docs/<folder, '/' as '-'>.md` holds a numbered table (`| # | folder |`) by the sub-folders
// in the table's order (a row "`folder/` itself" stands for the folder's own files).
// `ZELK_SIDE_BY_SIDE` names top folders whose lists include none of one another.
//
// Every `"..."` and `<...>` include of a file under a listed top folder counts; a `"..."` include
// found beside the including file is read as that file. A folder named `testing` holds test
// helpers, which production never includes. Every source file outside tests/ and bench/ belongs
// to a folder of the order, every folder the build enters (outside tests/ and bench/) is one,
// and every test folder with a CMakeLists.txt is entered.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace House {

struct Report {
    // One line per fault, sorted: "up the order: a -> b", "side by side: a -> b",
    // "test helper in production: a -> b", "outside every listed folder: f",
    // "in the build, not in the order: d", "tests not in the build: d",
    // "in the order, not in the tree: d".
    std::vector<std::string> faults;
    size_t files = 0;    // source files read
    size_t includes = 0; // includes of the house's own files
};

// The tree's declarations could not be read (no folder list, an order table that does not
// parse): a clear error rather than a check of nothing.
struct UnreadableHouse : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// buildFolders: the folders the build enters, relative to root ("" for root itself).
Report CheckHouse(const std::filesystem::path& root, const std::vector<std::string>& buildFolders);

} // namespace House
