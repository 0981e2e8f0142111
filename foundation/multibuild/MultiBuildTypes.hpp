#pragma once
// The build variant's enumerations and the two languages' store names.

#include <cstdint>
#include <string>

// LanguageType itself is declared with the server API, which sends the language's name.
#include "api/facade/GameLanguage.hpp"

namespace Tavrosk::MultiBuild {

enum class BuildType : int32_t { Local = 0, Dev = 1, Staging = 2, Production = 3 };

// The members in declaration order, for code that walks every language.
inline constexpr LanguageType AllLanguageTypes[] = {LanguageType::En, LanguageType::Fa};

// The enum member's name ("En", "Fa"), as the language setting stores it; empty for others.
std::string LanguageTypeName(LanguageType type);
// Parses "En" or "Fa" (exact); false for anything else.
bool TryParseLanguageType(const std::string& name, LanguageType& out);

class GameLanguage {
public:
    // "English (United States)" or "Persian"; any other value is an ArgumentOutOfRange
    // naming "type".
    static std::string GetLanguage(LanguageType type);
};

} // namespace Tavrosk::MultiBuild
