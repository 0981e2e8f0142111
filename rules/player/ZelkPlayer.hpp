#pragma once
// A seat at the table: name, index, coins, face-down hand, face-up burned cards, and whether
// it is out ("fired": its hand is empty). Only the game agent changes it.

#include "rules/datamodel/PlayerData.hpp"
#include "rules/player/IZelkPlayer.hpp"

namespace GameLogic::Player {

class ZelkPlayer final : public IZelkPlayer {
public:
    ZelkPlayer(int32_t index, std::string name);

    virtual std::string ToString() const;
    const std::string& Name() const override { return _name; }
    int32_t Coins() const override { return _coins; }
    const std::vector<DataModel::Card>& Cards() const override { return _cards; }
    const std::vector<DataModel::Card>& BurnedCards() const override { return _burnedCards; }
    int32_t GetIndex() const override { return Index; }
    bool IsFired() const override { return _isFired; }

    // A card already held changes nothing; otherwise it joins the hand and the seat is back in.
    void AddCard(const DataModel::Card& card);
    // Removes the first equal card; an emptied hand fires the seat.
    void LoseCard(const DataModel::Card& card);
    // Loses the card and shows it face up; a card already burned changes nothing.
    void BurnCard(const DataModel::Card& card);
    void AddCoin(int32_t amount);
    void LoseCoin(int32_t amount); // never below 0
    // Takes coins, hand and burned cards from the record; the fired flag follows the hand.
    void Sync(const DataModel::PlayerData& playerData);

    const int32_t Index;

private:
    std::string _name;
    std::vector<DataModel::Card> _cards;
    std::vector<DataModel::Card> _burnedCards;
    int32_t _coins = 0;
    bool _isFired = false;
};

} // namespace GameLogic::Player
