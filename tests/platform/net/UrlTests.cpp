/*
 * Runs ParseUrl over tables of texts: accepted ones are checked part by part, refused ones must
 * give an empty result.
 */
#include <gtest/gtest.h>

#include "platform/net/Url.hpp"

namespace {
using Platform::Net::ParseUrl;

TEST(Url, ParsesTheSchemesHostsPortsAndTargets) {
    struct Case {
        std::string text, scheme, host;
        uint16_t port;
        std::string target, hostHeader;
    };
    // Missing parts are filled in: 443 or 80 by scheme, "/" for the path. IPv6 brackets leave the
    // host but return in the header, which also carries a port such as 81.
    const std::vector<Case> cases = {
        {"wss://game.example/core/ws/room/7", "wss", "game.example", 443, "/core/ws/room/7",
         "game.example"},
        {"ws://127.0.0.1:8080/core/ws/event", "ws", "127.0.0.1", 8080, "/core/ws/event",
         "127.0.0.1:8080"},
        {"HTTPS://h.example", "https", "h.example", 443, "/", "h.example"},
        {"http://[::1]:81/a?b=c#frag", "http", "::1", 81, "/a?b=c", "[::1]:81"},
        {"http://h.example?q", "http", "h.example", 80, "/?q", "h.example"},
    };
    for (const auto& c : cases) {
        auto url = ParseUrl(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->scheme, c.scheme);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->target, c.target);
        EXPECT_EQ(url->HostHeader(), c.hostHeader);
    }
}

TEST(Url, RefusesWhatIsNotAnAbsoluteUrlOfTheFourSchemes) {
    // Ports must lie in 1 to 65535 and be all digits, so 0, 65536 and "8a" each fail.
    for (const char* text : {"", "game.example/x", "ftp://h/x", "ws://", "ws://h:0/",
                             "ws://h:65536/", "ws://h:8a/", "ws://user@h/", "ws://[::1/"})
        EXPECT_FALSE(ParseUrl(text)) << text;
}

} // namespace
