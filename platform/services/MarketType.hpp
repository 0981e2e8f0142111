#pragma once
// The store a build sells through, with its two texts: the member's name as the build
// configuration writes it ("Myket"), and the market name a purchase receipt carries ("myket").

#include <cstdint>
#include <string>

namespace Platform::Services {

enum class MarketType : int32_t {
    Bazaar = 0,
    Myket = 1,
    Sibche = 2,
    GooglePlay = 3,
    AppleStore = 4
};

// Parses a member's name ("Bazaar" ... "AppleStore", exact); false for anything else.
bool TryParseMarketType(const std::string& name, MarketType& out);

// The receipt's market: "bazaar", "myket", or "vorqwebmarket" for the three other stores; a
// value of no member is written as its number.
std::string MarketName(MarketType marketType);

} // namespace Platform::Services
