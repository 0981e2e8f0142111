#pragma once
// Starting a desktop helper program (the URL handler) with an argument vector, never through a
// shell, so nothing in a URL can become a command.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Platform::Device {

class IProcessLauncher {
public:
    virtual ~IProcessLauncher() = default;
    // False when the program could not be started (for example, it is not installed).
    virtual bool Launch(const std::vector<std::string>& arguments) = 0;
};

// posix_spawnp with the PATH search; the child is reaped by a small thread of its own that
// touches nothing of ours.
class SpawnLauncher final : public IProcessLauncher {
public:
    bool Launch(const std::vector<std::string>& arguments) override;
};

// Records launches instead of starting anything (tests, headless runs).
class RecordingLauncher final : public IProcessLauncher {
public:
    explicit RecordingLauncher(bool succeed = true) : _succeed(succeed) {}
    bool Launch(const std::vector<std::string>& arguments) override;
    std::vector<std::vector<std::string>> Launches() const;
    void SetSucceed(bool succeed) { _succeed = succeed; }

private:
    mutable std::mutex _mutex;
    bool _succeed;
    std::vector<std::vector<std::string>> _launches;
};

} // namespace Platform::Device
