#pragma once
// The error record of the server API: REST services, account services and the login report
// their failures as an ApiException.

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

namespace NetworkAdapter::Entities {

struct ApiError;

class ApiException : public std::runtime_error {
public:
    ApiException(int32_t statusCode, std::string name, const std::string& message,
                 std::exception_ptr inner = nullptr);
    ApiException(std::string name, const std::string& message, std::exception_ptr inner = nullptr);

    int32_t StatusCode = 400;
    std::string Name;
    // The failure this one wraps, if any (lets the facade see a 401 behind a wrapped error).
    std::exception_ptr Inner;

    std::string Message() const { return what(); }
    // The message alone, without type name.
    std::string ToString() const { return what(); }
    ApiError GetApiError() const;

    static ApiException UnknownError();
    static ApiException NoResponse();
    static ApiException Unauthorized();
    static ApiException CreateLocalError(const std::string& message);
};

struct ApiError {
    int32_t code = 0;
    std::string name;
    std::string message;

    ApiException GetException() const { return ApiException(code, name, message); }
    std::string ToDetailedString() const;
    bool operator==(const ApiError&) const = default;
};

// The REST broker's error for status 401.
class UnauthorizedAccessException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when `error`, or an ApiException's wrapped cause, is the 401 error.
bool IsUnauthorized(const std::exception_ptr& error);

} // namespace NetworkAdapter::Entities
