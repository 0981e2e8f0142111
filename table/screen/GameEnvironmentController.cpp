/*
 * Drives a match from the room's side: it starts the match through the presenter, applies
 * snapshots and passes on the end and the leave requests. StartGame and SyncGame each run under
 * their own cancellation source, and the queue awaits their tasks in order. The `_starting` flag
 * and `_startEnded` make a snapshot wait for a start still under way, while
 * `_cancellationTokenSource` is the operation that the next snapshot or the controller's
 * destruction cancels. Init must have run before Start, unless Inject found no match and left the
 * controller idle.
 */
#include "table/screen/GameEnvironmentController.hpp"

#include <algorithm>
#include <chrono>

#include "contracts/rooms/TableBindings.hpp"
#include "foundation/settings/ClientOfflineDataContainer.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/MainLoop.hpp"

namespace Scenes::Environment {

using namespace GameLogic;
using Platform::Async::TaskCompletionSource;

void GameEnvironmentController::Init(Services services) {
    _s = std::move(services);
    // The handlers capture this reference instead of `this`: a signal or leave request that comes
    // after the controller is gone finds null and does nothing.
    ComponentRef<GameEnvironmentController> self(*this);
    if (_s.signalBus) {
        using Platform::DI::SignalSubscription;
        _syncSubscription = SignalSubscription::Make<Scenes::GameRoom::SyncCommand>(
            _s.signalBus, [self](const Scenes::GameRoom::SyncCommand& command) {
                if (auto* controller = self.Get()) controller->Sync(command);
            });
        _endSubscription = SignalSubscription::Make<Scenes::GameRoom::EndGameCommand>(
            _s.signalBus, [self](const Scenes::GameRoom::EndGameCommand& command) {
                if (auto* controller = self.Get()) controller->EndGame(command);
            });
    }
    if (_s.gameViewPresenter)
        _leaveListener = _s.gameViewPresenter->LeaveRequested.Add([self] {
            if (auto* controller = self.Get()) controller->OnLeaveRequested();
        });
}

void GameEnvironmentController::Inject(Platform::DI::Context& c) {
    Services s;
    auto gameData = c.TryResolve<GameData>();
    auto participants = c.TryResolve<std::vector<Participant>>();
    if (!gameData || !participants || !c.HasBinding<ClientGame::ClientGameAgent>()) {
        // No match to start: the presenter has said so; the controller stays idle.
        _idle = true;
        return;
    }
    s.gameData = *gameData;
    // With no start time bound, the default time point stays, which lies far in the past;
    // StartGame then computes a negative delay and the presenter does not wait.
    if (auto start = c.TryResolve<Scenes::GameRoom::GameStartTime>()) s.startTime = start->Utc;
    s.gameViewPresenter = c.Resolve<GameViewPresenter>();
    s.participants = *participants;
    s.signalBus = c.TryResolve<Platform::DI::SignalBus>();
    s.inGameTutorialController = c.TryResolve<Tutorial::IInGameTutorialController>();
    s.onlineGameRoom = c.TryResolve<Scenes::GameRoom::IOnlineGameRoom>();
    s.offlineGameRoom = c.TryResolve<Scenes::GameRoom::IOfflineGameRoom>();
    s.sessionRecording = c.TryResolve<Foundation::Developer::SessionRecordingHandler>();
    s.initDataContainer = c.TryResolve<Foundation::InitData::ClientInitDataContainer>();
    s.scenesController = c.TryResolve<Foundation::SceneControl::ScenesController>();
    if (auto roomType = c.TryResolve<Scenes::GameRoom::RoomType>()) s.roomType = *roomType;
    Init(std::move(s));
}

void GameEnvironmentController::Start() {
    if (_idle) return;
    if (_s.inGameTutorialController) {
        auto offline = _s.offlineGameRoom;
        const bool started =
            _s.inGameTutorialController->TryStartActiveTutorial([offline]() -> GamePhasesData {
                return offline ? offline->GetGamePhaseData() : GamePhasesData{};
            });
        // A tutorial that has started takes over the table: no match is started here, LeftGame is
        // not listened to and no recording begins. The subscriptions made in Init stay in place.
        if (started) return;
    }
    ComponentRef<GameEnvironmentController> self(*this);
    _leftListener = _s.gameViewPresenter->LeftGame.Add([self] {
        if (auto* controller = self.Get()) controller->OnLeftGame();
    });
    // The source is stored as the current operation before StartGame is called, so that a snapshot
    // arriving during the countdown finds it and can cut the start short.
    _cancellationTokenSource = std::make_shared<CancellationTokenSource>();
    Enqueue(StartGame(_cancellationTokenSource));
    if (_s.initDataContainer && _s.initDataContainer->TotalGamesPlayed() == 0 &&
        _s.sessionRecording)
        _s.sessionRecording->StartRecording();
}

void GameEnvironmentController::OnDestroy() {
    _syncSubscription.Reset();
    _endSubscription.Reset();
    if (_s.gameViewPresenter) {
        _s.gameViewPresenter->LeaveRequested.Remove(_leaveListener);
        _s.gameViewPresenter->LeftGame.Remove(_leftListener);
    }
    DisposeLastOperation();
}

void GameEnvironmentController::Enqueue(Task<> operation) {
    _tasksQueue.push_back(std::move(operation));
    // Operations queued after the drain loop ended start a new one, so that every failure is
    // still logged.
    if (!_operating) Platform::Async::Forget(Operate());
}

Task<> GameEnvironmentController::Operate() {
    // Holds the component alive while the loop is suspended, since the queue and the flag it uses
    // are members.
    auto keep = shared_from_this();
    _operating = true;
    while (!_tasksQueue.empty()) {
        // The task leaves the queue before it is awaited, so an empty queue below means that
        // nothing waits behind it. The operation itself is already running; awaiting it only
        // collects its end.
        auto task = _tasksQueue.front();
        _tasksQueue.pop_front();
        std::exception_ptr failure;
        try {
            co_await task;
        } catch (...) {
            failure = std::current_exception();
        }
        // A failure is logged only when no further operation is queued. One with a successor
        // already waiting, such as a snapshot replaced by a later one, is passed over. StartGame
        // logs its own failures and does not reach this branch with them.
        if (failure && _tasksQueue.empty())
            Platform::Log::Error("Game environment -> an operation failed: {}",
                                 Platform::Async::DescribeException(failure));
    }
    _operating = false;
    Platform::Log::Info("Game environment -> all tasks are done");
}

Task<> GameEnvironmentController::StartGame(CtsPtr cancellationToken) {
    auto keep = shared_from_this();
    const auto now = Platform::Async::MainLoop::Current().Clock().UtcNow();
    // Seconds until the agreed start, with fractions: a start at 12:00:05 seen at 12:00:02 gives
    // 3.0. After the start time the value is negative, which the presenter takes as no wait.
    const double delay = std::chrono::duration<double>(_s.startTime - now).count();
    auto participants = _s.participants;
    // Orders a copy by index, so that the names handed to the rules engine follow the seats; the
    // participants in the services keep their order.
    std::sort(participants.begin(), participants.end(),
              [](const Participant& a, const Participant& b) { return a.Index < b.Index; });
    std::vector<std::string> playerNames;
    for (const auto& participant : participants)
        playerNames.push_back(participant.Username);
    const bool isRecovery = _s.onlineGameRoom && _s.onlineGameRoom->IsStartingRecoveryRoom();
    // Both are set before the first await, so that a snapshot arriving at any later moment of the
    // start sees it as under way and has something to wait on.
    _starting = true;
    _startEnded = std::make_shared<TaskCompletionSource<void>>();
    std::exception_ptr failure;
    try {
        auto start = _s.gameViewPresenter->StartGame(_s.gameData, 0, playerNames, delay, false,
                                                     cancellationToken, isRecovery);
        co_await start;
    } catch (...) {
        failure = std::current_exception();
    }
    // The failure ends here instead of leaving the coroutine: the lines below must also run after
    // a failed or cancelled start, or waiting snapshots would never be released.
    if (failure)
        Platform::Log::Error("The match did not start: {}",
                             Platform::Async::DescribeException(failure));
    _starting = false;
    // The flag is already cleared and the member emptied when the waiters are released, so a
    // snapshot resumed from inside TrySetResult leaves its loop instead of waiting again. The
    // local pointer keeps the source alive during the call.
    if (auto ended = std::move(_startEnded)) ended->TrySetResult();
    if (isRecovery && _s.onlineGameRoom) {
        _s.onlineGameRoom->SendRoomRecoveryResetUserReceiveSequenceId();
        _s.onlineGameRoom->SendSyncRequest();
    }
}

void GameEnvironmentController::Sync(const Scenes::GameRoom::SyncCommand& syncCommand) {
    // Each snapshot gets a new source, which becomes the current one only after the old one is
    // cancelled; stored earlier, it would be cancelled itself. Example: snapshots A and B arrive
    // during the start. A cancels the start and waits, then B cancels A's source and waits too.
    // When the start ends, A sees its cancelled token and returns, and B is applied.
    auto source = std::make_shared<CancellationTokenSource>();
    auto operation = SyncGame(syncCommand.GamePhasesData, source);
    CancelLastOperationForSync();
    _cancellationTokenSource = source;
    Enqueue(std::move(operation));
}

Task<> GameEnvironmentController::SyncGame(GamePhasesData gamePhasesData,
                                           CtsPtr cancellationToken) {
    auto keep = shared_from_this();
    // The snapshot waits for a start still under way (which this very sync has cut short).
    while (_starting && _startEnded) {
        // The task is copied into a local because StartGame empties `_startEnded` before
        // completing it. The loop then checks the flag again, in case another start has begun.
        auto ended = _startEnded->GetTask();
        co_await ended;
    }
    // A later snapshot took over meanwhile: it is the one applied.
    if (IsCancelled(cancellationToken)) co_return;
    Platform::Log::Info("mylog cts waiting complete");
    auto sync = _s.gameViewPresenter->Sync(std::move(gamePhasesData), cancellationToken);
    co_await sync;
}

void GameEnvironmentController::CancelLastOperationForSync() {
    // Nothing to do without a current operation or when it is already cancelled. Otherwise the
    // pointer is dropped after the cancellation, so CurrentOperation gives null until the next
    // operation is stored.
    if (!_cancellationTokenSource || _cancellationTokenSource->IsCancellationRequested()) return;
    _cancellationTokenSource->Cancel();
    _cancellationTokenSource->Dispose();
    _cancellationTokenSource = nullptr;
}

void GameEnvironmentController::DisposeLastOperation() {
    // Called from OnDestroy, so an exception thrown while cancelling is logged here and does not
    // break off the component's destruction.
    try {
        CancelLastOperationForSync();
    } catch (const std::exception& error) {
        Platform::Log::Error("{}", error.what());
    }
}

void GameEnvironmentController::EndGame(const Scenes::GameRoom::EndGameCommand& endGameCommand) {
    if (_s.sessionRecording) _s.sessionRecording->TryStopRecording();
    // The presenter works on its own copy: the room may handle its command again.
    _s.gameViewPresenter->EndGame(
        std::make_shared<Scenes::GameRoom::EndGameCommand>(endGameCommand));
}

void GameEnvironmentController::OnLeaveRequested() {
    // Only tells the room that the player wants to leave, with the online room taking precedence.
    // The way back to the menu is taken in OnLeftGame, once the presenter raises LeftGame.
    if (_s.sessionRecording) _s.sessionRecording->TryStopRecording();
    if (_s.onlineGameRoom)
        _s.onlineGameRoom->LeaveGame();
    else if (_s.offlineGameRoom)
        _s.offlineGameRoom->LeaveGame();
}

void GameEnvironmentController::OnLeftGame() {
    if (_s.onlineGameRoom)
        _s.onlineGameRoom->BackToMenu();
    else if (_s.roomType == Scenes::GameRoom::RoomType::Offline && _s.scenesController)
        // Nothing else takes an offline player off the table.
        _s.scenesController->LoadScene(Foundation::SceneControl::SceneType::MainMenu);
    // Runs on each way out, whichever branch above was taken, even when neither applied.
    Foundation::Settings::ClientOfflineDataContainer::ClearAllUserIdsInEndMatch();
}

} // namespace Scenes::Environment
