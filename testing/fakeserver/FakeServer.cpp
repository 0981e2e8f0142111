/*
 * Accepts connections on a thread of its own and starts one coroutine for each, plain or TLS.
 * Start opens the listener before it launches that thread; Stop has the thread close everything,
 * waits for it and then releases what is left. Routes, the request log, live connections and
 * timers are shared between that thread and the callers, so one mutex guards them all. Lookups
 * copy their result out under the lock, which keeps handlers from running while it is held.
 */
#include "testing/fakeserver/FakeServer.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "platform/async/Log.hpp"
#include "testing/fakeserver/detail/ServerCore.hpp"

namespace Testing::FakeServer {
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// The characters are compared as unsigned because tolower is undefined for negative values other
// than EOF, which a plain char above 127 can be.
std::optional<std::string> FindHeader(const Headers& headers, const std::string& name) {
    for (const auto& [key, value] : headers) {
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(), [](unsigned char a, unsigned char b) {
                return std::tolower(a) == std::tolower(b);
            }))
            return value;
    }
    return std::nullopt;
}

std::string UtcText(std::chrono::system_clock::time_point time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

namespace {
HttpResponse WithBody(std::string body, int status, const char* contentType) {
    HttpResponse response;
    response.status = status;
    response.headers.emplace_back("Content-Type", contentType);
    response.body = std::move(body);
    return response;
}
} // namespace

HttpResponse HttpResponse::Json(std::string body, int status) {
    return WithBody(std::move(body), status, "application/json; charset=utf-8");
}

HttpResponse HttpResponse::Text(std::string body, int status) {
    return WithBody(std::move(body), status, "text/plain; charset=utf-8");
}

// An exact path wins over any prefix, and on an exact path the request's own method wins over "*".
// Among prefixes only length counts: "/api/users/7" goes to "/api/users" rather than "/api", even
// if the longer one is registered for "*". An empty handler means that nothing matched, so test it
// before calling.
HttpHandler FakeServer::Impl::FindRoute(const std::string& method, const std::string& path) const {
    std::lock_guard lock(mutex);
    for (const auto& m : {method, std::string("*")}) {
        auto it = exactRoutes.find({m, path});
        if (it != exactRoutes.end()) return it->second;
    }
    // Points into the route table, so it is good only under the lock; the return copies the
    // handler before the lock is let go.
    const HttpHandler* best = nullptr;
    size_t bestLength = 0;
    for (const auto& [key, handler] : prefixRoutes) {
        if ((key.first == method || key.first == "*") && path.starts_with(key.second) &&
            (!best || key.second.size() > bestLength)) {
            best = &handler;
            bestLength = key.second.size();
        }
    }
    return best ? *best : HttpHandler{};
}

// The returned pointer shares ownership, so a handler stays usable after AddWebSocket has replaced
// it; null means no prefix matched.
std::shared_ptr<IWebSocketHandler> FakeServer::Impl::FindWebSocket(const std::string& path) const {
    std::lock_guard lock(mutex);
    std::shared_ptr<IWebSocketHandler> best;
    size_t bestLength = 0;
    for (const auto& [prefix, handler] : webSockets) {
        if (path.starts_with(prefix) && (!best || prefix.size() > bestLength)) {
            best = handler;
            bestLength = prefix.size();
        }
    }
    return best;
}

void FakeServer::Impl::Log(const HttpRequest& request) {
    std::lock_guard lock(mutex);
    requestLog.push_back(request);
}

// Only a weak reference is kept: being listed does not keep a connection alive, and one that is
// already gone is skipped when all are aborted or released.
uint64_t FakeServer::Impl::Register(const std::shared_ptr<IReleasable>& connection) {
    std::lock_guard lock(mutex);
    const uint64_t id = nextConnectionId++;
    live.emplace(id, connection);
    return id;
}

void FakeServer::Impl::Unregister(uint64_t id) {
    std::lock_guard lock(mutex);
    live.erase(id);
}

// Runs on the server's thread, posted there by Stop. Strong references are collected under the
// lock and used after it, so an Abort that leads back to Unregister neither blocks on the mutex
// nor changes the list during the walk.
void FakeServer::Impl::AbortAll() {
    boost::system::error_code ec;
    // Closing completes the pending accept with an error, which is what ends AcceptLoop.
    acceptor.close(ec);
    std::vector<std::shared_ptr<IReleasable>> connections;
    std::vector<std::shared_ptr<asio::steady_timer>> pending;
    {
        std::lock_guard lock(mutex);
        for (auto& [id, weak] : live)
            if (auto strong = weak.lock()) connections.push_back(std::move(strong));
        for (auto& weak : timers)
            if (auto strong = weak.lock()) pending.push_back(std::move(strong));
        timers.clear();
    }
    for (auto& connection : connections)
        connection->Abort();
    // A cancelled timer completes with an error, so its work is dropped and it no longer keeps the
    // io_context busy.
    for (auto& timer : pending)
        timer->cancel();
}

void FakeServer::Impl::ReleaseAll() {
    std::vector<std::shared_ptr<IReleasable>> connections;
    {
        std::lock_guard lock(mutex);
        for (auto& [id, weak] : live)
            if (auto strong = weak.lock()) connections.push_back(std::move(strong));
        live.clear();
    }
    for (auto& connection : connections)
        connection->Release();
}

namespace {
asio::awaitable<void> AcceptLoop(FakeServer::Impl* server) {
    for (;;) {
        tcp::socket socket(server->io);
        boost::system::error_code ec;
        co_await server->acceptor.async_accept(socket,
                                               asio::redirect_error(asio::use_awaitable, ec));
        // Only a closed or aborted listener ends the loop; any other failed accept costs just that
        // one connection.
        if (ec) {
            if (ec == asio::error::operation_aborted || !server->acceptor.is_open()) co_return;
            continue;
        }
        // Sends small answers at once instead of letting the system gather them; a failure to set
        // the option is ignored.
        socket.set_option(tcp::no_delay(true), ec);
        if (server->tls)
            asio::co_spawn(server->io, ServeTls(server, std::move(socket)), asio::detached);
        else
            asio::co_spawn(server->io, ServePlain(server, std::move(socket)), asio::detached);
    }
}
} // namespace

FakeServer::FakeServer(ServerOptions options)
    : _options(std::move(options)), _impl(std::make_shared<Impl>()) {}

FakeServer::~FakeServer() { Stop(); }

void FakeServer::Start() {
    if (_impl->running) return;
    if (_options.tls) {
        namespace ssl = asio::ssl;
        // AcceptLoop chooses TLS by whether this context exists, so it is completed before the
        // listener opens.
        _impl->tls.emplace(ssl::context::tls_server);
        auto& context = *_impl->tls;
        context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                            ssl::context::no_sslv3);
        const auto& chain = _options.tls->certificateChainPem;
        const auto& key = _options.tls->privateKeyPem;
        context.use_certificate_chain(asio::buffer(chain.data(), chain.size()));
        context.use_private_key(asio::buffer(key.data(), key.size()), ssl::context::pem);
    }
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), _options.port);
    _impl->acceptor.open(endpoint.protocol());
    // Has to come before the bind to have an effect; it lets a fixed port be taken again soon
    // after an earlier run.
    _impl->acceptor.set_option(tcp::acceptor::reuse_address(true));
    _impl->acceptor.bind(endpoint);
    _impl->acceptor.listen();
    // Reads back the real port, since a requested port of 0 lets the system choose. The listener
    // is already open here, so clients can connect as soon as Start returns.
    _port = _impl->acceptor.local_endpoint().port();
    asio::co_spawn(_impl->io, AcceptLoop(_impl.get()), asio::detached);
    _impl->running = true;
    // Keeps run() from returning while nothing is pending; Stop has to drop it again.
    _impl->guard.emplace(asio::make_work_guard(_impl->io));
    _impl->thread = std::thread([impl = _impl.get()] {
        try {
            impl->io.run();
        } catch (const std::exception& e) {
            Platform::Log::Error("fake server thread ended: {}", e.what());
        }
        // Set after an exception too, so Stop does not sit out its time limit for a thread that
        // has already ended.
        impl->finished.set_value();
    });
}

