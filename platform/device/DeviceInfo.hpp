#pragma once
// What the app may learn about the machine and about itself.

#include <cstdint>
#include <string>

namespace Platform::Device {

class DeviceInfo {
public:
    // Stable for one user on one machine and different across users and machines; derived
    // from the machine id and the user id by a hash, so it reveals neither. Not a secret.
    static std::string DeviceUniqueIdentifier();
    static std::string DeviceModel();
    // For example "Linux 6.1.0-13-amd64 (Debian GNU/Linux 12 (bookworm))".
    static std::string OperatingSystem();
    // Physical memory in megabytes.
    static int32_t SystemMemorySize();
    // The fastest processor's frequency in megahertz (0 when the system does not say).
    static int32_t ProcessorFrequency();
};

class AppInfo {
public:
    static std::string Version();
    // The app's package name.
    static std::string Identifier();
    static std::string ProductName();
    // The app's own URL scheme, registered with the desktop.
    static std::string UrlScheme();
};

} // namespace Platform::Device
