/*
 * Lists addresses and phone numbers that the account checks must accept or refuse.
 */
#include <gtest/gtest.h>

#include "api/account/ApplicationConsts.hpp"

using Network::Game::Api::Login::ApplicationConsts;

TEST(ApplicationConsts, AddressChecks) {
    for (const char* ok : {"a@b.co", "first.last+tag@mail-host.example.org"})
        EXPECT_TRUE(ApplicationConsts::IsEmailValid(ok)) << ok;
    // Refused for a domain without a dot, an empty name, a space, a non-ASCII letter and an
    // underscore in the domain.
    for (const char* bad : {"a@b", "@b.co", "a b@c.co", "ä@b.co", "a@b_c.co"})
        EXPECT_FALSE(ApplicationConsts::IsEmailValid(bad)) << bad;
    for (const char* ok : {"9123456789", "09123456789", "+989123456789", "00989123456789",
                           "+9809123456789", "9۱۲۳۴۵۶۷۸۹", "9١٢٣٤٥٦٧٨٩"})
        EXPECT_TRUE(ApplicationConsts::IsPhoneNumberValid(ok)) << ok;
    // The leading 9 must be ASCII, though Persian and Arabic digits may follow it.
    for (const char* bad : {"8123456789", "91234567890", "912345678", "۹123456789", "", "+9"})
        EXPECT_FALSE(ApplicationConsts::IsPhoneNumberValid(bad)) << bad;
    EXPECT_EQ(ApplicationConsts::NormalizeDigits("۰۹x١٢"), "09x12");
}
