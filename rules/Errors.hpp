#pragma once
// The two kinds of error the rules engine raises: a rule violation, and a value of no known
// kind (an enumeration member or record class the code does not know).

#include <stdexcept>
#include <string>

namespace GameLogic {

class InvalidOperation : public std::logic_error {
public:
    InvalidOperation()
        : std::logic_error("Operation is not valid due to the current state of the object.") {}
    explicit InvalidOperation(const std::string& message) : std::logic_error(message) {}
};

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

} // namespace GameLogic
