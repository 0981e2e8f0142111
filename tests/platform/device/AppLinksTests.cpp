/*
 * Follows links from the command line, and from URLs opened by the program, to the subscribers of
 * AppLinks. Deliver only queues a link; subscribers hear it when the loop is polled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeviceFixture.hpp"

using namespace Platform::Device;

TEST_F(DeviceTest, LaunchUrlComesFromTheCommandLineAndLinksArriveOnTheLoop) {
    const char* argv[] = {"zelk", "--offline", "ZELK://joinroom?WXYZ", "zelk://second"};
    // The scheme matches in either case, the first of the two links wins, and its text is returned
    // unchanged. With a count of 2 the search ends before both links and finds nothing.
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
    EXPECT_EQ(links.AbsoluteURL(), "zelk://joinroom?ABCD");

    links.Unsubscribe(id);
    links.Deliver("zelk://ignored");
    loop.Poll();
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(DeviceTest, ALinkForLinksThatAreGoneIsDropped) {
    auto gone = std::make_unique<AppLinks>();
    bool called = false;
    gone->SubscribeDeepLinkActivated([&](const std::string&) { called = true; });
    gone->Deliver("zelk://x");
    // The delivery is already queued here, so the loop must notice that its target has gone.
    gone.reset();
    loop.Poll();
    EXPECT_FALSE(called);
}
