/*
 * Sends one HTTP/1.1 request per connection and delivers the answer as a task. Send validates the
 * request, builds the message and hands it to an Exchange, which resolves, connects, does the TLS
 * handshake where needed, writes and reads, each step starting the next. A timer and the
 * cancellation token run alongside, and the first outcome settles the task and closes the socket.
 * TLS requests of a client share one context, built on first use and kept alive by the exchanges
 * that use it.
 */
#include "platform/net/http/HttpClient.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include <mutex>

#include "platform/async/MainLoop.hpp"
#include "platform/net/TlsSetup.hpp"
#include "platform/net/Url.hpp"

namespace Platform::Net::Http {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using namespace Platform::Async;

// Prefixes the failed step, as in "connect: Connection refused", since the same code can come from
// several steps.
std::string Describe(const char* step, const boost::system::error_code& ec) {
    return std::string(step) + ": " + ec.message();
}

// The steps of one exchange, as callbacks on the loop's io_context. Whichever ends first
// (answer, failure, time limit, cancellation) completes the task; the others find it done.
template <typename Stream> class Exchange : public std::enable_shared_from_this<Exchange<Stream>> {
public:
    Exchange(MainLoop& loop, Stream stream, Url url, http::request<http::string_body> request,
             size_t bodyLimit)
        : _loop(loop), _resolver(loop.IoContext()), _stream(std::move(stream)),
          _url(std::move(url)), _request(std::move(request)) {
        // An answer with a longer body makes the read fail, so it ends as a "receive" error and
        // not as a shortened body.
        _parser.body_limit(bodyLimit);
    }

    // Keeps what the stream refers to (the TLS context) alive until the exchange ends.
    std::shared_ptr<void> keepAlive;

    Platform::Async::Task<HttpResponse> Start(Platform::Async::Duration timeout,
                                              const Platform::Async::CancellationToken& token) {
        auto self = this->shared_from_this();
        // One limit for the whole exchange, from the name lookup to the last byte of the body; no
        // step restarts it.
        _timer = _loop.ScheduleAfter(timeout, [self] {
            // The timer has fired, so its id is cleared first and Finish does not try to cancel
            // it.
            self->_timer = 0;
            self->Fail(std::make_exception_ptr(
                HttpTimeoutException("The request timed out and was canceled.")));
        });
        // The callback holds the exchange, as the timer does, so Finish has to release both once
        // there is an outcome.
        _cancel = token.Register([self] {
            self->Fail(std::make_exception_ptr(Platform::Async::OperationCanceledException()));
        });
        _resolver.async_resolve(
            _url.host, std::to_string(_url.port),
            [self](const boost::system::error_code& ec, tcp::resolver::results_type results) {
                if (ec) return self->Fail(Describe("resolve", ec), ec);
                self->Connect(results);
            });
        return _done.GetTask();
    }

private:
    // Connecting and closing act on the TCP layer, which is the stream itself for plain http and
    // the layer below TLS for https.
    beast::tcp_stream& Tcp() {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>)
            return _stream;
        else
            return _stream.next_layer();
    }

    void Connect(const tcp::resolver::results_type& results) {
        auto self = this->shared_from_this();
        Tcp().async_connect(results,
                            [self](const boost::system::error_code& ec, const tcp::endpoint&) {
                                if (ec) return self->Fail(Describe("connect", ec), ec);
                                self->Handshake();
                            });
    }

    void Handshake() {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            Write();
        } else {
            try {
                // Sets SNI and the expected name on this connection's SSL object; once the
                // handshake has begun it would be too late.
                ConfigureTlsClient(_stream.native_handle(), _url.host);
            } catch (const std::exception& e) {
                // A set-up failure has no error code of its own, so a generic one stands in and
                // the exception's text tells the cause.
                return Fail(e.what(), asio::error::invalid_argument);
            }
            auto self = this->shared_from_this();
            _stream.async_handshake(asio::ssl::stream_base::client,
                                    [self](const boost::system::error_code& ec) {
                                        if (ec)
                                            return self->Fail(Describe("TLS handshake", ec), ec);
                                        self->Write();
                                    });
        }
    }

    void Write() {
        auto self = this->shared_from_this();
        // The request is a member because the write refers to it until its handler runs; the same
        // goes for the buffer and parser in Read.
        http::async_write(_stream, _request, [self](const boost::system::error_code& ec, size_t) {
            if (ec) return self->Fail(Describe("send", ec), ec);
            self->Read();
        });
    }

    void Read() {
        auto self = this->shared_from_this();
        // Completes when the whole message has been parsed, so Succeed never sees a partial body.
        http::async_read(_stream, _buffer, _parser,
                         [self](const boost::system::error_code& ec, size_t) {
                             if (ec) return self->Fail(Describe("receive", ec), ec);
                             self->Succeed();
                         });
    }

    void Succeed() {
        auto& message = _parser.get();
        HttpResponse response;
        response.status = static_cast<int>(message.result_int());
        response.reason = std::string(message.reason());
        for (const auto& field : message)
            response.headers.emplace_back(std::string(field.name_string()),
                                          std::string(field.value()));
        // Moved out, not copied, as the parser is not used again.
        response.body = std::move(message.body());
        // Cleaning up comes before completing the task, so whoever waits on it finds the timer,
        // the token registration and the socket already released.
        Finish();
        _done.TrySetResult(std::move(response));
    }

    void Fail(const std::string& message, const boost::system::error_code& ec) {
        // The number is made negative whatever its sign: connection refused, 111 on Linux, becomes
        // -111. The category is lost, so the text is what tells equal numbers apart.
        Fail(std::make_exception_ptr(HttpRequestException(message, -std::abs(ec.value()))));
    }

    void Fail(std::exception_ptr error) {
        // Closing the socket in Finish makes pending operations end with an error, and their
        // handlers arrive here later; this check drops them, so the first error stands.
        if (_done.IsCompleted()) return;
        Finish();
        _done.TrySetException(std::move(error));
    }

    // Stops whatever is still running; the connection is never reused.
    void Finish() {
        // The id is swapped for 0, so a second call does not cancel the timer again. That can
        // happen when an answer was already queued as the time limit struck.
        if (_timer) _loop.CancelTimer(std::exchange(_timer, 0));
        _cancel.Dispose();
        _resolver.cancel();
        boost::system::error_code ignored;
        // Errors are ignored because the socket may never have been connected or may be closed
        // already.
        Tcp().socket().shutdown(tcp::socket::shutdown_both, ignored);
        Tcp().socket().close(ignored);
    }

    MainLoop& _loop;
    tcp::resolver _resolver;
    Stream _stream;
    Url _url;
    http::request<http::string_body> _request;
    // Holds bytes received but not yet consumed by the parser.
    beast::flat_buffer _buffer;
    http::response_parser<http::string_body> _parser;
    TaskCompletionSource<HttpResponse> _done;
    // 0 while no timer is pending.
    Platform::Async::TimerId _timer = 0;
    Platform::Async::CancellationRegistration _cancel;
};

} // namespace

