#pragma once
// Inside the fake server (includes Boost.Asio): the shared state of one server, and the
// session runners, one translation unit per stream type.

#include <boost/asio/awaitable.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "testing/fakeserver/FakeServer.hpp"

namespace Testing::FakeServer {

// A connection the server can release when it stops (so no socket outlives the io_context).
class IReleasable {
public:
    virtual ~IReleasable() = default;
    // On the server's thread: closes the socket so that pending operations end.
    virtual void Abort() = 0;
    // After the thread ended: drops the stream before the io_context goes.
    virtual void Release() = 0;
};

// An io_context whose pending handlers can be destroyed when the server stops: suspended
// sessions hold the server's state, so they would otherwise keep it alive for ever.
struct StoppableIoContext : boost::asio::io_context {
    using boost::asio::io_context::io_context;
    using boost::asio::io_context::shutdown;
};

// Coroutines of the server refer to it by plain pointer: it outlives them (its io_context
// destroys their frames), and a shared one would keep itself alive through them.
struct FakeServer::Impl {
    StoppableIoContext io{1};
    std::optional<boost::asio::ssl::context> tls;
    boost::asio::ip::tcp::acceptor acceptor{io};
    std::thread thread;
    std::atomic<bool> running{false};
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guard;
    std::vector<std::weak_ptr<boost::asio::steady_timer>> timers;
    std::promise<void> finished;

    mutable std::mutex mutex;
    std::map<std::pair<std::string, std::string>, HttpHandler> exactRoutes;  // (method, path)
    std::map<std::pair<std::string, std::string>, HttpHandler> prefixRoutes; // (method, prefix)
    std::map<std::string, std::shared_ptr<IWebSocketHandler>> webSockets;
    std::vector<HttpRequest> requestLog;
    std::map<uint64_t, std::weak_ptr<IReleasable>> live;
    uint64_t nextConnectionId = 1;

    HttpHandler FindRoute(const std::string& method, const std::string& path) const;
    std::shared_ptr<IWebSocketHandler> FindWebSocket(const std::string& path) const;
    void Log(const HttpRequest& request);
    uint64_t Register(const std::shared_ptr<IReleasable>& connection);
    void Unregister(uint64_t id);
    void ReleaseAll();
    // On the server's thread: ends every connection, timer and the listener.
    void AbortAll();
};

boost::asio::awaitable<void> ServePlain(FakeServer::Impl* server,
                                        boost::asio::ip::tcp::socket socket);
boost::asio::awaitable<void> ServeTls(FakeServer::Impl* server,
                                      boost::asio::ip::tcp::socket socket);

} // namespace Testing::FakeServer
