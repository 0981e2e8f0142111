#pragma once
// One answer of the requirement solver. The rules engine calls Use() once, when it takes the
// answer up; the optional callback tells the solver that its answer arrived in time.

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "rules/Errors.hpp"
#include "rules/datamodel/Card.hpp"

namespace GameLogic::Phase {

template <typename T> class RequirementData {
public:
    explicit RequirementData(T data) : _data(std::move(data)) {}
    RequirementData(T data, std::function<void()> usedAction)
        : _data(std::move(data)), _usedAction(std::move(usedAction)) {}
    // An answer that holds nothing; Use() refuses it.
    static RequirementData Empty() { return RequirementData(); }

    T Use() const {
        if (IsEmpty()) throw InvalidOperation();
        if (_usedAction) _usedAction();
        return *_data;
    }

private:
    RequirementData() = default;
    bool IsEmpty() const {
        if constexpr (std::is_same_v<T, DataModel::Card>) {
            return false; // a card is always present
        } else if constexpr (requires(const T& t) { t == nullptr; }) {
            return !_data || *_data == nullptr;
        } else {
            return !_data.has_value();
        }
    }

    std::optional<T> _data;
    std::function<void()> _usedAction;
};

} // namespace GameLogic::Phase
