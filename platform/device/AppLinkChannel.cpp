#include "platform/device/AppLinkChannel.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <boost/asio/buffers_iterator.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <cstdlib>

#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/device/AppLinks.hpp"
#include "platform/storage/DataFolder.hpp"

namespace Platform::Device {

namespace {
using Protocol = boost::asio::local::stream_protocol;
// A link is one short line; anything longer is not ours.
constexpr size_t kMaxLink = 4096;
} // namespace

struct AppLinkChannel::Impl {
    Async::MainLoop& loop;
    AppLinks& links;
    std::filesystem::path path;
    Protocol::acceptor acceptor;
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    Impl(Async::MainLoop& l, AppLinks& a, std::filesystem::path p)
        : loop(l), links(a), path(std::move(p)), acceptor(l.IoContext()) {}

    void Accept() {
        auto socket = std::make_shared<Protocol::socket>(loop.IoContext());
        acceptor.async_accept(*socket, [this, socket, weak = std::weak_ptr<int>(alive)](
                                           const boost::system::error_code& error) {
            if (!weak.lock() || error == boost::asio::error::operation_aborted) return;
            if (!error) Read(socket);
            Accept();
        });
    }

    void Read(const std::shared_ptr<Protocol::socket>& socket) {
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(socket->native_handle(), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.uid != ::getuid()) {
            Log::Warning("app link from another user refused");
            return;
        }
        auto buffer = std::make_shared<boost::asio::streambuf>(kMaxLink);
        boost::asio::async_read_until(
            *socket, *buffer, '\n',
            [this, socket, buffer, weak = std::weak_ptr<int>(alive)](
                const boost::system::error_code& error, size_t length) {
                if (!weak.lock() || error) return;
                std::string line(boost::asio::buffers_begin(buffer->data()),
                                 boost::asio::buffers_begin(buffer->data()) + length - 1);
                links.Deliver(line);
            });
    }
};

std::filesystem::path AppLinkChannel::DefaultPath() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        return std::filesystem::path(runtime) / "zelk-links.sock";
    return Storage::DataFolder::Root() / "links.sock";
}

AppLinkChannel::AppLinkChannel(Async::MainLoop& loop, AppLinks& links, std::filesystem::path path)
    : _impl(std::make_unique<Impl>(loop, links, path.empty() ? DefaultPath() : std::move(path))) {
    std::error_code ignored;
    std::filesystem::remove(_impl->path, ignored);
    // The socket is created private to the user: other users cannot even connect.
    mode_t previous = ::umask(0077);
    boost::system::error_code error;
    _impl->acceptor.open(Protocol(), error);
    if (!error) _impl->acceptor.bind(Protocol::endpoint(_impl->path.string()), error);
    ::umask(previous);
    if (!error) _impl->acceptor.listen(4, error);
    if (error) throw std::system_error(error.value(), std::generic_category(), "app link socket");
    _impl->Accept();
}

AppLinkChannel::~AppLinkChannel() {
    boost::system::error_code ignored;
    _impl->acceptor.close(ignored);
    std::error_code removeIgnored;
    std::filesystem::remove(_impl->path, removeIgnored);
}

bool AppLinkChannel::SendToRunningInstance(const std::string& url, std::filesystem::path path) {
    if (url.size() >= kMaxLink || url.find('\n') != std::string::npos) return false;
    boost::asio::io_context io;
    Protocol::socket socket(io);
    boost::system::error_code error;
    socket.connect(Protocol::endpoint((path.empty() ? DefaultPath() : path).string()), error);
    if (error) return false;
    boost::asio::write(socket, boost::asio::buffer(url + "\n"), error);
    return !error;
}

} // namespace Platform::Device
