#pragma once
// Text lookup by key (the caller gives the text shown when the key has none), the current
// language, its direction, and switching the language, which stores the choice and tells
// every listener to refresh.

#include <optional>
#include <string_view>
#include <string>

#include "foundation/multibuild/MultiBuildTypes.hpp"
#include "platform/core/Event.hpp"

namespace Foundation::Localization {

using Tavrosk::MultiBuild::LanguageType;

// One entry of the language switcher: the language and the flag picture it shows.
struct LanguageInfo {
    Tavrosk::MultiBuild::LanguageType LanguageType = Tavrosk::MultiBuild::LanguageType::En;
    std::string Flag;
    bool operator==(const LanguageInfo&) const = default;
};

class ILocalizationContainer {
public:
    virtual ~ILocalizationContainer() = default;
    virtual Platform::Core::Event<LanguageType>& LanguageChanged() = 0;
    virtual LanguageType GetLanguage() const = 0;
    virtual void ChangeLanguage(LanguageType languageType) = 0;
    virtual std::string GetLocalizedText(const std::string& key,
                                         const std::string& defaultValue) const = 0;
    virtual bool IsRtl() const = 0;
    virtual std::optional<LanguageInfo> GetLanguageInfo(LanguageType type) const = 0;
    virtual std::optional<LanguageInfo> GetNextLanguageInfo(LanguageType type) const = 0;
    virtual std::optional<LanguageInfo> GetPreviousLanguageInfo(LanguageType type) const = 0;
};

// The format of a count's text: the term "<key>One" where the count (the first argument) is one
// and the language has such a term ("{0} coin" beside "{0} coins"), else the key's own.
inline std::string GetCountedText(const ILocalizationContainer& container, const std::string& key,
                                  const std::string& defaultValue, std::string_view count) {
    if (!count.empty() && (count.front() == '+' || count.front() == '-')) count.remove_prefix(1);
    if (count == "1" || count == "\u06F1") {
        std::string one = container.GetLocalizedText(key + "One", "");
        if (!one.empty()) return one;
    }
    return container.GetLocalizedText(key, defaultValue);
}

} // namespace Foundation::Localization
