#pragma once
// What the facade needs of the app's localization: the current language and its changes.

#include <cstdint>
#include <functional>
#include <string>

namespace Tavrosk::MultiBuild {

enum class LanguageType : int32_t { En = 0, Fa = 1 };

// "English (United States)" or "Persian"; throws std::out_of_range naming "type" otherwise.
std::string GetLanguage(LanguageType type);

} // namespace Tavrosk::MultiBuild

namespace Network::Game {

class ILanguageSource {
public:
    virtual ~ILanguageSource() = default;
    virtual Tavrosk::MultiBuild::LanguageType GetLanguage() const = 0;
    // Calls `handler` with the new language on every change.
    virtual void
    SubscribeLanguageChanged(std::function<void(Tavrosk::MultiBuild::LanguageType)> handler) = 0;
};

} // namespace Network::Game
