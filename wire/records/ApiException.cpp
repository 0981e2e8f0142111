/*
 * Builds the API's error objects, converts them to the plain ApiError record and searches a chain
 * of wrapped errors for the unauthorized one. The named factories fix code and name together, with
 * negative codes for failures that have no HTTP status.
 */
#include "wire/records/ApiException.hpp"

#include <fmt/core.h>

namespace NetworkAdapter::Entities {

ApiException::ApiException(int32_t statusCode, std::string name, const std::string& message,
                           std::exception_ptr inner)
    : std::runtime_error(message), StatusCode(statusCode), Name(std::move(name)),
      Inner(std::move(inner)) {}

ApiException::ApiException(std::string name, const std::string& message, std::exception_ptr inner)
    : ApiException(400, std::move(name), message, std::move(inner)) {}

ApiError ApiException::GetApiError() const { return ApiError{StatusCode, Name, what()}; }

ApiException ApiException::UnknownError() {
    return ApiException(-1, "unknown-error", "Something went wrong");
}
ApiException ApiException::NoResponse() {
    return ApiException(-2, "no-response", "No response from server");
}
ApiException ApiException::Unauthorized() {
    return ApiException(401, "unauthorized", "Unauthorized");
}
ApiException ApiException::CreateLocalError(const std::string& message) {
    return ApiException(100, "local-error", message);
}

// CreateLocalError("x").GetApiError() gives "100 - local-error - x" here.
std::string ApiError::ToDetailedString() const {
    return fmt::format("{} - {} - {}", code, name, message);
}

// The exception's type decides, not StatusCode. A null pointer ends the search with false, which
// also stops the recursion at an ApiException that wraps nothing.
bool IsUnauthorized(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const UnauthorizedAccessException&) {
        return true;
    } catch (const ApiException& e) {
        // Follows wrappers to any depth.
        return IsUnauthorized(e.Inner);
    } catch (...) {
        return false;
    }
}

} // namespace NetworkAdapter::Entities
