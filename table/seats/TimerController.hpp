#pragma once
// The seat countdowns: while a seat has a decision to make, its countdown runs (the ring for
// the turn holder's main action, the bar for every other decision). A countdown only shows the
// time; it never ends a decision, and once the time is up it stays empty until cancelled.
// Everything runs on the main loop; a countdown whose seat is gone stops by itself.

#include <memory>
#include <vector>

#include "client/ITimerController.hpp"
#include "platform/scene/Component.hpp"
#include "table/seats/IPlayerView.hpp"

namespace Scenes::Environment {

class TimerController final : public Platform::Scene::Component,
                              public ClientGame::ITimerController {
public:
    // The seat views (the presenter gives them all when the match's game starts).
    void Init(std::vector<IPlayerViewPtr> playerViews);
    // A countdown of `seconds` on the seat, shown two frames from now and filled every frame
    // with the remaining share; its own source is returned, and cancelling `ct` cancels it
    // too. No seat with the index is an InvalidOperation.
    GameLogic::CtsPtr StartTimer(bool isCircular, int32_t playerIndex, float seconds,
                                 GameLogic::CtsPtr ct) override;
    // The remaining share shown for `timer` seconds left of `seconds` (0 for no time at all).
    static float Fill(float timer, float seconds);
    size_t Running() const { return *_running; }

private:
    static Platform::Async::Task<> Run(std::weak_ptr<IPlayerView> view, bool isCircular,
                                       float seconds, GameLogic::CtsPtr source,
                                       std::shared_ptr<size_t> running);

    std::vector<std::weak_ptr<IPlayerView>> _playerViews;
    std::shared_ptr<size_t> _running = std::make_shared<size_t>(0);
};

} // namespace Scenes::Environment
