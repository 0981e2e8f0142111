#include "rooms/waiting/MatchMakingParent.hpp"

namespace Scenes::GameRoom {

void MatchMakingParent::Inject(Platform::DI::Context& container) {
    auto factory = container.Resolve<MatchMakingViewBase::Factory>();
    auto& view = factory->Create(GetNode());
    _view = Platform::Scene::ComponentRef<MatchMakingViewBase>(view);
    // Every room type has its room object; until the online room is built an online screen
    // shows its view without one.
    if (auto room = container.TryResolve<IGameRoom>()) room->SetMatchMakingView(&view);
}

} // namespace Scenes::GameRoom
