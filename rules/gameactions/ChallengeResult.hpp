#pragma once
// The outcome of a challenge and the small record of one counteraction step of a turn.

#include <memory>
#include <vector>

#include "rules/datamodel/ChallengeStat.hpp"
#include "rules/gameactions/ActionEffects.hpp"
#include "rules/gameactions/Challenge.hpp"
#include "rules/gameactions/CounterActions.hpp"

namespace GameLogic::GameActions {

// Equal only to itself.
class ChallengeResult {
public:
    ChallengeResult(int32_t playerIndex, int32_t challengePlayerIndex,
                    DataModel::CardType challengedCardType, bool bluff,
                    std::vector<ActionEffects::ActionEffectPtr> effectActions)
        : PlayerIndex(playerIndex), ChallengePlayerIndex(challengePlayerIndex),
          ChallengedCardType(challengedCardType), Bluff(bluff),
          EffectActions(std::move(effectActions)) {}

    const int32_t PlayerIndex;          // the challenger
    const int32_t ChallengePlayerIndex; // the challenged seat
    const DataModel::CardType ChallengedCardType;
    const bool Bluff; // the claim was a bluff
    const std::vector<ActionEffects::ActionEffectPtr> EffectActions;
};

using ChallengeResultPtr = std::shared_ptr<const ChallengeResult>;

// One counteraction step: the block (or pass), the reactions to it, its challenge and the
// challenge's outcome.
class CounterActionPhaseModel {
public:
    CounterActionPhaseModel() = default;
    explicit CounterActionPhaseModel(CounterActions::CounterActionPtr counterAction)
        : CounterAction(std::move(counterAction)) {}
    CounterActionPhaseModel(CounterActions::CounterActionPtr counterAction,
                            std::vector<DataModel::ChallengeStat> stats, ChallengePtr challenge,
                            ChallengeResultPtr challengeResult)
        : CounterAction(std::move(counterAction)), CounterActionChallengingStats(std::move(stats)),
          CounterActionChallenge(std::move(challenge)),
          CounterActionChallengeResult(std::move(challengeResult)) {}

    CounterActions::CounterActionPtr CounterAction;
    std::vector<DataModel::ChallengeStat> CounterActionChallengingStats;
    ChallengePtr CounterActionChallenge;
    ChallengeResultPtr CounterActionChallengeResult;

    void SetCounterActionChallengeStats(const std::vector<DataModel::ChallengeStat>& stats) {
        CounterActionChallengingStats.assign(stats.begin(), stats.end());
    }
    void SetCounterActionChallenge(ChallengePtr challenge) {
        CounterActionChallenge = std::move(challenge);
    }
    void SetCounterActionChallengeResult(ChallengeResultPtr result) {
        CounterActionChallengeResult = std::move(result);
    }

    // Equal when both hold equal counteractions, or both hold none.
    bool Equals(const CounterActionPhaseModel* other) const {
        if (!other) return false;
        if (!CounterAction || !other->CounterAction) return !CounterAction && !other->CounterAction;
        return CounterAction->Equals(other->CounterAction.get());
    }
    size_t GetHashCode() const { return CounterAction ? CounterAction->GetHashCode() : 0; }
};

using CounterActionPhaseModelPtr = std::shared_ptr<CounterActionPhaseModel>;

} // namespace GameLogic::GameActions
