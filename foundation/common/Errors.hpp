#pragma once
// The app layer's own error: an operation on an empty reference. A value of no known kind is
// the shared Platform::Core::ArgumentOutOfRange.

#include <stdexcept>
#include <string>

namespace Foundation {

// An operation on an empty reference (an absent model or factory).
class NullReference : public std::logic_error {
public:
    explicit NullReference(
        const std::string& what = "Object reference not set to an instance of an object.")
        : std::logic_error(what) {}
};

} // namespace Foundation
