#pragma once
// The two tables that pace a match: how long each announcement lasts, and how long each kind
// of decision may take (display only: the client never ends a decision by time).

#include <cstdint>

namespace GameLogic::DataModel {

// Seconds. Both challenge announcements and both challenge results take Challenged; Result
// is the turn result's.
struct AnnouncementTimesConfig {
    float StartGame = 0;
    float MainAction = 0;
    float CounterAction = 0;
    float Challenged = 0;
    float Result = 0;
    float EndTurn = 0;
    float EndGame = 0;

    bool operator==(const AnnouncementTimesConfig&) const = default;
};

// Whole seconds.
struct DecisionTimesConfig {
    int32_t PickingMainActionTime = 0;
    int32_t PickingCounterActTime = 0;
    int32_t ResolveOtherRequirementsTime = 0;

    bool operator==(const DecisionTimesConfig&) const = default;
};

} // namespace GameLogic::DataModel
