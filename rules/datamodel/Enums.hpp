#pragma once
// The enumerations of the game's data model. Their numbers are fixed: they travel in room
// commands and snapshots.

#include <cstdint>

namespace GameLogic::DataModel {

// The character printed on a card. The deck holds three cards of each of the five.
enum class CardType : int32_t {
    None = -1,
    Duke = 0,
    Assassin = 1,
    Ambassador = 2,
    Captain = 3,
    Contessa = 4,
};

// CardType plus the Anarchist, who is never a card: he plays only through Anarchize.
enum class CharacterType : int32_t {
    Anarchist = -2,
    Duke = 0,
    Assassin = 1,
    Ambassador = 2,
    Captain = 3,
    Contessa = 4,
};

// The phases of one turn. EndGame is never entered: a finished game stays in EndTurn.
enum class GamePhase : int32_t {
    StartGame = 0,
    GettingMainAction = 1,
    CounterActingMainAction = 2,
    CalculateMainActionChallengingResult = 3,
    GettingCounterAction = 4,
    ChallengingCounterAction = 5,
    CalculateCounterActionChallengingResult = 6,
    CalculateResult = 7,
    EndTurn = 8,
    EndGame = 9,
};

// Why a turn's main action did not take place. None is the highest value, not 0.
enum class MainActionFailReason : int32_t { Bluff = 0, Countered = 1, None = 2 };

// Why a seat gives up a card.
enum class ExpiringCardReasonType : int32_t {
    Assassinate = 0,
    Challenge = 1,
    Zelk = 2,
    Anarchize = 3
};

const char* ToString(CardType type);
const char* ToString(GamePhase phase);

} // namespace GameLogic::DataModel
