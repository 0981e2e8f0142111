#pragma once
// The Anarchist's bomb at the table of a Plus room, driven by the announcements: an Anarchize
// brings it in and tosses it to its target's bomb place, a pass tosses it on, the turn's result
// defuses it (countered) or explodes it half a second later (it went through); a new turn and
// a resynchronisation hide it, and a resynchronisation or the end of the match also stops its
// music. The bomb is made at the first Anarchize; its timelines play at their own speed.

#include <memory>
#include <vector>

#include "platform/di/Context.hpp"
#include "table/announcement/GameViewAnnouncement.hpp"
#include "table/overlay/AnarchistBomb.hpp"

namespace Scenes::Environment {

class BombPresentation : public std::enable_shared_from_this<BombPresentation> {
public:
    // A toss's target scale at the local seat's place and at another's.
    static constexpr float LocalTargetScale = 0.03f;
    static constexpr float RemoteTargetScale = 0.015f;
    static constexpr double ExplosionDelay = 0.5;

    explicit BombPresentation(Platform::DI::Context& container) : _container(container) {}
    ~BombPresentation();
    // Listens to the view's announcements (once).
    void Attach(GameViewAnnouncement& view);

    AnarchistBomb* Bomb() const { return _bomb.Get(); }

private:
    void OnMainAction(const GameLogic::GameActions::MainActions::MainActionPtr& action);
    void OnCounterChallenged(const GameLogic::GameActions::ChallengePtr& challenge);
    void OnCounterChallengeResult(const GameLogic::GameActions::ChallengeResultPtr& result);
    void OnResult(const GameLogic::DataModel::TurnResultPtr& result);
    void Hide(bool stopMusic);
    void TossTo(int32_t seat, Platform::Tween::SequencePtr after);
    AnarchistBomb& Made();
    Platform::Scene::Node* BombPlace(int32_t seat) const;

    Platform::DI::Context& _container;
    ComponentRef<GameViewAnnouncement> _view;
    ComponentRef<AnarchistBomb> _bomb;
    GameLogic::GameActions::CounterActions::CounterActionPtr _counterAction;
    bool _anarchize = false;
    uint64_t _turn = 0;
    std::vector<std::function<void()>> _unsubscribe;
};

} // namespace Scenes::Environment
