/*
 * Turns TlsOptions into a client context, then ties each connection to the host it must reach. The
 * context carries the trust anchors and protocol limits; the expected name or address is state of
 * one SSL object, so ConfigureTlsClient has to run on that object before its handshake. Failures
 * surface as std::runtime_error carrying the library's text.
 */
#include "platform/net/TlsSetup.hpp"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/ip/address.hpp>

#include <stdexcept>

namespace Platform::Net {
namespace {

std::string OpenSslError(const char* what) {
    std::string text = what;
    if (unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        text += ": ";
        text += buffer;
    }
    // ERR_get_error takes just the oldest entry, so the rest of this thread's queue is dropped
    // here, or a later failure would report them.
    ERR_clear_error();
    return text;
}

std::string StripBrackets(const std::string& host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2);
    return host;
}

} // namespace

bool IsIpLiteral(const std::string& host) {
    boost::system::error_code ec;
    boost::asio::ip::make_address(StripBrackets(host), ec);
    return !ec;
}

boost::asio::ssl::context MakeTlsClientContext(const TlsOptions& options) {
    namespace ssl = boost::asio::ssl;
    ssl::context context(ssl::context::tls_client);
    context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                        ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    context.set_verify_mode(ssl::verify_peer | ssl::verify_fail_if_no_peer_cert);
    const bool configured = !options.caPem.empty() || !options.caFile.empty();
    // With caPem set and alsoUseSystemStore off, a server certificate from a public CA is refused
    // unless the bundle holds that CA.
    if (!configured || options.alsoUseSystemStore) context.set_default_verify_paths();
    if (!options.caPem.empty()) {
        boost::system::error_code ec;
        context.add_certificate_authority(
            boost::asio::buffer(options.caPem.data(), options.caPem.size()), ec);
        if (ec) throw std::runtime_error("cannot load the configured CA: " + ec.message());
    }
    if (!options.caFile.empty()) {
        boost::system::error_code ec;
        context.load_verify_file(options.caFile, ec);
        if (ec) throw std::runtime_error("cannot load the CA file: " + ec.message());
    }
    return context;
}

void ConfigureTlsClient(void* handle, const std::string& host) {
    auto* ssl = static_cast<SSL*>(handle);
    const std::string bare = StripBrackets(host);
    if (IsIpLiteral(bare)) {
        X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
        // For "[::1]" this receives "::1", since the OpenSSL parser takes no brackets. SNI is
        // skipped because it carries DNS names, not addresses.
        if (X509_VERIFY_PARAM_set1_ip_asc(param, bare.c_str()) != 1)
            throw std::runtime_error(OpenSslError("cannot set the address check"));
        return;
    }
    if (SSL_set_tlsext_host_name(ssl, bare.c_str()) != 1)
        throw std::runtime_error(OpenSslError("cannot set the server name"));
    // A certificate for "*.example.com" still matches "a.example.com", but one for
    // "a*.example.com" does not.
    SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (SSL_set1_host(ssl, bare.c_str()) != 1)
        throw std::runtime_error(OpenSslError("cannot set the host-name check"));
}

} // namespace Platform::Net
