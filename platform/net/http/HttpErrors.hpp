#pragma once
// Failures of an HTTP exchange that callers tell apart by type.

#include <stdexcept>
#include <string>

#include "platform/async/CancellationToken.hpp"

namespace Platform::Net::Http {

// The request could not be completed (connection, name resolution, TLS, a broken answer), or
// a caller turned an unsuccessful status into this error. `Code` is the status for the latter
// and a transport error number (negative) otherwise.
class HttpRequestException : public std::runtime_error {
public:
    HttpRequestException(const std::string& message, int code)
        : std::runtime_error(message), _code(code) {}
    int Code() const { return _code; }

private:
    int _code;
};

// The whole exchange took longer than its time limit.
class HttpTimeoutException : public Platform::Async::OperationCanceledException {
public:
    explicit HttpTimeoutException(const std::string& message)
        : Platform::Async::OperationCanceledException(message) {}
};

} // namespace Platform::Net::Http
