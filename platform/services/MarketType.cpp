/*
 * Converts between store values and their two texts, with a table for parsing the configuration
 * name and a switch for the receipt name.
 */
#include "platform/services/MarketType.hpp"

#include <utility>

namespace Platform::Services {

bool TryParseMarketType(const std::string& name, MarketType& out) {
    static const std::pair<const char*, MarketType> names[] = {
        {"Bazaar", MarketType::Bazaar},
        {"Myket", MarketType::Myket},
        {"Sibche", MarketType::Sibche},
        {"GooglePlay", MarketType::GooglePlay},
        {"AppleStore", MarketType::AppleStore}};
    for (const auto& [text, market] : names) {
        // Compares the whole text and its case, so "bazaar" fails; on failure the output keeps its
        // previous value.
        if (name == text) {
            out = market;
            return true;
        }
    }
    return false;
}

std::string MarketName(MarketType marketType) {
    switch (marketType) {
    case MarketType::Bazaar:
        return "bazaar";
    case MarketType::Myket:
        return "myket";
    case MarketType::Sibche:
    case MarketType::GooglePlay:
    case MarketType::AppleStore:
        return "vorqwebmarket";
    }
    // Reached only by a number cast to the enum, for example 7, which gives "7".
    return std::to_string(static_cast<int32_t>(marketType));
}

} // namespace Platform::Services
