/*
 * Runs one match on this screen from injection to teardown. Inject hands the bound agent, bus,
 * time tables and factories to Init, which subscribes to the bus; Start makes the seats' handlers,
 * builds a solver from them and launches StartGame, which waits for the start time and then starts
 * the agent. Meanwhile the bus events record the turn holder and the target, and the debug GUI
 * passes read them to choose backgrounds. OnDestroy ends the subscriptions, a start that is still
 * waiting and a running game. Inject has to come before OnEnable and Start, as both depend on what
 * it stored.
 */
#include "table/devtable/GuiGameManager.hpp"

#include <fmt/core.h>

#include <algorithm>

#include "contracts/rooms/TableBindings.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"
#include "platform/scene/Node.hpp"
#include "platform/scene/Screen.hpp"
#include "rules/predicates/LogicalExtension.hpp"
#include "table/devtable/GuiPlayerDecisionHandler.hpp"

namespace Scenes::GuiEnvironment {

namespace {
// The debug GUI's own spacing between boxes and padding inside an area, in pixels.
constexpr float kRowSpacing = 8;
} // namespace

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace Platform::DebugGui;

// Returning early leaves `_clientGameAgent` null, and Start and OnGui take that as the sign that
// Init never ran.
void GuiGameManager::Inject(Platform::DI::Context& c) {
    _debugGui = c.TryResolve<DebugGui>();
    // Opened without a match (no room bound a deal), the screen stays empty instead of failing;
    // the game room binds its agent for the whole screen, so the deal is what tells a match.
    if (!c.HasBinding<ClientGame::ClientGameAgent>() || !c.HasBinding<GameData>()) {
        Platform::Log::Error("The developer table was opened without a match.");
        return;
    }
    auto startTime = c.TryResolve<Scenes::GameRoom::GameStartTime>();
    Init(c.Resolve<ClientGame::ClientGameAgent>(), c.Resolve<Announcement::IGameAnnouncementBus>(),
         *c.Resolve<GameData>(), *c.Resolve<AnnouncementTimesConfig>(),
         *c.Resolve<DecisionTimesConfig>(), c.Resolve<GuiPlayerDecisionsFactory>(),
         c.Resolve<ClientGame::GameRequirementSolverFactory>(),
         startTime ? startTime->Utc : Platform::Async::UtcTimePoint{});
}

// The listeners added here capture a bare `this`, so OnDestroy must remove them before the
// component goes. A second call would overwrite their ids and leave the first pair on the bus.
void GuiGameManager::Init(std::shared_ptr<ClientGame::ClientGameAgent> gameAgent,
                          Announcement::IGameAnnouncementBusPtr gameAnnouncement, GameData gameData,
                          AnnouncementTimesConfig announcementTimesConfig,
                          DecisionTimesConfig decisionTimesConfig,
                          std::shared_ptr<GuiPlayerDecisionsFactory> decisionsFactory,
                          std::shared_ptr<ClientGame::GameRequirementSolverFactory> solverFactory,
                          Platform::Async::UtcTimePoint startTime) {
    _clientGameAgent = std::move(gameAgent);
    _gameAnnouncement = std::move(gameAnnouncement);
    _gameData = std::move(gameData);
    _announcementTimesConfig = announcementTimesConfig;
    _decisionTimesConfig = decisionTimesConfig;
    _decisionsFactory = std::move(decisionsFactory);
    _requirementSolverFactory = std::move(solverFactory);
    _startTime = startTime;
    // The bus is also the announcement the screen listens to.
    _turnListener =
        _gameAnnouncement->TurnHolderChanged().Add([this](int32_t turnHolderIndex, float seconds) {
            GameAnnouncementOnTurnHolderChanged(turnHolderIndex, seconds);
        });
    _mainActionListener = _gameAnnouncement->MainActionHappened().Add(
        [this](const GameActions::MainActions::MainActionPtr& mainAction,
               const Announcement::Effects& effects, float seconds) {
            GameAnnouncementOnMainActionHappened(mainAction, effects, seconds);
        });
    _localPlayerIndex = 0;
}

// An action without a target leaves the previous target marked; the mark is cleared when the turn
// passes on.
void GuiGameManager::GameAnnouncementOnMainActionHappened(
    const GameActions::MainActions::MainActionPtr& mainAction, const Announcement::Effects&,
    float) {
    const GameActions::ITargetableAction* targetable = nullptr;
    if (mainAction && Utils::LogicalExtension::IsTargetable(mainAction.get(), targetable))
        _targetedPlayer = _clientGameAgent->GetIZelkPlayer(targetable->TargetPlayer());
}

void GuiGameManager::GameAnnouncementOnTurnHolderChanged(int32_t turnHolderIndex, float) {
    _targetedPlayer = nullptr;
    _turnHolderIndex = turnHolderIndex;
}

// An id of 0 means not subscribed, so enabling twice still adds one listener and OnDisable can run
// without a matching OnEnable.
void GuiGameManager::OnEnable() {
    if (_debugGui && _guiListener == 0)
        _guiListener = _debugGui->OnGui().Add([this](DebugGui& gui) { OnGui(gui); });
}

void GuiGameManager::OnDisable() {
    if (_debugGui && _guiListener != 0) _debugGui->OnGui().Remove(_guiListener);
    _guiListener = 0;
}

void GuiGameManager::Start() {
    _turnTexture2D = CreateTexture(_turnColor);
    _targetTexture2D = CreateTexture(_targetColor);
    if (!_clientGameAgent) return; // never initialised: nothing to play
    // The count here, the four names and the loop over seats below have to agree.
    _clientGameAgent->InitPlayersCount(4, {"You", "Player 2", "Player 3", "Player 4"});
    // The handlers have no parent of their own: they sit at the screen's root.
    auto* screen = GetNode().GetScene();
    Platform::Scene::Node* parent = screen ? &screen->Root() : &GetNode();
    _handlers.clear();
    for (int32_t seat = 0; seat < 4; ++seat)
        _handlers.push_back(_decisionsFactory->Create(seat, parent));
    // The solver is made from the finished handler list, so the loop above has to be complete
    // first.
    auto solver = _requirementSolverFactory->Create(_handlers);
    const auto now = Platform::Async::MainLoop::Current().Clock().UtcNow();
    // Negative when the start time has already passed, which StartGame treats as no wait. A start
    // 2.5 seconds ahead gives 2.5.
    const double delay = std::chrono::duration<double>(_startTime - now).count();
    Platform::Async::Forget(StartGame(std::move(solver), delay));
}

// The solver is taken by value so that the coroutine owns it across the wait. If the screen is
// cancelled meanwhile, the wait throws and the game is never started.
Task<> GuiGameManager::StartGame(Phase::IGameRequirementSolverPtr requirementSolver, double delay) {
    // Keeps the component alive while the coroutine is suspended, since the members are read after
    // the wait.
    auto self = shared_from_this();
    if (delay > 0) {
        auto wait = Platform::Async::DelayGameTime(delay, _screen->Token());
        co_await wait;
    }
    // Made only after the wait, so until then `_screen` is the one source that can stop the start.
    _cancellationTokenSource = std::make_shared<CancellationTokenSource>();
    Platform::Async::Forget(_clientGameAgent->Start(
        _gameData, 0, std::move(requirementSolver), _gameAnnouncement, _announcementTimesConfig,
        _decisionTimesConfig, true, _cancellationTokenSource, false));
}

// `_screen` ends a start still waiting, while the last line stops a game already running. The
// listeners come off before that, so that nothing announced while the game winds down reaches this
// component. Both null checks cover a screen that closes before Init or before the game began.
void GuiGameManager::OnDestroy() {
    _screen->Cancel();
    if (_gameAnnouncement) {
        _gameAnnouncement->TurnHolderChanged().Remove(_turnListener);
        _gameAnnouncement->MainActionHappened().Remove(_mainActionListener);
    }
    if (_cancellationTokenSource) _cancellationTokenSource->Cancel();
}

// ---- drawing ----

const Platform::DebugGui::SolidTexture* GuiGameManager::BackgroundOf(int32_t seatIndex) const {
    // The turn holder is tested first, so a seat that is both holder and target shows the turn
    // colour.
    if (seatIndex == _turnHolderIndex) return &_turnTexture2D;
    if (_targetedPlayer && _targetedPlayer->GetIndex() == seatIndex) return &_targetTexture2D;
    return nullptr;
}

// Stacks a title, one box per card and the coins. On a screen 1080 high `row` is 36 and a box 28.
// Below a row of 16 the half-row floor takes over, so a row of 12 gives a box of 6 instead of 4.
void GuiGameManager::DrawPlayer(DebugGui& gui, const Player::IZelkPlayer& player,
                                const GuiRect& area, int32_t number, float row) {
    auto style = _defaultSkin.box;
    // A row holds its box and the GUI's spacing, so that the last row stays on the screen.
    style.height = std::max(row - kRowSpacing, row / 2);
    gui.BeginArea(area, BackgroundOf(player.GetIndex()));
    gui.BeginVertical();
    gui.Box(fmt::format("{} player", number), style);
    for (const auto& card : player.Cards())
        gui.Box(DataModel::ToString(card.Type), style);
    gui.Box(fmt::format("Coins : {}", player.Coins()), style);
    gui.EndVertical();
    gui.EndArea();
}

// Draws the other seats in three columns near the top and the local seat along the bottom edge,
// then lets the handlers draw over the same pass.
void GuiGameManager::OnGui(DebugGui& gui) {
    if (!_clientGameAgent) return;
    const auto& players = _clientGameAgent->Players();
    if (players.empty()) return;
    const float width = static_cast<float>(gui.ScreenWidth());
    const float height = static_cast<float>(gui.ScreenHeight());
    const float unit = height / 6;
    const float row = unit / 5;
    for (size_t i = 0; i < players.size(); ++i) {
        const auto& player = *players[i];
        if (player.GetIndex() == _localPlayerIndex) continue;
        // The columns count from position 1, which relies on the local player being at position 0:
        // positions 1, 2 and 3 start at 0, one third and two thirds of the width.
        const float x = width / 3 * (static_cast<float>(i) - 1);
        DrawPlayer(gui, player, {x, 0.2f * height, width / 3, unit}, static_cast<int32_t>(i) + 1,
                   row);
    }
    if (_localPlayerIndex >= 0 && static_cast<size_t>(_localPlayerIndex) < players.size()) {
        const auto& local = *players[static_cast<size_t>(_localPlayerIndex)];
        // The 2 stands for the title and the coins. With two cards on a screen 1080 high, four
        // rows of 36 put the top at 936.
        const float top = height - row * static_cast<float>(local.Cards().size() + 2);
        DrawPlayer(gui, local, {0, top, width, unit}, local.GetIndex() + 1, row);
    }
    // The developer's seat draws its open question in the same pass.
    for (const auto& handler : _handlers)
        if (auto* gui_handler = dynamic_cast<GuiPlayerDecisionHandler*>(handler.get()))
            gui_handler->OnGui(gui);
}

} // namespace Scenes::GuiEnvironment
