// The shipped term files: every term in both languages, one text per key across the files, and
// a text for every key the code asks for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/common/AssetPaths.hpp"
#include "foundation/localization/TermStore.hpp"

using namespace Foundation::Localization;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> Placeholders(const std::string& text) {
    std::set<std::string> found;
    static const std::regex placeholder(R"(\{(\d+)[^}]*\})");
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
        found.insert((*it)[1]);
    return found;
}

TEST(LocalizationAsset, EveryTermHasEnglishAndPersianText) {
    TermStore store;
    ASSERT_GT(store.LoadFolder(Foundation::Common::AssetPaths::Resolve("localization")), 0u);
    const char* required[] = {"Version",
                              "SomethingWentWrong",
                              "Error",
                              "Retry",
                              "Guide",
                              "RoomRecoveryAskPopupDesc",
                              "Yes",
                              "No",
                              "Ok",
                              "TimerDays",
                              "TimerHours",
                              "Reward",
                              "AdErrorDesc",
                              "AdNotLoadedDesc",
                              "AdIsRewardedFalseDesc",
                              "AdClaimSuccessDesc",
                              "DailyRewardClaimErrorDesc",
                              "InvitationReceived",
                              "MatchFailed",
                              "TimedOut",
                              "TimeoutWarning",
                              "RoomRecoveryFailedPopupDesc"};
    for (const char* key : required)
        EXPECT_TRUE(store.HasTerm(key)) << key;
    for (const auto& key : store.Keys()) {
        SCOPED_TRACE(key);
        const auto en = store.TryTranslate(key, "English (United States)");
        const auto fa = store.TryTranslate(key, "Persian");
        ASSERT_TRUE(en && fa);
        EXPECT_FALSE(en->empty());
        EXPECT_FALSE(fa->empty());
        // Persian text is written in Arabic script (lead bytes D8..DB).
        EXPECT_TRUE(fa->find('\xd8') != std::string::npos ||
                    fa->find('\xd9') != std::string::npos ||
                    fa->find('\xda') != std::string::npos || fa->find('\xdb') != std::string::npos);
        // Placeholders match, so a format never lacks an argument in one language.
        EXPECT_EQ(Placeholders(*en), Placeholders(*fa));
    }
}

// A later file replaces an earlier file's text of the same key: two screens' files that both
// define a key must agree, or one screen shows the other's words.
TEST(LocalizationAsset, AKeyDefinedInTwoFilesHasOneText) {
    std::map<std::string, std::pair<std::string, nlohmann::json>> seen;
    for (const auto& entry :
         fs::directory_iterator(Foundation::Common::AssetPaths::Resolve("localization"))) {
        if (entry.path().extension() != ".json") continue;
        const auto file = nlohmann::json::parse(ReadAll(entry.path()));
        for (const auto& [key, texts] : file.at("terms").items()) {
            const auto [it, fresh] = seen.try_emplace(key, entry.path().filename(), texts);
            EXPECT_TRUE(fresh || it->second.second == texts)
                << key << " in " << it->second.first << " and " << entry.path().filename();
        }
    }
}

// The keys written in the code's lookups, read from the sources as they stand: a lookup whose key
// has no text shows its English default (or "Undefined") in both languages.
TEST(LocalizationAsset, EveryKeyTheCodeLooksUpHasEnglishAndPersianText) {
    TermStore store;
    ASSERT_GT(store.LoadFolder(Foundation::Common::AssetPaths::Resolve("localization")), 0u);
    const std::string key = R"re("([A-Za-z][A-Za-z0-9_]*)")re";
    const std::string lookups[] = {
        // A key, then (mostly) its English default.
        R"re(\b(?:GetLocalizedText|SetDynamicText|SetDynamicTextWithNumber|Text|text|WowText|)re"
        R"re(ShowError|ShowDialogMessageWithOkButton|GetTextByKey|SetMessageKeyDynamically)\(\s*)re" +
            key,
        R"re(\bRoomSocketClosed\(\s*"[^"]*"\s*,\s*)re" + key,
        R"re(\bShowMessage\(\s*)re" + key + R"re(\s*,\s*"[^"]*"\s*,\s*)re" + key,
        R"re(LocalizeTextMode::Constant\s*,\s*)re" + key,
        R"re(\bSetText\(\s*)re" + key + R"re(\s*,\s*true\s*\))re",
        R"re(\bTitle\(\s*\w+\s*,\s*)re" + key,
    };
    std::vector<std::regex> patterns;
    for (const auto& lookup : lookups)
        patterns.emplace_back(lookup);
    // Literals those calls take that are no keys: a painted letter and two object names.
    const std::set<std::string> notKeys = {"A", "LeagueName", "TrophyRange"};
    // Keys the code puts together: a prefix and the parts it adds.
    std::set<std::string> keys;
    for (const char* card : {"Duke", "Assassin", "Ambassador", "Captain", "Contessa"})
        keys.insert(std::string("CardInfo") + card);
    for (int friendNumber = 1; friendNumber <= 5; ++friendNumber)
        keys.insert("SequenceCount" + std::to_string(friendNumber));
    const std::set<std::string> prefixes = {"CardInfo"};

    const char* dir = std::getenv("ZELK_SOURCE_DIR");
    ASSERT_NE(dir, nullptr);
    const std::set<std::string> folders = {"foundation", "contracts", "table",    "controls",
                                           "rooms",      "menudialogs", "menu",  "tutorial",
                                           "screens",    "app"};
    std::map<std::string, std::string> where;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const auto relative = fs::relative(entry.path(), dir);
        if (relative.empty() || !folders.count(relative.begin()->string())) continue;
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".hpp") continue;
        const auto text = ReadAll(entry.path());
        for (const auto& pattern : patterns) {
            for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
                for (size_t group = 1; group < it->size(); ++group) {
                    const auto found = (*it)[group].str();
                    if (notKeys.count(found) || prefixes.count(found)) continue;
                    keys.insert(found);
                    where.emplace(found, relative.string());
                }
        }
    }
    EXPECT_GT(keys.size(), 150u) << "the lookups were not found in the sources";
    for (const auto& k : keys) {
        const auto en = store.TryTranslate(k, "English (United States)");
        const auto fa = store.TryTranslate(k, "Persian");
        EXPECT_TRUE(en && !en->empty() && fa && !fa->empty()) << k << " (" << where[k] << ")";
    }
}

} // namespace
