#pragma once
// One seat's holdings at a moment, and the whole table (the deal, or a snapshot of it).

#include <cstdint>
#include <vector>

#include "rules/datamodel/Card.hpp"

namespace GameLogic::DataModel {

struct PlayerData {
    int32_t Index = 0;
    int32_t Coins = 0;
    std::vector<Card> Cards;      // face down, still held
    std::vector<Card> BurnedCard; // lost face up, in the order lost
    bool Fired = false;           // the seat has no card left: it is out

    bool operator==(const PlayerData&) const = default;
};

struct GameData {
    std::vector<PlayerData> Players; // one per seat, fired seats included, in seat order
    std::vector<Card> DeckCards;     // top first

    bool operator==(const GameData&) const = default;
};

} // namespace GameLogic::DataModel
