#pragma once
// Pools of localization keys from which the match table's speech boxes draw a random line.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/async/Random.hpp"

namespace Foundation::Localization {

enum class ChatBoxLocalizationKeyEnum : int32_t {
    None = 0,
    Wow = 1,
    Ok = 2,
    ForeignAidDone = 3,
    ForeignAidCounter = 4,
    ForeignAidCounterChallenge = 5,
    TaxChallenge = 6,
    TaxAction = 7,
    TaxDone = 8,
    AssassinateAction = 9,
    AssassinateDone = 10,
    AssassinateChallenge = 11,
    AssassinateCounter = 12,
    AssassinateCounterChallenge = 13,
    StealDone = 14,
    StealChallenge = 15,
    StealCounterChallenge = 16,
    ExchangeOneCardAction = 17,
    ExchangeOneCardDone = 18,
    ExchangeTwoCardsAction = 19,
    ExchangeTwoCardsDone = 20,
    ExchangeChallenge = 21
};

class LocalizationKeysContainer {
public:
    // Each pool draws from its own generator, seeded from the global one.
    explicit LocalizationKeysContainer(std::vector<std::string> keys);
    const std::vector<std::string>& Keys() const { return _keys; }
    // A key at a uniformly drawn index; an empty pool is an std::out_of_range.
    std::string GetARandomKey();

private:
    std::vector<std::string> _keys;
    Platform::Async::Random _rand;
};

class ChatBoxActionLocalizationKeysContainer : public LocalizationKeysContainer {
public:
    ChatBoxActionLocalizationKeysContainer(ChatBoxLocalizationKeyEnum keyEnum,
                                           std::vector<std::string> keys)
        : LocalizationKeysContainer(std::move(keys)), _keyEnum(keyEnum) {}
    ChatBoxLocalizationKeyEnum KeyEnum() const { return _keyEnum; }

private:
    ChatBoxLocalizationKeyEnum _keyEnum;
};

class ChatBoxActionsLocalizationKeysContainer {
public:
    explicit ChatBoxActionsLocalizationKeysContainer(
        std::vector<ChatBoxActionLocalizationKeysContainer> containers = {})
        : _localizationKeysContainer(std::move(containers)) {}
    // A random key of the first pool of that kind; a kind no pool holds is an InvalidOperation
    // (std::logic_error).
    std::string GetRandomLocalizationKey(ChatBoxLocalizationKeyEnum keyEnum);
    // Reads the "keyPools" member of a term file ({"Wow": ["ChatWow1", ...], ...}).
    static ChatBoxActionsLocalizationKeysContainer FromTermFile(const std::string& text);
    // The pools of every term file of a folder, read in file-name order; a later file's pool
    // of a kind replaces an earlier one's. Unreadable files add nothing.
    static ChatBoxActionsLocalizationKeysContainer
    FromTermFolder(const std::filesystem::path& folder);

private:
    std::vector<ChatBoxActionLocalizationKeysContainer> _localizationKeysContainer;
};

// The pools of term files already parsed, handed over one by one in file-name order (as
// FromTermFolder reads them).
class ChatBoxPoolsReader {
public:
    void Read(const nlohmann::json& termFile);
    ChatBoxActionsLocalizationKeysContainer Take();

private:
    std::map<ChatBoxLocalizationKeyEnum, std::vector<std::string>> _pools;
};

} // namespace Foundation::Localization
