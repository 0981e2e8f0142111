// URL reference resolution (RFC 3986, section 5.2) and path-segment encoding. Our own:
// Boost.URL 1.81's resolve decodes "%2F" into "/", which would split an encoded placeholder
// into two path segments.
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/http/HttpClient.hpp"

namespace Platform::Net::Http {
namespace {

// The optionals tell an absent part from an empty one: "/p?" has a query that is empty, "/p" has
// none. ResolveReference writes "//", "?" and "#" back only for parts that are present, so the
// difference survives.
struct Parts {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

bool IsSchemeChar(char c, bool first) {
    const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (first) return alpha;
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Cuts from the back: the fragment goes first and the query second, so a "?" inside a fragment, or
// a ":" or "/" inside a query, is not taken for an earlier delimiter. Pieces are copied as
// written, without decoding, and no input is rejected.
Parts Split(std::string_view text) {
    Parts parts;
    if (const auto hash = text.find('#'); hash != std::string_view::npos) {
        parts.fragment = std::string(text.substr(hash + 1));
        text = text.substr(0, hash);
    }
    if (const auto question = text.find('?'); question != std::string_view::npos) {
        parts.query = std::string(text.substr(question + 1));
        text = text.substr(0, question);
    }
    // A scheme starts with a letter and its colon comes before any slash, so "a/b:c" and ":x" stay
    // whole as paths.
    const auto colon = text.find(':');
    if (colon != std::string_view::npos && colon > 0) {
        bool valid = true;
        for (size_t i = 0; i < colon && valid; ++i)
            valid = IsSchemeChar(text[i], i == 0);
        const auto slash = text.find('/');
        if (valid && (slash == std::string_view::npos || colon < slash)) {
            parts.scheme = std::string(text.substr(0, colon));
            text = text.substr(colon + 1);
        }
    }
    if (text.substr(0, 2) == "//") {
        text = text.substr(2);
        // Without a later slash substr takes all that is left: "//host" gives the authority "host"
        // and an empty path.
        const auto end = text.find('/');
        parts.authority = std::string(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end);
    }
    parts.path = std::string(text);
    return parts;
}

// Eats the input from the front and moves whole segments, each with its leading slash, to the
// output. "/a/b/../c" first moves "/a" and "/b"; then "/../c" becomes "/c" and drops "/b", which
// leaves "/a/c".
std::string RemoveDotSegments(std::string input) {
    std::string output;
    while (!input.empty()) {
        if (input.rfind("../", 0) == 0) {
            input.erase(0, 3);
        } else if (input.rfind("./", 0) == 0) {
            input.erase(0, 2);
        } else if (input.rfind("/./", 0) == 0) {
            // Two of the three characters go; the slash that stays opens the next segment.
            input.erase(0, 2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.rfind("/../", 0) == 0 || input == "/..") {
            input = input == "/.." ? "/" : input.substr(3);
            // With nothing left to drop, the erase does nothing, so "/../x" stops at the root and
            // gives "/x".
            const auto last = output.rfind('/');
            output.erase(last == std::string::npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input.clear();
        } else {
            // The search skips the segment's own leading slash; otherwise it would find position 0
            // and the loop would never advance.
            const auto next = input.find('/', input[0] == '/' ? 1 : 0);
            output += input.substr(0, next);
            input.erase(0, next == std::string::npos ? input.size() : next);
        }
    }
    return output;
}

} // namespace

std::optional<std::string> ResolveReference(const std::string& base, const std::string& reference) {
    const Parts b = Split(base);
    // The authority is required as well, so a base such as "mailto:x" gives nothing.
    if (!b.scheme || !b.authority) return std::nullopt;
    const Parts r = Split(reference);
    Parts t;
    if (r.scheme) {
        t = r;
        t.path = RemoveDotSegments(r.path);
    } else {
        if (r.authority) {
            t.authority = r.authority;
            t.path = RemoveDotSegments(r.path);
            t.query = r.query;
        } else {
            if (r.path.empty()) {
                t.path = b.path;
                t.query = r.query ? r.query : b.query;
            } else {
                if (r.path[0] == '/') {
                    t.path = RemoveDotSegments(r.path);
                } else {
                    std::string merged;
                    if (b.authority && b.path.empty())
                        merged = "/" + r.path;
                    else
                        merged = b.path.substr(0, b.path.rfind('/') + 1) + r.path;
                    t.path = RemoveDotSegments(merged);
                }
                t.query = r.query;
            }
            t.authority = b.authority;
        }
        t.scheme = b.scheme;
    }
    // The base's fragment is dropped in every case.
    t.fragment = r.fragment;
    std::string out = *t.scheme + ":";
    if (t.authority) out += "//" + *t.authority;
    out += t.path;
    if (t.query) out += "?" + *t.query;
    if (t.fragment) out += "#" + *t.fragment;
    return out;
}

std::string EncodePathSegment(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    // A lone "." or ".." would be taken as a step up the path.
    if (text == "." || text == "..") return text == "." ? "%2E" : "%2E%2E";
    std::string out;
    out.reserve(text.size() * 3);
    // Works on bytes, so a UTF-8 "é" becomes "%C3%A9". The unsigned type keeps c >> 4 within 0 to
    // 15 for bytes from 0x80 up.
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
