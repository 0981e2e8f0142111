/*
 * Lets a second copy of the app hand a link to the running one over a local stream socket. In the
 * running copy, Accept takes a connection, Admit checks its user and the number waiting, Read
 * passes one line to AppLinks, and Drop closes it; a timer drops those that stay silent. These
 * steps run as callbacks on the main loop, each checking first that Impl still exists. The second
 * copy calls SendToRunningInstance, which blocks and needs no loop. Try that before constructing a
 * channel, because the constructor takes over the socket's path.
 */
#include "platform/device/AppLinkChannel.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/buffers_iterator.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <cstdlib>
#include <map>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/device/AppLinks.hpp"
#include "platform/storage/DataFolder.hpp"

namespace Platform::Device {

namespace {
using Protocol = boost::asio::local::stream_protocol;
// A link is one short line; anything longer is not ours.
constexpr size_t kMaxLink = 4096;
// A second copy writes its link as soon as it connects: a connection that stays silent this
// long is not one, and a few at a time are all that second copies open.
constexpr auto kIdleTimeout = std::chrono::seconds(5);
constexpr size_t kMaxConnections = 8;
// Accepting fails when the process is out of file descriptors, and keeps failing at once
// while it is: wait before the next try, longer each time.
constexpr auto kFirstAcceptRetry = std::chrono::milliseconds(100);
constexpr auto kLastAcceptRetry = std::chrono::seconds(5);
} // namespace

struct AppLinkChannel::Impl {
    struct Connection {
        std::shared_ptr<Protocol::socket> socket;
        Async::TimerId idleTimer = 0;
    };

    Async::MainLoop& loop;
    AppLinks& links;
    std::filesystem::path path;
    Protocol::acceptor acceptor;
    // Keyed by a number that is not used again, so a late callback for a closed connection finds
    // nothing instead of a newer one.
    std::map<uint64_t, Connection> connections;
    uint64_t nextConnection = 1;
    Async::Duration acceptRetry{0};
    Async::TimerId retryTimer = 0;
    // Callbacks hold it weakly: once Impl is gone the lock fails and they return before touching
    // `this`. This needs Impl destroyed on the thread that runs them.
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    Impl(Async::MainLoop& l, AppLinks& a, std::filesystem::path p)
        : loop(l), links(a), path(std::move(p)), acceptor(l.IoContext()) {}

    ~Impl() {
        if (retryTimer != 0) loop.CancelTimer(retryTimer);
        // Drop erases the entry, so the loop takes the first one afresh each time instead of
        // stepping an iterator.
        while (!connections.empty())
            Drop(connections.begin()->first);
    }

    void Accept() {
        auto socket = std::make_shared<Protocol::socket>(loop.IoContext());
        acceptor.async_accept(*socket, [this, socket, weak = std::weak_ptr<int>(alive)](
                                           const boost::system::error_code& error) {
            // Closing the acceptor ends the pending accept with operation_aborted, which must not
            // start a retry.
            if (!weak.lock() || error == boost::asio::error::operation_aborted) return;
            if (error) return AcceptLater(error);
            acceptRetry = Async::Duration(0);
            Admit(socket);
            Accept();
        });
    }

    void AcceptLater(const boost::system::error_code& error) {
        const auto previous = acceptRetry;
        // The waits run 100, 200, 400, 800, 1600, 3200 and then 5000 ms, as 6400 is over the
        // limit. The next one equals the last, so a lasting failure logs seven warnings. A
        // successful accept starts over.
        acceptRetry = previous.count() == 0
                          ? Async::Duration(kFirstAcceptRetry)
                          : std::min<Async::Duration>(previous * 2, kLastAcceptRetry);
        // Once the wait stops growing, the failure has been said often enough.
        if (acceptRetry != previous)
            Log::Warning(
                "app link socket: accepting failed ({}); trying again in {} ms", error.message(),
                std::chrono::duration_cast<std::chrono::milliseconds>(acceptRetry).count());
        retryTimer = loop.ScheduleAfter(acceptRetry, [this, weak = std::weak_ptr<int>(alive)] {
            if (!weak.lock()) return;
            // Zero means no timer is waiting, so the destructor has nothing to cancel.
            retryTimer = 0;
            Accept();
        });
    }

