#pragma once
// The place of the waiting view in the game-room screen: when its services arrive it makes the
// view under itself and hands it to the room.

#include "contracts/rooms/IGameRoom.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Injection.hpp"
#include "rooms/waiting/MatchMakingViewBase.hpp"

namespace Scenes::GameRoom {

class MatchMakingParent final : public Platform::Scene::Component,
                                public Platform::Scene::IInjectable {
public:
    void Inject(Platform::DI::Context& container) override;
    MatchMakingViewBase* View() const { return _view.Get(); }

private:
    Platform::Scene::ComponentRef<MatchMakingViewBase> _view;
};

} // namespace Scenes::GameRoom
