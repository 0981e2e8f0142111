#pragma once
// The room object of the game-room screen (the online room or the offline room), as its waiting
// view and the table reach it.

#include "rules/datamodel/turn/GamePhasesData.hpp"

namespace Scenes::GameRoom {

// The waiting view shown until the match starts; the rooms folder defines it.
class MatchMakingViewBase;

class IGameRoom {
public:
    virtual ~IGameRoom() = default;
    // Hands the room its waiting view.
    virtual void SetMatchMakingView(MatchMakingViewBase* view) = 0;
    // The rules engine's current snapshot of the match.
    virtual GameLogic::DataModel::GamePhasesData GetGamePhaseData() = 0;
};

} // namespace Scenes::GameRoom
