/*
 * Wraps the coin and card changes of a turn into pooled effect objects and returns them; no player
 * or deck is touched here, so nothing happens until a caller applies the list. An action is
 * covered in two steps: GetActionInitialEffects switches on its runtime type, and a
 * GetActionFinalEffects overload is picked at compile time by its concrete type. The two challenge
 * builders put their effects inside a ChallengeResult instead of returning a bare list. The
 * functions share no state, and the arguments are used as given, without checks.
 */
#include "rules/predicates/ActionEffectExtension.hpp"

#include <algorithm>

#include "platform/async/BlockPool.hpp"

namespace GameLogic::Utils {

using namespace GameActions;
using namespace GameActions::MainActions;
using namespace GameActions::ActionEffects;
using namespace DataModel;
using Effects = ActionEffectExtension::Effects;

Effects ActionEffectExtension::GetActionInitialEffects(const MainAction& action) {
    switch (action.MainActionType()) {
    case MainActionType::Zelk:
        return {Platform::Async::MakePooled<LoseCoinEffect>(action.PlayerIndex(),
                                                            Zelk::CoinsNeededToZelk)};
    case MainActionType::Anarchize:
        return {Platform::Async::MakePooled<LoseCoinEffect>(action.PlayerIndex(),
                                                            Anarchize::CoinsNeededToAnarchize)};
    // Assassinate lands here too: its price is part of its final effects, so at this stage it
    // costs nothing.
    default:
        return {};
    }
}

Effects ActionEffectExtension::GetActionFinalEffects(const Income& a) {
    return {Platform::Async::MakePooled<AddCoinEffect>(a.PlayerIndex(), Income::IncomeAmount)};
}
Effects ActionEffectExtension::GetActionFinalEffects(const ForeignAid& a) {
    return {
        Platform::Async::MakePooled<AddCoinEffect>(a.PlayerIndex(), ForeignAid::ForeignAidAmount)};
}
Effects ActionEffectExtension::GetActionFinalEffects(const Tax& a) {
    return {Platform::Async::MakePooled<AddCoinEffect>(a.PlayerIndex(), Tax::TaxAmount)};
}
Effects ActionEffectExtension::GetActionFinalEffects(const Steal& a,
                                                     const Player::IZelkPlayer& target) {
    // The amount is fixed from the target's coins at this moment. A target with fewer than
    // StealAmount gives up what it has, and one with 0 coins still yields an effect, with amount
    // 0.
    return {Platform::Async::MakePooled<StealCoinEffect>(
        a.PlayerIndex(), a.TargetPlayer(), std::min(target.Coins(), Steal::StealAmount))};
}
Effects ActionEffectExtension::GetActionFinalEffects(const Exchange& a,
                                                     std::vector<Card> keptCards) {
    return {Platform::Async::MakePooled<ExchangeCardEffect>(a.PlayerIndex(), std::move(keptCards))};
}
Effects ActionEffectExtension::GetActionFinalEffects(const Assassinate& a, Card targetCard) {
    // The acting player's payment precedes the target's card loss in the list.
    return {Platform::Async::MakePooled<LoseCoinEffect>(a.PlayerIndex(),
                                                        Assassinate::CoinsNeededToAssassinate),
            Platform::Async::MakePooled<ExpireCardEffect>(a.TargetPlayer(), targetCard,
                                                          ExpiringCardReasonType::Assassinate)};
}
// No LoseCoinEffect here: GetActionInitialEffects has already charged for it, and a second one
// would make the player pay twice.
Effects ActionEffectExtension::GetActionFinalEffects(const Zelk& a, Card targetCard) {
    return {Platform::Async::MakePooled<ExpireCardEffect>(a.TargetPlayer(), targetCard,
                                                          ExpiringCardReasonType::Zelk)};
}
Effects ActionEffectExtension::GetActionFinalEffects(const Anarchize& a, Card victimCard) {
    // The loser comes from GetTargetIndex(), where the other targeted overloads read
    // TargetPlayer(), so victimCard has to be a card of the player that index names.
    return {Platform::Async::MakePooled<ExpireCardEffect>(a.GetTargetIndex(), victimCard,
                                                          ExpiringCardReasonType::Anarchize)};
}

ChallengeResultPtr ActionEffectExtension::GetBluffEffects(const Player::IZelkPlayer& challenger,
                                                          int32_t challengedPlayer,
                                                          DataModel::CardType challengedCardType,
                                                          int32_t blufferIndex, Card expiringCard) {
    // The result records challengedPlayer while the card is taken from blufferIndex. The true
    // marks a bluff; GetOffenderEffects passes false.
    return Platform::Async::MakePooled<ChallengeResult>(
        challenger.GetIndex(), challengedPlayer, challengedCardType, true,
        Effects{Platform::Async::MakePooled<ExpireCardEffect>(blufferIndex, expiringCard,
                                                              ExpiringCardReasonType::Challenge)});
}

ChallengeResultPtr
ActionEffectExtension::GetOffenderEffects(const Player::IZelkPlayer& challenger, Card expiringCard,
                                          const Player::IZelkPlayer& challengedPlayer,
                                          Card challengedCard, Card replacedCard) {
    return Platform::Async::MakePooled<ChallengeResult>(
        challenger.GetIndex(), challengedPlayer.GetIndex(), challengedCard.Type, false,
        Effects{Platform::Async::MakePooled<ExpireCardEffect>(challenger.GetIndex(), expiringCard,
                                                              ExpiringCardReasonType::Challenge),
                Platform::Async::MakePooled<ChangeCardEffect>(challengedPlayer.GetIndex(),
                                                              challengedCard, replacedCard)});
}

} // namespace GameLogic::Utils
