#pragma once
// A card: its number (unique within the deck) and its character. The pair is its identity.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "rules/datamodel/Enums.hpp"
#include "rules/gameactions/types/ActionTypes.hpp"

namespace GameLogic::DataModel {

struct Card {
    int32_t Number = 0;
    CardType Type = CardType::Duke;

    Card() = default;
    Card(int32_t number, CardType type) : Number(number), Type(type) {}

    bool Equals(const Card& other) const { return Number == other.Number && Type == other.Type; }
    bool operator==(const Card& other) const { return Equals(other); }
    size_t GetHashCode() const {
        return std::hash<int64_t>{}((static_cast<int64_t>(Number) << 8) ^
                                    static_cast<int32_t>(Type));
    }

    const std::vector<GameActions::CounterActionType>& GetCounterActionTypes() const;
};

// Lookups between cards, main actions and counteractions. Each call returns a new array.
struct CardExtension {
    static Card GetCard(CardType cardType, int32_t number);
    static GameActions::MainActionType GetMainActionType(CardType cardType);
    static const std::vector<GameActions::CounterActionType>&
    GetCounterActionTypes(CardType cardType);
    static CardType GetCardType(GameActions::MainActionType mainActionType);
    static std::vector<CardType> GetCardType(GameActions::CounterActionType counterActionType);
};

} // namespace GameLogic::DataModel

template <> struct std::hash<GameLogic::DataModel::Card> {
    size_t operator()(const GameLogic::DataModel::Card& card) const { return card.GetHashCode(); }
};
