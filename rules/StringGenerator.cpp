/*
 * Draws each character independently, so repeats occur; a length of zero or less gives an empty
 * string.
 */
#include "rules/StringGenerator.hpp"

namespace GameLogic {

std::string StringGenerator::GenerateRandomString(int length) {
    std::string text;
    for (int i = 0; i < length; ++i)
        text += Chars[Rand().Next(62)];
    return text;
}

} // namespace GameLogic
