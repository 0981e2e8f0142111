#pragma once
// The seat countdown the table shows while a decision is open. It only shows the time: it
// never ends a decision. The table implements it; a match without a table passes none.

#include <cstdint>

#include "rules/AsyncTypes.hpp"

namespace ClientGame {

class ITimerController {
public:
    virtual ~ITimerController() = default;
    // Shows seat `playerIndex`'s turn ring (`isCircular`) or slider counting down `seconds`.
    // Returns the countdown's own source, also cancelled when `ct` is; the caller cancels it
    // when the decision is settled.
    virtual GameLogic::CtsPtr StartTimer(bool isCircular, int32_t playerIndex, float seconds,
                                         GameLogic::CtsPtr ct) = 0;
};

using ITimerControllerPtr = std::shared_ptr<ITimerController>;

} // namespace ClientGame
