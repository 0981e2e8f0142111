/*
 * Starts programs for real or only records the request, behind one interface, so callers need not
 * know which they hold.
 */
#include "platform/device/ProcessLauncher.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace Platform::Device {

bool SpawnLauncher::Launch(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return false;
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // The array must end in a null pointer; its other entries borrow the caller's strings, which
    // outlive the spawn call.
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    // Waiting here would block the caller, and an unreaped child would stay a zombie.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

bool RecordingLauncher::Launch(const std::vector<std::string>& arguments) {
    std::lock_guard lock(_mutex);
    _launches.push_back(arguments);
    return _succeed;
}

std::vector<std::vector<std::string>> RecordingLauncher::Launches() const {
    std::lock_guard lock(_mutex);
    return _launches;
}

} // namespace Platform::Device