void FakeServer::Stop() {
    // The exchange lets one caller through; a repeated call, or one without a Start, returns at
    // once.
    if (!_impl->running.exchange(false)) return;
    // Every session ends on its own once its socket is closed; a straggler is stopped.
    asio::post(_impl->io, [impl = _impl.get()] {
        // Posted so that sockets and the listener are closed on the thread that uses them.
        impl->AbortAll();
        impl->guard.reset();
    });
    // A join has no time limit, so the wait is on this future: after two seconds the io_context is
    // stopped by force and the join can follow.
    if (_impl->finished.get_future().wait_for(std::chrono::seconds(2)) != std::future_status::ready)
        _impl->io.stop();
    if (_impl->thread.joinable()) _impl->thread.join();
    // With the thread joined no handler can run any more, so connections that outlived the abort
    // are released from here, before the context shuts down.
    _impl->ReleaseAll();
    _impl->io.shutdown();
}

bool FakeServer::IsRunning() const { return _impl->running; }

// The port is 0 until Start has bound one, so ask for the URL after that.
std::string FakeServer::BaseUrl(const std::string& host) const {
    return std::string(IsTls() ? "https://" : "http://") + host + ":" + std::to_string(_port);
}

void FakeServer::Route(const std::string& method, const std::string& path, HttpHandler handler) {
    std::lock_guard lock(_impl->mutex);
    _impl->exactRoutes[{method, path}] = std::move(handler);
}

void FakeServer::RoutePrefix(const std::string& method, const std::string& prefix,
                             HttpHandler handler) {
    std::lock_guard lock(_impl->mutex);
    _impl->prefixRoutes[{method, prefix}] = std::move(handler);
}

void FakeServer::AddWebSocket(const std::string& prefix,
                              std::shared_ptr<IWebSocketHandler> handler) {
    std::lock_guard lock(_impl->mutex);
    _impl->webSockets[prefix] = std::move(handler);
}

std::vector<HttpRequest> FakeServer::RequestLog() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->requestLog;
}

void FakeServer::ClearRequestLog() {
    std::lock_guard lock(_impl->mutex);
    _impl->requestLog.clear();
}

// The work is queued and never runs inside this call, even when called from the server's own
// thread.
void FakeServer::Post(std::function<void()> work) { asio::post(_impl->io, std::move(work)); }

void FakeServer::PostAfter(std::chrono::milliseconds delay, std::function<void()> work) {
    auto timer = std::make_shared<asio::steady_timer>(_impl->io, delay);
    {
        std::lock_guard lock(_impl->mutex);
        // Sweeps out timers that have finished, so the list does not grow with every call.
        std::erase_if(_impl->timers, [](const auto& weak) { return weak.expired(); });
        _impl->timers.push_back(timer);
    }
    // The handler holds the timer's only lasting strong reference; without it the timer would be
    // destroyed on return and its wait cancelled.
    timer->async_wait([timer, work = std::move(work)](const boost::system::error_code& ec) {
        if (!ec) work();
    });
}

} // namespace Testing::FakeServer
