/*
 * Decides who answers for a seat: the local index gets a handler component on a newly instantiated
 * node, any other index a bot built directly on the mediator's player.
 */
#include "table/devtable/GuiPlayerDecisionsFactory.hpp"

#include <fmt/core.h>

#include <stdexcept>

#include "client/players/FirstGenerationBot.hpp"
#include "platform/scene/Node.hpp"
#include "table/devtable/GuiPlayerDecisionHandler.hpp"

namespace Scenes::GuiEnvironment {

GameLogic::AI::IPlayerDecisionsHandlerPtr
GuiPlayerDecisionsFactory::Create(int32_t playerIndex, Platform::Scene::Node* parent) const {
    auto player = _gameManagerMediator.GetIZelkPlayer(playerIndex);
    if (playerIndex != _localPlayerIndex)
        return std::make_shared<ClientGame::Players::FirstGenerationBot>(std::move(player),
                                                                         _gameManagerMediator);
    if (!parent) throw std::invalid_argument("the developer's seat is made under an object");
    // Names count from one, so seat 0 becomes "Player 1 decision handler."
    auto& node =
        Platform::Scene::Instantiate(_guiPlayerDecisionHandler, *parent,
                                     fmt::format("Player {} decision handler.", playerIndex + 1));
    auto handler = node.GetComponentShared<GuiPlayerDecisionHandler>();
    // The copy already exists when the lookup fails, so it is destroyed before the throw;
    // otherwise a node without a handler would stay under the parent.
    if (!handler) {
        node.Destroy();
        throw std::invalid_argument("the decision handler's template holds no handler");
    }
    handler->Init(std::move(player), _gameManagerMediator);
    return handler;
}

} // namespace Scenes::GuiEnvironment
