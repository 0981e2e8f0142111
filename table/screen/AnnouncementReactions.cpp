/*
 * Turns the game's announcements into what the table shows and plays. Listen subscribes one
 * handler to each event it uses, and the handler passes the data to a reaction, which works on the
 * shared stage: seats, coin flights, audio, animator and the table's own events. The stage also
 * carries state from one announcement to the next: the main action and the counteraction tell a
 * later challenge where a bomb goes, and the challenge stats filter out repeated answers. Handlers
 * and delayed callbacks test the owner before they touch a reaction, since they can fire after the
 * table is gone.
 */
#include "table/screen/AnnouncementReactions.hpp"

#include <algorithm>

#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/core/Errors.hpp"
#include "rules/gameactions/ActionEffects.hpp"
#include "rules/gameactions/MainActions.hpp"

namespace Scenes::Environment {

using namespace GameLogic;
using namespace GameLogic::DataModel;
using namespace GameLogic::GameActions;
using namespace Foundation::Audio;
using OwnerRef = Platform::Scene::ComponentRef<Platform::Scene::Component>;

// The stage -----------------------------------------------------------------------------------

void ReactionStage::OpenReactionWindow() {
    // One undecided entry for each player still in the game. This runs for the main action and
    // again for the counteraction, so an answer to the first does not count as an answer to the
    // second.
    challengeStats.clear();
    for (auto index : s.clientGameAgent->GetInGamePlayersIndexes())
        challengeStats.push_back(ChallengeStat{index, false, false, false});
}

void ReactionStage::ShowEffects(const Announcement::Effects& effectActions, float seconds) {
    using namespace ActionEffects;
    for (const auto& effect : effectActions) {
        // The try sits inside the loop, so an effect that fails is logged and the ones after it
        // still play.
        try {
            auto* view = seats.Seat(effect->PlayerIndex);
            if (!view) continue;
            // The first matching type wins, so an effect type derived from another one here has to
            // be tested before its base.
            if (auto* steal = dynamic_cast<const StealCoinEffect*>(effect.get())) {
                flights.Transfer(steal->TargetPlayerIndex, effect->PlayerIndex,
                                 steal->CoinToAddAmount, seconds);
            } else if (auto* add = dynamic_cast<const AddCoinEffect*>(effect.get())) {
                flights.FromBank(effect->PlayerIndex, add->Amount, seconds);
            } else if (auto* lose = dynamic_cast<const LoseCoinEffect*>(effect.get())) {
                flights.ToBank(effect->PlayerIndex, lose->Amount, seconds);
            } else if (auto* change = dynamic_cast<const ChangeCardEffect*>(effect.get())) {
                view->ChangeCard(change->ChallengedCard, change->ReplacedCard, seconds);
            } else if (auto* exchange = dynamic_cast<const ExchangeCardEffect*>(effect.get())) {
                view->ExchangeCards(exchange->ChosenCards, seconds);
            } else if (auto* expire = dynamic_cast<const ExpireCardEffect*>(effect.get())) {
                audio.PlaySound(AudioLibrarySounds::CardExipireSoundObject);
                view->ExpireCard(expire->ExpiredCard, seconds);
                // The effect tells only which card was lost. Whether that put the player out is
                // asked of the game agent.
                if (s.clientGameAgent->GetIZelkPlayer(effect->PlayerIndex)->IsFired())
                    view->SetPlayerAsALoser();
            } else {
                // Caught just below: an effect type without a branch here is logged and skipped,
                // and the loop goes on.
                throw Platform::Core::ArgumentOutOfRange("effectAction");
            }
        } catch (...) {
            Platform::Log::Error("An effect could not be shown on its seat: {}",
                                 Platform::Async::DescribeException(std::current_exception()));
        }
    }
}

void ReactionStage::PlayParticle(Foundation::UiKit::ParticleType type,
                                 Platform::Scene::Node& parent) {
    Platform::Particles::ParticleSystem* particle = nullptr;
    // No manager or no particle of this type simply means that nothing plays; callers are not
    // told.
    if (!s.particleManager || !s.particleManager->TryGetParticle(type, particle) || !particle)
        return;
    particle->GetNode().SetParent(&parent, false);
    particle->Play();
}

// Clearing the reference makes a second call harmless, which matters because both the end of the
// intro and a resynchronisation come here.
void ReactionStage::DestroyShuffleBackdrop() {
    if (auto* backdrop = shuffleBackdrop.Get()) backdrop->Destroy();
    shuffleBackdrop = NodeRef();
}

// Stops the animation only. The manager pointer and the backdrop stay as they are, whereas
// SyncReaction::On clears both.
void ReactionStage::KillShuffleIntro() {
    if (shuffleAnimationManager) shuffleAnimationManager->Kill();
}

// The start ----------------------------------------------------------------------------------

void StartReaction::On(const GameData& gameData, int32_t turnHolderIndex,
                       Announcement::StartMode startMode, float seconds) {
    // The shuffle plays only for a new game outside the tutorial, and only if there is a function
    // to create it. Deal relies on that last test: it calls shuffleIntro without checking it
    // again.
    const bool immediately =
        _stage.tutorial || startMode != Announcement::StartMode::NewGame || !_stage.s.shuffleIntro;
    if (_stage.s.timerController) _stage.s.timerController->Init(_stage.seats.InOrder());
    Deal(gameData.Players, immediately);
    // Each start takes a new number and its callback compares it. If a second start arrives during
    // the first one's delay, the counter goes from 1 to 2, the first callback finds 1 against 2
    // and returns, and gameStarted is raised once, for the newer start.
    const uint64_t generation = ++_startGeneration;
    OwnerRef owner(_stage.owner);
    // Real time; a later start announcement (a resynchronisation) takes over.
    Platform::Async::ForgetAndCallBack<void>(
        Platform::Async::DelaySeconds(seconds),
        [owner, this, generation, turnHolderIndex] {
            // The owner is tested first because the counter is read through `this`, which must not
            // be touched once the owner is gone.
            if (!owner.Get() || _startGeneration != generation) return;
            _stage.seats.ChangeTurnHolder(turnHolderIndex);
            _stage.events.gameStarted.Raise();
        },
        [](std::exception_ptr) {});
}

// Fills the seats from the snapshot and, unless `immediately` is set, hands the same cards and
// their slots to the shuffle intro. Players without a seat are left out of both lists.
void StartReaction::Deal(const std::vector<PlayerData>& playersData, bool immediately) {
    std::vector<Platform::Scene::Node*> cards;
    std::vector<Platform::Scene::Node*> containers;
    for (const auto& data : playersData) {
        auto* view = _stage.seats.Seat(data.Index);
        if (!view) continue;
        for (auto* card : view->SetCards(data.Cards, immediately))
            cards.push_back(&card->GetNode());
        view->SetBurnCards(data.BurnedCard, immediately);
        view->SetGems(data.Coins);
        if (data.Fired) view->SetPlayerAsALoser();
        for (auto* slot : view->GetCardContainers())
            containers.push_back(slot);
    }
    if (immediately) return;
    if (auto* backdrop = _stage.shuffleBackdrop.Get()) backdrop->SetActive(true);
    // Kept on the stage so that a resynchronisation can kill the intro halfway; a null pointer
    // there means that none is running.
    _stage.shuffleAnimationManager = _stage.s.shuffleIntro();
    OwnerRef owner(_stage.owner);
    _stage.shuffleAnimationManager->Initialize(cards, containers, 1.6f);
    // The seats set up their cards only when the intro has ended. A seat's view may have gone by
    // then, so each one is asked first.
    _stage.shuffleAnimationManager->StartShuffleScenario([owner, this] {
        if (!owner.Get()) return;
        for (auto& seat : _stage.seats.InOrder())
            if (seat->IsViewAlive()) seat->SetupCardsAfterShuffle();
        _stage.shuffleAnimationManager = nullptr;
        _stage.DestroyShuffleBackdrop();
    });
}

// The main action ----------------------------------------------------------------------------

void MainActionReaction::On(const MainActionPtr& mainAction,
                            const Announcement::Effects& initialEffects, float seconds) {
    // Kept beyond this call: PassBombOn later asks this action for its previous target.
    _stage.mainAction = mainAction;
    _stage.events.mainActionHappened.Raise(mainAction);
    if (auto* controls = _stage.seats.LocalControls()) controls->ClearActionBarAnnouncement();
    _stage.OpenReactionWindow();
    _stage.ShowEffects(initialEffects, seconds);
    PlayEffects(mainAction);
    // An action without a target leaves the seats' target as it was.
    if (auto* targetable = dynamic_cast<const ITargetableAction*>(mainAction.get()))
        _stage.seats.SetTarget(targetable->TargetPlayer());
}

void MainActionReaction::PlayEffects(const MainActionPtr& mainAction) {
    const int32_t localIndex = _stage.s.localParticipant.Index;
    const bool local = mainAction->PlayerIndex() == localIndex;
    if (mainAction->MainActionType() == MainActionType::Zelk) {
        _stage.audio.PlaySound(AudioLibrarySounds::ZelkSoundObject);
        // Everyone hears the sound, but only the player who made the call gets the particle.
        // Without a localization container the English one is used.
        if (local)
            if (auto* container = _stage.zelkParticleContainer.Get()) {
                const auto& localization = _stage.s.localizationContainer;
                const bool persian = localization && localization->GetLanguage() ==
                                                         Tavrosk::MultiBuild::LanguageType::Fa;
                _stage.PlayParticle(persian ? Foundation::UiKit::ParticleType::ZelkPersian
                                            : Foundation::UiKit::ParticleType::ZelkEnglish,
                                    *container);
            }
    } else {
        _stage.audio.PlaySound(AudioLibrarySounds::ActionRequestSoundObject);
    }
    // The rest belongs to Anarchize and outlasts this call. The bomb marks go in
    // TurnResultReaction::On; the faded track comes back with a countered or successful result, a
    // resynchronisation or the end of the game.
    if (mainAction->MainActionType() != MainActionType::Anarchize) return;
    auto* targetable = dynamic_cast<const ITargetableAction*>(mainAction.get());
    if (!targetable) return;
    if (auto* seat = _stage.seats.Seat(targetable->TargetPlayer())) seat->SetBombStatus(true);
    _stage.audio.FadeOutGameTrack();
    if (auto* animator = _stage.sceneAnimator.Get())
        animator->StartDangerZone(targetable->TargetPlayer() == localIndex);
}

// The counteraction --------------------------------------------------------------------------

void CounterActionReaction::On(const CounterActionPtr& counter) {
    // Stored for PassBombOn, which needs the block's target once the block is known to stand.
    _stage.counterAction = counter;
    _stage.events.counterActionHappened.Raise(counter);
    // With a player index of -1 there is no sound, but the event is still raised and the window
    // still opens.
    if (counter->PlayerIndex() != -1) _stage.audio.PlaySound(AudioLibrarySounds::BlockSoundObject);
    _stage.OpenReactionWindow();
    // The blocker's seat gets a bomb mark as well, and the first target's mark is not taken off
    // here. Two seats can carry one until the turn's result clears them all.
    if (counter->CounterActionType() == CounterActionType::BlockAnarchizing)
        if (auto* seat = _stage.seats.Seat(counter->PlayerIndex())) seat->SetBombStatus(true);
}

// The reaction windows -----------------------------------------------------------------------

void ChallengeReactions::OnStats(const Announcement::Stats& challengeStats, bool mainWindow) {
    if (mainWindow) {
        // True only if each listed player has decided and none has challenged: with two passes and
        // one player undecided the bar stays. An empty list counts as all passed.
        bool allPassed = true;
        for (const auto& stat : challengeStats)
            allPassed = allPassed && stat.PlayerDecided && !stat.Challenged;
        if (allPassed)
            if (auto* controls = _stage.seats.LocalControls())
                controls->ClearActionBarAnnouncement();
    }
    // An update may repeat answers already shown, so the whole list goes through and
    // TryAnnounceChallenge picks out what is new.
    for (const auto& stat : challengeStats)
        TryAnnounceChallenge(stat);
}

void ChallengeReactions::TryAnnounceChallenge(const ChallengeStat& stat) {
    auto& stats = _stage.challengeStats;
    auto it = std::find_if(stats.begin(), stats.end(), [&](const ChallengeStat& s) {
        return s.PlayerIndex == stat.PlayerIndex;
    });
    // Only a change of PlayerDecided gets through. If A has passed and the next list shows A and B
    // decided, A equals its stored entry and is skipped, and only B is announced. A player without
    // an entry from the window's opening is ignored.
    if (it == stats.end() || it->PlayerDecided == stat.PlayerDecided) return;
    // Copied before the erase, which invalidates the iterator. The entry moves to the back, which
    // does no harm because entries are found by player index.
    ChallengeStat updated = *it;
    // Only this flag is carried over. The stored Challenged keeps its value from the opening, so
    // the code below reads the outcome from `stat`.
    updated.PlayerDecided = stat.PlayerDecided;
    stats.erase(it);
    stats.push_back(updated);
    // Raised for answers in both windows, the main action's too, in spite of its name.
    _stage.events.counterActionChallenged.Raise(stat);
    // A pass and a first challenge each have a sound; a further challenge is silent.
    if (!stat.Challenged)
        _stage.audio.PlaySound(AudioLibrarySounds::AcceptSoundObject);
    else if (stat.IsFirstChallenge)
        _stage.audio.PlaySound(AudioLibrarySounds::ChallengeSoundObject);
    if (stat.PlayerIndex == _stage.s.localParticipant.Index)
        if (auto* controls = _stage.seats.LocalControls()) controls->ClearActionBarAnnouncement();
}

void ChallengeReactions::OnResult(const ChallengeResultPtr& result, float seconds,
                                  bool counterWindow) {
    // In the counteraction's window a challenge that finds no bluff leaves the block standing, so
    // the bomb moves on. The other branch needs a bluff, so the two never meet; the effects below
    // are shown in either case.
    if (counterWindow && !result->Bluff) {
        PassBombOn();
    } else if (result->Bluff && result->PlayerIndex == _stage.s.localParticipant.Index) {
        // The local player caught a bluff.
        if (auto* seat = _stage.seats.Seat(result->ChallengePlayerIndex))
            _stage.PlayParticle(Foundation::UiKit::ParticleType::SuccessfulChallenge,
                                seat->GetParticleContainerTransform());
        _stage.audio.PlaySound(AudioLibrarySounds::SizzleSoundObject);
    }
    _stage.ShowEffects(result->EffectActions, seconds);
}

// A block that nobody challenged stands just like one whose challenge failed, so the bomb moves on
// here too. A null challenge is ignored.
void ChallengeReactions::OnCounterActionChallenged(const ChallengePtr& challenge) {
    if (challenge && !challenge->Challenged()) PassBombOn();
}

void ChallengeReactions::PassBombOn() {
    // The cast gives null for a missing counteraction as well as for one of another kind, so this
    // one test covers both.
    auto* block = dynamic_cast<const CounterActions::BlockAnarchizing*>(_stage.counterAction.get());
    if (!block || block->TargetIndex == -1) return;
    _stage.seats.SetTarget(block->TargetIndex);
    // SetTarget marks the new target; the indicator of the one before is switched off here by
    // hand, if the action knows of a previous target.
    if (auto* anarchize = dynamic_cast<const MainActions::Anarchize*>(_stage.mainAction.get())) {
        int32_t previous = -1;
        if (anarchize->TryGetPreviousTargetIndex(previous))
            if (auto* seat = _stage.seats.Seat(previous)) seat->SetTargetIndicatorActive(false);
    }
    // Started again for the new target, because the flag says whether the local player is the one
    // in danger and that may have changed with the block.
    if (auto* animator = _stage.sceneAnimator.Get())
        animator->StartDangerZone(block->TargetIndex == _stage.s.localParticipant.Index);
}

// The turn's result --------------------------------------------------------------------------

void TurnResultReaction::On(const TurnResultPtr& result, float seconds) {
    // A failure among the sounds must not keep the final effects from showing or leave the bombs
    // on the seats.
    try {
        PlayResultEffects(result);
    } catch (...) {
        Platform::Log::Error("The turn's result effects failed: {}",
                             Platform::Async::DescribeException(std::current_exception()));
    }
    const int32_t localIndex = _stage.s.localParticipant.Index;
    auto* card = dynamic_cast<const MainActions::CardMainAction*>(result->MainAction.get());
    // For the local player's own bluff that went through: the card was not truly held, yet the
    // action did not fail. With no main action the cast gives null and the test stops there.
    if (card && card->IsBluff() && result->MainAction->PlayerIndex() == localIndex &&
        result->GetMainActionFailReason() == MainActionFailReason::None) {
        if (auto* seat = _stage.seats.Seat(localIndex))
            _stage.PlayParticle(Foundation::UiKit::ParticleType::Bluff,
                                seat->GetParticleContainerTransform());
        _stage.audio.PlaySound(AudioLibrarySounds::LaughSoundObject);
    }
    _stage.ShowEffects(result->MainActionFinalEffects, seconds);
    // Clears every living seat, not just the target's, since a block marks the blocker's seat too.
    for (auto& view : _stage.seats.InOrder())
        if (view->IsViewAlive()) view->SetBombStatus(false);
}

// Plays the result's sound and, for Anarchize, ends the danger zone and brings the music back when
// the action was countered or succeeded. An unknown fail reason throws, and On logs it.
void TurnResultReaction::PlayResultEffects(const TurnResultPtr& turnResult) {
    const auto& action = turnResult->MainAction;
    const bool anarchize = action && action->MainActionType() == MainActionType::Anarchize;
    switch (turnResult->GetMainActionFailReason()) {
    case MainActionFailReason::Bluff:
        _stage.audio.PlaySound(AudioLibrarySounds::DissolveSoundObject);
        return;
    case MainActionFailReason::Countered:
        if (anarchize) {
            if (auto* animator = _stage.sceneAnimator.Get()) animator->StopDangerZone();
            _stage.audio.PlayMusic(AudioLibraryMusic::ZelkGameSoundtrack);
        }
        return;
    case MainActionFailReason::None: {
        if (!action) return;
        // Worked out now and captured by value, so the delayed callback does not need the turn's
        // result to stay alive.
        const auto sound =
            Foundation::Audio::AudioUtils::GetSoundEnumByMainAction(action->MainActionType());
        OwnerRef owner(_stage.owner);
        // The result's sound half a second later, in game time; the table may go meanwhile.
        Platform::Async::ForgetAndCallBack<void>(
            Platform::Async::DelayGameTime(0.5),
            [owner, this, sound, anarchize] {
                if (!owner.Get()) return;
                // The Zelk sound already played when the action was announced, so it is not
                // repeated.
                if (sound != AudioLibrarySounds::ZelkSoundObject) _stage.audio.PlaySound(sound);
                if (!anarchize) return;
                // Waits for the same moment as the sound, so that the shake and the blast's end
                // come together with it.
                if (auto* animator = _stage.sceneAnimator.Get()) {
                    animator->StopDangerZone();
                    animator->ShakeScreen();
                }
                _stage.audio.PlayMusic(AudioLibraryMusic::ZelkGameSoundtrack);
            },
            [](std::exception_ptr) {});
        return;
    }
    default:
        throw Platform::Core::ArgumentOutOfRange("mainActionFailReason");
    }
}

// The turn holder ----------------------------------------------------------------------------

void TurnChangeReaction::On(int32_t turnHolderIndex) {
    // The old turn is reset before the new holder is set; in the other order the reset would run
    // over the new holder's state.
    _stage.seats.ResetTurn();
    _stage.events.turnHolderChanged.Raise(turnHolderIndex);
    _stage.seats.ChangeTurnHolder(turnHolderIndex);
    _stage.audio.PlaySound(AudioLibrarySounds::TurnChangeSoundObject);
    const int32_t local = _stage.s.localParticipant.Index;
    // The notice is for a local player who is still in the game and has to wait; the turn holder
    // and a player already out do not get it.
    if (turnHolderIndex != local && !_stage.s.clientGameAgent->IsPLayerFired(local))
        if (auto* controls = _stage.seats.LocalControls())
            controls->ShowActionBarAnnouncement("Wait");
}

// A resynchronisation ------------------------------------------------------------------------

void SyncReaction::On() {
    // Only tears down what the interrupted turn left; nothing here lays the seats out again. The
    // intro is killed before the seats are flushed, because it works on their cards.
    _stage.seats.ResetTurn();
    if (_stage.shuffleAnimationManager) {
        _stage.shuffleAnimationManager->Kill();
        _stage.shuffleAnimationManager = nullptr;
        // The intro is over: its backdrop would otherwise stay over the table.
        _stage.DestroyShuffleBackdrop();
    }
    if (auto* animator = _stage.sceneAnimator.Get()) animator->StopDangerZone();
    // The game's music comes back after a bomb the snapshot no longer has.
    _stage.audio.RestoreGameTrack();
    // The snapshot lays the counters out again: the flight's coins are dropped, not landed.
    _stage.flights.Drop();
    for (auto& view : _stage.seats.InOrder()) {
        // Guarded seat by seat, so one failure does not keep the other seats or the card panel
        // from being flushed.
        try {
            if (view->IsViewAlive()) view->Flush();
        } catch (...) {
            Platform::Log::Error("Flushing a seat failed: {}",
                                 Platform::Async::DescribeException(std::current_exception()));
        }
    }
    // Every card widget goes back to its pool before the seats are laid out again.
    if (auto* panel = _stage.seats.CardPanel()) panel->Flush();
}

// The end of the game ------------------------------------------------------------------------

void GameEndReaction::On(const PlayerData& winner) {
    // The delayed callback of a last Anarchize may still be waiting, so the danger zone and the
    // music are settled here before the end is shown.
    if (auto* animator = _stage.sceneAnimator.Get()) animator->StopDangerZone();
    _stage.audio.RestoreGameTrack();
    _stage.end.OnGameEnded(winner);
}

// The hand-over ------------------------------------------------------------------------------

void AnnouncementReactions::Listen(Announcement::IGameAnnouncement& events) {
    OwnerRef owner(_stage.owner);
    // Events with different signatures all end up as plain removal functions in one list. Each
    // holds its event by reference, so `events` has to live until StopListening has run. A second
    // Listen without it would handle every announcement twice.
    auto add = [this](auto& event, auto handler) {
        const auto id = event.Add(std::move(handler));
        _unsubscribe.push_back([&event, id] { event.Remove(id); });
    };
    add(events.GameStarted(), [owner, this](const GameData& data, int32_t holder,
                                            Announcement::StartMode mode, float seconds) {
        if (owner.Get()) _start.On(data, holder, mode, seconds);
    });
    add(events.MainActionHappened(),
        [owner, this](const MainActions::MainActionPtr& action,
                      const Announcement::Effects& effects, float seconds) {
            if (owner.Get()) _mainAction.On(action, effects, seconds);
        });
    add(events.CounterActionHappened(),
        [owner, this](const CounterActions::CounterActionPtr& counter, float) {
            if (owner.Get()) _counterAction.On(counter);
        });
    // The last argument tells OnResult which window closed: false for the main action's, true for
    // the counteraction's, where a failed challenge passes the bomb on. OnStats takes its flag the
    // other way round, with true for the main window.
    add(events.MainActionChallengeResult(),
        [owner, this](const ChallengeResultPtr& result, float seconds) {
            if (owner.Get()) _challenges.OnResult(result, seconds, false);
        });
    add(events.MainActionChallengeStatsUpdated(), [owner, this](const Announcement::Stats& stats) {
        if (owner.Get()) _challenges.OnStats(stats, true);
    });
    add(events.CounterActionChallengeResult(),
        [owner, this](const ChallengeResultPtr& result, float seconds) {
            if (owner.Get()) _challenges.OnResult(result, seconds, true);
        });
    add(events.CounterActionChallenged(), [owner, this](const ChallengePtr& challenge, float) {
        if (owner.Get()) _challenges.OnCounterActionChallenged(challenge);
    });
    add(events.CounterActionChallengeStatsUpdated(),
        [owner, this](const Announcement::Stats& stats) {
            if (owner.Get()) _challenges.OnStats(stats, false);
        });
    add(events.Resulted(), [owner, this](const TurnResultPtr& result, float seconds) {
        if (owner.Get()) _turnResult.On(result, seconds);
    });
    add(events.TurnHolderChanged(), [owner, this](int32_t holder, float) {
        if (owner.Get()) _turnChange.On(holder);
    });
    add(events.Synced(), [owner, this] {
        if (owner.Get()) _sync.On();
    });
    add(events.GameEnded(), [owner, this](const PlayerData& winner, float) {
        if (owner.Get()) _gameEnd.On(winner);
    });
}

// Emptying the list makes a second call do nothing and lets Listen start afresh. Delayed callbacks
// already under way are not cancelled; their owner test is what stops them.
void AnnouncementReactions::StopListening() {
    for (auto& remove : _unsubscribe)
        remove();
    _unsubscribe.clear();
}

} // namespace Scenes::Environment
