/*
 * Offers the alphabet and the global random source from which strings are drawn.
 */
#pragma once
// Random letter-and-digit strings (not for secrets).

#include <string>

#include "platform/async/Random.hpp"

namespace GameLogic {

struct StringGenerator {
    // 26 + 26 + 10 = 62 characters, the number GenerateRandomString passes to Next, so change both
    // together.
    static constexpr const char* Chars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static Platform::Async::Random& Rand() { return Platform::Async::Random::Global(); }
    static std::string GenerateRandomString(int length);
};

} // namespace GameLogic
