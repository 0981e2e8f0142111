#pragma once
// Runs one scripted tutorial game at the table: starts it from the active scenario's deal (or,
// in the New variant, from the saved unfinished game), hands every seat its next scripted
// decision from one cursor shared by all seats, counts the turns, reports the New variant's
// progress, saves the game at its start and after every main action, ends the scenario with the
// end-of-step dialog when the script runs out and takes the player back to the menu on leaving.
//
// Changes from the described behaviour, each conservative:
// - a progress report that fails (not only one answered with an error) still lets the end check
//   of its turn change run;
// - a decision asked of the wrong seat, or a script error of a seat, ends the scenario with the
//   end-of-step dialog (and a log line) instead of leaving the game silently stopped;
// - the save carries its scenario: a save of another scenario is not resumed, and the save is
//   deleted when the scenario ends, so "watch again" replays it from the start and the menu
//   does not offer to continue a finished scenario;
// - leaving marks the tutorial finished for the menu's congratulations only when it really
//   finished (the match was played to its end, or the server step is the last one);
// - a decision asked after the script is over is never answered: it waits until the game
//   stops.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/tutorial/IInGameTutorialController.hpp"
#include "contracts/tutorial/ITutorialHandManager.hpp"
#include "foundation/dialogs/DialogModels.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/scenes/ScenesController.hpp"
#include "platform/async/CancellationToken.hpp"
#include "platform/async/Task.hpp"
#include "realtime/commands/RoomDataModel.hpp"
#include "realtime/socketapi/ServerServices.hpp"
#include "rules/datamodel/ChallengeStat.hpp"
#include "table/screen/GameViewPresenter.hpp"
#include "tutorial/game/TutorialDecisionHandler.hpp"
#include "tutorial/game/TutorialScenarios.hpp"
#include "wire/config/NetworkConfig.hpp"

namespace Tutorial {

// The end-of-step dialog's model: texts shown as given, two actions, no close button.
class TutorialEndOfStepDialogModel final : public Foundation::Dialogs::DialogBaseModel {
public:
    TutorialEndOfStepDialogModel(std::string title, std::string description,
                                 std::function<void()> watchAgain, std::function<void()> gotIt)
        : Title(std::move(title)), Description(std::move(description)),
          WatchAgain(std::move(watchAgain)), GotIt(std::move(gotIt)) {}
    std::string Title;
    std::string Description;
    std::function<void()> WatchAgain;
    std::function<void()> GotIt;
};

// The variants the server assigns (ClientInitDataContainer::TutorialAOrBType).
enum class TutorialVariant : int32_t { Old = 0, New = 1 };

// The game room's bindings of a tutorial game of `container` (a Tutorial room, Classic, no
// time-out, room id -1, and the container itself).
Platform::DI::Installer TutorialRoomBindings(std::shared_ptr<TutorialScenarioContainer> container);

class InGameTutorialController final
    : public IInGameTutorialController,
      public TutorialDecisionSource,
      public std::enable_shared_from_this<InGameTutorialController> {
public:
    using Participant = Network::Game::Room::Commands::DataModel::Participant;

    struct Services {
        std::shared_ptr<TutorialScenarioContainer> tutorialScenarioContainer;
        std::shared_ptr<Foundation::Localization::ILocalizationContainer> localizationContainer;
        std::shared_ptr<Scenes::Environment::GameViewPresenter> gameViewPresenter;
        std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogsController;
        std::vector<Participant> participants;
        std::shared_ptr<Foundation::SceneControl::ScenesController> scenesController;
        std::shared_ptr<Foundation::InitData::ClientInitDataContainer> clientInitDataContainer;
        std::shared_ptr<Network::Socket::IServerServices> serverServices;
        std::shared_ptr<Network::NetworkConfig> networkConfig;
    };

    static constexpr int SocketTimeoutMs = 10000;
    // The server step of a finished tutorial.
    static constexpr int32_t FinishedStep = 10;

    explicit InGameTutorialController(Services services);
    ~InGameTutorialController() override;

    bool TryStartActiveTutorial(
        std::function<GameLogic::DataModel::GamePhasesData()> getGamePhaseData) override;
    GameLogic::AI::IPlayerDecisionsHandlerPtr CreateTutorialDecisionHandler(
        GameLogic::Player::IZelkPlayerPtr player,
        std::shared_ptr<Foundation::Localization::ILocalizationContainer> localizationContainer,
        std::shared_ptr<Foundation::Dialogs::IDialogsController> dialogsController) override;

    const TutorialScenario& GetTutorialScenario() const { return _tutorialScenario; }
    // The current turn's script; none once it is over.
    const TurnScenario* GetTurnScenario();
    // The next scripted decision, which must be `playerIndex`'s. A mismatch ends the scenario
    // and fails with "The tutorial is not going by the plan, expected PlayerIndex is {0} but {1}
    // requested."; none when the script is over (the question is then never answered).
    const TutorialDecisions* GetTutorialDecision(int32_t playerIndex) override;
    // A seat's script check failed: ends the scenario with the end-of-step dialog.
    void ScriptFailed(const std::string& what) override;
    // Completes (cancelled) when the running game stops.
    Platform::Async::Task<void> WhenStopped() override;

    bool IsNewVariant() const;
    int32_t TurnIndex() const { return _turnIndex; }
    bool IsOver() const { return _over; }
    Foundation::Dialogs::IDialogsController* Dialogs() const { return _s.dialogsController.get(); }
    Foundation::Localization::ILocalizationContainer* Localization() const {
        return _s.localizationContainer.get();
    }
    Scenes::Environment::GameViewPresenter* Presenter() const { return _presenter.Get(); }

    // CounterActionChallenged (of the decision source) re-raises the presenter's.

    // The saved game of the New variant ("TutorialGameData": the scenario and the game at the
    // start of the turn of the last main action); none when absent, unreadable or of another
    // scenario.
    static std::optional<GameLogic::DataModel::GameData> SavedGame(int32_t scenarioIndex);
    static void SaveGame(int32_t scenarioIndex, const GameLogic::DataModel::GameData& game,
                         int32_t turnIndex);
    // The scenario the saved game belongs to; none without a readable save.
    static std::optional<int32_t> SavedScenario();

private:
    void Save();
    void OnTurnHolderChanged(int32_t turnHolder);
    Platform::Async::Task<void> ReportAndCheck(int32_t step, bool finish);
    void EndCheck();
    void StopGame();
    void ShowEndOfStepDialog(const std::string& descriptionKey);
    void OnLeftGame();
    void Unsubscribe();
    // The table screen closes: the game stops where it stands (its save stays).
    void Close();

    Services _s;
    Platform::Scene::ComponentRef<Scenes::Environment::GameViewPresenter> _presenter;
    TutorialScenario _tutorialScenario;
    int32_t _scenarioIndex = 0;
    std::optional<TurnScenario> _turnScenario;
    bool _turnCached = false;
    int32_t _turnIndex = 0;
    size_t _decisionIndex = 0;
    bool _over = false;
    bool _endShown = false;
    std::shared_ptr<Platform::Async::CancellationTokenSource> _operationSource;
    std::shared_ptr<Platform::Async::TaskCompletionSource<void>> _stopped;
    std::function<GameLogic::DataModel::GamePhasesData()> _getGamePhaseDataFunc;
    Platform::Async::CancellationRegistration _closing;
    uint64_t _startedListener = 0, _turnListener = 0, _mainActionListener = 0, _leftListener = 0,
             _challengedListener = 0;
};

} // namespace Tutorial
