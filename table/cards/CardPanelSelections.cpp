// The card panel's part for the local player: its toggles, the maximisations over the dimmed
// background, and the two choices (the card to lose, the cards to keep) answered by receipt.
#include <algorithm>
#include <cmath>

#include "platform/async/Awaitables.hpp"
#include "platform/async/Forget.hpp"
#include "platform/async/Log.hpp"
#include "platform/async/Random.hpp"
#include "platform/core/Errors.hpp"
#include "platform/tween/Shortcuts.hpp"
#include "rules/Errors.hpp"
#include "platform/ui/Text.hpp"
#include "table/cards/CardPanelPresenter.hpp"

#include "foundation/localization/NumbersLocalizationUtils.hpp"

namespace Scenes::Environment {

using namespace Platform;
using Foundation::Localization::LocalizeArg;
namespace Reasons = GameLogic::DataModel::ExpiringCardReason;

namespace {

// Seconds a card takes to change size on its way into a slot; ChangeCard also counts it into the
// wait that covers the card's return.
constexpr float kMove = 0.5f;
// The background's opacity while the panel is up (250/255).
constexpr float kBackgroundOpacity = 0.98039216f;

float Distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Once maximised for a choice, the cards take taps; then `onComplete`.
std::function<void()> ClickableThen(const CardToggles& cardToggles,
                                    std::function<void()> onComplete) {
    // References, not pointers: the returned callback runs when the animation ends, and a toggle
    // may be gone by then.
    std::vector<ComponentRef<CardToggle>> refs(cardToggles.begin(), cardToggles.end());
    return [refs, onComplete] {
        for (const auto& ref : refs)
            if (auto* toggle = ref.Get()) toggle->SetClickable(true);
        if (onComplete) onComplete();
    };
}

} // namespace

// Selection tasks -------------------------------------------------------------------------------

SelectingCardsTask::SelectingCardsTask(const CardToggles& cardToggles,
                                       int32_t allowedPickCardsCount,
                                       std::function<void(const CardToggles&)> cardsPicked,
                                       std::string receipt)
    : _receipt(std::move(receipt)), _oneTimeCardsPicked(std::move(cardsPicked)),
      _allowedPickCardsCount(allowedPickCardsCount) {
    // Each toggle's listener id is kept at the same index as its reference, which Dispose relies
    // on. The listeners capture this task by bare pointer, so they have to be removed before it
    // dies; the destructor sees to that through Dispose.
    for (auto* toggle : cardToggles) {
        _cardToggles.emplace_back(*toggle);
        _listeners.push_back(toggle->OnCardClicked.Add(
            [this](CardToggle& clicked, bool value) { OnCardClicked(clicked, value); }));
    }
}

SelectingCardsTask::~SelectingCardsTask() { Dispose(); }

// Clearing the ids makes a second call do nothing, as when the destructor follows an explicit
// Dispose. The toggle references stay, so CardTogglesList still answers afterwards.
void SelectingCardsTask::Dispose() {
    for (size_t i = 0; i < _cardToggles.size() && i < _listeners.size(); ++i)
        if (auto* toggle = _cardToggles[i].Get()) toggle->OnCardClicked.Remove(_listeners[i]);
    _listeners.clear();
}

CardToggles SelectingCardsTask::CardTogglesList() const {
    CardToggles list;
    for (const auto& ref : _cardToggles)
        if (auto* toggle = ref.Get()) list.push_back(toggle);
    return list;
}

CardToggles SelectingCardsTask::SelectedCards() const {
    CardToggles list;
    for (const auto& ref : _selectedCards)
        if (auto* toggle = ref.Get()) list.push_back(toggle);
    return list;
}

// With two cards allowed: picking A leaves one pick and returns; dropping A empties the list;
// picking B and then C makes two, sets the flag and delivers B, C. From then on every click is
// ignored, and clicks from toggles that were not offered never count.
void SelectingCardsTask::OnCardClicked(CardToggle& cardToggle, bool value) {
    if (_cardsSelected) return;
    const auto mine = std::find_if(_cardToggles.begin(), _cardToggles.end(),
                                   [&](const auto& ref) { return ref.Get() == &cardToggle; });
    if (mine == _cardToggles.end()) return;
    const auto picked = std::find_if(_selectedCards.begin(), _selectedCards.end(),
                                     [&](const auto& ref) { return ref.Get() == &cardToggle; });
    if (!value) {
        if (picked != _selectedCards.end()) _selectedCards.erase(picked);
        return;
    }
    if (picked == _selectedCards.end()) _selectedCards.emplace_back(cardToggle);
    if (static_cast<int32_t>(_selectedCards.size()) != _allowedPickCardsCount) return;
    // The flag goes up before the callback, so a click or SelectCard made from inside it cannot
    // deliver a second answer.
    _cardsSelected = true;
    if (_oneTimeCardsPicked) _oneTimeCardsPicked(SelectedCards());
}

// Asking twice for the same card finds the same toggle, so it still counts as one pick.
void SelectingCardsTask::SelectCard(const Card& card) {
    for (const auto& ref : _cardToggles)
        if (auto* toggle = ref.Get(); toggle && toggle->GetCard() == card) {
            OnCardClicked(*toggle, true);
            return;
        }
}

void SelectingCardsTask::ClearAllSelectedCards() {
    // Without notice, because a notified deselection would come back through this task's own
    // listener. The loop runs over a copy of the list.
    for (auto* toggle : SelectedCards())
        toggle->DeselectWithoutNotify();
    _selectedCards.clear();
}

// Toggles ---------------------------------------------------------------------------------------

CardToggle& CardPanelPresenter::CreateCardToggleOutOfScreen(const Card& card) {
    // The pool is optional among the services, so its absence shows here at the first toggle and
    // not at injection.
    if (!_s.cardToggleFactory) throw std::logic_error("the card panel has no card toggle pool");
    CardToggle& toggle = _s.cardToggleFactory->Create(card, GetNode());
    // A reused toggle may still be selected from its last round; no listener should hear of it
    // being reset.
    toggle.DeselectWithoutNotify();
    auto* hidden = _rightHiddenContainer.Get();
    InitCardView(toggle, hidden ? hidden->Transform().Position() : Vector2{});
    return toggle;
}

CardToggles CardPanelPresenter::CreateCardTogglesOutOfScreen(const std::vector<Card>& cards) {
    CardToggles toggles;
    for (const auto& card : cards)
        toggles.push_back(&CreateCardToggleOutOfScreen(card));
    return toggles;
}

CardToggles CardPanelPresenter::GetCardImmediately(const std::vector<Card>& chosenCards) {
    return CreateCardTogglesOutOfScreen(chosenCards);
}

CardToggle& CardPanelPresenter::CreateCardToggleInTheCenter(const Card& card) {
    if (!_s.cardToggleFactory) throw std::logic_error("the card panel has no card toggle pool");
    Node* centre = _shuffleCenterContainer.Get();
    CardToggle& toggle = _s.cardToggleFactory->Create(card, centre ? *centre : GetNode());
    toggle.DeselectWithoutNotify();
    InitCardView(toggle, {0, 0});
    const float width = centre ? centre->Transform().Size().x : 0;
    toggle.SetSizeDelta({width, width * CardArt::kFaceHeight / CardArt::kFaceWidth});
    toggle.SetLocalPosition({0, 0});
    return toggle;
}

// Background, light and texts -------------------------------------------------------------------

void CardPanelPresenter::FadeOutObjectsImmediately() {
    // The running fades are killed first; otherwise their next step would overwrite the zero
    // alphas set below.
    if (_fadingSequence) _fadingSequence->Kill();
    _fadingSequence = nullptr;
    if (_lightTween) _lightTween->Kill();
    for (auto* text : {_declarationMessage.Get(), _decisionMessage.Get()})
        if (text) text->FadeOutImmediately();
    if (auto* light = _lightImage.Get()) light->SetAlpha(0);
    if (auto* background = _backgroundImage.Get()) {
        // An alpha of 0 alone would not do: IsMaximized reads the background's active state, and
        // an active background would go on swallowing taps.
        background->SetAlpha(0);
        background->GetNode().SetActive(false);
    }
}

SequencePtr CardPanelPresenter::ShowBackgroundObjects(CardMaximizationReason reason) {
    // Everything drops to zero first, so each showing fades in from nothing even when the panel is
    // already up.
    FadeOutObjectsImmediately();
    if (static_cast<int32_t>(reason) < 0 || static_cast<int32_t>(reason) > 3)
        throw Core::ArgumentOutOfRange("reason");
    const Color color = reason == CardMaximizationReason::Expiry ? _redColor : _greenColor;
    if (auto* decision = _decisionMessage.Get()) {
        // SetColor brings the colour's full alpha with it, so the text is hidden again before the
        // fade-in.
        decision->SetColor(color);
        decision->FadeOutImmediately();
    }
    if (auto* light = _lightImage.Get()) {
        light->SetColor(color.WithAlpha(0));
        _lightTween = Tween::DOFade(*light, 1, 0.5f);
    }
    return FadeInBackgroundObjects(0.5f);
}

SequencePtr CardPanelPresenter::FadeInBackgroundObjects(float duration) {
    if (_fadingSequence) _fadingSequence->Kill();
    auto sequence = GetNewSequence();
    _fadingSequence = sequence;
    ComponentRef<Platform::UI::Image> background = _backgroundImage;
    // The background is activated when the sequence starts to play, not when it is built, so
    // IsMaximized turns true only then.
    sequence->AppendCallback([background] {
        if (auto* image = background.Get()) image->GetNode().SetActive(true);
    });
    bool first = true;
    // The first tween is appended and the rest joined to it, so the fades run side by side: four
    // fades of 0.5 s take 0.5 s, not 2 s. Any of the objects may be missing, so which tween comes
    // first is not known beforehand.
    auto add = [&](const TweenPtr& tween) {
        if (!tween) return;
        if (first)
            sequence->Append(tween);
        else
            sequence->Join(tween);
        first = false;
    };
    if (auto* image = _backgroundImage.Get()) add(Tween::DOFade(*image, kBackgroundOpacity, duration));
    for (auto* text : {_declarationMessage.Get(), _decisionMessage.Get()})
        if (text) add(text->FadeIn(duration));
    if (auto* light = _lightImage.Get()) add(Tween::DOFade(*light, 1, duration));
    return sequence;
}

SequencePtr CardPanelPresenter::FadeOutObjects(float duration) {
    if (_fadingSequence) _fadingSequence->Kill();
    auto sequence = GetNewSequence();
    _fadingSequence = sequence;
    bool first = true;
    auto add = [&](const TweenPtr& tween) {
        if (first)
            sequence->Append(tween);
        else
            sequence->Join(tween);
        first = false;
    };
    if (auto* image = _backgroundImage.Get()) {
        add(Tween::DOFade(*image, 0, duration));
        ComponentRef<Platform::UI::Image> background = _backgroundImage;
        sequence->OnComplete([background] {
            if (auto* done = background.Get()) done->GetNode().SetActive(false);
        });
    }
    for (auto* text : {_declarationMessage.Get(), _decisionMessage.Get()})
        if (text) {
            // FadeOut starts from full alpha; a text already gone stays gone.
            const float alpha = text->Widget().GetColor().a;
            auto tween = text->FadeOut(duration);
            text->Widget().SetColor(text->Widget().GetColor().WithAlpha(alpha));
            add(tween);
        }
    if (auto* light = _lightImage.Get()) add(Tween::DOFade(*light, 0, duration));
    return sequence;
}

// With a duration of 0 the objects vanish during this call and the returned sequence is empty, so
// placing it late in a longer sequence does not postpone the hiding.
SequencePtr CardPanelPresenter::ResetCardPanel(float duration) {
    auto sequence = GetNewSequence();
    if (duration != 0)
        sequence->Join(FadeOutObjects(duration));
    else
        FadeOutObjectsImmediately();
    return sequence;
}

bool CardPanelPresenter::IsMaximized() const {
    auto* background = _backgroundImage.Get();
    return background && background->GetNode().ActiveSelf();
}

// Maximising ------------------------------------------------------------------------------------

Node* CardPanelPresenter::MaximizationLayer() const {
    auto* one = _oneCardContainer.Get();
    return one ? one->Parent() : nullptr;
}

SequencePtr CardPanelPresenter::MaximizeCardToggles(const CardToggles& cardToggles,
                                                    CardMaximizationReason reason,
                                                    std::function<void()> onComplete) {
    // The layer comes after the background in the tree, so the cards have to move into it to stand
    // above the dimming.
    if (auto* layer = MaximizationLayer())
        for (auto* toggle : cardToggles)
            toggle->GetNode().SetParent(layer);
    TryCloseCardInfoPanel();
    auto sequence = GetNewSequence();
    sequence->Append(ShowBackgroundObjects(reason));
    for (auto* toggle : cardToggles)
        toggle->SetupCheckmarkColor(reason);
    sequence->Join(ReformMaximizedCards(cardToggles));
    if (onComplete) sequence->OnComplete(std::move(onComplete));
    return sequence;
}

SequencePtr CardPanelPresenter::ReformMaximizedCards(const CardToggles& cardToggles) {
    auto sequence = GetNewSequence();
    std::vector<ComponentRef<CardToggle>> refs(cardToggles.begin(), cardToggles.end());
    NodeRef hidden = _rightHiddenContainer;
    auto audio = _s.audioPlayer;
    // The check runs when the animation starts: one card within half a unit of the off-screen
    // point is enough for the sound, and the return keeps it to a single play. When none starts
    // there, the cards rise silently.
    sequence->InsertCallback(0, [refs, hidden, audio] {
        auto* point = hidden.Get();
        if (!point || !audio) return;
        for (const auto& ref : refs)
            if (auto* toggle = ref.Get();
                toggle &&
                Distance(toggle->GetNode().Transform().Position(), point->Transform().Position()) <
                    0.5f) {
                audio->PlaySound(Foundation::Audio::AudioLibrarySounds::ExchangeInSoundObject);
                return;
            }
    });
    // An empty list shares the one-card set, and five or more share the four-card set.
    Node* set = cardToggles.size() <= 1   ? _oneCardContainer.Get()
                : cardToggles.size() == 2 ? _twoCardContainer.Get()
                : cardToggles.size() == 3 ? _threeCardContainer.Get()
                                          : _fourCardContainer.Get();
    if (!set || set->ChildCount() == 0) return sequence;
    // The slots of a set are the same size, so the first speaks for all. With more cards than
    // slots the surplus ones get no move: of five toggles the fifth stays where it is.
    const Vector2 size = set->Child(0).Transform().SizeDelta();
    for (size_t i = 0; i < cardToggles.size() && i < set->ChildCount(); ++i) {
        auto* toggle = cardToggles[i];
        sequence->Insert(0, toggle->MoveToPosition(set->Child(i).Transform().Position()));
        sequence->Insert(0, toggle->AnimateSize(size, kMove));
    }
    return sequence;
}

SequencePtr CardPanelPresenter::AnimateHidingCardToggles(const CardToggles& cardToggles,
                                                         bool destroyToggles) {
    auto sequence = GetNewSequence();
    for (auto* toggle : cardToggles)
        toggle->SetClickable(false);
    if (!cardToggles.empty() && _s.audioPlayer) {
        auto audio = _s.audioPlayer;
        sequence->PrependCallback([audio] {
            audio->PlaySound(Foundation::Audio::AudioLibrarySounds::ExchangeOutSoundObject);
        });
    }
    auto* hidden = _rightHiddenContainer.Get();
    const Vector2 target = hidden ? hidden->Transform().Position() : Vector2{};
    for (auto* toggle : cardToggles) {
        auto move = toggle->MoveToPosition(target);
        if (destroyToggles) {
            // Each toggle goes back to its pool as its own move ends. The panel still lists it,
            // which is how a toggle reused before the next flush comes to be listed twice.
            ComponentRef<CardToggle> ref(*toggle);
            move->OnComplete([ref] {
                if (auto* done = ref.Get()) done->Dispose();
            });
        }
        sequence->Insert(0, move);
    }
    return sequence;
}

SequencePtr CardPanelPresenter::TakeOutCardToggles(
    const CardToggles& cardToggles, bool showYourCardsText,
    std::function<void(const CardToggles&)> onComplete) {
    auto sequence = GetNewSequence();
    if (showYourCardsText) {
        sequence->Append(ShowBackgroundObjects(CardMaximizationReason::ShowOnly));
        if (auto* decision = _decisionMessage.Get()) decision->ClearText();
    }
    // Prepended after the background's fade was appended, so the pause still comes first: 0.5 s of
    // waiting, then the 0.5 s fade if asked for, then the cards' move.
    sequence->PrependInterval(0.5);
    sequence->Append(ReformMaximizedCards(cardToggles));
    std::vector<ComponentRef<CardToggle>> refs(cardToggles.begin(), cardToggles.end());
    if (onComplete)
        sequence->OnComplete([refs, onComplete] {
            // Toggles lost during the animation are left out, so the receiver gets pointers that
            // are valid at the call.
            CardToggles live;
            for (const auto& ref : refs)
                if (auto* toggle = ref.Get()) live.push_back(toggle);
            onComplete(live);
        });
    return sequence;
}

SequencePtr CardPanelPresenter::MaximizeCardTogglesForShow(const CardToggles& cardToggles,
                                                           std::function<void()> onComplete) {
    auto sequence = GetNewSequence();
    if (auto* decision = _decisionMessage.Get()) decision->ClearText();
    if (auto* declaration = _declarationMessage.Get()) declaration->SetDynamicText("YourCards");
    sequence->Append(ShowBackgroundObjects(CardMaximizationReason::ShowOnly));
    sequence->Join(MaximizeCardToggles(cardToggles, CardMaximizationReason::ShowOnly, {}));
    // The cards rest for a second in the middle before onComplete. This path does not go through
    // ClickableThen, so it does not switch tapping on.
    sequence->AppendInterval(1);
    if (onComplete) sequence->OnComplete(std::move(onComplete));
    return sequence;
}

GameLogic::Task<SequencePtr>
CardPanelPresenter::MaximizeCardTogglesForExpiry(const CardToggles& cardToggles,
                                                 std::function<void()> onComplete) {
    if (auto* decision = _decisionMessage.Get()) {
        // A lone card leaves nothing to choose, so the prompt is dropped; ExpireSelectionTask
        // picks the card by itself.
        if (cardToggles.size() == 1)
            decision->ClearText();
        else
            decision->SetDynamicText("ExpireCard");
    }
    // The task ends with the sequence built, not played. The end of the animation is told by the
    // callback, which first makes the cards clickable.
    co_return MaximizeCardToggles(cardToggles, CardMaximizationReason::Expiry,
                                  ClickableThen(cardToggles, std::move(onComplete)));
}

GameLogic::Task<SequencePtr>
CardPanelPresenter::MaximizeCardTogglesForExchange(const CardToggles& cardToggles,
                                                   std::function<void()> onComplete) {
    // The number in the text comes from the player's present hand, not from the count allowed for
    // the choice, and reads 0 without a mediator.
    int32_t held = 0;
    if (_s.gameManagerMediator)
        held = static_cast<int32_t>(
            _s.gameManagerMediator->GetIZelkPlayer(_s.localParticipantIndex)->Cards().size());
    if (auto* decision = _decisionMessage.Get())
        decision->SetDynamicText(
            "ExchangeCard",
            std::vector<LocalizeArg>{LocalizeArg(
                Foundation::Localization::NumbersLocalizationUtils::ModifyNumbersBasedOnLanguage(
                    std::to_string(held)))});
    co_return MaximizeCardToggles(cardToggles, CardMaximizationReason::Exchange,
                                  ClickableThen(cardToggles, std::move(onComplete)));
}

void CardPanelPresenter::Highlight(const CardToggles& cardToggles, std::function<void()> release) {
    if (cardToggles.empty()) return;
    if (_s.handManager) _s.handManager->ShowHand(NodeRef(cardToggles.front()->GetNode()), {0, 0},
                                                 4000);
    if (!_s.highlighter) return;
    std::vector<Node*> nodes;
    for (auto* toggle : cardToggles)
        nodes.push_back(&toggle->GetNode());
    auto hand = _s.handManager;
    // The panel passes itself as the key that ReleaseHighlighter releases by; the callback ties
    // the hand's hiding to the caller's release.
    _s.highlighter->Highlight(
        nodes,
        [release, hand] {
            if (release) release();
            if (hand) hand->HideHand();
        },
        this, true);
}

void CardPanelPresenter::ReleaseHighlighter() {
    if (_s.highlighter) _s.highlighter->Release(this);
}

// Choices ---------------------------------------------------------------------------------------

std::string CardPanelPresenter::NewReceipt() const {
    static constexpr char kAlphabet[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // A receipt still registered is drawn again, so that no task hides another.
    for (;;) {
        std::string receipt;
        for (int i = 0; i < 5; ++i)
            receipt += kAlphabet[Async::Random::Global().Next(62)];
        if (!_selectingCardsTasks.count(receipt)) return receipt;
    }
}

std::string CardPanelPresenter::PlayerName(int32_t index) const {
    if (!_s.gameManagerMediator) return {};
    // A failed lookup gives an empty name, so the declaration is still shown when the player
    // cannot be found.
    try {
        // A user's name: shown as typed.
        return UI::Text::EscapeMarkup(_s.gameManagerMediator->GetIZelkPlayer(index)->Name());
    } catch (...) {
        return {};
    }
}

std::function<void(const CardToggles&)>
CardPanelPresenter::AnswerWithCards(std::function<void(const std::vector<Card>&)> onSelected) {
    ComponentRef<CardPanelPresenter> self(*this);
    return [self, onSelected = std::move(onSelected)](const CardToggles& picked) {
        // The highlighter comes down before the answer goes out, so it is gone when onSelected
        // starts its own steps. If the panel itself is gone, the answer is still delivered.
        if (auto* panel = self.Get()) panel->ReleaseHighlighter();
        std::vector<Card> cards;
        for (auto* toggle : picked)
            cards.push_back(toggle->GetCard());
        if (onSelected) onSelected(cards);
    };
}

GameLogic::Task<std::string> CardPanelPresenter::ExchangeSelectionTask(
    CardToggles cardsToMaximize, int32_t allowedSelectionCount, std::vector<Card> additionalCards,
    std::function<void(const std::vector<Card>&)> onSelected) {
    // Keeps the panel alive while the coroutine is suspended, since it uses the panel's members
    // after the await.
    auto keep = shared_from_this();
    // The extra cards start at the off-screen point and slide in with the others: two held and two
    // added fill the four-card set.
    for (auto* toggle : CreateCardTogglesOutOfScreen(additionalCards))
        cardsToMaximize.push_back(toggle);
    auto maximize = MaximizeCardTogglesForExchange(cardsToMaximize, {});
    co_await maximize;
    if (auto* declaration = _declarationMessage.Get()) declaration->ClearText();
    // Created after the maximisation, with the extra toggles already in the list. No await lies
    // between drawing the receipt and storing it, so the drawn one cannot be taken meanwhile.
    auto task = std::make_shared<ExchangeTask>(
        cardsToMaximize, allowedSelectionCount,
        AnswerWithCards(std::move(onSelected)),
        NewReceipt());
    const auto receipt = task->ReceiptString();
    _selectingCardsTasks[receipt] = task;
    co_return receipt;
}

GameLogic::Task<std::string>
CardPanelPresenter::ExpireSelectionTask(CardToggles cardsToMaximize, ExpiringCardReasonPtr reason,
                                        std::function<void(const std::vector<Card>&)> onSelected) {
    auto keep = shared_from_this();
    // Created before the maximisation, unlike the exchange, because the automatic pick at its end
    // needs the task to exist.
    auto task = std::make_shared<ExpireTask>(
        cardsToMaximize,
        AnswerWithCards(std::move(onSelected)),
        NewReceipt());
    const auto receipt = task->ReceiptString();
    _selectingCardsTasks[receipt] = task;
    std::weak_ptr<SelectingCardsTask> weakTask = task;
    std::vector<ComponentRef<CardToggle>> refs(cardsToMaximize.begin(), cardsToMaximize.end());
    // A lone card is lost without a choice, half a second after it is shown.
    auto autoPick = [weakTask, refs] {
        if (refs.size() != 1) return;
        // The task and toggles come in as parameters, not captures: parameters are copied into the
        // coroutine's frame, while captures would die with the lambda during the wait.
        auto run = [](std::weak_ptr<SelectingCardsTask> weak,
                      std::vector<ComponentRef<CardToggle>> toggles) -> GameLogic::Task<> {
            auto wait = Async::DelaySeconds(0.5);
            co_await wait;
            auto live = weak.lock();
            auto* toggle = toggles.front().Get();
            // Goes through the task as a tap would. After a flush the lock fails and nothing is
            // picked; if the player has already tapped the card, the complete task ignores it.
            if (live && toggle) live->OnCardClicked(*toggle, true);
        };
        Async::Forget(run(weakTask, refs), [](std::exception_ptr) {});
    };
    auto maximize = MaximizeCardTogglesForExpiry(cardsToMaximize, autoPick);
    co_await maximize;
    auto* declaration = _declarationMessage.Get();
    // Without a reason, or with one of another kind, the declaration keeps the text it had.
    if (declaration && reason) {
        if (auto* assassinate = dynamic_cast<const Reasons::AssassinateExpiringCardReason*>(
                reason.get()))
            declaration->SetDynamicText(
                "AssassinationExpiringCardDeclaration",
                std::vector<LocalizeArg>{LocalizeArg(PlayerName(assassinate->assassinPlayerIndex))});
        else if (auto* challenge = dynamic_cast<const Reasons::ChallengeExpiringCardReason*>(
                     reason.get())) {
            // The sentence names the opponent. If the challenged player loses the card, that is
            // the challenger; if the challenger loses it, it is the challenged player, along with
            // the card type that was challenged.
            if (challenge->isChallengedPlayerExpiringACard)
                declaration->SetDynamicText("ChallengedExpiringCardDeclaration",
                                            std::vector<LocalizeArg>{LocalizeArg(
                                                PlayerName(challenge->challengerPlayerIndex))});
            else
                declaration->SetDynamicText(
                    "ChallengerExpiringCardDeclaration",
                    std::vector<LocalizeArg>{
                        LocalizeArg(PlayerName(challenge->challengedPlayerIndex)),
                        LocalizeArg(std::string(
                                        GameLogic::DataModel::ToString(challenge->challengedCardType)),
                                    true)});
        } else if (auto* zelk =
                       dynamic_cast<const Reasons::ZelkExpiringCardReason*>(reason.get()))
            declaration->SetDynamicText(
                "ZelkExpiringCardDeclaration",
                std::vector<LocalizeArg>{LocalizeArg(PlayerName(zelk->zelkPlayerIndex))});
        else if (auto* anarchize =
                     dynamic_cast<const Reasons::AnarchizeExpiringCardReason*>(reason.get()))
            declaration->SetDynamicText(
                "AnarchizeExpiringCardDeclaration",
                std::vector<LocalizeArg>{LocalizeArg(PlayerName(anarchize->anarchizePlayerIndex))});
    }
    co_return receipt;
}

// The map owns the task, so the pointer holds until the next flush.
SelectingCardsTask* CardPanelPresenter::TaskOf(const std::string& receipt) const {
    auto it = _selectingCardsTasks.find(receipt);
    return it == _selectingCardsTasks.end() ? nullptr : it->second.get();
}

// Its body stands in this source file, so it can be used from here alone. The base's virtual
// destructor is what lets dynamic_cast tell the kinds apart.
template <typename Kind>
SelectingCardsTask* CardPanelPresenter::TaskOfKind(const std::string& receipt,
                                                   const char* kind) const {
    auto* task = TaskOf(receipt);
    if (!task) {
        Log::Warning("The receipt does not exist");
        return nullptr;
    }
    if (!dynamic_cast<Kind*>(task)) {
        Log::Warning("The receipt does not belong to {} task", kind);
        return nullptr;
    }
    return task;
}

bool CardPanelPresenter::ExchangeCards(const std::string& receipt,
                                       const std::vector<Card>& selectedCards,
                                       std::function<void(const CardToggles&)> onComplete) {
    auto* task = TaskOfKind<ExchangeTask>(receipt, "an exchange");
    if (!task) return false;
    task->ClearAllSelectedCards();
    // On a task still open these picks count like taps, and reaching the allowed number sends the
    // answer through onSelected. On a complete task they are ignored, and its toggles stay
    // deselected.
    for (const auto& card : selectedCards)
        task->SelectCard(card);
    // Sorted by card, not by the picks, which are empty for a complete task. With A, B, C, D
    // offered and B, D announced, kept is B, D and others is A, C.
    CardToggles kept, others;
    for (auto* toggle : task->CardTogglesList())
        (std::find(selectedCards.begin(), selectedCards.end(), toggle->GetCard()) !=
                 selectedCards.end()
             ? kept
             : others)
            .push_back(toggle);
    // The kept toggles are handed over at once, so their owner can take them back while the rest
    // slide away to be disposed.
    if (onComplete) onComplete(kept);
    if (auto* declaration = _declarationMessage.Get()) declaration->SetDynamicText("YourCards");
    auto sequence = GetNewSequence();
    sequence->Append(AnimateHidingCardToggles(others, true));
    sequence->AppendInterval(0.5);
    sequence->Append(ResetCardPanel(0.5f));
    return true;
}

bool CardPanelPresenter::ExpireCard(const std::string& receipt, const Card& card,
                                    std::function<void(const CardToggles&, CardToggle*)> result) {
    auto* task = TaskOfKind<ExpireTask>(receipt, "an expire");
    if (!task) return false;
    if (auto* declaration = _declarationMessage.Get()) declaration->SetDynamicText("YourCards");
    CardToggle* lost = nullptr;
    CardToggles others;
    // The first toggle that holds the card is the lost one; toggles with other cards go back
    // through result.
    for (auto* toggle : task->CardTogglesList()) {
        if (!lost && toggle->GetCard() == card)
            lost = toggle;
        else if (toggle->GetCard() != card)
            others.push_back(toggle);
    }
    // An unknown receipt is answered with false, but a known one whose toggles lack the card is an
    // error.
    if (!lost) throw GameLogic::InvalidOperation("the lost card is not among the offered cards");
    // The lost toggle passes to the receiver: nothing below moves or disposes it, the sequence
    // only clears the panel after half a second.
    if (result) result(others, lost);
    auto sequence = GetNewSequence();
    sequence->AppendInterval(0.5);
    sequence->Append(ResetCardPanel(0.5f));
    return true;
}

SequencePtr CardPanelPresenter::MaximizeCardToggleForChange(CardToggle& cardToggle) {
    const std::string type = GameLogic::DataModel::ToString(cardToggle.GetCard().Type);
    if (auto* decision = _decisionMessage.Get())
        decision->SetDynamicText("ChangeCard", std::vector<LocalizeArg>{LocalizeArg(type, true)});
    return MaximizeCardToggles({&cardToggle}, CardMaximizationReason::Change, {});
}

void CardPanelPresenter::ChangeCard(CardToggle& cardToggle, const Card& replacedCard,
                                    float seconds, std::function<void(CardToggle&)> onComplete) {
    auto sequence = GetNewSequence();
    const std::string type = GameLogic::DataModel::ToString(cardToggle.GetCard().Type);
    if (auto* declaration = _declarationMessage.Get())
        declaration->SetDynamicText("ChangeCardDeclaration",
                                    std::vector<LocalizeArg>{LocalizeArg(type, true)});
    ComponentRef<CardToggle> ref(cardToggle);
    ComponentRef<CardPanelPresenter> self(*this);
    // The steps that need the toggle where it will be then are built when they come.
    sequence->Append(MaximizeCardToggleForChange(cardToggle));
    sequence->AppendInterval(1);
    // The same toggle comes back with the new card, so it is hidden without being disposed.
    sequence->Append(AnimateHidingCardToggles({&cardToggle}, false));
    sequence->AppendInterval(0.5);
    // The card changes at the off-screen point, where the swap is not seen.
    sequence->AppendCallback([ref, replacedCard] {
        if (auto* toggle = ref.Get()) toggle->SetCard(replacedCard);
    });
    sequence->AppendInterval(0.5);
    // The return: the arrangement's own length, played from a callback so that it starts where
    // the card then is.
    const double back = sequence->Duration();
    sequence->AppendCallback([self, ref] {
        auto* panel = self.Get();
        auto* toggle = ref.Get();
        if (panel && toggle) {
            const std::string now = GameLogic::DataModel::ToString(toggle->GetCard().Type);
            if (auto* decision = panel->_decisionMessage.Get())
                decision->SetDynamicText("ChangeCard",
                                         std::vector<LocalizeArg>{LocalizeArg(now, true)});
            panel->ReformMaximizedCards({toggle});
        }
    });
    // Holds the place of the return, which runs as a sequence of its own: kMove for the card to
    // grow in its slot and one more second to rest there.
    sequence->AppendInterval(kMove + 1);
    sequence->Append(ResetCardPanel(0.5f));
    (void)back;
    sequence->OnComplete([ref, onComplete] {
        if (auto* toggle = ref.Get(); toggle && onComplete) onComplete(*toggle);
    });
    // Read after the last step is added, so the scale covers the whole: a natural 6 s to be played
    // in 3 s gives 6 / 3 = 2. A length of about zero is completed at once, which also avoids the
    // division by zero.
    const double natural = sequence->Duration();
    if (seconds <= 0.0001f)
        sequence->Complete();
    else
        sequence->SetTimeScale(static_cast<float>(natural / seconds));
}

} // namespace Scenes::Environment
