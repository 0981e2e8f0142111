#pragma once
// Counteractions: blocks, each claiming a character, and the pass (NoneCounterAction).
//
//   BlockForeignAid          Duke, by any other seat
//   BlockStealingAmbassador  Ambassador, by the Steal's target
//   BlockStealingCaptain     Captain, by the Steal's target
//   BlockAssassination       Contessa, by the Assassinate's target
//   BlockAnarchizing         Contessa, by the Anarchize's current target; TargetIndex passes
//                            the Anarchist on to another seat, -1 ends the anarchy

#include <memory>

#include "rules/gameactions/GameAction.hpp"

namespace GameLogic::GameActions::CounterActions {

class BlockAnarchizing;
class NoneCounterAction;

class CounterAction : public GameAction, public ICardAction, public ICounterAct {
public:
    int32_t PlayerIndex() const override { return _playerIndex; }
    bool IsBluff() const override { return _isBluff; }
    virtual GameActions::CounterActionType CounterActionType() const = 0;
    bool Acted() const override {
        return CounterActionType() != GameActions::CounterActionType::None;
    }
    bool Passed() const override {
        return CounterActionType() == GameActions::CounterActionType::None;
    }
    const CounterAction* AsCounterAction() const override { return this; }
    // The two kinds the rule logic tells apart, without a dynamic cast.
    virtual const BlockAnarchizing* AsBlockAnarchizing() const { return nullptr; }
    virtual const NoneCounterAction* AsNone() const { return nullptr; }

protected:
    CounterAction(int32_t playerIndex, bool isBluff) : GameAction(playerIndex), _isBluff(isBluff) {}
    Identity GetIdentity() const override {
        Identity id{_playerIndex};
        id.cardType = static_cast<int32_t>(CardType());
        id.counterActionType = static_cast<int32_t>(CounterActionType());
        return id;
    }

private:
    bool _isBluff;
};

using CounterActionPtr = std::shared_ptr<CounterAction>;

class BlockForeignAid final : public CounterAction {
public:
    BlockForeignAid(int32_t playerIndex, bool isBluff) : CounterAction(playerIndex, isBluff) {}
    DataModel::CardType CardType() const override { return DataModel::CardType::Duke; }
    GameActions::CounterActionType CounterActionType() const override {
        return GameActions::CounterActionType::BlockForeignAid;
    }
};

class BlockStealingAmbassador final : public CounterAction {
public:
    BlockStealingAmbassador(int32_t playerIndex, bool isBluff)
        : CounterAction(playerIndex, isBluff) {}
    DataModel::CardType CardType() const override { return DataModel::CardType::Ambassador; }
    GameActions::CounterActionType CounterActionType() const override {
        return GameActions::CounterActionType::BlockStealing;
    }
};

class BlockStealingCaptain final : public CounterAction {
public:
    BlockStealingCaptain(int32_t playerIndex, bool isBluff) : CounterAction(playerIndex, isBluff) {}
    DataModel::CardType CardType() const override { return DataModel::CardType::Captain; }
    GameActions::CounterActionType CounterActionType() const override {
        return GameActions::CounterActionType::BlockStealing;
    }
};

class BlockAssassination final : public CounterAction {
public:
    BlockAssassination(int32_t playerIndex, bool isBluff) : CounterAction(playerIndex, isBluff) {}
    DataModel::CardType CardType() const override { return DataModel::CardType::Contessa; }
    GameActions::CounterActionType CounterActionType() const override {
        return GameActions::CounterActionType::BlockAssassination;
    }
};

class BlockAnarchizing final : public CounterAction {
public:
    BlockAnarchizing(int32_t playerIndex, int32_t targetIndex, bool isBluff)
        : CounterAction(playerIndex, isBluff), TargetIndex(targetIndex) {}
    DataModel::CardType CardType() const override { return DataModel::CardType::Contessa; }
    GameActions::CounterActionType CounterActionType() const override {
        return GameActions::CounterActionType::BlockAnarchizing;
    }
    const BlockAnarchizing* AsBlockAnarchizing() const override { return this; }
    // The seat the Anarchist is passed to; -1 when the anarchy simply ends.
    const int32_t TargetIndex;
};

// The pass: the seat lets the main action happen.
class NoneCounterAction final : public CounterAction {
public:
    explicit NoneCounterAction(int32_t playerIndex) : CounterAction(playerIndex, false) {}
    const NoneCounterAction* AsNone() const override { return this; }
    DataModel::CardType CardType() const override { return DataModel::CardType::None; }
    GameActions::CounterActionType CounterActionType() const override {
        return GameActions::CounterActionType::None;
    }
};

} // namespace GameLogic::GameActions::CounterActions
