/*
 * Checks digit conversion in both directions with the language passed in as a flag, so no store is
 * needed. Digits inside markup tags must survive, or colours and sizes would break.
 */
#include <gtest/gtest.h>

#include "foundation/localization/NumbersLocalizationUtils.hpp"

using namespace Foundation::Localization;

namespace {

TEST(Digits, ConvertOutsideTagsOnly) {
    struct Case {
        const char* text;
        bool persian;
        const char* expected;
    };
    // The unclosed tags differ: a text that begins with one is left whole, while in "a1 <b2" both
    // digits are converted. Digits already in the target script stay, so "۱2" gives "۱۲".
    const Case cases[] = {
        {"Room 120", true, "Room ۱۲۰"},
        {"Room ۱۲۰", false, "Room 120"},
        {"<color=#123456>15</color> coins", true, "<color=#123456>۱۵</color> coins"},
        {"<size=40>۷</size>", false, "<size=40>7</size>"},
        {"<b3 unclosed 12", true, "<b3 unclosed 12"},
        {"a1 <b2", true, "a۱ <b۲"},
        {"12:30", true, "۱۲:۳۰"},
        {"no digits", true, "no digits"},
        {"", true, ""},
        {"mixed ۱2", true, "mixed ۱۲"},
        {"mixed ۱2", false, "mixed 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(c.text, c.persian),
                  c.expected);
    }
}

} // namespace
