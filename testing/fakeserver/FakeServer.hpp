#pragma once
// The loopback game server that online tests run against: plain HTTP or TLS on 127.0.0.1,
// routes for HTTP requests and web-socket endpoints. It runs on its own thread with its own
// io_context, so a test drives our client on its main loop while the server answers.
// Handlers run on the server's thread; every public operation may be called from any thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testing/fakeserver/WebSocketConnection.hpp"

namespace Testing::FakeServer {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Value of the first header named `name` (case-insensitive), or nothing.
std::optional<std::string> FindHeader(const Headers& headers, const std::string& name);

// A time as the server's records write it: UTC to the second, "2024-05-01T12:00:00Z".
std::string UtcText(std::chrono::system_clock::time_point time);

struct HttpRequest {
    std::string method; // "GET", "POST", ...
    std::string target; // raw request target: path and query as sent
    std::string path;   // target up to '?'
    std::string query;  // after '?', without it
    Headers headers;    // in the order received
    std::string body;
    std::optional<std::string> Header(const std::string& name) const {
        return FindHeader(headers, name);
    }
};

struct HttpResponse {
    int status = 200;
    std::string reason; // empty: the standard phrase of the status
    Headers headers;
    std::string body;
    std::chrono::milliseconds delay{0}; // wall time before the answer goes out
    bool dropConnection = false;        // close the socket instead of answering

    static HttpResponse Json(std::string body, int status = 200);
    static HttpResponse Text(std::string body, int status = 200);
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

// One web-socket endpoint. Every call runs on the server's thread.
class IWebSocketHandler {
public:
    virtual ~IWebSocketHandler() = default;
    // Nothing accepts the upgrade; a response refuses it with that answer.
    virtual std::optional<HttpResponse> OnUpgrade(const HttpRequest& request) {
        (void)request;
        return std::nullopt;
    }
    virtual void OnOpen(const std::shared_ptr<WebSocketConnection>& connection) = 0;
    virtual void OnMessage(const std::shared_ptr<WebSocketConnection>& connection,
                           const WebSocketMessage& message) = 0;
    virtual void OnClosed(const std::shared_ptr<WebSocketConnection>& connection,
                          const WebSocketCloseInfo& info) {
        (void)connection;
        (void)info;
    }
};

// Server certificate and key (PEM) for the TLS listener.
struct TlsIdentity {
    std::string certificateChainPem;
    std::string privateKeyPem;
};

struct ServerOptions {
    uint16_t port = 0; // 0: pick a free one
    std::optional<TlsIdentity> tls;
};

class FakeServer {
public:
    explicit FakeServer(ServerOptions options = {});
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // Binds 127.0.0.1 and starts the server thread; throws when the port cannot be bound.
    void Start();
    // Closes the listener and every connection, then joins the thread. Idempotent.
    void Stop();
    bool IsRunning() const;

    uint16_t Port() const { return _port; }
    bool IsTls() const { return _options.tls.has_value(); }
    // "http://127.0.0.1:<port>" (https with TLS); the host part can be replaced by "localhost".
    std::string BaseUrl(const std::string& host = "127.0.0.1") const;

    // Exact path (without query); method "*" matches any method. Later routes of the same
    // key replace earlier ones.
    void Route(const std::string& method, const std::string& path, HttpHandler handler);
    // Path prefix; the longest matching prefix wins, exact routes go first.
    void RoutePrefix(const std::string& method, const std::string& prefix, HttpHandler handler);
    // Web-socket upgrades whose path starts with `prefix` (the longest prefix wins).
    void AddWebSocket(const std::string& prefix, std::shared_ptr<IWebSocketHandler> handler);

    // Every HTTP request and upgrade request received, in arrival order.
    std::vector<HttpRequest> RequestLog() const;
    void ClearRequestLog();

    // Runs `work` on the server's thread (after `delay` of wall time).
    void Post(std::function<void()> work);
    void PostAfter(std::chrono::milliseconds delay, std::function<void()> work);

    struct Impl;

private:
    ServerOptions _options;
    uint16_t _port = 0;
    std::shared_ptr<Impl> _impl;
};

} // namespace Testing::FakeServer
