#pragma once
// Text lookup by key (the caller gives the text shown when the key has none), the current
// language, its direction, and switching the language, which stores the choice and tells
// every listener to refresh.

#include <optional>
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

} // namespace Foundation::Localization
