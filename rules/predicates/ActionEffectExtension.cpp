#include "rules/predicates/ActionEffectExtension.hpp"

#include <algorithm>

namespace GameLogic::Utils {

using namespace GameActions;
using namespace GameActions::MainActions;
using namespace GameActions::ActionEffects;
using DataModel::Card;
using DataModel::ExpiringCardReasonType;
using Effects = ActionEffectExtension::Effects;

Effects ActionEffectExtension::GetActionInitialEffects(const MainAction& action) {
    switch (action.MainActionType()) {
    case MainActionType::Zelk:
        return {std::make_shared<LoseCoinEffect>(action.PlayerIndex(), Zelk::CoinsNeededToZelk)};
    case MainActionType::Anarchize:
        return {std::make_shared<LoseCoinEffect>(action.PlayerIndex(),
                                                 Anarchize::CoinsNeededToAnarchize)};
    default:
        return {};
    }
}

Effects ActionEffectExtension::GetActionFinalEffects(const Income& a) {
    return {std::make_shared<AddCoinEffect>(a.PlayerIndex(), Income::IncomeAmount)};
}
Effects ActionEffectExtension::GetActionFinalEffects(const ForeignAid& a) {
    return {std::make_shared<AddCoinEffect>(a.PlayerIndex(), ForeignAid::ForeignAidAmount)};
}
Effects ActionEffectExtension::GetActionFinalEffects(const Tax& a) {
    return {std::make_shared<AddCoinEffect>(a.PlayerIndex(), Tax::TaxAmount)};
}
Effects ActionEffectExtension::GetActionFinalEffects(const Steal& a,
                                                     const Player::IZelkPlayer& target) {
    return {std::make_shared<StealCoinEffect>(a.PlayerIndex(), a.TargetPlayer(),
                                              std::min(target.Coins(), Steal::StealAmount))};
}
Effects ActionEffectExtension::GetActionFinalEffects(const Exchange& a,
                                                     std::vector<Card> keptCards) {
    return {std::make_shared<ExchangeCardEffect>(a.PlayerIndex(), std::move(keptCards))};
}
Effects ActionEffectExtension::GetActionFinalEffects(const Assassinate& a, Card targetCard) {
    return {
        std::make_shared<LoseCoinEffect>(a.PlayerIndex(), Assassinate::CoinsNeededToAssassinate),
        std::make_shared<ExpireCardEffect>(a.TargetPlayer(), targetCard,
                                           ExpiringCardReasonType::Assassinate)};
}
Effects ActionEffectExtension::GetActionFinalEffects(const Zelk& a, Card targetCard) {
    return {std::make_shared<ExpireCardEffect>(a.TargetPlayer(), targetCard,
                                               ExpiringCardReasonType::Zelk)};
}
Effects ActionEffectExtension::GetActionFinalEffects(const Anarchize& a, Card victimCard) {
    return {std::make_shared<ExpireCardEffect>(a.GetTargetIndex(), victimCard,
                                               ExpiringCardReasonType::Anarchize)};
}

ChallengeResultPtr ActionEffectExtension::GetBluffEffects(const Player::IZelkPlayer& challenger,
                                                          int32_t challengedPlayer,
                                                          DataModel::CardType challengedCardType,
                                                          int32_t blufferIndex, Card expiringCard) {
    return std::make_shared<ChallengeResult>(
        challenger.GetIndex(), challengedPlayer, challengedCardType, true,
        Effects{std::make_shared<ExpireCardEffect>(blufferIndex, expiringCard,
                                                   ExpiringCardReasonType::Challenge)});
}

ChallengeResultPtr
ActionEffectExtension::GetOffenderEffects(const Player::IZelkPlayer& challenger, Card expiringCard,
                                          const Player::IZelkPlayer& challengedPlayer,
                                          Card challengedCard, Card replacedCard) {
    return std::make_shared<ChallengeResult>(
        challenger.GetIndex(), challengedPlayer.GetIndex(), challengedCard.Type, false,
        Effects{std::make_shared<ExpireCardEffect>(challenger.GetIndex(), expiringCard,
                                                   ExpiringCardReasonType::Challenge),
                std::make_shared<ChangeCardEffect>(challengedPlayer.GetIndex(), challengedCard,
                                                   replacedCard)});
}

} // namespace GameLogic::Utils
