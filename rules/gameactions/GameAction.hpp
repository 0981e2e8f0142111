#pragma once
// The records every decision produces: a seat's action. Actions compare by their identifying
// fields (seat, kind, claimed card, target), never by the bluff flag; `Equals` also requires
// the same class. The interfaces below are how the rule logic sees them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "rules/datamodel/Enums.hpp"
#include "rules/gameactions/types/ActionTypes.hpp"

namespace GameLogic::GameActions {

class Challenge;
namespace MainActions {
class MainAction;
}
namespace CounterActions {
class CounterAction;
}

// A claim of a character: a card main action or a counteraction.
class ICardAction {
public:
    virtual ~ICardAction() = default;
    virtual int32_t PlayerIndex() const = 0;
    virtual DataModel::CardType CardType() const = 0;
    virtual bool IsBluff() const = 0;
    // The claim as a main action (a counteraction answers none), without a dynamic cast.
    virtual const MainActions::MainAction* AsMainAction() const { return nullptr; }
};

// A main action aimed at one seat.
class ITargetableAction {
public:
    virtual ~ITargetableAction() = default;
    virtual int32_t TargetPlayer() const = 0;
    virtual GameActions::MainActionType MainActionType() const = 0;
};

// An answer in a window where a seat may challenge or block: a Challenge or a CounterAction.
class ICounterAct {
public:
    virtual ~ICounterAct() = default;
    virtual int32_t PlayerIndex() const = 0;
    virtual bool Acted() const = 0;
    virtual bool Passed() const = 0;
    // Which of the two it is, without a dynamic cast (the rule logic asks at every answer).
    virtual const Challenge* AsChallenge() const { return nullptr; }
    virtual const CounterActions::CounterAction* AsCounterAction() const { return nullptr; }
};

class GameAction {
public:
    virtual ~GameAction() = default;

    // Equality with any object: the same class with equal identifying fields.
    virtual bool Equals(const GameAction* other) const;
    virtual size_t GetHashCode() const;
    virtual std::string ToString() const;
    virtual int32_t PlayerIndex() const { return _playerIndex; }

    // The `==` of actions: the same object, or both missing, or Equals.
    static bool AreEqual(const GameAction* a, const GameAction* b);

    // The family of the action, without a dynamic cast (each family answers for itself).
    virtual const MainActions::MainAction* AsMainAction() const { return nullptr; }
    virtual const CounterActions::CounterAction* AsCounterAction() const { return nullptr; }
    virtual const Challenge* AsChallenge() const { return nullptr; }

protected:
    explicit GameAction(int32_t playerIndex) : _playerIndex(playerIndex) {}

    // The identifying fields; unused ones stay at their defaults.
    struct Identity {
        int32_t playerIndex = -1;
        int32_t mainActionType = -1;
        int32_t cardType = -100;
        int32_t targetPlayer = -100;
        int32_t counterActionType = -1;
        bool operator==(const Identity&) const = default;
    };
    virtual Identity GetIdentity() const { return {_playerIndex}; }

    int32_t _playerIndex;
};

inline bool operator==(const GameAction& a, const GameAction& b) { return a.Equals(&b); }

using GameActionPtr = std::shared_ptr<GameAction>;

// `part` (what one of the As... accessors found in `whole`) sharing the ownership of `whole`,
// as a dynamic pointer cast would; empty when there is no such part.
template <typename T, typename U>
std::shared_ptr<T> SharedAs(const std::shared_ptr<U>& whole, const T* part) {
    if (!part) return nullptr;
    return std::shared_ptr<T>(whole, const_cast<T*>(part));
}

} // namespace GameLogic::GameActions
