/*
 * Turns the "keyPools" member of term files into pools of text keys, one per speech kind, and
 * draws random keys from them. Text, a folder or already parsed JSON all pass through ReadPools,
 * which gathers the keys in a map by kind, and then through FromPools, which moves them into
 * containers. Because the map is shared across the files of one load, the order of reading decides
 * which file's pool survives.
 */
#include "foundation/localization/LocalizationKeysContainer.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace Foundation::Localization {

LocalizationKeysContainer::LocalizationKeysContainer(std::vector<std::string> keys)
    : _keys(std::move(keys)),
      _rand(static_cast<uint64_t>(Platform::Async::Random::Global().Range(0, INT32_MAX))) {}

std::string LocalizationKeysContainer::GetARandomKey() {
    // Checked before the draw, so the generator is not asked for an index in an empty range. A
    // pool read from an empty JSON array ends up here.
    if (_keys.empty()) throw std::out_of_range("Index was outside the bounds of the array.");
    return _keys.at(static_cast<size_t>(_rand.Range(0, static_cast<int>(_keys.size()))));
}

std::string ChatBoxActionsLocalizationKeysContainer::GetRandomLocalizationKey(
    ChatBoxLocalizationKeyEnum keyEnum) {
    // Taken by reference because a draw advances the generator stored inside the pool; drawing
    // from a copy would leave the stored one where it was.
    for (auto& container : _localizationKeysContainer)
        if (container.KeyEnum() == keyEnum) return container.GetARandomKey();
    throw std::logic_error("Sequence contains no matching element");
}

namespace {

using Pools = std::map<ChatBoxLocalizationKeyEnum, std::vector<std::string>>;

// Merges one parsed file into `pools`. Names are matched exactly and case-sensitively against the
// table, which holds each kind but None; unknown names and values that are not arrays are skipped.
void ReadPools(const nlohmann::json& j, Pools& pools) {
    static const std::pair<const char*, ChatBoxLocalizationKeyEnum> names[] = {
        {"Wow", ChatBoxLocalizationKeyEnum::Wow},
        {"Ok", ChatBoxLocalizationKeyEnum::Ok},
        {"ForeignAidDone", ChatBoxLocalizationKeyEnum::ForeignAidDone},
        {"ForeignAidCounter", ChatBoxLocalizationKeyEnum::ForeignAidCounter},
        {"ForeignAidCounterChallenge", ChatBoxLocalizationKeyEnum::ForeignAidCounterChallenge},
        {"TaxChallenge", ChatBoxLocalizationKeyEnum::TaxChallenge},
        {"TaxAction", ChatBoxLocalizationKeyEnum::TaxAction},
        {"TaxDone", ChatBoxLocalizationKeyEnum::TaxDone},
        {"AssassinateAction", ChatBoxLocalizationKeyEnum::AssassinateAction},
        {"AssassinateDone", ChatBoxLocalizationKeyEnum::AssassinateDone},
        {"AssassinateChallenge", ChatBoxLocalizationKeyEnum::AssassinateChallenge},
        {"AssassinateCounter", ChatBoxLocalizationKeyEnum::AssassinateCounter},
        {"AssassinateCounterChallenge", ChatBoxLocalizationKeyEnum::AssassinateCounterChallenge},
        {"StealDone", ChatBoxLocalizationKeyEnum::StealDone},
        {"StealChallenge", ChatBoxLocalizationKeyEnum::StealChallenge},
        {"StealCounterChallenge", ChatBoxLocalizationKeyEnum::StealCounterChallenge},
        {"ExchangeOneCardAction", ChatBoxLocalizationKeyEnum::ExchangeOneCardAction},
        {"ExchangeOneCardDone", ChatBoxLocalizationKeyEnum::ExchangeOneCardDone},
        {"ExchangeTwoCardsAction", ChatBoxLocalizationKeyEnum::ExchangeTwoCardsAction},
        {"ExchangeTwoCardsDone", ChatBoxLocalizationKeyEnum::ExchangeTwoCardsDone},
        {"ExchangeChallenge", ChatBoxLocalizationKeyEnum::ExchangeChallenge}};
    // A failed parse arrives as a discarded value, which is not an object, so malformed text
    // returns here without touching the pools.
    if (!j.is_object() || !j.contains("keyPools") || !j["keyPools"].is_object()) return;
    for (const auto& [name, keys] : j["keyPools"].items()) {
        if (!keys.is_array()) continue;
        for (const auto& [known, value] : names) {
            if (name != known) continue;
            std::vector<std::string> list;
            for (const auto& k : keys)
                if (k.is_string()) list.push_back(k.get<std::string>());
            // Replaces the whole pool and does not append: if one file gives Wow the keys A and B
            // and the next gives it C, the pool ends as C alone. An empty array therefore empties
            // an earlier pool.
            pools[value] = std::move(list);
        }
    }
}

// Takes the map by value so the key lists can be moved out. Each kind is a map key, so it yields
// exactly one container, in ascending enum order.
ChatBoxActionsLocalizationKeysContainer FromPools(Pools pools) {
    std::vector<ChatBoxActionLocalizationKeysContainer> containers;
    for (auto& [kind, keys] : pools)
        containers.emplace_back(kind, std::move(keys));
    return ChatBoxActionsLocalizationKeysContainer(std::move(containers));
}

} // namespace

ChatBoxActionsLocalizationKeysContainer
ChatBoxActionsLocalizationKeysContainer::FromTermFile(const std::string& text) {
    Pools pools;
    ReadPools(nlohmann::json::parse(text, nullptr, false), pools);
    return FromPools(std::move(pools));
}

ChatBoxActionsLocalizationKeysContainer
ChatBoxActionsLocalizationKeysContainer::FromTermFolder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // With the error code passed in, a folder that cannot be opened gives an end iterator instead
    // of an exception; the result then has no pools.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    // Directory iteration has no specified order, so without the sort the winner among files that
    // define the same kind could vary between machines.
    std::sort(files.begin(), files.end());
    Pools pools;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        // For a file that did not open nothing is copied, and the empty text then fails to parse
        // like any malformed file.
        text << in.rdbuf();
        ReadPools(nlohmann::json::parse(text.str(), nullptr, false), pools);
    }
    return FromPools(std::move(pools));
}

void ChatBoxPoolsReader::Read(const nlohmann::json& termFile) { ReadPools(termFile, _pools); }

ChatBoxActionsLocalizationKeysContainer ChatBoxPoolsReader::Take() {
    // The exchange leaves the reader empty, so it can collect a fresh set of files; a second Take
    // without a Read between gives no pools.
    return FromPools(std::exchange(_pools, {}));
}

} // namespace Foundation::Localization
