#pragma once
// Error types that more than one layer raises.

#include <stdexcept>
#include <string>

namespace Platform::Core {

// A value of no known kind (an enumeration member, a record class, a position), naming the
// parameter and, when known, the value.
class ArgumentOutOfRange : public std::out_of_range {
public:
    explicit ArgumentOutOfRange(const std::string& paramName)
        : std::out_of_range(
              "Specified argument was out of the range of valid values. (Parameter '" + paramName +
              "')"),
          _paramName(paramName) {}
    ArgumentOutOfRange(const std::string& paramName, const std::string& actualValue)
        : std::out_of_range(
              "Specified argument was out of the range of valid values. (Parameter '" + paramName +
              "')\nActual value was " + actualValue + "."),
          _paramName(paramName) {}
    const std::string& ParamName() const { return _paramName; }

private:
    std::string _paramName;
};

} // namespace Platform::Core
