#pragma once
// The eight main actions a turn holder may take.
//
//   Income      +1 coin; nobody may react.
//   ForeignAid  +2 coins; any other seat may block it claiming a Duke.
//   Zelk        pay 7 on declaration; the target loses a card; nobody may react. Forced
//               with 10 or more coins.
//   Tax         claims a Duke: +3 coins.
//   Assassinate claims an Assassin: pay 3 when it goes through; the target loses a card.
//               The target may block it claiming a Contessa.
//   Exchange    claims an Ambassador: look at two deck cards and keep as many as you held.
//   Steal       claims a Captain: take up to 2 coins from the target, who may block it
//               claiming a Captain or an Ambassador.
//   Anarchize   Plus rooms only: pay 5 on declaration; the target loses a card unless it
//               blocks claiming a Contessa, and a blocker may pass the Anarchist on.
//
// Claims (Tax, Assassinate, Exchange, Steal, and every block) may be challenged.

#include <memory>
#include <typeinfo>
#include <vector>

#include "rules/gameactions/GameAction.hpp"

namespace GameLogic::GameActions::MainActions {

class Anarchize;
class Assassinate;
class CardMainAction;

class MainAction : public GameAction {
public:
    virtual GameActions::MainActionType MainActionType() const = 0;
    const MainAction* AsMainAction() const override { return this; }
    // What the action also is, without a dynamic cast (the rule logic and the bots ask often).
    virtual const ITargetableAction* AsTargetable() const { return nullptr; }
    virtual const ICardAction* AsCardAction() const { return nullptr; }
    virtual const CardMainAction* AsCardMainAction() const { return nullptr; }
    virtual const Anarchize* AsAnarchize() const { return nullptr; }
    virtual Anarchize* AsAnarchize() { return nullptr; }
    virtual const Assassinate* AsAssassinate() const { return nullptr; }

protected:
    using GameAction::GameAction;
    Identity GetIdentity() const override {
        return {_playerIndex, static_cast<int32_t>(MainActionType())};
    }
};

using MainActionPtr = std::shared_ptr<MainAction>;

// The action as the claim it makes, sharing its ownership (as a dynamic pointer cast does);
// empty when it claims nothing.
inline std::shared_ptr<ICardAction> CardActionOf(const MainActionPtr& action) {
    return action ? SharedAs<ICardAction>(action, action->AsCardAction()) : nullptr;
}
inline Anarchize* AnarchizeOf(const MainActionPtr& action) {
    return action ? action->AsAnarchize() : nullptr;
}
// The action's target; std::bad_cast for an action without one (as a reference cast).
inline const ITargetableAction& Targetable(const MainAction& action) {
    auto* targetable = action.AsTargetable();
    if (!targetable) throw std::bad_cast();
    return *targetable;
}

class Income final : public MainAction {
public:
    static constexpr int32_t IncomeAmount = 1;
    explicit Income(int32_t playerIndex) : MainAction(playerIndex) {}
    GameActions::MainActionType MainActionType() const override {
        return GameActions::MainActionType::Income;
    }
};

class ForeignAid final : public MainAction {
public:
    static constexpr int32_t ForeignAidAmount = 2;
    explicit ForeignAid(int32_t playerIndex) : MainAction(playerIndex) {}
    GameActions::MainActionType MainActionType() const override {
        return GameActions::MainActionType::ForeignAid;
    }
};

// A main action aimed at one seat, over `Base` (MainAction or CardMainAction): the target
// counts in the action's identity.
template <typename Base> class TargetedMainAction : public Base, public ITargetableAction {
public:
    int32_t TargetPlayer() const override { return _targetPlayer; }
    const ITargetableAction* AsTargetable() const override { return this; }

protected:
    template <typename... BaseArgs>
    TargetedMainAction(int32_t playerIndex, int32_t targetPlayer, BaseArgs... baseArgs)
        : Base(playerIndex, baseArgs...), _targetPlayer(targetPlayer) {}
    GameAction::Identity GetIdentity() const override {
        auto id = Base::GetIdentity();
        id.targetPlayer = _targetPlayer;
        return id;
    }

    int32_t _targetPlayer;
};

class Zelk final : public TargetedMainAction<MainAction> {
public:
    static constexpr int32_t CoinsNeededToZelk = 7;
    static constexpr int32_t CoinsForForceZelk = 10;
    Zelk(int32_t playerIndex, int32_t targetPlayer)
        : TargetedMainAction(playerIndex, targetPlayer) {}
    GameActions::MainActionType MainActionType() const override {
        return GameActions::MainActionType::Zelk;
    }
};

// The rule logic moves the target while the turn runs, each time a block passes the Anarchist on.
class Anarchize final : public TargetedMainAction<MainAction> {
public:
    static constexpr int32_t CoinsNeededToAnarchize = 5;
    Anarchize(int32_t playerIndex, int32_t targetPlayer)
        : TargetedMainAction(playerIndex, targetPlayer) {}
    GameActions::MainActionType MainActionType() const override {
        return GameActions::MainActionType::Anarchize;
    }

