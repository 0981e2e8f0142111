#pragma once
// The table screen's driver: starts the match, applies the server's resynchronisation
// snapshots, passes the end of the match to the presenter and carries the presenter's leave
// requests to the game room. Each start and resynchronisation runs at once under a cancellation
// source of its own; a resynchronisation cancels the one before it, and with it the rules
// engine's phase steps started under it. The queue only orders the waiting for them and the
// logging of their failures.
//
// A snapshot that arrives while the match is still starting (its countdown included) is not
// dropped: the start ends at once, and the latest snapshot is applied as soon as it has.

#include <deque>
#include <memory>
#include <vector>

#include "contracts/rooms/IOfflineGameRoom.hpp"
#include "contracts/rooms/IOnlineGameRoom.hpp"
#include "contracts/rooms/RoomSignals.hpp"
#include "contracts/tutorial/IInGameTutorialController.hpp"
#include "foundation/developer/DeveloperTools.hpp"
#include "foundation/initdata/ClientInitDataContainer.hpp"
#include "foundation/scenes/ScenesController.hpp"
#include "table/screen/GameViewPresenter.hpp"

namespace Scenes::Environment {

class GameEnvironmentController final : public Platform::Scene::Component,
                                        public Platform::Scene::IInjectable {
public:
    struct Services {
        GameData gameData;
        Platform::Async::UtcTimePoint startTime{};
        std::shared_ptr<GameViewPresenter> gameViewPresenter;
        std::vector<Participant> participants;
        // The bus on which the game room declares its two signals.
        std::shared_ptr<Platform::DI::SignalBus> signalBus;
        std::shared_ptr<Tutorial::IInGameTutorialController> inGameTutorialController;
        std::shared_ptr<Scenes::GameRoom::IOnlineGameRoom> onlineGameRoom;
        std::shared_ptr<Scenes::GameRoom::IOfflineGameRoom> offlineGameRoom;
        std::shared_ptr<Foundation::Developer::SessionRecordingHandler> sessionRecording;
        std::shared_ptr<Foundation::InitData::ClientInitDataContainer> initDataContainer;
        // For the way back from an offline match.
        std::shared_ptr<Foundation::SceneControl::ScenesController> scenesController;
        Scenes::GameRoom::RoomType roomType = Scenes::GameRoom::RoomType::Offline;
    };

    // The injected initialisation; subscribes to the room's signals and the leave requests.
    void Init(Services services);
    // The same from the table's context.
    void Inject(Platform::DI::Context& container) override;

    void Sync(const Scenes::GameRoom::SyncCommand& syncCommand);
    void EndGame(const Scenes::GameRoom::EndGameCommand& endGameCommand);
    void OnLeaveRequested();
    void OnLeftGame();

    bool Starting() const { return _starting; }
    const GameLogic::CtsPtr& CurrentOperation() const { return _cancellationTokenSource; }

    void Start() override;
    void OnDestroy() override;

private:
    GameLogic::Task<> StartGame(GameLogic::CtsPtr cancellationToken);
    GameLogic::Task<> SyncGame(GamePhasesData gamePhasesData, GameLogic::CtsPtr cancellationToken);
    GameLogic::Task<> Operate();
    void Enqueue(GameLogic::Task<> operation);
    void CancelLastOperationForSync();
    void DisposeLastOperation();

    Services _s;
    GameLogic::CtsPtr _cancellationTokenSource;
    std::deque<GameLogic::Task<>> _tasksQueue;
    bool _operating = false;
    bool _idle = false;
    bool _starting = false;
    // Completed whenever a start ends (snapshots that came meanwhile wait for it).
    std::shared_ptr<Platform::Async::TaskCompletionSource<void>> _startEnded;
    Platform::DI::SignalSubscription _syncSubscription;
    Platform::DI::SignalSubscription _endSubscription;
    uint64_t _leaveListener = 0;
    uint64_t _leftListener = 0;
};

} // namespace Scenes::Environment
