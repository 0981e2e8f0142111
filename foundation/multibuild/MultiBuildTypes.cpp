/*
 * Converts languages to and from their short setting names, and gives the full names under which
 * TermStore registers them. Parsing compares against LanguageTypeName, so both directions share
 * one spelling.
 */
#include "foundation/multibuild/MultiBuildTypes.hpp"

#include "platform/core/Errors.hpp"

namespace Tavrosk::MultiBuild {

std::string LanguageTypeName(LanguageType type) {
    switch (type) {
    case LanguageType::En:
        return "En";
    case LanguageType::Fa:
        return "Fa";
    }
    return {};
}

// On failure the output is left untouched, so a caller's earlier value survives.
bool TryParseLanguageType(const std::string& name, LanguageType& out) {
    for (auto type : AllLanguageTypes) {
        if (LanguageTypeName(type) == name) {
            out = type;
            return true;
        }
    }
    return false;
}

std::string GameLanguage::GetLanguage(LanguageType type) {
    switch (type) {
    case LanguageType::En:
        return "English (United States)";
    case LanguageType::Fa:
        return "Persian";
    }
    throw Platform::Core::ArgumentOutOfRange("type");
}

} // namespace Tavrosk::MultiBuild
