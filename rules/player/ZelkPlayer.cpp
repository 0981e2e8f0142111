/*
 * Keeps a seat's hand, burned cards, coins and fired flag in step. Burning goes through LoseCard,
 * so the flag follows the hand there too, while Sync replaces the whole state at once. A newly
 * built seat has no cards but is not fired: the flag rises when a loss empties the hand or Sync
 * brings an empty one.
 */
#include "rules/player/ZelkPlayer.hpp"

#include <algorithm>

namespace GameLogic::Player {

using DataModel::Card;

ZelkPlayer::ZelkPlayer(int32_t index, std::string name) : Index(index), _name(std::move(name)) {}

std::string ZelkPlayer::ToString() const {
    return "Name :" + _name + " \n" + "Index :" + std::to_string(Index) + " \n" +
           "Coins :" + std::to_string(_coins) + " \n" +
           "HaveCardsCount : " + std::to_string(_cards.size()) + " \n" +
           "BurnedCardsCount : " + std::to_string(_burnedCards.size()) + " \n" +
           "IsFired : " + (_cards.empty() ? "True" : "False");
}

void ZelkPlayer::AddCard(const Card& card) {
    if (std::find(_cards.begin(), _cards.end(), card) != _cards.end()) return;
    _cards.push_back(card);
    _isFired = false;
}

void ZelkPlayer::LoseCard(const Card& card) {
    auto it = std::find(_cards.begin(), _cards.end(), card);
    if (it == _cards.end()) return;
    _cards.erase(it);
    if (_cards.empty()) _isFired = true;
}

void ZelkPlayer::BurnCard(const Card& card) {
    if (std::find(_burnedCards.begin(), _burnedCards.end(), card) != _burnedCards.end()) return;
    // A card that is not in the hand passes through LoseCard unchanged and is still added to the
    // burned ones.
    LoseCard(card);
    // A seat burns its two cards or so: room for both at the first.
    if (_burnedCards.capacity() < 2) _burnedCards.reserve(2);
    _burnedCards.push_back(card);
}

void ZelkPlayer::AddCoin(int32_t amount) { _coins += amount; }

// Losing 3 coins with 2 in hand leaves 0.
void ZelkPlayer::LoseCoin(int32_t amount) { _coins = std::max(0, _coins - amount); }

void ZelkPlayer::Sync(const DataModel::PlayerData& playerData) {
    _coins = playerData.Coins;
    _cards = playerData.Cards;
    _burnedCards = playerData.BurnedCard;
    _isFired = _cards.empty();
}

} // namespace GameLogic::Player
