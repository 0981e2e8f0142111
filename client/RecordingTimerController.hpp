#pragma once
// A countdown double for matches without a table (tests, the bot bench): it records every
// countdown and whether it was stopped.

#include <vector>

#include "client/ITimerController.hpp"

namespace ClientGame {

class RecordingTimerController final : public ITimerController {
public:
    struct Countdown {
        bool isCircular;
        int32_t playerIndex;
        float seconds;
        GameLogic::CtsPtr source;
        bool Stopped() const { return source->IsCancellationRequested(); }
    };

    GameLogic::CtsPtr StartTimer(bool isCircular, int32_t playerIndex, float seconds,
                                 GameLogic::CtsPtr ct) override {
        auto source = Platform::Async::CancellationTokenSource::CreateLinkedTokenSource(
            GameLogic::TokenOf(ct));
        countdowns.push_back({isCircular, playerIndex, seconds, source});
        return source;
    }

    std::vector<Countdown> countdowns;
};

} // namespace ClientGame
