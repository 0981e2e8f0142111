#pragma once
// TLS set-up of every client connection (includes Boost.Asio SSL: use from .cpp files only).
// The context verifies the peer against TlsOptions' trust anchors; ConfigureTlsClient sets SNI
// and the host-name (or IP address) check on one connection before its handshake.

#include <boost/asio/ssl/context.hpp>

#include <string>

#include "platform/net/TlsOptions.hpp"

namespace Platform::Net {

// A client context with peer verification on; throws std::runtime_error when a configured CA
// cannot be loaded.
boost::asio::ssl::context MakeTlsClientContext(const TlsOptions& options);

// Sets SNI (for names, not for IP literals) and the name check on `ssl` (the stream's
// native_handle()); throws std::runtime_error on failure.
void ConfigureTlsClient(void* ssl, const std::string& host);

// True when `host` is an IPv4 or IPv6 literal (brackets allowed).
bool IsIpLiteral(const std::string& host);

} // namespace Platform::Net
