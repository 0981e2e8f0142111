#pragma once
// App links while the app runs: the desktop starts a second copy of the program for a
// zelk:// link; that copy hands the link to the running one over a local socket (in the
// user's runtime folder, private to the user, peers of other users refused) and exits. The
// running copy delivers it as an app-link event.

#include <filesystem>
#include <memory>
#include <string>

namespace Platform::Async {
class MainLoop;
}

namespace Platform::Device {

class AppLinks;

class AppLinkChannel {
public:
    // The socket's path: $XDG_RUNTIME_DIR/zelk-links.sock, or under the data folder.
    static std::filesystem::path DefaultPath();

    // Listens on `path` for links and delivers them to `links`; a stale socket of a crashed
    // run is replaced. Throws std::system_error when it cannot listen. A connection that sends
    // no link within 5 s is closed, at most 8 wait at a time, and a failing accept (no file
    // descriptors left) is tried again after a growing wait.
    AppLinkChannel(Async::MainLoop& loop, AppLinks& links, std::filesystem::path path = {});
    ~AppLinkChannel();
    AppLinkChannel(const AppLinkChannel&) = delete;
    AppLinkChannel& operator=(const AppLinkChannel&) = delete;

    // Sends `url` to a running copy; false when none listens.
    static bool SendToRunningInstance(const std::string& url, std::filesystem::path path = {});

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Platform::Device
