/*
 * Splits a URL into scheme, host, port and target by plain string cuts, and rebuilds the Host
 * header from those parts. ParseUrl first fixes the scheme, because the default port depends on
 * it, then cuts out the authority, and takes what is left as the target. Any part it cannot accept
 * ends the parse with nullopt.
 */
#include "platform/net/Url.hpp"

#include <algorithm>
#include <cctype>

namespace Platform::Net {
namespace {
uint16_t DefaultPort(const std::string& scheme) {
    return (scheme == "https" || scheme == "wss") ? 443 : 80;
}
} // namespace

std::string Url::HostHeader() const {
    // A colon in the host means an IPv6 literal, whose brackets ParseUrl removed; "::1" with port
    // 8080 becomes "[::1]:8080".
    std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port != DefaultPort(scheme)) name += ":" + std::to_string(port);
    return name;
}

std::optional<Url> ParseUrl(const std::string& text) {
    const auto schemeEnd = text.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0) return std::nullopt;
    Url url;
    url.scheme = text.substr(0, schemeEnd);
    std::transform(url.scheme.begin(), url.scheme.end(), url.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (url.scheme != "http" && url.scheme != "https" && url.scheme != "ws" && url.scheme != "wss")
        return std::nullopt;
    const auto authorityStart = schemeEnd + 3;
    auto authorityEnd = text.find_first_of("/?#", authorityStart);
    if (authorityEnd == std::string::npos) authorityEnd = text.size();
    std::string authority = text.substr(authorityStart, authorityEnd - authorityStart);
    if (authority.find('@') != std::string::npos) return std::nullopt;
    std::string portText;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        // For "[::1]:8080" the bracket closes at index 4, so the host is the 3 characters "::1"
        // and the rest is ":8080".
        url.host = authority.substr(1, close - 1);
        std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            portText = rest.substr(1);
        }
    } else {
        const auto colon = authority.rfind(':');
        // Without a colon the position is npos, and substr then returns the whole authority.
        url.host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = authority.substr(colon + 1);
    }
    if (url.host.empty()) return std::nullopt;
    url.port = DefaultPort(url.scheme);
    if (!portText.empty()) {
        // Five digits at most keep std::stoi from overflowing: "99999" converts and is then
        // refused by the range check below.
        if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(),
                                                [](unsigned char c) { return std::isdigit(c); }))
            return std::nullopt;
        const int port = std::stoi(portText);
        if (port <= 0 || port > 65535) return std::nullopt;
        url.port = static_cast<uint16_t>(port);
    }
    url.target = text.substr(authorityEnd);
    const auto hash = url.target.find('#');
    if (hash != std::string::npos) url.target.erase(hash);
    if (url.target.empty() || url.target.front() != '/') url.target.insert(0, "/");
    return url;
}

} // namespace Platform::Net
