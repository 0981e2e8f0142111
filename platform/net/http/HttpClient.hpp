#pragma once
// An HTTPS (or, where allowed, plain HTTP) client on the main loop: one request per fresh
// connection, the whole answer read into memory. Certificates are verified as the TLS set-up
// of platform/net says; the time limit runs on the loop's game clock.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/async/CancellationToken.hpp"
#include "platform/async/GameClock.hpp"
#include "platform/async/Task.hpp"
#include "platform/net/TlsOptions.hpp"
#include "platform/net/http/HttpErrors.hpp"

namespace Platform::Net::Http {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url; // absolute
    HeaderList headers;
    // Sent with `contentType` when present.
    std::optional<std::string> body;
    std::string contentType;
};

struct HttpResponse {
    int status = 0;
    std::string reason;
    HeaderList headers;
    std::string body;
    bool IsSuccess() const { return status >= 200 && status <= 299; }
};

struct HttpClientOptions {
    TlsOptions tls;
    // Plain http only where the build's server type allows it.
    bool allowPlainHttp = false;
    Platform::Async::Duration timeout = std::chrono::seconds(100);
    size_t maxBodyBytes = 16 * 1024 * 1024;
};

class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const HttpClientOptions& Options() const { return _options; }

    // Sends one request on the current main loop. Fails with HttpRequestException (bad URL,
    // connection, TLS, a broken answer), HttpTimeoutException (no whole answer within the
    // time limit) or OperationCanceledException (the token).
    Platform::Async::Task<HttpResponse> Send(HttpRequest request,
                                             Platform::Async::CancellationToken token = {});

private:
    struct Impl;
    HttpClientOptions _options;
    std::shared_ptr<Impl> _impl;
};

// RFC 3986 reference resolution of `reference` against the absolute `base`; nothing when
// `base` is not an absolute URL.
std::optional<std::string> ResolveReference(const std::string& base, const std::string& reference);
// Percent-encodes `text` as one path segment: everything but unreserved characters.
std::string EncodePathSegment(std::string_view text);

} // namespace Platform::Net::Http
