/*
 * Checks how links, mail, clipboard text and machine facts pass between the app and the desktop.
 * An outgoing URL goes to UrlOpener, which hands web and mail URLs to the launcher and the app's
 * own scheme to AppLinks, and refuses the rest. AppLinks holds a link until the MainLoop is
 * polled, and then calls its subscribers. AppLinkChannel feeds the same AppLinks from a sender
 * that knows only the path of a socket file. The tests read the launcher's recorded argument lists
 * to see what was handed over.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/device/AppLinkChannel.hpp"
#include "platform/device/AppLinks.hpp"
#include "platform/device/Clipboard.hpp"
#include "platform/device/DeviceInfo.hpp"
#include "platform/device/UrlOpener.hpp"
#include "testing/support/TempFolder.hpp"

using namespace Platform::Device;
using Platform::Async::MainLoop;
using Platform::Async::ManualGameClock;

namespace {
// Members are built in the order written and destroyed in reverse, so `launcher` and `links` must
// stand above `opener`, which takes both in its initialiser.
struct DeviceTest : ::testing::Test {
    MainLoop loop{std::make_shared<ManualGameClock>()};
    AppLinks links;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    UrlOpener opener{launcher, &links};
    Platform::Log::ScopedCapture log;
};
} // namespace

TEST(DeviceInfoTest, IdentifierIsStableHexAndTheMachineFactsAreFilled) {
    auto id = DeviceInfo::DeviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 40u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(id, DeviceInfo::DeviceUniqueIdentifier());
    EXPECT_FALSE(DeviceInfo::DeviceModel().empty());
    // rfind from position 0 can match at index 0 and nowhere later, so this is a prefix test:
    // "GNU/Linux" would give npos.
    EXPECT_EQ(DeviceInfo::OperatingSystem().rfind("Linux", 0), 0u);
    EXPECT_GT(DeviceInfo::SystemMemorySize(), 0);
    EXPECT_GE(DeviceInfo::ProcessorFrequency(), 0);
    EXPECT_EQ(AppInfo::UrlScheme(), "zelk");
}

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
    // The three opened cases come first in the table, so it is the size check after the loop that
    // shows the seven others launched nothing.
    size_t launched = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(opener.OpenURL(c.url), c.outcome);
        if (c.outcome == UrlOpener::Outcome::Opened) {
            ++launched;
            // A fatal check, because back() on an empty list is undefined.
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

// An escape already in the URL is left alone: the last %20 does not become %2520. U+0633 turns
// into its UTF-8 bytes %D8%B3, and a raw space into %20, where EscapeURL would write a plus sign.
TEST_F(DeviceTest, TextThatMayNotStandInAUriIsEscapedBeforeItIsHandedOver) {
    opener.OpenURL("https://example.org/\u0633 a?q=\"x\"%20");
    EXPECT_EQ(launcher->Launches().back()[1], "https://example.org/%D8%B3%20a?q=%22x%22%20");
    EXPECT_EQ(UrlOpener::NormalizeURL("zelk://joinroom?AB\ncd"), "zelk://joinroom?AB%0Acd");
}

TEST_F(DeviceTest, AMissingHandlerIsLoggedAndReported) {
    launcher->SetSucceed(false);
    EXPECT_EQ(opener.OpenURL("https://example.org"), UrlOpener::Outcome::NoHandler);
    EXPECT_TRUE(log.Sink().Contains("no handler on this desktop for a https URL"));
    // With no AppLinks to deliver to, the app's own scheme reports NoHandler and not Refused.
    UrlOpener withoutLinks(launcher, nullptr);
    EXPECT_EQ(withoutLinks.OpenURL("zelk://x"), UrlOpener::Outcome::NoHandler);
}

// Field text is escaped so that it cannot be read as query syntax: "Line & more" travels as
// Line+%26+more, and its ampersand does not end the body. The log shows the decoded text. Share
// uses the same opener, with a mailto URL that names no recipient.
TEST_F(DeviceTest, MailAndShareDescribeWhatAPhoneWouldShow) {
    opener.OpenURL("mailto:help@example.org?subject=" + UrlOpener::EscapeURL("Bug report") +
                   "&body=" + UrlOpener::EscapeURL("Line & more"));
    EXPECT_TRUE(log.Sink().Contains(
        "e-mail composer: to \"help@example.org\", subject \"Bug report\", body \"Line & more\""));
    ShareSheet sheet(opener);
    sheet.Share("Join me", "Code ABCD");
    EXPECT_TRUE(log.Sink().Contains("share sheet: subject \"Join me\", text \"Code ABCD\""));
    EXPECT_EQ(launcher->Launches().back()[1], "mailto:?subject=Join+me&body=Code+ABCD");
}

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
    // Broken escapes stay as they are: %zz is not hex and %4 is cut short.
    EXPECT_EQ(UrlOpener::UnescapeURL("bad%zz%4"), "bad%zz%4");
}

TEST_F(DeviceTest, LaunchUrlComesFromTheCommandLineAndLinksArriveOnTheLoop) {
    const char* argv[] = {"zelk", "--offline", "ZELK://joinroom?WXYZ", "zelk://second"};
    // The first argument with the app's scheme wins, in either letter case, so index 2 is returned
    // and not index 3. With a count of 2 the search ends before both links and gives an empty
    // string.
    EXPECT_EQ(AppLinks::FindLaunchUrl(4, argv), "ZELK://joinroom?WXYZ");
    EXPECT_EQ(AppLinks::FindLaunchUrl(2, argv), "");
    links.SetLaunchUrl(AppLinks::FindLaunchUrl(4, argv));

    std::vector<std::string> received;
    auto id =
        links.SubscribeDeepLinkActivated([&](const std::string& url) { received.push_back(url); });
    opener.OpenURL("zelk://joinroom?ABCD");
    EXPECT_TRUE(received.empty()); // a step of its own, never inside the caller
    loop.Poll();
    EXPECT_EQ(received, (std::vector<std::string>{"zelk://joinroom?ABCD"}));
    // The delivered link is now the current one, not the launch URL set earlier.
    EXPECT_EQ(links.AbsoluteURL(), "zelk://joinroom?ABCD");

    links.Unsubscribe(id);
    links.Deliver("zelk://ignored");
    loop.Poll();
    EXPECT_EQ(received.size(), 1u);
}

// Deliver leaves a call waiting on the loop. Destroying the AppLinks before the poll must cancel
// that call, or it would run on a freed object.
TEST_F(DeviceTest, ALinkForLinksThatAreGoneIsDropped) {
    auto gone = std::make_unique<AppLinks>();
    bool called = false;
    gone->SubscribeDeepLinkActivated([&](const std::string&) { called = true; });
    gone->Deliver("zelk://x");
    gone.reset();
    loop.Poll();
    EXPECT_FALSE(called);
}

TEST(ClipboardTest, HeadlessClipboardKeepsText) {
    Clipboard clipboard;
    EXPECT_EQ(clipboard.GetText(), "");
    clipboard.SetText("ABCD");
    EXPECT_EQ(clipboard.GetText(), "ABCD");
}

TEST(AppLinkChannelTest, ASecondCopyHandsItsLinkToTheRunningOne) {
    MainLoop loop{std::make_shared<ManualGameClock>()};
    AppLinks links;
    std::vector<std::string> received;
    links.SubscribeDeepLinkActivated([&](const std::string& url) { received.push_back(url); });
    Testing::Support::TempFolder folder;
    const auto path = folder.Path() / "links.sock";
    // No channel listens on the path yet, so the send fails; a starting copy can tell from this
    // that it is the first.
    EXPECT_FALSE(AppLinkChannel::SendToRunningInstance("zelk://joinroom?ABCD", path));
    {
        AppLinkChannel channel(loop, links, path);
        // The `struct` keyword is needed because stat is also the name of a function.
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // Masks the group and other bits: mode 0600 gives 0, while 0755 would give 055.
        EXPECT_EQ(info.st_mode & 0077, 0u); // nobody else may connect
        EXPECT_TRUE(AppLinkChannel::SendToRunningInstance("zelk://joinroom?ABCD", path));
        EXPECT_TRUE(loop.RunUntil([&] { return !received.empty(); }, std::chrono::seconds(5)));
        EXPECT_EQ(received, (std::vector<std::string>{"zelk://joinroom?ABCD"}));
        // The channel is still open here, so it is the line break in the link that makes the send
        // fail.
        EXPECT_FALSE(AppLinkChannel::SendToRunningInstance("zelk://two\nlines", path));
    }
    // The channel removes its socket file when it is destroyed, which is why it lives in an inner
    // scope.
    EXPECT_FALSE(std::filesystem::exists(path));
}
