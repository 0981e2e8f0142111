#pragma once
// Builders that turn a main action, or the outcome of a challenge, into its effect list.
// They decide nothing about whether an action goes through.

#include <vector>

#include "rules/gameactions/ChallengeResult.hpp"
#include "rules/gameactions/MainActions.hpp"
#include "rules/player/IZelkPlayer.hpp"

namespace GameLogic::Utils {

struct ActionEffectExtension {
    using Effects = std::vector<GameActions::ActionEffects::ActionEffectPtr>;

    // Paid on declaration: Zelk's 7 coins and Anarchize's 5; nothing for the others.
    static Effects GetActionInitialEffects(const GameActions::MainActions::MainAction& action);

    static Effects GetActionFinalEffects(const GameActions::MainActions::Income& action);
    static Effects GetActionFinalEffects(const GameActions::MainActions::ForeignAid& action);
    static Effects GetActionFinalEffects(const GameActions::MainActions::Tax& action);
    static Effects GetActionFinalEffects(const GameActions::MainActions::Steal& action,
                                         const Player::IZelkPlayer& target);
    static Effects GetActionFinalEffects(const GameActions::MainActions::Exchange& action,
                                         std::vector<DataModel::Card> keptCards);
    static Effects GetActionFinalEffects(const GameActions::MainActions::Assassinate& action,
                                         DataModel::Card targetCard);
    static Effects GetActionFinalEffects(const GameActions::MainActions::Zelk& action,
                                         DataModel::Card targetCard);
    static Effects GetActionFinalEffects(const GameActions::MainActions::Anarchize& action,
                                         DataModel::Card victimCard);

    // The claim was a bluff: the bluffer loses the chosen card.
    static GameActions::ChallengeResultPtr GetBluffEffects(const Player::IZelkPlayer& challenger,
                                                           int32_t challengedPlayer,
                                                           DataModel::CardType challengedCardType,
                                                           int32_t blufferIndex,
                                                           DataModel::Card expiringCard);
    // The claim was true: the challenger loses the chosen card, and the shown card is changed
    // for the deck's top card.
    static GameActions::ChallengeResultPtr
    GetOffenderEffects(const Player::IZelkPlayer& challenger, DataModel::Card expiringCard,
                       const Player::IZelkPlayer& challengedPlayer, DataModel::Card challengedCard,
                       DataModel::Card replacedCard);
};

} // namespace GameLogic::Utils
