#pragma once
// The table's reactions to the announcements: each announcement kind (or family) has its own
// small reaction, and `AnnouncementReactions` hands every event of the bus to it. The reactions
// change the seats, fly the coins, play sounds and particles and raise the presenter's events;
// none of them blocks the rules engine: each returns at once and its animations run on their
// own.

#include <cstdint>
#include <memory>
#include <vector>

#include "table/screen/GemFlights.hpp"
#include "table/screen/MatchEnd.hpp"
#include "table/screen/SceneAnimator.hpp"
#include "table/screen/TableAudio.hpp"
#include "table/screen/TableSeats.hpp"

namespace Scenes::Environment {

using GameLogic::DataModel::ChallengeStat;
using GameLogic::GameActions::CounterActions::CounterActionPtr;
using GameLogic::GameActions::MainActions::MainActionPtr;

// The presenter's own events, raised by the reactions.
struct PresenterEvents {
    Platform::Core::Event<>& gameStarted;
    Platform::Core::Event<const MainActionPtr&>& mainActionHappened;
    Platform::Core::Event<int32_t>& turnHolderChanged;
    Platform::Core::Event<const CounterActionPtr&>& counterActionHappened;
    Platform::Core::Event<const ChallengeStat&>& counterActionChallenged;
};

// What the reactions act on, and the turn's context they share.
struct ReactionStage {
    // The table's presenter: a deferred reaction after it is gone does nothing.
    Platform::Scene::Component& owner;
    const TableServices& s;
    TableSeats& seats;
    GemFlights& flights;
    TableAudio& audio;
    MatchEnd& end;
    PresenterEvents events;
    const ComponentRef<SceneAnimator>& sceneAnimator;
    const NodeRef& zelkParticleContainer;
    NodeRef& shuffleBackdrop;

    MainActionPtr mainAction{};
    CounterActionPtr counterAction{};
    // One entry per player in the game when the reaction window opened.
    std::vector<ChallengeStat> challengeStats{};
    std::shared_ptr<IShuffleIntro> shuffleAnimationManager{};
    bool tutorial = false;

    // A new reaction window: every player in the game still to decide.
    void OpenReactionWindow();
    // Each effect on its seat; one that cannot be shown does not keep the others away.
    void ShowEffects(const GameLogic::Announcement::Effects& effects, float seconds);
    void PlayParticle(Foundation::UiKit::ParticleType type, Platform::Scene::Node& parent);
    void DestroyShuffleBackdrop();
    void KillShuffleIntro();
};

// The deal: the seats' cards and coins, the shuffle intro of a new match, and after the
// start's seconds the turn mark and GameStarted (a later start supersedes an earlier one's).
class StartReaction {
public:
    explicit StartReaction(ReactionStage& stage) : _stage(stage) {}
    void On(const GameLogic::DataModel::GameData& gameData, int32_t turnHolderIndex,
            GameLogic::Announcement::StartMode startMode, float seconds);

private:
    void Deal(const std::vector<GameLogic::DataModel::PlayerData>& playersData, bool immediately);

    ReactionStage& _stage;
    uint64_t _startGeneration = 0;
};

// A main action: its initial effects, its sound (the Zelk's particle for the local player),
// the bomb and danger frame of an Anarchize, the target mark.
class MainActionReaction {
public:
    explicit MainActionReaction(ReactionStage& stage) : _stage(stage) {}
    void On(const MainActionPtr& mainAction, const GameLogic::Announcement::Effects& effects,
            float seconds);

private:
    void PlayEffects(const MainActionPtr& mainAction);

    ReactionStage& _stage;
};

// The counteraction: its sound, a new reaction window, the bomb on a blocking seat.
class CounterActionReaction {
public:
    explicit CounterActionReaction(ReactionStage& stage) : _stage(stage) {}
    void On(const CounterActionPtr& counterAction);

private:
    ReactionStage& _stage;
};

// The two reaction windows: each player's decision once, the challenges' results, and the
// bomb passed on when a block stands.
class ChallengeReactions {
public:
    explicit ChallengeReactions(ReactionStage& stage) : _stage(stage) {}
    void OnStats(const GameLogic::Announcement::Stats& challengeStats, bool mainWindow);
    void OnResult(const GameLogic::GameActions::ChallengeResultPtr& result, float seconds,
                  bool counterWindow);
    void OnCounterActionChallenged(const GameLogic::GameActions::ChallengePtr& challenge);

private:
    void TryAnnounceChallenge(const ChallengeStat& stat);
    void PassBombOn();

    ReactionStage& _stage;
};

// The turn's result: its sounds and particles, the final effects, the bombs cleared.
class TurnResultReaction {
public:
    explicit TurnResultReaction(ReactionStage& stage) : _stage(stage) {}
    void On(const GameLogic::DataModel::TurnResultPtr& result, float seconds);

private:
    void PlayResultEffects(const GameLogic::DataModel::TurnResultPtr& turnResult);

    ReactionStage& _stage;
};

// The new turn holder's marks and sound, and "Wait" on the local bar of a player still in.
class TurnChangeReaction {
public:
    explicit TurnChangeReaction(ReactionStage& stage) : _stage(stage) {}
    void On(int32_t turnHolderIndex);

private:
    ReactionStage& _stage;
};

// A resynchronisation: the intro, the danger frame and the coins in flight stop, and the seats
// and the card panel are flushed for the snapshot.
class SyncReaction {
public:
    explicit SyncReaction(ReactionStage& stage) : _stage(stage) {}
    void On();

private:
    ReactionStage& _stage;
};

// The rules engine's end of the game.
class GameEndReaction {
public:
    explicit GameEndReaction(ReactionStage& stage) : _stage(stage) {}
    void On(const GameLogic::DataModel::PlayerData& winner);

private:
    ReactionStage& _stage;
};

class AnnouncementReactions {
public:
    explicit AnnouncementReactions(ReactionStage stage) : _stage(std::move(stage)) {}
    AnnouncementReactions(const AnnouncementReactions&) = delete;
    AnnouncementReactions& operator=(const AnnouncementReactions&) = delete;

    // Hands each event of `events` to its reaction, until StopListening.
    void Listen(GameLogic::Announcement::IGameAnnouncement& events);
    void StopListening();
    ReactionStage& Stage() { return _stage; }

private:
    ReactionStage _stage;
    StartReaction _start{_stage};
    MainActionReaction _mainAction{_stage};
    CounterActionReaction _counterAction{_stage};
    ChallengeReactions _challenges{_stage};
    TurnResultReaction _turnResult{_stage};
    TurnChangeReaction _turnChange{_stage};
    SyncReaction _sync{_stage};
    GameEndReaction _gameEnd{_stage};
    std::vector<std::function<void()>> _unsubscribe;
};

} // namespace Scenes::Environment
