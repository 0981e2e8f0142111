#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/device/AppLinkChannel.hpp"
#include "platform/device/AppLinks.hpp"
#include "testing/support/TempFolder.hpp"

using namespace Platform::Device;
using namespace Platform::Async;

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

namespace {
sockaddr_un AddressOf(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

// A client of the channel's socket that says nothing. The listen queue is short, so the loop
// accepts while the client waits for a place in it.
int ConnectSilently(MainLoop& loop, const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    EXPECT_GE(fd, 0);
    const auto address = AddressOf(path);
    while (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        EXPECT_EQ(errno, EAGAIN);
        if (errno != EAGAIN) break;
        loop.Poll();
    }
    return fd;
}

// True when the channel has closed its end: the client reads the end of the stream.
bool ClosedByTheChannel(int fd) {
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

size_t CountLines(Platform::Log::ScopedCapture& log, const std::string& fragment) {
    size_t count = 0;
    for (const auto& entry : log.Sink().Entries())
        if (entry.line.find(fragment) != std::string::npos) ++count;
    return count;
}

// A listening channel on the manual clock, the links it delivers and the log.
struct ListeningChannel : ::testing::Test {
    MainLoop loop{std::make_shared<ManualGameClock>()};
    AppLinks links;
    std::vector<std::string> received;
    Testing::Support::TempFolder folder;
    const std::filesystem::path path = folder.Path() / "links.sock";
    AppLinkChannel channel{loop, links, path};
    Platform::Log::ScopedCapture log;

    void SetUp() override {
        links.SubscribeDeepLinkActivated([&](const std::string& url) { received.push_back(url); });
    }
    bool Delivered(const std::string& link) {
        return loop.RunUntil([&] { return !received.empty(); }, std::chrono::seconds(5)) &&
               received == std::vector<std::string>{link};
    }
};
} // namespace

TEST_F(ListeningChannel, SilentConnectionsAreClosedAndOnlyAFewWaitAtATime) {
    std::vector<int> silent;
    for (int i = 0; i < 9; ++i)
        silent.push_back(ConnectSilently(loop, path));
    ASSERT_TRUE(loop.RunUntil([&] { return log.Sink().Contains("one more refused"); },
                              std::chrono::seconds(5)));
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(ClosedByTheChannel(silent[i])) << i;
    EXPECT_TRUE(ClosedByTheChannel(silent[8]));
    loop.Advance(std::chrono::milliseconds(4900));
    EXPECT_FALSE(ClosedByTheChannel(silent[0]));
    loop.Advance(std::chrono::milliseconds(100));
    for (int fd : silent) {
        EXPECT_TRUE(ClosedByTheChannel(fd));
        ::close(fd);
    }
    // The places are free again for a real second copy.
    EXPECT_TRUE(AppLinkChannel::SendToRunningInstance("zelk://joinroom?WXYZ", path));
    EXPECT_TRUE(Delivered("zelk://joinroom?WXYZ"));
}

TEST_F(ListeningChannel, AcceptingWithoutFileDescriptorsWaitsLongerEachTime) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers probe memory through a pipe of their own: with no descriptor left they
    // report the program's virtual calls as invalid. The normal build runs this test.
    GTEST_SKIP() << "needs file descriptors the sanitizers' runtime would take";
#endif
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);

    // The process runs out of descriptors: every free one is taken under a lowered limit.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        highest = std::max(highest, std::stoi(entry.path().filename().string()));
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(highest + 1);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> fillers;
    for (int fd; (fd = ::dup(client)) >= 0;)
        fillers.push_back(fd);
    auto restore = [&] {
        for (int fd : fillers)
            ::close(fd);
        fillers.clear();
        ::setrlimit(RLIMIT_NOFILE, &saved);
    };

    const auto address = AddressOf(path);
    ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::string link = "zelk://joinroom?LATE\n";
    ASSERT_EQ(::write(client, link.data(), link.size()), static_cast<ssize_t>(link.size()));

    const std::string failed = "accepting failed";
    EXPECT_TRUE(
        loop.RunUntil([&] { return CountLines(log, failed) == 1; }, std::chrono::seconds(5)));
    loop.Poll(); // nothing tries again until the wait is over
    EXPECT_EQ(CountLines(log, failed), 1u);
    EXPECT_TRUE(log.Sink().Contains("trying again in 100 ms"));
    loop.Advance(std::chrono::milliseconds(100));
    EXPECT_TRUE(
        loop.RunUntil([&] { return CountLines(log, failed) == 2; }, std::chrono::seconds(5)));
    EXPECT_TRUE(log.Sink().Contains("trying again in 200 ms"));
    loop.Advance(std::chrono::milliseconds(199));
    loop.Poll();
    EXPECT_EQ(CountLines(log, failed), 2u);

    restore();
    loop.Advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(Delivered("zelk://joinroom?LATE"));
    ::close(client);
}
