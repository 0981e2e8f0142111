#pragma once
// The parts of an absolute http(s) or ws(s) URL that a client needs to connect.

#include <cstdint>
#include <optional>
#include <string>

namespace Platform::Net {

struct Url {
    std::string scheme; // lower case: "http", "https", "ws", "wss"
    std::string host;   // without brackets for IPv6 literals
    uint16_t port = 0;  // the scheme's default when the URL names none
    std::string target; // path and query, at least "/"

    bool IsSecure() const { return scheme == "https" || scheme == "wss"; }
    // "host" or "host:port" as the Host header wants it (port left out when default).
    std::string HostHeader() const;
};

// Nothing when the text is not an absolute URL of the four schemes or its port is invalid.
std::optional<Url> ParseUrl(const std::string& text);

} // namespace Platform::Net
