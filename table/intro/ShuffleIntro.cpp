/*
 * Plays the deck shuffle that opens a match and deals the card views into their seats' containers.
 * Initialize stores cards and containers by index, StartShuffleScenario hides the cards and
 * triggers the clip, and from there the clip's named events call back for sounds, the deal, the
 * showcase and the removal of the node. The deal is one sequence with a nested flight per card. A
 * template builds the deck and its clip, and the installer binds a maker that makes a new intro on
 * each call.
 */
#include "table/intro/ShuffleIntro.hpp"

#include <stdexcept>
#include <string_view>

#include "foundation/uikit/ViewKit.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Image.hpp"
#include "table/announcement/GameViewAnnouncement.hpp"
#include "table/cards/CardArt.hpp"
#include "table/intro/ShuffleAudio.hpp"

namespace Scenes::Environment {

using Foundation::Audio::AudioLibrarySounds;
using Platform::Render::Vector2;
using namespace Platform::Scene;
using namespace Platform::Tween;
namespace Tween = Platform::Tween;

void ShuffleAnimationManager::Inject(Platform::DI::Context& container) {
    // A player given earlier through SetAudioPlayer wins over the container's. When neither gives
    // one, Play stays silent.
    if (!_gameAudioPlayer)
        _gameAudioPlayer = container.TryResolve<Foundation::Audio::IGameAudioPlayer>();
}

void ShuffleAnimationManager::Awake() {
    NodeRef self(GetNode());
    animator.SetLink([self] { return self.IsAlive(); });
    Platform::Scene::ComponentRef<ShuffleAnimationManager> ref(*this);
    // The clip's events by name; an unknown one does nothing.
    static constexpr struct {
        std::string_view name;
        void (ShuffleAnimationManager::*run)();
    } kEvents[] = {
        {"PlayFlipSFX", &ShuffleAnimationManager::PlayFlipSFX_AnimationEvent},
        {"PlayBellSFX", &ShuffleAnimationManager::PlayBellSFX_AnimationEvent},
        {"PlayThrowSFX", &ShuffleAnimationManager::PlayThrowSFX_AnimationEvent},
        {"PlayCardShuffleSFX", &ShuffleAnimationManager::PlayCardShuffleSFX_AnimationEvent},
        {"GiveCards", &ShuffleAnimationManager::GiveCards_AnimationEvent},
        {"DoLocalShowcase", &ShuffleAnimationManager::DoLocalShowcase_AnimationEvent},
        {"DestroySelf", &ShuffleAnimationManager::DestroySelf_AnimationEvent},
    };
    // A ComponentRef is held instead of this, so an event that comes after the component is gone
    // does nothing. The loop returns right after the call because DestroySelf may have destroyed
    // the node by then.
    _eventHandler = animator.OnEvent([ref](const std::string&, const std::string& event) {
        auto* intro = ref.Get();
        if (!intro) return;
        for (const auto& known : kEvents)
            if (event == known.name) {
                (intro->*known.run)();
                return;
            }
    });
}

void ShuffleAnimationManager::OnDestroy() {
    animator.RemoveEventHandler(_eventHandler);
    animator.Stop();
}

// A null card leaves a gap in the map, while a null container keeps an empty slot. GiveAllCards
// counts from 0 to the number of stored cards, so the card list must hold no nulls: {A, null, C}
// stores keys 0 and 2, and the deal throws at index 1.
void ShuffleAnimationManager::Initialize(const std::vector<Node*>& cards,
                                         const std::vector<Node*>& cardContainers,
                                         float lengthMultiplier) {
    _partialAnimationLength = PartialAnimationLength;
    _cardTransforms.clear();
    for (size_t i = 0; i < cards.size(); ++i)
        if (cards[i]) _cardTransforms[static_cast<int>(i)] = NodeRef(*cards[i]);
    _containerTransforms.clear();
    for (auto* container : cardContainers)
        _containerTransforms.push_back(container ? NodeRef(*container) : NodeRef());
    // A multiplier of 2 gives speed 0.5, so the deal starts at 2.9 s instead of 1.45 s. Zero or
    // less falls back to speed 1.
    animator.SetFloat(TimeMultiplier, lengthMultiplier);
    // A longer clip plays slower.
    animator.SetFloat("speed", lengthMultiplier > 0 ? 1.0f / lengthMultiplier : 1.0f);
}

void ShuffleAnimationManager::StartShuffleScenario(std::function<void()> onComplete) {
    _onComplete = std::move(onComplete);
    animator.SetTrigger(StartTrigger);
    for (auto& [index, card] : _cardTransforms)
        if (auto* node = card.Get()) node->SetActive(false);
}

// Dropping _onComplete keeps a late showcase event from calling the table. The destroyed check is
// needed because the caller's shared pointer can outlive the node, for example once DestroySelf
// has run.
void ShuffleAnimationManager::Kill() {
    if (_sequence) _sequence->Kill();
    if (_giveCardsSequence) _giveCardsSequence->Kill();
    _sequence = nullptr;
    _giveCardsSequence = nullptr;
    _cardTransforms.clear();
    _containerTransforms.clear();
    _onComplete = nullptr;
    if (!IsDestroyed()) GetNode().Destroy();
}

void ShuffleAnimationManager::Play(AudioLibrarySounds sound) {
    if (_gameAudioPlayer) _gameAudioPlayer->PlaySound(sound);
}

void ShuffleAnimationManager::PlayFlipSFX_AnimationEvent() {
    Play(AudioLibrarySounds::CardFlipSoundObject);
}
void ShuffleAnimationManager::PlayBellSFX_AnimationEvent() {
    Play(AudioLibrarySounds::ShuffleBellSoundObject);
}
void ShuffleAnimationManager::PlayThrowSFX_AnimationEvent() {
    Play(AudioLibrarySounds::TossSoundObject);
}
void ShuffleAnimationManager::PlayCardShuffleSFX_AnimationEvent() {
    Play(AudioLibrarySounds::CardFlickSoundObject);
}
void ShuffleAnimationManager::GiveCards_AnimationEvent() { GiveAllCards(); }

void ShuffleAnimationManager::DoLocalShowcase_AnimationEvent() {
    // Runs a copy, since the callback may itself call Kill, which clears _onComplete while the
    // function is still running.
    if (auto onComplete = _onComplete) onComplete();
}

void ShuffleAnimationManager::DestroySelf_AnimationEvent() {
    if (!IsDestroyed()) GetNode().Destroy();
}

// Chains the flights in index order, each with its own sound, so card i starts i x 0.15 s into the
// deal. Eight cards take 1.2 s: at natural speed the deal runs from 1.45 to 2.65 s, ahead of the
// showcase at 2.8 s. The link ties the deal to the intro's node, so that node has to outlast it.
void ShuffleAnimationManager::GiveAllCards() {
    _giveCardsSequence = Sequence::Create();
    _giveCardsSequence->SetLink([self = NodeRef(GetNode())] { return self.IsAlive(); });
    Platform::Scene::ComponentRef<ShuffleAnimationManager> ref(*this);
    for (int i = 0; i < static_cast<int>(_cardTransforms.size()); ++i) {
        _giveCardsSequence->AppendCallback([ref] {
            if (auto* intro = ref.Get()) intro->Play(AudioLibrarySounds::CardSoundObject);
        });
        _giveCardsSequence->Append(MoveCardToCardContainer(i));
    }
}

SequencePtr ShuffleAnimationManager::MoveCardToCardContainer(int cardIndex) {
    // A nested flight already belongs to the deal and must go on, which lets GiveAllCards call
    // this in a loop; a flight that stands alone is replaced.
    if (_sequence && !_sequence->IsNested()) _sequence->Kill();
    _sequence = Sequence::Create();
    auto found = _cardTransforms.find(cardIndex);
    if (found == _cardTransforms.end() ||
        cardIndex >= static_cast<int>(_containerTransforms.size()))
        throw std::out_of_range("Index was out of range: card " + std::to_string(cardIndex) +
                                " has no container.");
    Node* card = found->second.Get();
    Node* container = _containerTransforms[static_cast<size_t>(cardIndex)].Get();
    // A node destroyed since Initialize gives an empty flight, and the next card follows at once.
    // A card without a container stays hidden, as this comes before SetActive.
    if (!card || !container) return _sequence;
    // Runs while the deal is built, not when this flight starts, so the cards appear together. The
    // goals below are read then too: card 7's is read 1.05 s before it takes off.
    card->SetActive(true);
    auto& rect = card->Transform();
    const auto& target = container->Transform();
    rect.SetAnchors(target.AnchorMin(), target.AnchorMax());

    NodeRef cardRef(*card), containerRef(*container);
    const float duration = _partialAnimationLength;
    _sequence->AppendCallback([cardRef, containerRef] {
        if (auto* c = cardRef.Get())
            if (auto* t = containerRef.Get()) c->Transform().SetPivot(t->Transform().Pivot());
    });
    _sequence->Append(Tween::DOMove(*card, target.Position(), duration));
    _sequence->Join(Tween::DORotate(*card, target.Rotation(), duration));
    const Vector2 size = target.Size();
    // The getters and setters use this bare pointer, so both size tweens need their link to
    // cardRef to end with the card.
    Node* c = card;
    auto width = Tween::Tweens::To<float>([c] { return c->Transform().Size().x; },
                                          [c](const float& v) {
                                              c->Transform().SetSizeWithCurrentAnchors(
                                                  Platform::Scene::Axis::Horizontal, v);
                                          },
                                          size.x, duration);
    width->SetTarget(card).SetLink([cardRef] { return cardRef.IsAlive(); });
    auto height = Tween::Tweens::To<float>([c] { return c->Transform().Size().y; },
                                           [c](const float& v) {
                                               c->Transform().SetSizeWithCurrentAnchors(
                                                   Platform::Scene::Axis::Vertical, v);
                                           },
                                           size.y, duration);
    height->SetTarget(card).SetLink([cardRef] { return cardRef.IsAlive(); });
    _sequence->Join(width);
    _sequence->Join(height);
    // At 0.7 x 0.15 = 0.105 s the card becomes the container's child and flies the last 0.045 s
    // there. Killed earlier, it keeps its old parent.
    _sequence->InsertCallback(0.7 * duration, [cardRef, containerRef] {
        if (auto* c = cardRef.Get())
            if (auto* t = containerRef.Get()) c->SetParent(t, true);
    });
    return _sequence;
}

// The template ----------------------------------------------------------------------------------

namespace {

// Must stay even: BuildShuffle indexes the right half by the size of the left. Six cards split
// into 0, 2, 4 and 1, 3, 5; five would leave the right half one short.
constexpr int kDeckCards = 6;
const Vector2 kCardSize{120, 170};

Node& DeckCard(Node& parent, int index) {
    Node& node = parent.CreateChild("Card" + std::to_string(index));
    node.Transform().SetSizeDelta(kCardSize);
    node.Transform().SetAnchoredPosition({0, static_cast<float>(index) * 2});
    Foundation::UiKit::Look::Picture(node, CardArt::Back(CardBackType::Normal));
    return node;
}

// The two halves part and riffle back together, twice; then the deck lifts and fades as the
// cards go out.
SequencePtr BuildShuffle(NodeRef root, std::vector<NodeRef> left, std::vector<NodeRef> right) {
    auto sequence = Sequence::Create();
    Node* deck = root.Get();
    if (!deck) return sequence;
    deck->Transform().SetLocalScale(0.2f);
    sequence->Append(Tween::DOScale(*deck, 1.0f, 0.25f)->SetEase(Tween::Ease::OutBack));
    for (int round = 0; round < 2; ++round) {
        // Rounds start at 0.3 and 0.75 s and the halves fall together 0.2 s later, at 0.5 and 0.95
        // s, the times of FirstRiffle and SecondRiffle, so these numbers must move together. The
        // first round's last card lands at 0.68 s, before the second begins.
        const double start = 0.3 + round * 0.45;
        for (size_t i = 0; i < left.size(); ++i) {
            Node* l = left[i].Get();
            Node* r = right[i].Get();
            if (!l || !r) continue;
            // Parted cards stand 4 units apart; closed, the step doubles to 8 so the halves
            // interleave. For i = 1 the left card lands at 8 and the right at 10.
            const float y = static_cast<float>(i) * 4;
            sequence->Insert(start, Tween::DOAnchorPos(*l, {-80, y}, 0.15f));
            sequence->Insert(start, Tween::DOAnchorPos(*r, {80, y + 2}, 0.15f));
            sequence->Insert(start + 0.2 + 0.03 * i, Tween::DOAnchorPos(*l, {0, y * 2}, 0.1f));
            sequence->Insert(start + 0.22 + 0.03 * i, Tween::DOAnchorPos(*r, {0, y * 2 + 2}, 0.1f));
        }
    }
    // The lift ends at 1.45 s, just as GiveCards fires; the fade follows from 1.65 to 2.05 s.
    sequence->Insert(ShuffleClipTimes::Throw, Tween::DOScale(*deck, 1.15f, 0.1f));
    if (auto* group = deck->GetComponent<Platform::UI::CanvasGroup>())
        sequence->Insert(ShuffleClipTimes::GiveCards + 0.2, Tween::DOFade(*group, 0.0f, 0.4f));
    return sequence;
}

} // namespace

Platform::Scene::Template MakeShuffleIntroTemplate() {
    return [](Node& root) {
        root.Transform().SetSizeDelta({400, 300});
        auto& group = root.AddComponent<Platform::UI::CanvasGroup>();
        group.SetBlocksRaycasts(false);
        std::vector<NodeRef> left, right;
        for (int i = 0; i < kDeckCards; ++i)
            (i % 2 == 0 ? left : right).emplace_back(DeckCard(root, i));
        auto& intro = root.AddComponent<ShuffleAnimationManager>();
        Platform::Animation::AnimationClip clip;
        clip.name = "Shuffle";
        clip.build = [root = NodeRef(root), left, right] {
            return BuildShuffle(root, left, right);
        };
        clip.length = ShuffleClipTimes::DestroySelf;
        // The plain names must match kEvents in Awake, which ignores a misspelt one without a
        // word. The ClipEvent entries are for ShuffleAudio, which listens to the same animator.
        clip.events = {{ShuffleClipTimes::Arrive, ShuffleAudio::ClipEvent(ShuffleClips::Arrive)},
                       {ShuffleClipTimes::CardShuffle, "PlayCardShuffleSFX"},
                       {ShuffleClipTimes::FirstRiffle, ShuffleAudio::ClipEvent(ShuffleClips::Riffle)},
                       {ShuffleClipTimes::Flip, "PlayFlipSFX"},
                       {ShuffleClipTimes::SecondShuffle, "PlayCardShuffleSFX"},
                       {ShuffleClipTimes::SecondRiffle, ShuffleAudio::ClipEvent(ShuffleClips::Riffle)},
                       {ShuffleClipTimes::Bell, "PlayBellSFX"},
                       {ShuffleClipTimes::Throw, "PlayThrowSFX"},
                       {ShuffleClipTimes::GiveCards, "GiveCards"},
                       {ShuffleClipTimes::LocalShowcase, "DoLocalShowcase"},
                       {ShuffleClipTimes::DestroySelf, "DestroySelf"}};
        intro.animator.AddClip(std::move(clip));
        intro.animator.MapTrigger(ShuffleAnimationManager::StartTrigger, "Shuffle");
        // The deck's own sounds: its arrival and each riffle's halves falling together.
        auto& audio = root.AddComponent<ShuffleAudio>();
        audio.clips = ShuffleClips::Make();
        audio.Listen(intro.animator);
    };
}

void InstallShuffleIntro(Platform::DI::Context& context) {
    if (context.HasBinding<ShuffleIntroMaker>()) return;
    context.BindSingle<ShuffleIntroMaker>([](Platform::DI::Context& c) {
        auto maker = std::make_shared<ShuffleIntroMaker>();
        // A plain pointer, so the maker must not be called after the container is gone. The view
        // is resolved at each call, not at binding.
        Platform::DI::Context* container = &c;
        maker->make = [container]() -> std::shared_ptr<IShuffleIntro> {
            auto view = container->Resolve<GameViewAnnouncement>();
            Node& node = Platform::Scene::InstantiateInjected(
                MakeShuffleIntroTemplate(), view->GetNode(), "ShuffleIntro", *container);
            node.Transform().SetAnchors({0, 0}, {0, 0});
            if (auto* middle = view->_untargetableMiddleContainer.Get())
                node.Transform().SetPosition(middle->Transform().Position());
            auto* intro = node.GetComponent<ShuffleAnimationManager>();
            // Shares ownership of the component, so the table can still call Kill after the node
            // has been destroyed.
            return std::static_pointer_cast<ShuffleAnimationManager>(intro->shared_from_this());
        };
        return maker;
    });
}

} // namespace Scenes::Environment
