/*
 * Looks up texts by key and language with linear scans over the authored list, so entry order
 * matters when keys repeat.
 */
#include "foundation/localization/LocalizationTextContainer.hpp"

#include "platform/async/Log.hpp"

namespace Foundation::Localization {

std::string
LocalizationTextContainer::GetText(const std::string& key,
                                   Tavrosk::MultiBuild::LanguageType languageType) const {
    for (const auto& entry : _localizationPairTexts) {
        if (entry.key != key) continue;
        for (const auto& text : entry.LanguageTexts)
            if (text.lang == languageType) return text.value;
        // The first entry with the key settles the lookup: a later duplicate is not searched, even
        // if it has this language. HasKey can thus be true while GetText gives "Undefined".
        Platform::Log::Warning("language text with key ({}) doesn't exist!!!", key);
        return "Undefined";
    }
    Platform::Log::Warning("key with Id ({}) doesn't exist!!!", key);
    return "Undefined";
}

bool LocalizationTextContainer::HasKey(const std::string& key) const {
    for (const auto& entry : _localizationPairTexts)
        if (entry.key == key) return true;
    return false;
}

} // namespace Foundation::Localization
