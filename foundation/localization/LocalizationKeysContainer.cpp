#include "foundation/localization/LocalizationKeysContainer.hpp"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace Foundation::Localization {

LocalizationKeysContainer::LocalizationKeysContainer(std::vector<std::string> keys)
    : _keys(std::move(keys)),
      _rand(static_cast<uint64_t>(Platform::Async::Random::Global().Range(0, INT32_MAX))) {}

std::string LocalizationKeysContainer::GetARandomKey() {
    if (_keys.empty()) throw std::out_of_range("Index was outside the bounds of the array.");
    return _keys.at(static_cast<size_t>(_rand.Range(0, static_cast<int>(_keys.size()))));
}

std::string ChatBoxActionsLocalizationKeysContainer::GetRandomLocalizationKey(
    ChatBoxLocalizationKeyEnum keyEnum) {
    for (auto& container : _localizationKeysContainer)
        if (container.KeyEnum() == keyEnum) return container.GetARandomKey();
    throw std::logic_error("Sequence contains no matching element");
}

ChatBoxActionsLocalizationKeysContainer
ChatBoxActionsLocalizationKeysContainer::FromTermFile(const std::string& text) {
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
    std::vector<ChatBoxActionLocalizationKeysContainer> pools;
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object() && j.contains("keyPools") && j["keyPools"].is_object()) {
        for (const auto& [name, keys] : j["keyPools"].items()) {
            if (!keys.is_array()) continue;
            for (const auto& [known, value] : names) {
                if (name != known) continue;
                std::vector<std::string> list;
                for (const auto& k : keys)
                    if (k.is_string()) list.push_back(k.get<std::string>());
                pools.emplace_back(value, std::move(list));
            }
        }
    }
    return ChatBoxActionsLocalizationKeysContainer(std::move(pools));
}

} // namespace Foundation::Localization
