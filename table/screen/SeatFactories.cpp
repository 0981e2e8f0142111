/*
 * Makes a seat in two steps: PlayerViewFactory puts a seat template on the screen and gives its
 * view the player, then asks EnvironmentDecisionFactory for the handler that decides for that
 * view. FindPlayerView serves both, since each needs an owning pointer to the view found on a
 * node. Both factories throw when a part they cannot do without is missing.
 */
#include "table/screen/SeatFactories.hpp"

#include "client/players/ThirdGenerationBot.hpp"
#include "table/seats/ILocalPlayerView.hpp"
#include "table/seats/PlayerView.hpp"

namespace Scenes::Environment {

IPlayerDecisionsHandlerPtr EnvironmentDecisionFactory::Create(IPlayerView& playerView,
                                                              Platform::Scene::Node* parent) {
    const auto& player = playerView.ZelkPlayer();
    if (player->GetIndex() == _inputs.localParticipant.Index) {
        // A binding that returns null is not an error: the seat itself is asked next, and if it is
        // no handler either, the local seat goes on to the tutorial or bot choice below.
        if (_inputs.localSeat && _inputs.localSeat->makeDecisions)
            if (auto handler = _inputs.localSeat->makeDecisions(playerView, parent)) return handler;
        // A seat that decides for itself.
        if (auto* own = dynamic_cast<GameLogic::AI::IPlayerDecisionsHandler*>(&playerView))
            return IPlayerDecisionsHandlerPtr(FindPlayerView(playerView.ViewNode()), own);
    }
    if (_inputs.inGameTutorialController)
        return _inputs.inGameTutorialController->CreateTutorialDecisionHandler(
            player, _inputs.localizationContainer, _inputs.dialogsController);
    if (!_inputs.gameManagerMediator || !_inputs.gameAnnouncement)
        throw std::logic_error("the bots need the match and the table's announcements");
    return std::make_shared<ClientGame::Players::ThirdGenerationBot>(
        player, *_inputs.gameManagerMediator, *_inputs.gameAnnouncement, _inputs.participants);
}

IPlayerViewPtr FindPlayerView(Platform::Scene::Node& node) {
    // The returned pointer shares ownership with the component but points at its IPlayerView base,
    // so holding the seat view keeps the component alive.
    for (const auto& component : node.Components())
        if (auto* view = dynamic_cast<IPlayerView*>(component.get()))
            return IPlayerViewPtr(component, view);
    return nullptr;
}

IPlayerViewPtr PlayerViewFactory::Create(const IZelkPlayerPtr& zelkPlayer, bool local,
                                         Platform::Scene::Node& parent) {
    const auto& seatTemplate = local && _inputs.localSeat && _inputs.localSeat->seatTemplate
                                   ? _inputs.localSeat->seatTemplate
                                   : _inputs.remoteSeatTemplate;
    const std::string name = "Seat" + std::to_string(zelkPlayer->GetIndex());
    auto& node = _inputs.container ? Platform::Scene::InstantiateInjected(seatTemplate, parent,
                                                                          name, *_inputs.container)
                                   : Platform::Scene::Instantiate(seatTemplate, parent, name);
    auto view = FindPlayerView(node);
    if (!view) throw std::logic_error("the seat template has no seat view");
    // The decision factory starts by reading the view's player index, so the player is set before
    // the handler is asked for.
    view->Initialize(zelkPlayer);
    auto* localSeat = local ? dynamic_cast<ILocalPlayerView*>(view.get()) : nullptr;
    if (localSeat && _inputs.roomType == Scenes::GameRoom::RoomType::Tutorial)
        localSeat->SetRightButtonInteraction(false);
    view->SetDecisionHandler(_inputs.decisionFactory->Create(
        *view, localSeat ? localSeat->ActionBarContainer() : nullptr));
    // A negative index turns into a huge size_t and fails the check, as does one past the list;
    // such a seat gets no profile.
    const auto index = static_cast<size_t>(zelkPlayer->GetIndex());
    if (index < _inputs.participants.size()) {
        const auto& participant = _inputs.participants[index];
        view->SetProfileData(
            participant.Username,
            _inputs.spriteGetter ? _inputs.spriteGetter->GetSprite(participant.AvatarId) : nullptr);
    }
    return view;
}

} // namespace Scenes::Environment
