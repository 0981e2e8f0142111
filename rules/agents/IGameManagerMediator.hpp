#pragma once
// What the bots and the table may ask the game agent: read-only questions about the seats.

#include <vector>

#include "rules/player/IZelkPlayer.hpp"

namespace GameLogic::Agents {

class IGameManagerMediator {
public:
    virtual ~IGameManagerMediator() = default;
    virtual std::vector<int32_t> GetInGamePlayersIndexes() const = 0;
    // Where a seat that blocks Anarchize may pass the Anarchist.
    virtual std::vector<int32_t> GetCounterActionEligibleTargetsIndexes() const = 0;
    virtual const std::vector<Player::IZelkPlayerPtr>& Players() const = 0;
    // Every seat's burned cards, seat by seat; valid until the next call.
    virtual const std::vector<DataModel::Card>& BurnedCards() const = 0;
    virtual Player::IZelkPlayerPtr GetIZelkPlayer(int32_t playerIndex) const = 0;
    virtual bool IsPLayerFired(int32_t playerIndex) const = 0;
    virtual int32_t TurnHolderIndex() const = 0;
};

} // namespace GameLogic::Agents
