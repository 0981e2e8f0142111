#pragma once
// Reading a failure that a test caught as an exception_ptr.

#include <exception>
#include <string>

namespace Testing::Support {

// The failure as an E (nothing when it is not one), and its text in `message` if given.
template <typename E> const E* As(const std::exception_ptr& error, std::string* message = nullptr) {
    try {
        std::rethrow_exception(error);
    } catch (const E& e) {
        if (message) *message = e.what();
        return &e;
    } catch (...) {
        return nullptr;
    }
}

} // namespace Testing::Support
