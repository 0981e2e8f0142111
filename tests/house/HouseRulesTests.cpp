// The house's rule on the tree as it stands, and on copies of it with one fault planted: each
// copy fails with exactly its fault, so no kind of fault goes unseen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/support/TempFolder.hpp"
#include "tests/house/HouseRules.hpp"

namespace {

namespace fs = std::filesystem;
using House::CheckHouse;

// The environment variable wins; without it the working directory has to be the root of the source
// tree, because the rule and CopyTree both take this path as the root.
fs::path SourceDir() {
    const char* dir = std::getenv("ZELK_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::current_path();
}

// A file that cannot be opened gives an empty string and no error, so Apply asks whether the file
// exists before it reads.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folders this build entered, written beside the test at configure time.
std::vector<std::string> BuildFolders() {
    // /proc/self/exe is Linux's link to the running binary, so the list is found whatever
    // directory the test is started from.
    const auto file = fs::read_symlink("/proc/self/exe").parent_path() / "BuildFolders.txt";
    std::ifstream in(file);
    std::vector<std::string> folders;
    std::string line;
    // If the list is missing the loop does not run and the result is empty, which the size
    // assertion in TheTreeKeepsTheRule turns into a failure. A line "." stands for the root and
    // becomes "", the form CheckHouse expects.
    while (std::getline(in, line))
        folders.push_back(line == "." ? std::string() : line);
    return folders;
}

// Starts each fault on a new indented line for the failure message; no faults give an empty
// string.
std::string Lines(const std::vector<std::string>& faults) {
    std::string text;
    for (const auto& fault : faults)
        text += "\n  " + fault;
    return text;
}

TEST(House, TheTreeKeepsTheRule) {
    const auto built = BuildFolders();
    ASSERT_GT(built.size(), 50u) << "no folder list written by the build";
    const auto report = CheckHouse(SourceDir(), built);
    // An empty fault list alone would also come from a check that read next to nothing, for
    // instance with a wrong root, so these lower bounds have to hold as well.
    EXPECT_GT(report.files, 500u);
    EXPECT_GT(report.includes, 2000u);
    EXPECT_TRUE(report.faults.empty()) << Lines(report.faults);
}

// A copy of what the rule reads: the build's scripts, the documents and every source file
// outside the build trees (the tests and benchmarks are outside the rule).
void CopyTree(const fs::path& from, const fs::path& to) {
    // The iterator is written out because disable_recursion_pending is a member of the iterator,
    // which a range-for would hide.
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator();
         ++it) {
        const auto rel = fs::relative(it->path(), from);
        const auto name = it->path().filename().string();
        if (it->is_directory()) {
            // "tests" and "bench" are compared with the relative path, so just the top folders of
            // those names are left out, while a nested one would be copied. A folder holding
            // CMakeCache.txt is a build tree, whatever it is called.
            if (name[0] == '.' || rel == "tests" || rel == "bench" ||
                fs::exists(it->path() / "CMakeCache.txt"))
                it.disable_recursion_pending();
            // Folders are not created here; one that holds no wanted file is absent from the copy.
            continue;
        }
        const auto ext = it->path().extension();
        // Documents count when they lie directly in docs: docs/rules.md is copied, a file in a
        // sub-folder of docs is not.
        const bool wanted = name == "CMakeLists.txt" || ext == ".cpp" || ext == ".hpp" ||
                            (ext == ".md" && rel.parent_path() == "docs");
        if (!wanted) continue;
        // copy_file does not create missing parent folders, so they are made first.
        fs::create_directories((to / rel).parent_path());
        fs::copy_file(it->path(), to / rel);
    }
}

// Text added to a file (made when missing), or put in place of `replaces`.
struct Plant {
    // Relative to the root of the copy.
    std::string path;
    std::string text;
    // When empty, the text is appended; otherwise the first occurrence is replaced and has to
    // exist.
    std::string replaces;
};

struct PlantedFault {
    std::string name;
    std::vector<Plant> plants;
    // BuildFolders.txt describes the real build and cannot know a folder planted in the copy, so
    // such a folder is named here; empty means none.
    std::string builtToo; // a folder the build enters besides the real ones
    std::string fault;
};

// The case's name in the test's name.
void PrintTo(const PlantedFault& planted, std::ostream* out) { *out << planted.name; }

// Returns void because ASSERT_NE needs it. A fatal failure leaves just this function, so callers
// wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
void Apply(const fs::path& root, const Plant& plant) {
    const auto path = root / plant.path;
    auto text = fs::exists(path) ? ReadAll(path) : std::string();
    if (plant.replaces.empty()) {
        text += plant.text;
    } else {
        // When the tree's own text has changed, the case fails here with the lost text named,
        // rather than running on with nothing planted.
        const auto at = text.find(plant.replaces);
        ASSERT_NE(at, std::string::npos) << plant.path << " no longer holds " << plant.replaces;
        text.replace(at, plant.replaces.size(), plant.text);
    }
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // CheckHouse reads it.
    std::ofstream(path) << text;
}

// The include brings its own quotes or angle brackets, which lets one helper serve both forms. The
// empty third field makes Apply append.
Plant Includes(const std::string& file, const std::string& include) {
    return {file, "#include " + include + "\n", ""};
}

// Cases lean on the real tree's order and file names, so moving a target such as
// client/BotMatch.hpp means changing its case. In PathBesideTheFile, "../screen/Target.hpp" seen
// from table/cards leads to table/screen/Target.hpp, which the second plant creates.
// NewListedFolder puts social directly after the opening of the list, making it the lowest folder,
// so its include of menu/shop runs upward; it also needs a CMakeLists.txt and an entry in builtToo
// to raise no second fault.
const std::vector<PlantedFault> plantedFaults = {
    {"TopFolderUp",
     {Includes("rules/Planted.hpp", "\"client/BotMatch.hpp\"")},
     "",
     "up the order: rules/Planted.hpp -> client/BotMatch.hpp"},
    {"AngleBrackets",
     {Includes("rules/Planted.hpp", "<client/BotMatch.hpp>")},
     "",
     "up the order: rules/Planted.hpp -> client/BotMatch.hpp"},
    {"PathBesideTheFile",
     {Includes("table/cards/Planted.hpp", "\"../screen/Target.hpp\""),
      {"table/screen/Target.hpp", "#pragma once\n", ""}},
     "",
     "up the order: table/cards/Planted.hpp -> table/screen/Target.hpp"},
    {"TableParts",
     {Includes("table/cards/Planted.hpp", "\"table/screen/GameViewPresenter.hpp\"")},
     "",
     "up the order: table/cards/Planted.hpp -> table/screen/GameViewPresenter.hpp"},
    {"ControlsParts",
     {Includes("controls/actionbars/Planted.hpp", "\"controls/localseat/LocalPlayerView.hpp\"")},
     "",
     "up the order: controls/actionbars/Planted.hpp -> controls/localseat/LocalPlayerView.hpp"},
    {"RoomsParts",
     {Includes("rooms/waiting/Planted.hpp", "\"rooms/online/OnlineGameRoom.hpp\"")},
     "",
     "up the order: rooms/waiting/Planted.hpp -> rooms/online/OnlineGameRoom.hpp"},
    {"MenuDialogsParts",
     {Includes("menudialogs/buyable/Planted.hpp", "\"menudialogs/settings/SettingsDialogs.hpp\"")},
     "",
     "up the order: menudialogs/buyable/Planted.hpp -> menudialogs/settings/SettingsDialogs.hpp"},
    {"MenuParts",
     {Includes("menu/pages/Planted.hpp", "\"menu/shop/ShopItem.hpp\"")},
     "",
     "up the order: menu/pages/Planted.hpp -> menu/shop/ShopItem.hpp"},
    {"TutorialParts",
     {Includes("tutorial/game/Planted.hpp", "\"tutorial/menu/TutorialMenuInstaller.hpp\"")},
     "",
     "up the order: tutorial/game/Planted.hpp -> tutorial/menu/TutorialMenuInstaller.hpp"},
    {"RulesDocumentedOrder",
     {Includes("rules/datamodel/Planted.hpp", "\"rules/gameactions/GameAction.hpp\"")},
     "",
     "up the order: rules/datamodel/Planted.hpp -> rules/gameactions/GameAction.hpp"},
    {"ClientDocumentedOrder",
     {Includes("client/ai/Planted.hpp", "\"client/players/FirstGenerationBot.hpp\"")},
     "",
     "up the order: client/ai/Planted.hpp -> client/players/FirstGenerationBot.hpp"},
    {"ApiToRealtime",
     {Includes("api/rest/Planted.hpp", "\"realtime/commands/GameSerializer.hpp\"")},
     "",
     "side by side: api/rest/Planted.hpp -> realtime/commands/GameSerializer.hpp"},
    {"ContractsSideBySide",
     {Includes("contracts/menu/Planted.hpp", "\"contracts/rooms/IGameRoom.hpp\"")},
     "",
     "side by side: contracts/menu/Planted.hpp -> contracts/rooms/IGameRoom.hpp"},
    {"NewListedFolder",
     {{"CMakeLists.txt", "set(ZELK_ALL_FOLDERS\n  social\n", "set(ZELK_ALL_FOLDERS\n"},
      {"social/CMakeLists.txt", "", ""},
      Includes("social/Planted.hpp", "\"menu/shop/ShopItem.hpp\"")},
     "social",
     "up the order: social/Planted.hpp -> menu/shop/ShopItem.hpp"},
    {"TestSupportInProduction",
     {Includes("foundation/common/Planted.hpp", "\"testing/support/TempFolder.hpp\"")},
     "",
     "test helper in production: foundation/common/Planted.hpp -> testing/support/TempFolder.hpp"},
    {"FakeServerInProduction",
     {Includes("menu/screen/Planted.hpp", "\"testing/fakeserver/FakeServer.hpp\"")},
     "",
     "test helper in production: menu/screen/Planted.hpp -> testing/fakeserver/FakeServer.hpp"},
    {"ScreenHarnessInProduction",
     {Includes("app/Planted.hpp", "\"platform/testing/ScreenHarness.hpp\"")},
     "",
     "test helper in production: app/Planted.hpp -> platform/testing/ScreenHarness.hpp"},
    {"BuiltFolderNotListed",
     {{"social/CMakeLists.txt", "", ""}},
     "social",
     "in the build, not in the order: social"},
    {"SubFolderNotAmongTheParts",
     {{"table/newpart/Planted.hpp", "#pragma once\n", ""}},
     "",
     "outside every listed folder: table/newpart/Planted.hpp"},
    {"OrderedFolderMissing",
     {{"docs/rules.md", "| `rooms/` |", "| `room/` |"}},
     "",
     "in the order, not in the tree: rules/rooms"},
    {"TestsNotBuilt",
     {{"tests/menu/unbuilt/CMakeLists.txt", "", ""}},
     "",
     "tests not in the build: tests/menu/unbuilt"},
};

struct PlantedFaults : ::testing::TestWithParam<PlantedFault> {};

TEST_P(PlantedFaults, FailWithExactlyTheirFault) {
    const auto& planted = GetParam();
    // Each case works on its own copy, so plants do not add up from one case to the next.
    Testing::Support::TempFolder copy;
    CopyTree(SourceDir(), copy.Path());
    for (const auto& plant : planted.plants)
        ASSERT_NO_FATAL_FAILURE(Apply(copy.Path(), plant));
    auto built = BuildFolders();
    if (!planted.builtToo.empty()) built.push_back(planted.builtToo);

    const auto report = CheckHouse(copy.Path(), built);

    // The whole list is compared, so a second fault fails the case too. A fault already in the
    // real tree is copied along and would therefore show up here as well.
    EXPECT_EQ(report.faults, std::vector<std::string>{planted.fault}) << Lines(report.faults);
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores. The table stands above this line because it must be filled before ValuesIn reads
// it.
INSTANTIATE_TEST_SUITE_P(Kinds, PlantedFaults, ::testing::ValuesIn(plantedFaults),
                         [](const auto& info) { return info.param.name; });

// Declarations the rule cannot read stop the check instead of checking nothing.
TEST(House, UnreadableDeclarationsStopTheCheck) {
    // The first plant renames the list's variable so that no ZELK_ALL_FOLDERS is set at the top,
    // the second puts a letter where a row number belongs, and the third turns row number 1 into
    // 2.
    const std::vector<Plant> unreadable = {
        {"CMakeLists.txt", "set(ZELK_FOLDERS\n", "set(ZELK_ALL_FOLDERS\n"},
        {"docs/rules.md", "| x | `room/` |", "| 1 | `room/` |"},
        {"docs/rules.md", "| 2 | `room/` |", "| 1 | `room/` |"},
    };
    for (const auto& plant : unreadable) {
        Testing::Support::TempFolder copy;
        CopyTree(SourceDir(), copy.Path());
        ASSERT_NO_FATAL_FAILURE(Apply(copy.Path(), plant));
        // An exception of another type fails the test too, so the error has to be the one meant
        // for unreadable declarations.
        EXPECT_THROW(CheckHouse(copy.Path(), BuildFolders()), House::UnreadableHouse) << plant.text;
    }
}

} // namespace
