#pragma once
// The shuffle intro of a new match: a deck is shuffled in the middle of the table with its
// sounds, then the dealt card views fly one after another into their seats' card containers,
// and the table is told when the local player's cards may be shown. A clip drives it and calls
// back through named events; each card's flight lasts 0.15 s whatever the clip's length.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "foundation/audio/GameAudioManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/di/Context.hpp"
#include "platform/scene/Injection.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/tween/Sequence.hpp"

namespace Scenes::Environment {

// What the table presenter asks of the deal's intro.
class IShuffleIntro {
public:
    virtual ~IShuffleIntro() = default;
    // Card i flies into container i: the lists must be of equal length.
    virtual void Initialize(const std::vector<Platform::Scene::Node*>& cards,
                            const std::vector<Platform::Scene::Node*>& cardContainers,
                            float lengthMultiplier) = 0;
    // Hides the cards and starts the clip; `onComplete` runs at the local showcase.
    virtual void StartShuffleScenario(std::function<void()> onComplete) = 0;
    // Stops the deal where it stands (cards already placed stay) and removes the intro.
    virtual void Kill() = 0;
};

// What the table's context binds to make the shuffle intro of a new match.
struct ShuffleIntroMaker {
    std::function<std::shared_ptr<IShuffleIntro>()> make;
};

class ShuffleAnimationManager final : public Platform::Scene::Component,
                                      public IShuffleIntro,
                                      public Platform::Scene::IInjectable {
public:
    static constexpr const char* StartTrigger = "Start";
    static constexpr const char* TimeMultiplier = "TimeMultiplier";
    static constexpr float PartialAnimationLength = 0.15f;

    void Inject(Platform::DI::Context& container) override;
    void SetAudioPlayer(std::shared_ptr<Foundation::Audio::IGameAudioPlayer> gameAudioPlayer) {
        _gameAudioPlayer = std::move(gameAudioPlayer);
    }

    void Initialize(const std::vector<Platform::Scene::Node*>& cards,
                    const std::vector<Platform::Scene::Node*>& cardContainers,
                    float lengthMultiplier) override;
    void StartShuffleScenario(std::function<void()> onComplete) override;
    void Kill() override;

    // The clip's events.
    void PlayFlipSFX_AnimationEvent();
    void PlayBellSFX_AnimationEvent();
    void PlayThrowSFX_AnimationEvent();
    void PlayCardShuffleSFX_AnimationEvent();
    void GiveCards_AnimationEvent();
    void DoLocalShowcase_AnimationEvent();
    void DestroySelf_AnimationEvent();

    const Platform::Tween::SequencePtr& GiveCardsSequence() const { return _giveCardsSequence; }

    // The template's clip player: the trigger "Start" plays the shuffle.
    Platform::Animation::Animator animator;

    void Awake() override;
    void OnDestroy() override;

private:
    void GiveAllCards();
    Platform::Tween::SequencePtr MoveCardToCardContainer(int cardIndex);
    void Play(Foundation::Audio::AudioLibrarySounds sound);

    std::map<int, Platform::Scene::NodeRef> _cardTransforms;
    std::vector<Platform::Scene::NodeRef> _containerTransforms;
    std::shared_ptr<Foundation::Audio::IGameAudioPlayer> _gameAudioPlayer;
    Platform::Tween::SequencePtr _sequence;
    Platform::Tween::SequencePtr _giveCardsSequence;
    float _partialAnimationLength = PartialAnimationLength;
    std::function<void()> _onComplete;
    uint64_t _eventHandler = 0;
};

// The intro's times at natural speed (the clip plays TimeMultiplier times longer).
struct ShuffleClipTimes {
    static constexpr double Arrive = 0.0;
    static constexpr double CardShuffle = 0.25;
    // The halves meet again (the template's own riffle sound).
    static constexpr double FirstRiffle = 0.5;
    static constexpr double Flip = 0.55;
    static constexpr double SecondShuffle = 0.85;
    static constexpr double SecondRiffle = 0.95;
    static constexpr double Bell = 1.2;
    static constexpr double Throw = 1.35;
    static constexpr double GiveCards = 1.45;
    static constexpr double LocalShowcase = 2.8;
    static constexpr double DestroySelf = 3.0;
};

// A deck of card backs in the middle of its object, the shuffle clip and its ShuffleAudio.
Platform::Scene::Template MakeShuffleIntroTemplate();

// Binds ShuffleIntroMaker (kept when already bound): each intro is made on the announcement
// view's object, above the seats.
void InstallShuffleIntro(Platform::DI::Context& context);

} // namespace Scenes::Environment
