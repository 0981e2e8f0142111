// URL building with Boost.URL. Its compiled part lives in this one unit of the program:
// other libraries that need Boost.URL link zelk_platform_net_http instead of including
// <boost/url/src.hpp> again.
#include <boost/url/src.hpp>

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include "platform/net/http/HttpClient.hpp"

namespace Platform::Net::Http {

std::optional<std::string> ResolveReference(const std::string& base, const std::string& reference) {
    auto parsedBase = boost::urls::parse_absolute_uri(base);
    if (!parsedBase) parsedBase = boost::urls::parse_uri(base);
    if (!parsedBase) return std::nullopt;
    auto parsedReference = boost::urls::parse_uri_reference(reference);
    if (!parsedReference) return std::nullopt;
    boost::urls::url result;
    if (!boost::urls::resolve(*parsedBase, *parsedReference, result)) return std::nullopt;
    return std::string(result.buffer());
}

std::string EncodePathSegment(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    // A lone "." or ".." would be taken as a step up the path.
    if (text == "." || text == "..") return text == "." ? "%2E" : "%2E%2E";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 0xF];
        }
    }
    return out;
}

} // namespace Platform::Net::Http
