#pragma once
// A seat as everyone but the game agent sees it: read only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rules/datamodel/Card.hpp"

namespace GameLogic::Player {

class IZelkPlayer {
public:
    virtual ~IZelkPlayer() = default;
    virtual const std::string& Name() const = 0;
    virtual int32_t Coins() const = 0;
    virtual const std::vector<DataModel::Card>& Cards() const = 0;       // the hand
    virtual const std::vector<DataModel::Card>& BurnedCards() const = 0; // oldest first
    virtual int32_t GetIndex() const = 0;
    virtual bool IsFired() const = 0; // out of the game
};

using IZelkPlayerPtr = std::shared_ptr<IZelkPlayer>;

} // namespace GameLogic::Player
