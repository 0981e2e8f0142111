// Random letter-and-digit strings.

#include <gtest/gtest.h>

#include "platform/async/Random.hpp"
#include "rules/StringGenerator.hpp"

using namespace GameLogic;

// Seeds the global random source, then checks the asked length, that no character falls outside
// Chars, and that length zero gives an empty string.
TEST(StringGenerator, LettersAndDigitsOfTheAskedLength) {
    Platform::Async::Random::SeedGlobal(5);
    const auto text = StringGenerator::GenerateRandomString(8);
    EXPECT_EQ(text.size(), 8u);
    EXPECT_EQ(text.find_first_not_of(StringGenerator::Chars), std::string::npos);
    EXPECT_TRUE(StringGenerator::GenerateRandomString(0).empty());
}