    void Admit(const std::shared_ptr<Protocol::socket>& socket) {
        ucred peer{};
        socklen_t size = sizeof peer;
        // The kernel supplies the peer's user id, so the sender cannot choose it. If it cannot be
        // read, the connection is refused too; a refused socket closes when its last shared
        // pointer goes.
        if (::getsockopt(socket->native_handle(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.uid != ::getuid()) {
            Log::Warning("app link from another user refused");
            return;
        }
        if (connections.size() >= kMaxConnections) {
            Log::Warning("app link socket: {} connections wait already; one more refused",
                         connections.size());
            return;
        }
        const uint64_t id = nextConnection++;
        // Runs from admission and is not restarted by bytes that arrive, so a sender trickling an
        // unfinished line is closed as well.
        const auto timer =
            loop.ScheduleAfter(kIdleTimeout, [this, id, weak = std::weak_ptr<int>(alive)] {
                if (!weak.lock()) return;
                Log::Info("app link socket: a connection sent no link in time; closed");
                Drop(id);
            });
        connections[id] = Connection{socket, timer};
        Read(id, socket);
    }

    void Read(uint64_t id, const std::shared_ptr<Protocol::socket>& socket) {
        // The buffer's limit ends the read with an error when 4096 bytes hold no newline. That,
        // like an end of stream before the newline, drops the connection without delivering
        // anything.
        auto buffer = std::make_shared<boost::asio::streambuf>(kMaxLink);
        boost::asio::async_read_until(
            *socket, *buffer, '\n',
            [this, id, socket, buffer, weak = std::weak_ptr<int>(alive)](
                const boost::system::error_code& error, size_t length) {
                if (!weak.lock()) return;
                if (!error) {
                    // `length` includes the newline: "abc" and its newline give 4, and 3
                    // characters are copied. Anything after the first newline is ignored.
                    std::string line(boost::asio::buffers_begin(buffer->data()),
                                     boost::asio::buffers_begin(buffer->data()) + length - 1);
                    links.Deliver(line);
                }
                Drop(id);
            });
    }

    void Drop(uint64_t id) {
        auto it = connections.find(id);
        // Closing a socket ends its pending read with an error, and that callback calls Drop
        // again; the second call finds nothing and returns.
        if (it == connections.end()) return;
        loop.CancelTimer(it->second.idleTimer);
        boost::system::error_code ignored;
        it->second.socket->close(ignored);
        connections.erase(it);
    }
};

std::filesystem::path AppLinkChannel::DefaultPath() {
    // Both copies must arrive at the same path. An unset, empty or relative value falls back to
    // the data folder.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        return std::filesystem::path(runtime) / "zelk-links.sock";
    return Storage::DataFolder::Root() / "links.sock";
}

AppLinkChannel::AppLinkChannel(Async::MainLoop& loop, AppLinks& links, std::filesystem::path path)
    : _impl(std::make_unique<Impl>(loop, links, path.empty() ? DefaultPath() : std::move(path))) {
    // A socket file left by a run that ended abruptly would make bind fail with the address in
    // use.
    std::error_code ignored;
    std::filesystem::remove(_impl->path, ignored);
    // The socket is created private to the user: other users cannot even connect.
    mode_t previous = ::umask(0077);
    boost::system::error_code error;
    _impl->acceptor.open(Protocol(), error);
    // Bind creates the socket file, so it must come before the mask is put back. The mask holds
    // for the whole process, hence the short span.
    if (!error) _impl->acceptor.bind(Protocol::endpoint(_impl->path.string()), error);
    ::umask(previous);
    if (!error) _impl->acceptor.listen(4, error);
    if (error) throw std::system_error(error.value(), std::generic_category(), "app link socket");
    _impl->Accept();
}

AppLinkChannel::~AppLinkChannel() {
    boost::system::error_code ignored;
    // Stops accepting before the file goes; afterwards a second copy fails to connect and learns
    // that nobody is listening.
    _impl->acceptor.close(ignored);
    std::error_code removeIgnored;
    std::filesystem::remove(_impl->path, removeIgnored);
}

bool AppLinkChannel::SendToRunningInstance(const std::string& url, std::filesystem::path path) {
    // The newline needs a byte of the reader's 4096, so the longest link is 4095. A newline inside
    // would cut the link short at the other end.
    if (url.size() >= kMaxLink || url.find('\n') != std::string::npos) return false;
    // Only blocking calls are used, so this context never has to run.
    boost::asio::io_context io;
    Protocol::socket socket(io);
    boost::system::error_code error;
    socket.connect(Protocol::endpoint((path.empty() ? DefaultPath() : path).string()), error);
    if (error) return false;
    boost::asio::write(socket, boost::asio::buffer(url + "\n"), error);
    // True means the link was written, not that the running copy admitted the connection or acted
    // on it.
    return !error;
}

} // namespace Platform::Device
