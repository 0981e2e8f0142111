#pragma once
// A seat's answer to a claim: challenge it (Challenged true) or let it pass. NoOne() stands
// for a window in which nobody challenged.

#include "platform/async/BlockPool.hpp"
#include "rules/gameactions/GameAction.hpp"

namespace GameLogic::GameActions {

class Challenge final : public GameAction, public ICounterAct {
public:
    Challenge(int32_t playerIndex, bool challenged)
        : GameAction(playerIndex), _challenged(challenged) {}
    static std::shared_ptr<Challenge> NoOne() {
        return Platform::Async::MakePooled<Challenge>(-1, false);
    }

    int32_t PlayerIndex() const override { return _playerIndex; }
    bool Challenged() const { return _challenged; }
    bool Acted() const override { return _challenged; }
    bool Passed() const override { return !_challenged; }
    std::string ToString() const override { return _challenged ? "True" : "False"; }
    const Challenge* AsChallenge() const override { return this; }

private:
    bool _challenged;
};

using ChallengePtr = std::shared_ptr<Challenge>;

} // namespace GameLogic::GameActions
