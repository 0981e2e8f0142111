#pragma once
// The developer table's seats: the developer's own seat (0) gets a copy of the debug-button
// handler's template; every other seat a first-generation bot.

#include "client/ai/IPlayerDecisionsHandler.hpp"
#include "platform/scene/SceneManager.hpp"
#include "rules/agents/IGameManagerMediator.hpp"

namespace Scenes::GuiEnvironment {

class GuiPlayerDecisionsFactory {
public:
    // `guiPlayerDecisionHandler` builds an object holding a GuiPlayerDecisionHandler.
    GuiPlayerDecisionsFactory(Platform::Scene::Template guiPlayerDecisionHandler,
                              const GameLogic::Agents::IGameManagerMediator& gameManagerMediator)
        : _gameManagerMediator(gameManagerMediator),
          _guiPlayerDecisionHandler(std::move(guiPlayerDecisionHandler)) {}

    // The developer's handler is made under `parent`, which it needs; a bot needs none.
    GameLogic::AI::IPlayerDecisionsHandlerPtr Create(int32_t playerIndex,
                                                     Platform::Scene::Node* parent) const;

    int32_t LocalPlayerIndex() const { return _localPlayerIndex; }

private:
    const GameLogic::Agents::IGameManagerMediator& _gameManagerMediator;
    Platform::Scene::Template _guiPlayerDecisionHandler;
    int32_t _localPlayerIndex = 0;
};

} // namespace Scenes::GuiEnvironment