    const Anarchize* AsAnarchize() const override { return this; }
    Anarchize* AsAnarchize() override { return this; }
    void SetTargetPlayer(int32_t target) { _targetPlayer = target; }
    int32_t PreviousTargetPlayer() const { return _previousTargetPlayer; }
    void SetPreviousTargetPlayer(int32_t target) { _previousTargetPlayer = target; }
    // Every seat the Anarchist pointed at before, oldest first.
    std::vector<int32_t> PreviousTargetPlayers;
    // The block that last passed the Anarchist on was shown to be a bluff.
    bool PreviousTargetBluffed = false;

    // The seat that loses a card when the anarchy succeeds.
    int32_t GetTargetIndex() const {
        return PreviousTargetBluffed ? _previousTargetPlayer : _targetPlayer;
    }
    bool TryGetPreviousTargetIndex(int32_t& previousTargetIndex) const {
        previousTargetIndex = _previousTargetPlayer;
        return _previousTargetPlayer != -1;
    }

private:
    int32_t _previousTargetPlayer = -1;
};

// A main action that claims a character. IsBluff is what the builder saw in the actor's hand;
// a challenge looks at the hand again instead.
class CardMainAction : public MainAction, public ICardAction {
public:
    int32_t PlayerIndex() const override { return _playerIndex; }
    bool IsBluff() const override { return _isBluff; }
    const ICardAction* AsCardAction() const override { return this; }
    const CardMainAction* AsCardMainAction() const override { return this; }
    // Answers for both of its bases.
    const MainAction* AsMainAction() const override { return this; }

protected:
    CardMainAction(int32_t playerIndex, bool isBluff)
        : MainAction(playerIndex), _isBluff(isBluff) {}
    Identity GetIdentity() const override {
        auto id = MainAction::GetIdentity();
        id.cardType = static_cast<int32_t>(CardType());
        return id;
    }

private:
    bool _isBluff;
};

class Tax final : public CardMainAction {
public:
    static constexpr int32_t TaxAmount = 3;
    Tax(int32_t playerIndex, bool isBluff) : CardMainAction(playerIndex, isBluff) {}
    GameActions::MainActionType MainActionType() const override {
        return GameActions::MainActionType::Tax;
    }
    DataModel::CardType CardType() const override { return DataModel::CardType::Duke; }
};

class Exchange final : public CardMainAction {
public:
    Exchange(int32_t playerIndex, bool isBluff) : CardMainAction(playerIndex, isBluff) {}
    GameActions::MainActionType MainActionType() const override {
        return GameActions::MainActionType::Exchange;
    }
    DataModel::CardType CardType() const override { return DataModel::CardType::Ambassador; }
};

class Assassinate final : public TargetedMainAction<CardMainAction> {
public:
    static constexpr int32_t CoinsNeededToAssassinate = 3;
    Assassinate(int32_t playerIndex, int32_t targetPlayer, bool isBluff)
        : TargetedMainAction(playerIndex, targetPlayer, isBluff) {}
    GameActions::MainActionType MainActionType() const override {
        return GameActions::MainActionType::Assassinate;
    }
    DataModel::CardType CardType() const override { return DataModel::CardType::Assassin; }
    const Assassinate* AsAssassinate() const override { return this; }
};

class Steal final : public TargetedMainAction<CardMainAction> {
public:
    static constexpr int32_t StealAmount = 2;
    Steal(int32_t playerIndex, int32_t targetPlayer, bool isBluff)
        : TargetedMainAction(playerIndex, targetPlayer, isBluff) {}
    GameActions::MainActionType MainActionType() const override {
        return GameActions::MainActionType::Steal;
    }
    DataModel::CardType CardType() const override { return DataModel::CardType::Captain; }
};

} // namespace GameLogic::GameActions::MainActions
