#pragma once
// The rules engine's own error: a rule violation. A value of no known kind is the shared
// Platform::Core::ArgumentOutOfRange.

#include <stdexcept>
#include <string>

namespace GameLogic {

class InvalidOperation : public std::logic_error {
public:
    InvalidOperation()
        : std::logic_error("Operation is not valid due to the current state of the object.") {}
    explicit InvalidOperation(const std::string& message) : std::logic_error(message) {}
};

} // namespace GameLogic
