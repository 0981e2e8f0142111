#pragma once
// A snapshot of the turn state machine: what the server sends to resynchronise a client, and
// what a room records. Members in their wire order.

#include <optional>
#include <vector>

#include "rules/datamodel/PlayerData.hpp"
#include "rules/datamodel/turn/TurnRecords.hpp"

namespace GameLogic::DataModel {

struct GamePhasesData {
    GamePhase Phase = GamePhase::StartGame;
    GameData StartingTurnGameData; // the table when the turn began, deck as last shuffled
    int32_t TurnHolderIndex = 0;
    MainActionResultPtr MainActionResult;
    std::vector<ChallengeStat> MainActionChallengingStats;
    GameActions::ChallengePtr MainActionChallenge;
    GameActions::ChallengeResultPtr MainActionChallengeResult;
    GameActions::CounterActions::CounterActionPtr CounterAction;
    std::optional<std::vector<ChallengeStat>> CounterActionChallengingStats;
    GameActions::ChallengePtr CounterActionChallenge;
    GameActions::ChallengeResultPtr CounterActionChallengeResult;
    GameActions::CounterActionPhaseModelPtr CurrentCounterActionPhaseModel;
    TurnResultPtr TurnResult;
    PlayerData WinnerPlayer; // all zero until the game has ended
    bool AnnouncementPhase = false;
    float AnnouncementRemainingTime = 0;
    float DecisionRemainingTime = 0;

    // CurrentCounterActionPhaseModel and WinnerPlayer take no part; statistics compare as sets
    // of seats; records by their own equality, results by identity.
    bool Equals(const GamePhasesData& other) const;
    bool operator==(const GamePhasesData& other) const { return Equals(other); }
    size_t GetHashCode() const;
};

} // namespace GameLogic::DataModel
