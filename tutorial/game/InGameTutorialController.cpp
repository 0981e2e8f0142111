/*
 * Runs a scripted tutorial game on the real table and ends it when the script runs out.
 * TryStartActiveTutorial picks the scenario, resumes a saved game in the new variant and
 * subscribes to the table's events. Decision handlers then draw the scripted moves one by one
 * through GetTutorialDecision, while each change of turn moves the script on, reports progress and
 * checks for the end. The turn index, the cached turn and the decision index must change together,
 * and _over stops late callbacks from acting on a finished game.
 */
#include "tutorial/game/InGameTutorialController.hpp"

#include <algorithm>

#include "contracts/rooms/GameRoomBindings.hpp"
#include "foundation/localization/NumbersLocalizationUtils.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"
#include "realtime/commands/RecordJson.hpp"
#include "realtime/commands/RecordReaders.hpp"
#include "wire/json/Json.hpp"

namespace Tutorial {

using Foundation::SceneControl::SceneType;
using Foundation::Settings::ClientOfflineDataContainer;
using namespace GameLogic::DataModel;
using Platform::Async::Task;
namespace Serializer = Network::Game::Room::Commands::Serializer;

// The room's own bindings are installed first and the scenario container is added to the same
// context. The installer holds the container by shared pointer, so it stays alive until the scene
// is loaded.
Platform::DI::Installer TutorialRoomBindings(std::shared_ptr<TutorialScenarioContainer> container) {
    auto config = std::make_shared<Scenes::GameRoom::NormalRoomConfig>(
        Scenes::GameRoom::RoomType::Tutorial, Scenes::GameRoom::NormalRoomConfig::NoTimeout, -1,
        Scenes::GameRoom::RoomMode::Classic);
    auto room = Scenes::GameRoom::GameRoomBindings(config);
    return [room, container](Platform::DI::Context& context) {
        room(context);
        context.BindInstance<TutorialScenarioContainer>(container);
    };
}

// Only the challenge event is passed on from here. The other listeners are added once a game
// starts.
InGameTutorialController::InGameTutorialController(Services services) : _s(std::move(services)) {
    // Held by reference only: the table (through its seat factories) holds this controller.
    if (_s.gameViewPresenter)
        _presenter = Platform::Scene::ComponentRef<Scenes::Environment::GameViewPresenter>(
            *_s.gameViewPresenter);
    _s.gameViewPresenter.reset();
    if (auto* presenter = Presenter())
        _challengedListener = presenter->CounterActionChallenged.Add(
            [this](const GameLogic::DataModel::ChallengeStat& stat) {
                CounterActionChallenged.Raise(stat);
            });
}

// Cancelling releases both the running game and anyone waiting in WhenStopped.
InGameTutorialController::~InGameTutorialController() {
    Unsubscribe();
    if (_operationSource) _operationSource->Cancel();
    if (_stopped) _stopped->TrySetCanceled();
}

// Close and the destructor can both come here, so the listener ids are set to 0 and an old id is
// not removed twice. With the table gone there is nothing to remove from.
void InGameTutorialController::Unsubscribe() {
    auto* presenter = Presenter();
    if (!presenter) return;
    auto& p = *presenter;
    p.CounterActionChallenged.Remove(_challengedListener);
    p.GameStarted.Remove(_startedListener);
    p.TurnHolderChanged.Remove(_turnListener);
    p.MainActionHappened.Remove(_mainActionListener);
    p.LeftGame.Remove(_leftListener);
    _challengedListener = _startedListener = _turnListener = _mainActionListener = _leftListener =
        0;
}

// Missing init data counts as the old variant, which neither saves games nor reports turns.
bool InGameTutorialController::IsNewVariant() const {
    return _s.clientInitDataContainer && _s.clientInitDataContainer->TutorialAOrBType ==
                                             static_cast<int32_t>(TutorialVariant::New);
}

// Returns a game only when it was saved for this very scenario. A save for another scenario is
// left in the store, while one that cannot be read is removed.
std::optional<GameData> InGameTutorialController::SavedGame(int32_t scenarioIndex) {
    auto& store = ClientOfflineDataContainer::Store();
    if (!store.HasKey(ClientOfflineDataContainer::Keys::TutorialGameData)) return std::nullopt;
    try {
        // Read as any JSON from outside: a file edited to nest deep must not end the app.
        const auto json = NetworkAdapter::Json::ParseText(
            store.GetString(ClientOfflineDataContainer::Keys::TutorialGameData));
        if (!json.is_object() || !json.contains("Scenario") || !json.contains("Game") ||
            json.at("Scenario").get<int32_t>() != scenarioIndex)
            return std::nullopt;
        return Serializer::ReadGameData(json.at("Game"), "TutorialGameData.Game");
    } catch (const std::exception& e) {
        Platform::Log::Warning("tutorial: the saved game is unreadable and is dropped: {}",
                               e.what());
        ClientOfflineDataContainer::RemoveTutorialGameData();
        return std::nullopt;
    }
}

std::optional<int32_t> InGameTutorialController::SavedScenario() {
    auto& store = ClientOfflineDataContainer::Store();
    if (!store.HasKey(ClientOfflineDataContainer::Keys::TutorialGameData)) return std::nullopt;
    try {
        const auto json = NetworkAdapter::Json::ParseText(
            store.GetString(ClientOfflineDataContainer::Keys::TutorialGameData));
        if (!json.is_object() || !json.contains("Scenario") ||
            !json.at("Scenario").is_number_integer())
            return std::nullopt;
        // The scenario is returned only if the game stored with it can be read too, so a caller is
        // not offered a resume that would fail.
        const int32_t scenario = json.at("Scenario").get<int32_t>();
        if (SavedGame(scenario)) return scenario;
    } catch (const std::exception&) {
        // Unreadable: the scenario start drops it with a log line.
    }
    return std::nullopt;
}

// The scenario number and the game share one JSON text, while the turn index has its own key. Both
// are set before the store is saved, because a resume needs the turn that belongs to this game.
void InGameTutorialController::SaveGame(int32_t scenarioIndex, const GameData& game,
                                        int32_t turnIndex) {
    Serializer::Json json = Serializer::Json::object();
    json["Scenario"] = scenarioIndex;
    json["Game"] = Serializer::ToJson(game);
    auto& store = ClientOfflineDataContainer::Store();
    store.SetString(ClientOfflineDataContainer::Keys::TutorialGameData, json.dump());
    ClientOfflineDataContainer::SetTutorialScenarioLastTurnIndex(turnIndex);
    store.Save();
}

// Returns false when there is no container, table or scenario, and throws when the first turn has
// no script. Both happen before any listener is added. True means only that the game has been
// launched.
bool InGameTutorialController::TryStartActiveTutorial(
    std::function<GamePhasesData()> getGamePhaseData) {
    _getGamePhaseDataFunc = std::move(getGamePhaseData);
    if (!_s.tutorialScenarioContainer || !Presenter() ||
        _s.tutorialScenarioContainer->GetTutorialsCount() == 0)
        return false;
    _scenarioIndex = _s.tutorialScenarioContainer->GetActiveScenarioIndex();
    _tutorialScenario = _s.tutorialScenarioContainer->GetActiveScenario();

    GameData game = _tutorialScenario.gameData;
    _turnIndex = 0;
    if (IsNewVariant()) {
        if (auto saved = SavedGame(_scenarioIndex)) {
            const int32_t turn = ClientOfflineDataContainer::TutorialScenarioLastTurnIndex();
            // A saved turn that the script does not contain is ignored together with its game, and
            // the scenario starts from turn 0.
            if (_tutorialScenario.GetTurnScenario(turn)) {
                game = *saved;
                _turnIndex = turn;
            }
        }
    }
    // The turn index may just have changed, so the cached turn is dropped before GetTurnScenario
    // reads it.
    _turnCached = false;
    _decisionIndex = 0;
    const auto* firstTurn = GetTurnScenario();
    if (!firstTurn || firstTurn->playersScenarios.empty())
        throw Platform::Core::ArgumentOutOfRange("turnScenarios");
    // The first scripted decision names the starting player, so the table and the script agree on
    // who moves first, also in a resumed turn.
    const int32_t starter = firstTurn->playersScenarios.front().playerIndex;

    auto& p = *Presenter();
    _startedListener = p.GameStarted.Add([this] { Save(); });
    _turnListener =
        p.TurnHolderChanged.Add([this](int32_t holder) { OnTurnHolderChanged(holder); });
    _mainActionListener = p.MainActionHappened.Add([this](const auto&) { Save(); });
    _leftListener = p.LeftGame.Add([this] { OnLeftGame(); });

    // Names are passed by position, so a copy is sorted by seat: participants with indices 2, 0, 1
    // are handed over as 0, 1, 2.
    auto participants = _s.participants;
    std::sort(participants.begin(), participants.end(),
              [](const auto& a, const auto& b) { return a.Index < b.Index; });
    std::vector<std::string> names;
    for (const auto& participant : participants)
        names.push_back(participant.UserId);

    // Both sources exist before the game starts, so code that runs during the start can already be
    // cancelled or wait.
    _operationSource = std::make_shared<Platform::Async::CancellationTokenSource>();
    _stopped = std::make_shared<Platform::Async::TaskCompletionSource<void>>();
    // When the screen closes, the game is stopped through Close, which keeps the save for a later
    // resume.
    if (auto* screen = p.GetNode().GetScene())
        _closing = screen->ClosingToken().Register([this] { Close(); });
    auto start =
        p.StartGame(std::move(game), starter, std::move(names), 0.1, true, _operationSource, false);
    // The game runs on detached from this call, and its end is noticed through the listeners.
    Platform::Async::Forget(std::move(start));
    return true;
}

// The controller must already be owned by a shared_ptr, or shared_from_this throws. Services given
// by the caller take precedence over the controller's own.
GameLogic::AI::IPlayerDecisionsHandlerPtr InGameTutorialController::CreateTutorialDecisionHandler(
    GameLogic::Player::IZelkPlayerPtr player,
    std::shared_ptr<Foundation::Localization::ILocalizationContainer> localizationContainer,
    std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogsController) {
    return std::make_shared<TutorialDecisionHandler>(
        std::move(player), shared_from_this(),
        localizationContainer ? localizationContainer : _s.localizationContainer,
        dialogsController ? dialogsController : _s.dialogsController);
}

// Copies the current turn out of the scenario on first use. The separate flag lets "no such turn"
// be cached as well. Code that changes _turnIndex has to clear _turnCached, or the old turn is
// returned.
const TurnScenario* InGameTutorialController::GetTurnScenario() {
    if (!_turnCached) {
        const auto* turn = _tutorialScenario.GetTurnScenario(_turnIndex);
        _turnScenario = turn ? std::optional<TurnScenario>(*turn) : std::nullopt;
        _turnCached = true;
    }
    return _turnScenario ? &*_turnScenario : nullptr;
}

// Each call uses up one entry, so players must ask in the scripted order: with entries for players
// 0, 2, 1, a third call from player 2 fails. Null means that the game is over or the turn has no
// script. The result points into the cached turn and must not be kept beyond it.
const TutorialDecisions* InGameTutorialController::GetTutorialDecision(int32_t playerIndex) {
    if (_over) return nullptr;
    const auto* turn = GetTurnScenario();
    if (!turn) return nullptr;
    const size_t index = _decisionIndex++;
    if (index >= turn->playersScenarios.size()) {
        // The game is stopped and the dialog shown first. The exception then keeps the caller from
        // going on without a decision.
        ScriptFailed("more decisions were asked in turn " + std::to_string(_turnIndex) +
                     " than the script holds");
        throw Platform::Core::ArgumentOutOfRange("decisionIndex");
    }
    const auto& entry = turn->playersScenarios[index];
    if (entry.playerIndex != playerIndex) {
        const std::string message =
            "The tutorial is not going by the plan, expected PlayerIndex is " +
            std::to_string(entry.playerIndex) + " but " + std::to_string(playerIndex) +
            " requested.";
        ScriptFailed(message);
        throw std::runtime_error(message);
    }
    return &entry.decisions;
}

// The error is logged even after the end, but the game is stopped and the dialog requested only
// while it still runs.
void InGameTutorialController::ScriptFailed(const std::string& what) {
    Platform::Log::Error("tutorial: {}", what);
    if (_over) return;
    StopGame();
    ShowEndOfStepDialog("TutorialScriptError");
}

// StopGame, Close and the destructor cancel the source, so a waiter wakes with a cancellation. The
// local copy keeps the source alive while the coroutine is suspended. After the end, or before a
// start, it throws at once.
Task<void> InGameTutorialController::WhenStopped() {
    auto stopped = _stopped;
    if (!stopped || _over) throw Platform::Async::OperationCanceledException();
    auto task = stopped->GetTask();
    co_await task;
}

// Stores the state from the start of the turn, not the current one, so a resumed turn is played
// again from its first decision, in line with a decision index of 0. The check of _over keeps a
// late event from bringing back a save that StopGame removed.
void InGameTutorialController::Save() {
    if (!IsNewVariant() || _over || !_getGamePhaseDataFunc) return;
    const auto snapshot = _getGamePhaseDataFunc();
    if (snapshot.StartingTurnGameData.Players.empty()) return;
    SaveGame(_scenarioIndex, snapshot.StartingTurnGameData, _turnIndex);
}

// The index moves first and the cache is cleared next, so the lookup sees the new turn. A missing
// turn means that the script is over.
void InGameTutorialController::OnTurnHolderChanged(int32_t) {
    if (_over) return;
    ++_turnIndex;
    _turnCached = false;
    const bool scriptOver = GetTurnScenario() == nullptr;
    _decisionIndex = 0;
    if (!IsNewVariant()) {
        EndCheck();
        return;
    }
    // The first change of turn makes the index 1 and the step 3. A user already at step 3 or
    // beyond is not reported again, but the end is still checked.
    const int32_t step = _turnIndex + 2;
    auto* init = _s.clientInitDataContainer.get();
    const int32_t serverStep = init && init->User() ? init->User()->tutorial_step : 0;
    if (serverStep >= step) {
        EndCheck();
        return;
    }
    auto self = shared_from_this();
    Platform::Async::Forget(ReportAndCheck(step, scriptOver));
}

// EndCheck follows on each path, so the tutorial ends even when the server refuses, fails or is
// absent. The extra shared pointer keeps the controller alive while the answer is awaited.
Task<void> InGameTutorialController::ReportAndCheck(int32_t step, bool finish) {
    auto keep = shared_from_this();
    auto* init = _s.clientInitDataContainer.get();
    const bool offline = _s.networkConfig && _s.networkConfig->Offline();
    if (offline || !_s.serverServices) {
        // No server to tell: the step is kept on the device, as the in-menu steps are.
        if (init && init->User() && step < FinishedStep) {
            auto user = *init->User();
            // A plain assignment cannot lower the step, because the caller only reports steps
            // above the one held.
            user.tutorial_step = step;
            init->SetUser(user);
        }
        EndCheck();
        co_return;
    }
    try {
        auto report = _s.serverServices->UpdateTutorialStep({step, finish}, SocketTimeoutMs);
        auto answer = co_await report;
        if (!answer.HasError() && step < FinishedStep && init && init->User()) {
            auto user = *init->User();
            // The user may have moved on while the answer was awaited: with 7 held by then and
            // step 5 accepted, 7 stays.
            user.tutorial_step = std::max(user.tutorial_step, step);
            init->SetUser(user);
        } else if (answer.HasError()) {
            Platform::Log::Warning("tutorial: the server refused step {}: {}", step, *answer.Error);
        }
    } catch (const std::exception& e) {
        // A failed report is only logged. The local step stays as it was and play goes on.
        Platform::Log::Warning("tutorial: step {} was not reported: {}", step, e.what());
    }
    EndCheck();
}

// Ends the game once the current turn has no script. The check of _over matters because a report
// may be answered after the game was closed. An empty end message stops the game without a dialog.
void InGameTutorialController::EndCheck() {
    if (_over || GetTurnScenario()) return;
    StopGame();
    if (!_tutorialScenario.EndDialogMessage.empty())
        ShowEndOfStepDialog(_tutorialScenario.EndDialogMessage);
}

// Used when the screen goes away: it stops the game as StopGame does but keeps the saved game and
// detaches from the table.
void InGameTutorialController::Close() {
    _over = true;
    if (_operationSource) _operationSource->Cancel();
    if (_stopped) _stopped->TrySetCanceled();
    Unsubscribe();
}

// _over is set before cancelling, so code woken by the cancellation already sees the game as
// finished. The listeners stay, so leaving the table afterwards still reaches OnLeftGame.
void InGameTutorialController::StopGame() {
    _over = true;
    if (_operationSource) _operationSource->Cancel();
    if (_stopped) _stopped->TrySetCanceled();
    // The scenario is over: nothing is left to resume.
    if (IsNewVariant()) ClientOfflineDataContainer::RemoveTutorialGameData();
}

// Shows at most one end dialog per controller, even if an error and a regular end both ask for it.
void InGameTutorialController::ShowEndOfStepDialog(const std::string& descriptionKey) {
    if (_endShown || !_s.dialogsController) return;
    _endShown = true;
    auto text = [this](const std::string& key, const std::string& fallback) {
        return _s.localizationContainer ? _s.localizationContainer->GetLocalizedText(key, fallback)
                                        : fallback;
    };
    const int32_t count = _s.tutorialScenarioContainer->GetTutorialsCount();
    std::string title;
    // With 3 scenarios, index 2 is the last and gets the title for the full tutorial. Index 0 gets
    // the step title with the number 1.
    if (_scenarioIndex + 1 == count)
        title = text("EndFullTutorialTitle", "Tutorial finished");
    else
        title = text("EndTutorialStepTitle", "End Tutorial") + " " + text("SequenceCount", "") +
                Foundation::Localization::NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(
                    std::to_string(_scenarioIndex + 1));
    const std::string description = text(descriptionKey, "Ended");
    // The buttons capture the scenes controller and the container instead of this, so they do not
    // depend on the controller still being alive.
    auto scenes = _s.scenesController;
    auto container = _s.tutorialScenarioContainer;
    auto model = std::make_shared<TutorialEndOfStepDialogModel>(
        title, description,
        [scenes, container] {
            if (scenes) scenes->LoadScene(SceneType::GameRoom, TutorialRoomBindings(container));
        },
        [scenes] {
            if (scenes) scenes->LoadScene(SceneType::MainMenu);
        });
    _s.dialogsController->ShowDialog(model, false);
}

// Finished means that the user's step has reached FinishedStep or that the table's last end
// command gives GameFinished as its reason. Leaving earlier returns to the menu without setting
// the first-visit flag, and in the new variant the saved game is dropped either way.
void InGameTutorialController::OnLeftGame() {
    if (IsNewVariant()) ClientOfflineDataContainer::RemoveTutorialGameData();
    bool finished = false;
    if (auto* init = _s.clientInitDataContainer.get(); init && init->User())
        finished = init->User()->tutorial_step >= FinishedStep;
    if (auto* presenter = Presenter(); presenter && presenter->LastEndGameCommand())
        if (const auto& end = presenter->LastEndGameCommand())
            finished = finished ||
                       end->EndGameReason ==
                           Network::Game::Room::Commands::DataModel::EndGameReason::GameFinished;
    // Stored before the menu is loaded, so the menu can find it when it opens.
    if (finished) ClientOfflineDataContainer::SetFirstTimeEnteredMenuAfterTutorialFinished(true);
    StopGame();
    if (_s.scenesController) _s.scenesController->LoadScene(SceneType::MainMenu);
}

} // namespace Tutorial