// State shared between the client and its running TLS exchanges, so the client may be destroyed
// while they finish.
struct HttpClient::Impl {
    std::once_flag tlsOnce;
    std::unique_ptr<asio::ssl::context> tls;
    // Kept so that later requests report the same cause, as the set-up is not tried again.
    std::string tlsError;
};

HttpClient::HttpClient(HttpClientOptions options)
    : _options(std::move(options)), _impl(std::make_shared<Impl>()) {}

HttpClient::~HttpClient() = default;

Platform::Async::Task<HttpResponse> HttpClient::Send(HttpRequest request,
                                                     Platform::Async::CancellationToken token) {
    using Task = Platform::Async::Task<HttpResponse>;
    // Refusals come back as failed tasks, not as exceptions thrown from Send, so callers handle
    // them in one place.
    auto fail = [](const std::string& message) {
        return Task::FromException(std::make_exception_ptr(HttpRequestException(message, -1)));
    };
    // Checked before anything else, so a token cancelled beforehand opens no connection.
    if (token.IsCancellationRequested()) return Task::FromCanceled();
    auto url = ParseUrl(request.url);
    if (!url || url->scheme == "ws" || url->scheme == "wss")
        return fail("Invalid URI: the URI is not an absolute http or https address.");
    // Refused before a connection exists, so nothing of the request leaves in plain text.
    if (!url->IsSecure() && !_options.allowPlainHttp)
        return fail("Plain http is not allowed for this server.");

    http::verb verb = http::string_to_verb(request.method);
    if (verb == http::verb::unknown) return fail("Unknown HTTP method " + request.method);
    // 11 is Beast's notation for HTTP/1.1.
    http::request<http::string_body> message{verb, url->target, 11};
    message.set(http::field::host, url->HostHeader());
    message.set(http::field::user_agent, "zelk");
    for (const auto& [name, value] : request.headers)
        message.insert(name, value);
    if (request.body) {
        // set replaces a Content-Type that came in with the request's headers, so contentType wins
        // when there is a body.
        message.set(http::field::content_type, request.contentType);
        message.body() = *request.body;
    }
    // One request per connection: say so, so that the server closes its side at once.
    message.keep_alive(false);
    // Works out Content-Length from the body, so it must follow the body's assignment; a POST
    // without a body gets a length of 0.
    message.prepare_payload();

    auto& loop = MainLoop::Current();
    if (url->IsSecure()) {
        std::call_once(_impl->tlsOnce, [&] {
            try {
                _impl->tls =
                    std::make_unique<asio::ssl::context>(MakeTlsClientContext(_options.tls));
            } catch (const std::exception& e) {
                // Caught inside the lambda: an exception leaving it would make call_once run the
                // set-up again on the next request.
                _impl->tlsError = e.what();
            }
        });
        if (!_impl->tls) return fail(_impl->tlsError);
        using Stream = beast::ssl_stream<beast::tcp_stream>;
        auto exchange =
            std::make_shared<Exchange<Stream>>(loop, Stream(loop.IoContext(), *_impl->tls), *url,
                                               std::move(message), _options.maxBodyBytes);
        // The SSL stream refers to the context inside Impl. keepAlive is declared ahead of the
        // stream in Exchange and is therefore destroyed after it.
        exchange->keepAlive = _impl;
        return exchange->Start(_options.timeout, token);
    }
    auto exchange = std::make_shared<Exchange<beast::tcp_stream>>(
        loop, beast::tcp_stream(loop.IoContext()), *url, std::move(message), _options.maxBodyBytes);
    // The local pointer goes away on return; from then on the timer, the token callback and the
    // pending handler keep the exchange alive.
    return exchange->Start(_options.timeout, token);
}

} // namespace Platform::Net::Http
