/*
 * Checks two string helpers: one resolves a reference against a base URL, the other escapes a
 * value to fit one path segment.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/net/http/HttpClient.hpp"

using namespace Platform::Net::Http;

TEST(UrlReference, ResolvesAsRfc3986Says) {
    const std::string base = "http://a/b/c/d;p?q";
    struct Case {
        const char* reference;
        const char* expected;
    };
    // A plain "g" replaces the last segment "d;p", while "?y" and "#s" keep it. Climbing above the
    // root stops there, so "../../../g" gives "/g".
    for (const Case& c :
         {Case{"g", "http://a/b/c/g"}, Case{"./g", "http://a/b/c/g"}, Case{"g/", "http://a/b/c/g/"},
          Case{"/g", "http://a/g"}, Case{"//g", "http://g"}, Case{"?y", "http://a/b/c/d;p?y"},
          Case{"g?y", "http://a/b/c/g?y"}, Case{"#s", "http://a/b/c/d;p?q#s"},
          Case{"", "http://a/b/c/d;p?q"}, Case{"..", "http://a/b/"}, Case{"../g", "http://a/b/g"},
          Case{"../../../g", "http://a/g"}, Case{"g;x=1/../y", "http://a/b/c/y"},
          Case{"g:h", "g:h"}})
        EXPECT_EQ(ResolveReference(base, c.reference), c.expected) << c.reference;
    // A base with a path loses its last segment unless it ends with "/".
    EXPECT_EQ(ResolveReference("http://h:1/api", "auth/login"), "http://h:1/auth/login");
    EXPECT_EQ(ResolveReference("http://h:1/api/", "auth/login"), "http://h:1/api/auth/login");
    EXPECT_EQ(ResolveReference("http://h:1", "auth/login"), "http://h:1/auth/login");
    // Encoded slashes stay encoded.
    EXPECT_EQ(ResolveReference("http://h", "x/a%2Fb"), "http://h/x/a%2Fb");
    EXPECT_EQ(ResolveReference("not a url", "x"), std::nullopt);
}

TEST(UrlReference, PlaceholdersBecomeOneSafePathSegment) {
    EXPECT_EQ(EncodePathSegment("Ab0-._~"), "Ab0-._~");
    EXPECT_EQ(EncodePathSegment("a b/c?d#e%f"), "a%20b%2Fc%3Fd%23e%25f");
    // Dots need no escaping inside a longer segment, but a segment of only "." or ".." would be
    // resolved away and change the path.
    EXPECT_EQ(EncodePathSegment(".."), "%2E%2E");
    EXPECT_EQ(EncodePathSegment("."), "%2E");
    // Escaping works on UTF-8 bytes: four letters of two bytes each give eight escapes.
    EXPECT_EQ(EncodePathSegment("سلام"), "%D8%B3%D9%84%D8%A7%D9%85");
}
