/*
 * Answers questions about the machine from small system files and POSIX calls, and about the app
 * from constants. Most answers have a second source, so a missing file gives a plainer result
 * instead of an error. Nothing is cached: each call reads its sources again.
 */
#include "platform/device/DeviceInfo.hpp"

#include <openssl/evp.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Platform::Device {

namespace {
// A file that cannot be opened gives an empty string, which callers take as a sign to try their
// next source.
std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// The size counts digest bytes, not characters: 20 gives 40 hex digits. A SHA-256 digest has 32
// bytes, so a larger request stops there.
std::string Sha256Hex(const std::string& input, size_t bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < std::min<size_t>(bytes, length); ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}
} // namespace

std::string DeviceInfo::DeviceUniqueIdentifier() {
    std::string machine = FirstLine("/etc/machine-id");
    if (machine.empty()) machine = FirstLine("/var/lib/dbus/machine-id");
    if (machine.empty()) {
        // Zero filling and passing one byte less than the size keep the name terminated even when
        // it is cut short.
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        machine = host;
    }
    // The prefix, the separators and the length are all part of the identifier: changing one gives
    // every device a new identity.
    return Sha256Hex("zelk-device:" + machine + ":" + std::to_string(::getuid()), 20);
}

std::string DeviceInfo::DeviceModel() {
    std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
    std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    std::string model = vendor.empty()    ? product
                        : product.empty() ? vendor
                                          : vendor + " " + product;
    if (!model.empty()) return model;
    utsname name{};
    ::uname(&name);
    return std::string("PC ") + name.machine;
}

std::string DeviceInfo::OperatingSystem() {
    utsname name{};
    ::uname(&name);
    std::string text = std::string(name.sysname) + " " + name.release;
    std::ifstream release("/etc/os-release");
    for (std::string line; std::getline(release, line);) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // 12 is the length of "PRETTY_NAME=". The file usually quotes the value, and the quotes
        // are dropped next.
        std::string pretty = line.substr(12);
        pretty.erase(std::remove(pretty.begin(), pretty.end(), '"'), pretty.end());
        text += " (" + pretty + ")";
        break;
    }
    return text;
}

int32_t DeviceInfo::SystemMemorySize() {
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // The product needs 64 bits: 4194304 pages of 4096 bytes are 17179869184 bytes, which gives
    // 16384.
    return static_cast<int32_t>(static_cast<int64_t>(pages) * pageSize / (1024 * 1024));
}

int32_t DeviceInfo::ProcessorFrequency() {
    std::string khz = FirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    if (!khz.empty()) {
        try {
            // The file holds kilohertz, so 3600000 gives 3600. Text that is no number throws and
            // falls through to the next source.
            return static_cast<int32_t>(std::stoll(khz) / 1000);
        } catch (const std::exception&) {
        }
    }
    // Virtual machines often lack cpufreq; /proc/cpuinfo still reports each core's clock.
    std::ifstream cpuinfo("/proc/cpuinfo");
    double best = 0;
    for (std::string line; std::getline(cpuinfo, line);) {
        if (line.rfind("cpu MHz", 0) != 0) continue;
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        try {
            // Each core has its own line, and the highest clock wins; a line that does not parse
            // is passed over.
            best = std::max(best, std::stod(line.substr(colon + 1)));
        } catch (const std::exception&) {
        }
    }
    return static_cast<int32_t>(best);
}

std::string AppInfo::Version() { return "1.0.0"; }
std::string AppInfo::Identifier() { return "com.zelk.game"; }
std::string AppInfo::ProductName() { return "Zelk"; }
std::string AppInfo::UrlScheme() { return "zelk"; }

} // namespace Platform::Device
