/*
 * Checks what UrlOpener does with a URL: launch it, deliver it to the app, refuse it or report
 * that no handler exists. The shared fixture supplies the opener, its recording launcher and a log
 * capture, and the tests compare the returned outcome with both records. The static escaping
 * helpers are tested by themselves, without the fixture.
 */
#include <gtest/gtest.h>

#include "DeviceFixture.hpp"

using namespace Platform::Device;

TEST_F(DeviceTest, OnlyWebMailAndTheAppsOwnSchemeAreOpened) {
    struct Case {
        const char* url;
        UrlOpener::Outcome outcome;
    };
    const Case cases[] = {
        {"https://example.org/help?code=1", UrlOpener::Outcome::Opened},
        {"HTTP://example.org", UrlOpener::Outcome::Opened},
        {"mailto:support@example.org?subject=a%20b", UrlOpener::Outcome::Opened},
        {"zelk://joinroom?ABCD", UrlOpener::Outcome::DeliveredToApp},
        {"file:///etc/passwd", UrlOpener::Outcome::Refused},
        {"javascript:alert(1)", UrlOpener::Outcome::Refused},
        {"-e http://x", UrlOpener::Outcome::Refused},
        {"/usr/bin/xterm", UrlOpener::Outcome::Refused},
        {"", UrlOpener::Outcome::Refused},
        {"sms:123", UrlOpener::Outcome::Refused},
    };
    // Counts expected launches, so that a refused or delivered URL that reached the launcher would
    // show up as a surplus in the last size check.
    size_t launched = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(opener.OpenURL(c.url), c.outcome);
        if (c.outcome == UrlOpener::Outcome::Opened) {
            ++launched;
            ASSERT_EQ(launcher->Launches().size(), launched);
            // The URL is one argument of its own: no shell ever sees it.
            EXPECT_EQ(launcher->Launches().back(), (std::vector<std::string>{"xdg-open", c.url}));
        }
    }
    EXPECT_EQ(launcher->Launches().size(), launched);
    EXPECT_TRUE(log.Sink().Contains("refused to open a URL of scheme \"file\""));
    // The query of a web URL can carry codes; it stays out of the log.
    EXPECT_FALSE(log.Sink().Contains("code=1"));
}

// NormalizeURL is meant for whole URLs: it keeps separators and finished escapes and replaces what
// may not stand there, such as a line feed by %0A.
TEST_F(DeviceTest, TextThatMayNotStandInAUriIsEscapedBeforeItIsHandedOver) {
    opener.OpenURL("https://example.org/\u0633 a?q=\"x\"%20");
    EXPECT_EQ(launcher->Launches().back()[1], "https://example.org/%D8%B3%20a?q=%22x%22%20");
    EXPECT_EQ(UrlOpener::NormalizeURL("zelk://joinroom?AB\ncd"), "zelk://joinroom?AB%0Acd");
}

TEST_F(DeviceTest, AMissingHandlerIsLoggedAndReported) {
    // From here the launcher reports failure. The log line that follows names the scheme, not the
    // address.
    launcher->SetSucceed(false);
    EXPECT_EQ(opener.OpenURL("https://example.org"), UrlOpener::Outcome::NoHandler);
    EXPECT_TRUE(log.Sink().Contains("no handler on this desktop for a https URL"));
    UrlOpener withoutLinks(launcher, nullptr);
    EXPECT_EQ(withoutLinks.OpenURL("zelk://x"), UrlOpener::Outcome::NoHandler);
}

TEST_F(DeviceTest, MailAndShareDescribeWhatAPhoneWouldShow) {
    // Subject and body are escaped one by one before joining, so the ampersand between them stays
    // a separator while the one inside the body does not.
    opener.OpenURL("mailto:help@example.org?subject=" + UrlOpener::EscapeURL("Bug report") +
                   "&body=" + UrlOpener::EscapeURL("Line & more"));
    EXPECT_TRUE(log.Sink().Contains(
        "e-mail composer: to \"help@example.org\", subject \"Bug report\", body \"Line & more\""));
    ShareSheet sheet(opener);
    sheet.Share("Join me", "Code ABCD");
    EXPECT_TRUE(log.Sink().Contains("share sheet: subject \"Join me\", text \"Code ABCD\""));
    EXPECT_EQ(launcher->Launches().back()[1], "mailto:?subject=Join+me&body=Code+ABCD");
}

// Each pair is checked in both directions. A literal plus must become %2B, since a bare plus reads
// back as a space.
TEST(UrlEscapeTest, EscapesUtf8BytesAndSpacesAsAQueryDoes) {
    struct Case {
        std::string text, escaped;
    };
    const Case cases[] = {
        {"two words", "two+words"},
        {"a+b&c=d", "a%2Bb%26c%3Dd"},
        {"\u0633", "%D8%B3"},
        {"safe-_.~AZaz09", "safe-_.~AZaz09"},
        {"", ""},
    };
    for (auto& c : cases) {
        EXPECT_EQ(UrlOpener::EscapeURL(c.text), c.escaped);
        EXPECT_EQ(UrlOpener::UnescapeURL(c.escaped), c.text);
    }
    EXPECT_EQ(UrlOpener::UnescapeURL("bad%zz%4"), "bad%zz%4");
}
