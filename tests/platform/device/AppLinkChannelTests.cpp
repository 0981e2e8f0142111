#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/support/TempFolder.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/device/AppLinkChannel.hpp"
#include "platform/device/AppLinks.hpp"

using namespace Platform::Device;
using Platform::Async::MainLoop;
using Platform::Async::ManualGameClock;

TEST(AppLinkChannelTest, ASecondCopyHandsItsLinkToTheRunningOne) {
    MainLoop loop{std::make_shared<ManualGameClock>()};
    AppLinks links;
    std::vector<std::string> received;
    links.SubscribeDeepLinkActivated([&](const std::string& url) { received.push_back(url); });
    Testing::Support::TempFolder folder;
    const auto path = folder.Path() / "links.sock";
    EXPECT_FALSE(AppLinkChannel::SendToRunningInstance("zelk://joinroom?ABCD", path));
    {
        AppLinkChannel channel(loop, links, path);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0077, 0u); // nobody else may connect
        EXPECT_TRUE(AppLinkChannel::SendToRunningInstance("zelk://joinroom?ABCD", path));
        EXPECT_TRUE(loop.RunUntil([&] { return !received.empty(); }, std::chrono::seconds(5)));
        EXPECT_EQ(received, (std::vector<std::string>{"zelk://joinroom?ABCD"}));
        EXPECT_FALSE(AppLinkChannel::SendToRunningInstance("zelk://two\nlines", path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}
