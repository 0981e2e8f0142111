#pragma once
// A list of keys with their texts per language, from which terms can be imported into the
// term store.

#include <string>
#include <vector>

#include "foundation/multibuild/MultiBuildTypes.hpp"

namespace Foundation::Localization {

struct LanguageKeyValue {
    Tavrosk::MultiBuild::LanguageType lang = Tavrosk::MultiBuild::LanguageType::En;
    std::string value;
};

struct LocalizationKeyValue {
    std::string key;
    std::vector<LanguageKeyValue> LanguageTexts;
};

class LocalizationTextContainer {
public:
    explicit LocalizationTextContainer(std::vector<LocalizationKeyValue> pairs = {})
        : _localizationPairTexts(std::move(pairs)) {}

    const std::vector<LocalizationKeyValue>& LocalizationPairTexts() const {
        return _localizationPairTexts;
    }
    // The text, or "Undefined" with a warning when the key or its language text is missing.
    std::string GetText(const std::string& key,
                        Tavrosk::MultiBuild::LanguageType languageType) const;
    bool HasKey(const std::string& key) const;

private:
    std::vector<LocalizationKeyValue> _localizationPairTexts;
};

} // namespace Foundation::Localization
