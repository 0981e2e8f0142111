#pragma once
// The argument error of the app layer: a value of no known kind, naming the parameter. The
// rules engine has its own; this one serves the screens, which must not depend on the rules.

#include <stdexcept>
#include <string>

namespace Foundation {

class ArgumentOutOfRange : public std::out_of_range {
public:
    explicit ArgumentOutOfRange(const std::string& paramName)
        : std::out_of_range(
              "Specified argument was out of the range of valid values. (Parameter '" + paramName +
              "')"),
          _paramName(paramName) {}
    const std::string& ParamName() const { return _paramName; }

private:
    std::string _paramName;
};

// An operation on an empty reference (an absent model or factory).
class NullReference : public std::logic_error {
public:
    explicit NullReference(
        const std::string& what = "Object reference not set to an instance of an object.")
        : std::logic_error(what) {}
};

} // namespace Foundation
