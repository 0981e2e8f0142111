/*
 * Splits the announcement bus into a listening side of 13 events and an operating side of 14
 * calls, joined by a virtual base. The engine calls an operation, the bus raises the matching
 * event where there is one, and the returned task tells the engine when it may go on.
 * GameAnnouncementEvents stores the events, so a concrete bus can inherit it next to
 * IGameAnnouncementBus and write only the operations. Listeners that hold the bus as an
 * IGameAnnouncement then subscribe to the same event objects that the operations raise.
 */
#pragma once
// Every outcome of a match leaves the rules engine through the announcement bus. The bus is
// also the event source that the client agent, the bots' histories and the table listen to.

#include <vector>

#include "platform/core/Event.hpp"
#include "rules/AsyncTypes.hpp"
#include "rules/datamodel/PlayerData.hpp"
#include "rules/datamodel/turn/TurnRecords.hpp"

namespace GameLogic::Announcement {

// Passes unread through both RaisingAnnouncementBus and SafetyValveAnnouncement to the GameStarted
// listeners, which are left to tell the three starts apart.
enum class StartMode : int32_t { NewGame = 0, Sync = 1, RoomRecovery = 2 };

using Effects = std::vector<GameActions::ActionEffects::ActionEffectPtr>;
using Stats = std::vector<DataModel::ChallengeStat>;

using StartGameDelegate =
    Platform::Core::Event<const DataModel::GameData&, int32_t, StartMode, float>;
using MainActionDelegate =
    Platform::Core::Event<const GameActions::MainActions::MainActionPtr&, const Effects&, float>;
using UpdateChallengeStatsDelegate = Platform::Core::Event<const Stats&>;
using ChallengeDelegate = Platform::Core::Event<const GameActions::ChallengePtr&, float>;
using ChallengeResultDelegate =
    Platform::Core::Event<const GameActions::ChallengeResultPtr&, float>;
using CounteractionDelegate =
    Platform::Core::Event<const GameActions::CounterActions::CounterActionPtr&, float>;
using TurnResultDelegate = Platform::Core::Event<const DataModel::TurnResultPtr&, float>;
using TurnHolderChangeDelegate = Platform::Core::Event<int32_t, float>;
using EndGameDelegate = Platform::Core::Event<const DataModel::PlayerData&, float>;
using SyncedDelegate = Platform::Core::Event<>;

// The accessors return mutable references, because adding a listener has to change the very object
// that is later raised. The interface is inherited virtually below: with plain inheritance the
// accessors would stay pure in the IGameAnnouncementBus branch, and a bus built from both classes
// could not be created.
class IGameAnnouncement {
public:
    virtual ~IGameAnnouncement() = default;
    virtual StartGameDelegate& GameStarted() = 0;
    virtual MainActionDelegate& MainActionHappened() = 0;
    virtual UpdateChallengeStatsDelegate& MainActionChallengeStatsUpdated() = 0;
    virtual ChallengeDelegate& MainActionChallenged() = 0;
    virtual ChallengeResultDelegate& MainActionChallengeResult() = 0;
    virtual CounteractionDelegate& CounterActionHappened() = 0;
    // Has the same type as the main action's stats event, and the two challenge events and the two
    // result events match in the same way. The arguments do not tell a listener which phase is
    // meant; only the accessor it subscribed through does.
    virtual UpdateChallengeStatsDelegate& CounterActionChallengeStatsUpdated() = 0;
    virtual ChallengeDelegate& CounterActionChallenged() = 0;
    virtual ChallengeResultDelegate& CounterActionChallengeResult() = 0;
    virtual TurnResultDelegate& Resulted() = 0;
    virtual TurnHolderChangeDelegate& TurnHolderChanged() = 0;
    virtual EndGameDelegate& GameEnded() = 0;
    virtual SyncedDelegate& Synced() = 0;
};

// The 14 operations the rules engine calls. A timed operation completes when its
// announcement is over (the next phase then begins) and may end early when `ct` is cancelled.
class IGameAnnouncementBus : public virtual IGameAnnouncement {
public:
    // gameData comes by reference. An implementation that still reads the table after its first
    // suspension needs a copy of its own, because the caller's object may be gone by then.
    virtual Task<> AnnounceStartGame(const DataModel::GameData& gameData, int32_t turnHolderIndex,
                                     StartMode startMode, float seconds, CtsPtr ct) = 0;
    // Takes the whole result, while MainActionHappened listeners get its MainAction and
    // MainActionInitialEffects as separate arguments, so an implementation takes the two apart.
    virtual Task<> AnnounceMainAction(DataModel::MainActionResultPtr mainActionResult,
                                      float seconds, CtsPtr ct) = 0;
    // Returns no task and takes neither seconds nor token, so the engine goes straight on after
    // the call. The new targets and the counter action's stats work the same way.
    virtual void AnnounceMainActionChallengeStats(const Stats& challengeStats) = 0;
    virtual Task<> AnnounceMainActionChallenged(GameActions::ChallengePtr challenge, float seconds,
                                                CtsPtr ct) = 0;
    virtual Task<>
    AnnounceMainActionChallengeResult(GameActions::ChallengeResultPtr challengeResult,
                                      float seconds, CtsPtr ct) = 0;
    virtual Task<>
    AnnounceCounterAction(GameActions::CounterActions::CounterActionPtr counterAction,
                          float seconds, CtsPtr ct) = 0;
    // The seats an Anarchize now points at after being passed on (no event).
    virtual void AnnounceNewMainActionTargets(const std::vector<int32_t>& newTargetIndexes) = 0;
    virtual void AnnounceCounterActionChallengeStats(const Stats& challengeStats) = 0;
    virtual Task<> AnnounceCounterActionChallenged(GameActions::ChallengePtr challenge,
                                                   float seconds, CtsPtr ct) = 0;
    virtual Task<>
    AnnounceCounterActionChallengeResult(GameActions::ChallengeResultPtr challengeResult,
                                         float seconds, CtsPtr ct) = 0;
    virtual Task<> AnnounceTurnResult(DataModel::TurnResultPtr turnResult, float seconds,
                                      CtsPtr ct) = 0;
    virtual Task<> AnnounceTurnChanged(int32_t playerIndex, float seconds, CtsPtr ct) = 0;
    virtual Task<> AnnounceEndGame(const DataModel::PlayerData& winnerPlayer, float seconds,
                                   CtsPtr ct) = 0;
    // The one task operation without seconds. Its event, Synced, has no arguments, so listeners
    // learn that a sync took place but receive no state with it.
    virtual Task<> AnnouncementSync(CtsPtr getTurnOperationToken) = 0;
};

using IGameAnnouncementBusPtr = std::shared_ptr<IGameAnnouncementBus>;

// The event lists of a bus, for implementations to hold.
class GameAnnouncementEvents : public virtual IGameAnnouncement {
public:
    // Each getter hands out a member of this object, so a reference taken from it is good only
    // while the bus lives.
    StartGameDelegate& GameStarted() override { return _gameStarted; }
    MainActionDelegate& MainActionHappened() override { return _mainActionHappened; }
    UpdateChallengeStatsDelegate& MainActionChallengeStatsUpdated() override { return _mainStats; }
    ChallengeDelegate& MainActionChallenged() override { return _mainChallenged; }
    ChallengeResultDelegate& MainActionChallengeResult() override { return _mainChallengeResult; }
    CounteractionDelegate& CounterActionHappened() override { return _counterActionHappened; }
    UpdateChallengeStatsDelegate& CounterActionChallengeStatsUpdated() override {
        return _counterStats;
    }
    ChallengeDelegate& CounterActionChallenged() override { return _counterChallenged; }
    ChallengeResultDelegate& CounterActionChallengeResult() override {
        return _counterChallengeResult;
    }
    TurnResultDelegate& Resulted() override { return _resulted; }
    TurnHolderChangeDelegate& TurnHolderChanged() override { return _turnHolderChanged; }
    EndGameDelegate& GameEnded() override { return _gameEnded; }
    SyncedDelegate& Synced() override { return _synced; }

private:
    StartGameDelegate _gameStarted;
    MainActionDelegate _mainActionHappened;
    // Shares its type with _counterStats, so a getter wired to the wrong one would still compile
    // and send one phase's news to the other's listeners.
    UpdateChallengeStatsDelegate _mainStats;
    ChallengeDelegate _mainChallenged;
    ChallengeResultDelegate _mainChallengeResult;
    CounteractionDelegate _counterActionHappened;
    UpdateChallengeStatsDelegate _counterStats;
    ChallengeDelegate _counterChallenged;
    ChallengeResultDelegate _counterChallengeResult;
    TurnResultDelegate _resulted;
    TurnHolderChangeDelegate _turnHolderChanged;
    EndGameDelegate _gameEnded;
    SyncedDelegate _synced;
};

} // namespace GameLogic::Announcement
