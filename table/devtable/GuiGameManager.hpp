#pragma once
// The developer table's game: four seats ("You" and three first-generation bots), started at
// the room's start time, and every pass of the debug GUI an overview of all players with their
// cards face up and their coins. The turn holder's box and the current target's box get their
// own background.

#include <chrono>
#include <memory>
#include <vector>

#include "client/ClientGameAgent.hpp"
#include "client/GameRequirementSolverFactory.hpp"
#include "platform/async/GameClock.hpp"
#include "platform/scene/Component.hpp"
#include "platform/scene/Injection.hpp"
#include "table/devtable/GuiPlayerDecisionsFactory.hpp"
#include "table/devtable/GuiSkin.hpp"

namespace Scenes::GuiEnvironment {

class GuiGameManager final : public Platform::Scene::Component,
                             public Platform::Scene::IInjectable {
public:
    GuiGameManager(Platform::DebugGui::GuiColor turnColor, Platform::DebugGui::GuiColor targetColor,
                   GuiSkin defaultSkin = {})
        : _turnColor(turnColor), _targetColor(targetColor), _defaultSkin(defaultSkin) {}

    // The game room's bindings for the table (contracts/rooms/TableBindings.hpp) and the
    // screen's own; the developer table takes no room object and no participants.
    void Inject(Platform::DI::Context& container) override;
    void Init(std::shared_ptr<ClientGame::ClientGameAgent> gameAgent,
              GameLogic::Announcement::IGameAnnouncementBusPtr gameAnnouncement,
              GameLogic::DataModel::GameData gameData,
              GameLogic::DataModel::AnnouncementTimesConfig announcementTimesConfig,
              GameLogic::DataModel::DecisionTimesConfig decisionTimesConfig,
              std::shared_ptr<GuiPlayerDecisionsFactory> decisionsFactory,
              std::shared_ptr<ClientGame::GameRequirementSolverFactory> requirementSolverFactory,
              Platform::Async::UtcTimePoint startTime);

    // While active it draws on the run's debug GUI.
    void OnEnable() override;
    void OnDisable() override;
    // First activation: the seats, the solver, and the start at the start time.
    void Start() override;
    // Takes the listeners off the bus and stops the game: nothing of it outlives the seats'
    // handlers made on this screen.
    void OnDestroy() override;

    // Waits `delay` seconds of game time (none when not positive), then starts the game.
    GameLogic::Task<> StartGame(GameLogic::Phase::IGameRequirementSolverPtr requirementSolver,
                                double delay);

    void SetTargetPlayer(GameLogic::Player::IZelkPlayerPtr zelkPlayer) {
        _targetedPlayer = std::move(zelkPlayer);
    }
    static Platform::DebugGui::SolidTexture CreateTexture(Platform::DebugGui::GuiColor color) {
        return {10, 10, color};
    }

    // One pass of the debug GUI: the overview, then the open question of the developer's seat.
    // Without a debug GUI in the container (a build that has none) nothing is drawn.
    void OnGui(Platform::DebugGui::DebugGui& gui);

    int32_t TurnHolderIndex() const { return _turnHolderIndex; }
    const GameLogic::Player::IZelkPlayerPtr& TargetedPlayer() const { return _targetedPlayer; }
    const std::vector<GameLogic::AI::IPlayerDecisionsHandlerPtr>& Handlers() const {
        return _handlers;
    }

    void GameAnnouncementOnMainActionHappened(
        const GameLogic::GameActions::MainActions::MainActionPtr& mainAction,
        const GameLogic::Announcement::Effects& initialEffects, float seconds);
    void GameAnnouncementOnTurnHolderChanged(int32_t turnHolderIndex, float seconds);

private:
    void DrawPlayer(Platform::DebugGui::DebugGui& gui, const GameLogic::Player::IZelkPlayer& player,
                    const Platform::DebugGui::GuiRect& area, int32_t number, float row);
    const Platform::DebugGui::SolidTexture* BackgroundOf(int32_t seatIndex) const;

    Platform::DebugGui::GuiColor _turnColor;
    Platform::DebugGui::GuiColor _targetColor;
    GuiSkin _defaultSkin;
    Platform::DebugGui::SolidTexture _turnTexture2D;
    Platform::DebugGui::SolidTexture _targetTexture2D;

    std::shared_ptr<ClientGame::ClientGameAgent> _clientGameAgent;
    GameLogic::Announcement::IGameAnnouncementBusPtr _gameAnnouncement;
    GameLogic::DataModel::GameData _gameData;
    GameLogic::DataModel::AnnouncementTimesConfig _announcementTimesConfig;
    GameLogic::DataModel::DecisionTimesConfig _decisionTimesConfig;
    std::shared_ptr<GuiPlayerDecisionsFactory> _decisionsFactory;
    std::shared_ptr<ClientGame::GameRequirementSolverFactory> _requirementSolverFactory;
    int32_t _localPlayerIndex = 0;
    GameLogic::Player::IZelkPlayerPtr _targetedPlayer;
    int32_t _turnHolderIndex = 0;
    Platform::Async::UtcTimePoint _startTime{};
    GameLogic::CtsPtr _cancellationTokenSource;

    std::vector<GameLogic::AI::IPlayerDecisionsHandlerPtr> _handlers;
    // Cancelled when the screen goes: the wait for the start time ends with it.
    GameLogic::CtsPtr _screen = std::make_shared<GameLogic::CancellationTokenSource>();
    GameLogic::Announcement::MainActionDelegate::ListenerId _mainActionListener = 0;
    GameLogic::Announcement::TurnHolderChangeDelegate::ListenerId _turnListener = 0;
    std::shared_ptr<Platform::DebugGui::DebugGui> _debugGui;
    uint64_t _guiListener = 0;
};

} // namespace Scenes::GuiEnvironment
