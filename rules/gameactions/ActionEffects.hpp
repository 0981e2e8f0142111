#pragma once
// Every change a turn makes to coins and cards is first written down as a list of effects,
// then applied in list order by the game agent. The same lists travel in the announcements,
// so the table can show exactly what changed. Effects compare by identity only.

#include <cstdint>
#include <memory>
#include <vector>

#include "rules/datamodel/Card.hpp"

namespace GameLogic::GameActions::ActionEffects {

// Which effect a record is, so that applying a list needs no dynamic casts.
enum class EffectKind { AddCoin, LoseCoin, StealCoin, ChangeCard, ExchangeCard, ExpireCard };

class ActionEffect {
public:
    virtual ~ActionEffect() = default;
    const int32_t PlayerIndex; // the seat the effect belongs to
    const EffectKind Kind;

protected:
    ActionEffect(int32_t playerIndex, EffectKind kind) : PlayerIndex(playerIndex), Kind(kind) {}
};

using ActionEffectPtr = std::shared_ptr<const ActionEffect>;

// The seat gains Amount coins.
class AddCoinEffect final : public ActionEffect {
public:
    AddCoinEffect(int32_t playerIndex, int32_t amount)
        : ActionEffect(playerIndex, EffectKind::AddCoin), Amount(amount) {}
    const int32_t Amount;
};

// The seat pays Amount coins (never below 0).
class LoseCoinEffect final : public ActionEffect {
public:
    LoseCoinEffect(int32_t playerIndex, int32_t amount)
        : ActionEffect(playerIndex, EffectKind::LoseCoin), Amount(amount) {}
    const int32_t Amount;
};

// The thief (PlayerIndex) gains CoinToAddAmount and the robbed seat pays as much.
class StealCoinEffect final : public ActionEffect {
public:
    StealCoinEffect(int32_t playerIndex, int32_t targetPlayerIndex, int32_t coinToAddAmount)
        : ActionEffect(playerIndex, EffectKind::StealCoin), TargetPlayerIndex(targetPlayerIndex),
          CoinToAddAmount(coinToAddAmount) {}
    const int32_t TargetPlayerIndex;
    const int32_t CoinToAddAmount;

    // The steal as two plain effects: the thief's gain, then the robbed seat's loss.
    std::vector<ActionEffectPtr> GetSubEffects() const {
        return {std::make_shared<AddCoinEffect>(PlayerIndex, CoinToAddAmount),
                std::make_shared<LoseCoinEffect>(TargetPlayerIndex, CoinToAddAmount)};
    }
};

// The seat shows ChallengedCard, which goes back into the deck, and takes ReplacedCard from
// the deck in its place.
class ChangeCardEffect final : public ActionEffect {
public:
    ChangeCardEffect(int32_t playerIndex, DataModel::Card challengedCard,
                     DataModel::Card replacedCard)
        : ActionEffect(playerIndex, EffectKind::ChangeCard), ChallengedCard(challengedCard),
          ReplacedCard(replacedCard) {}
    const DataModel::Card ChallengedCard;
    const DataModel::Card ReplacedCard;
};

// The seat keeps exactly ChosenCards out of its hand and the drawn cards.
class ExchangeCardEffect final : public ActionEffect {
public:
    ExchangeCardEffect(int32_t playerIndex, std::vector<DataModel::Card> chosenCards)
        : ActionEffect(playerIndex, EffectKind::ExchangeCard), ChosenCards(std::move(chosenCards)) {
    }
    const std::vector<DataModel::Card> ChosenCards;
};

// The seat loses ExpiredCard face up.
class ExpireCardEffect final : public ActionEffect {
public:
    ExpireCardEffect(int32_t playerIndex, DataModel::Card expiredCard,
                     DataModel::ExpiringCardReasonType expiredCardReason)
        : ActionEffect(playerIndex, EffectKind::ExpireCard), ExpiredCard(expiredCard),
          ExpiredCardReason(expiredCardReason) {}
    const DataModel::Card ExpiredCard;
    const DataModel::ExpiringCardReasonType ExpiredCardReason;
};

} // namespace GameLogic::GameActions::ActionEffects
